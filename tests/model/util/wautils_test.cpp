/*
 * Tests date and text helpers: writing and reading ISO date-times in dashed and compact forms,
 * school-year boundaries, Latin-1 lower case, sort keys, conversion between UTF-8 and
 * Windows-1252, and character-counted UTF-8 length and truncation. Each test is table driven,
 * giving inputs and expected outputs side by side.
 */
#include "model/util/wautils.h"

#include <gtest/gtest.h>

#include <string>

#include "opf/exceptions.h"

namespace {

using opf::DateTime;

struct WrittenDate {
    DateTime value;
    const char* dashed;
    const char* compact;
    const char* dateOnly;
};

// Each row gives one value with its dashed form, its compact form with a T between date and time,
// and its date-only form; both full forms must read back to the same value. The empty value writes
// as all zeros, and dates just before and after the zero serial still write as normal dates.
TEST(WaUtilsDates, WrittenAndReadBack) {
    const WrittenDate kCases[] = {
        {DateTime::Encode(2024, 9, 1, 14, 30), "2024-09-01 14:30:00", "20240901T143000",
         "2024-09-01"},
        {DateTime(), "0000-00-00 00:00:00", "00000000T000000", "0000-00-00"},
        {DateTime::Encode(1, 1, 1, 23, 59, 59), "0001-01-01 23:59:59", "00010101T235959",
         "0001-01-01"},
        {DateTime::Encode(2024, 2, 29, 0, 0, 1), "2024-02-29 00:00:01", "20240229T000001",
         "2024-02-29"},
        {DateTime::Encode(1899, 12, 29, 6), "1899-12-29 06:00:00", "18991229T060000", "1899-12-29"},
        {DateTime::Encode(1899, 12, 31, 18), "1899-12-31 18:00:00", "18991231T180000",
         "1899-12-31"},
        {DateTime::Encode(9999, 12, 31, 12), "9999-12-31 12:00:00", "99991231T120000",
         "9999-12-31"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.dashed);
        EXPECT_EQ(model::DateTimeToISO(c.value), c.dashed);
        EXPECT_EQ(model::DateTimeToISO(c.value, true), c.compact);
        EXPECT_EQ(model::DateToISO(c.value), c.dateOnly);
        EXPECT_EQ(model::ISOToDateTime(c.dashed), c.value);
        EXPECT_EQ(model::ISOToDateTime(c.compact, true), c.value);
    }
    // With the compact flag the date-only form drops the dashes.
    EXPECT_EQ(model::DateToISO(DateTime(), true), "00000000");
    EXPECT_EQ(model::DateToISO(DateTime::Encode(2024, 9, 1, 14), true), "20240901");
}

TEST(WaUtilsDates, TimeOnDayZeroKeepsItsTimeButZeroDate) {
    // A serial of 0.5 is half a day past the zero date, so only the time is written and the date
    // stays all zeros.
    const DateTime noon(0.5);
    EXPECT_EQ(model::DateTimeToISO(noon), "0000-00-00 12:00:00");
    EXPECT_EQ(model::DateTimeToISO(noon, true), "00000000T120000");
    EXPECT_EQ(model::ISOToDateTime("0000-00-00 12:00:00"), noon);
    EXPECT_EQ(model::ISOToDateTime("00000000T120000", true), noon);
    // Seconds are truncated, as the classic formatter does.
    EXPECT_EQ(model::DateTimeToISO(DateTime::Encode(2024, 9, 1, 14, 29, 59, 700)),
              "2024-09-01 14:29:59");
}

struct ReadCase {
    const char* text;
    bool compact;
    bool ok;
    DateTime expected;
};

TEST(WaUtilsDates, ReadingFromFixedPlaces) {
    const DateTime sept1 = DateTime::EncodeDate(2024, 9, 1);
    // Text after the seconds, as in the trailing ".123Z", is ignored and the date separators are
    // not checked, so slashes pass. Empty or blank text reads as the zero value, and a zero month
    // gives the zero date with the time alone, here 8:00. A time cut off after the hour or minutes
    // is refused, as are unpadded fields, letters, and dashed text read with the compact flag.
    const ReadCase kCases[] = {
        {"2024-09-01", false, true, sept1},
        {"2024-09-01 14:30:00", false, true, DateTime::Encode(2024, 9, 1, 14, 30)},
        {"2024-09-01T14:30:00.123Z", false, true, DateTime::Encode(2024, 9, 1, 14, 30)},
        {"2024/09/01", false, true, sept1},
        {"", false, true, DateTime()},
        {"   ", true, true, DateTime()},
        {"0000-00-00", false, true, DateTime()},
        {"2024-00-01 08:00:00", false, true, DateTime::EncodeTime(8, 0, 0)},
        {"20240901", true, true, sept1},
        {"20240901T1430", true, false, DateTime()},
        {"2024-09-01 14", false, false, DateTime()},
        {"2024-09-01 14:30", false, false, DateTime()},
        // A cut-short day of "0" is a number: the zero date, time alone.
        {"2024-09-0", false, true, DateTime()},
        {"2024-9-1", false, false, DateTime()},
        {"abcd-09-01", false, false, DateTime()},
        {"2024-09-01 1a:00:00", false, false, DateTime()},
        {"-024-09-01", false, false, DateTime()},
        {"2024-09-01", true, false, DateTime()},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        // out starts nonzero, so each row shows that TryISOToDateTime writes out even when it
        // fails, leaving the zero value.
        DateTime out(123.0);
        EXPECT_EQ(model::TryISOToDateTime(c.text, out, c.compact), c.ok);
        EXPECT_EQ(out, c.expected);
        const DateTime fallback(777.0);
        // ISOToDateTimeDef gives the fallback exactly when TryISOToDateTime answers false.
        EXPECT_EQ(model::ISOToDateTimeDef(c.text, fallback, c.compact),
                  c.ok ? c.expected : fallback);
        if (!c.ok) {
            EXPECT_THROW(model::ISOToDateTime(c.text, c.compact), opf::EConvertError);
        }
    }
}

TEST(WaUtilsDates, UnreadableTextNamesItselfInTheError) {
    try {
        model::ISOToDateTime("2024-09-01 14");
        FAIL();
    } catch (const opf::EConvertError& e) {
        // The message quotes the full input text.
        EXPECT_STREQ(e.what(), "\"2024-09-01 14\" is not a valid ISO Date/Time indicator");
    }
}

TEST(WaUtilsDates, NumbersOutOfRangeRaiseRatherThanAnswerFalse) {
    // These texts have the right shape but impossible numbers: month 13, 31 April, 29 February in
    // a year that is not leap, hour 25 or 24, minute 60. Both readers throw for them instead of
    // answering false or returning the fallback.
    const char* const kDashed[] = {"2024-13-01",          "2024-04-31",
                                   "2023-02-29",          "2024-09-01 25:00:00",
                                   "2024-09-01 10:60:00", "0000-00-00 24:00:00"};
    for (const char* text : kDashed) {
        DateTime out;
        EXPECT_THROW(model::TryISOToDateTime(text, out), opf::EConvertError) << text;
        EXPECT_THROW(model::ISOToDateTimeDef(text, DateTime(1.0)), opf::EConvertError) << text;
    }
    DateTime out;
    EXPECT_THROW(model::TryISOToDateTime("20241301", out, true), opf::EConvertError);
}

TEST(WaUtilsDates, SchoolYears) {
    struct Case {
        int year, month, day;
        int schooljaar;
    };
    // A school year is named by the year it starts in on 1 September: 2025-08-31 belongs to 2024
    // and 2025-09-01 to 2025. School year 2024 starts on 2024-09-01, ends on 2025-06-30, and its
    // holiday ends on 2025-08-31.
    constexpr Case kCases[] = {{2025, 8, 31, 2024},  {2025, 9, 1, 2025},  {2025, 1, 1, 2024},
                               {2024, 12, 31, 2024}, {2025, 6, 30, 2024}, {2025, 7, 15, 2024}};
    for (const auto& c : kCases) {
        const DateTime date = DateTime::EncodeDate(c.year, c.month, c.day);
        SCOPED_TRACE(model::DateToISO(date));
        EXPECT_EQ(model::DateToSchooljaar(date), c.schooljaar);
        // Adding 0.99 day checks that the time of day never moves a date into another school year.
        EXPECT_EQ(model::DateToSchooljaar(date.AddDays(0.99)), c.schooljaar);
        EXPECT_EQ(model::SchooljaarStart(date), DateTime::EncodeDate(c.schooljaar, 9, 1));
        EXPECT_EQ(model::SchooljaarEinde(date), DateTime::EncodeDate(c.schooljaar + 1, 6, 30));
        EXPECT_EQ(model::VakantieEinde(date), DateTime::EncodeDate(c.schooljaar + 1, 8, 31));
    }
}

TEST(WaUtilsText, Latin1LowerCaseCoversTheWholeCodePage) {
    for (int byte = 0; byte < 256; ++byte) {
        // The expected byte follows fixed rules: ASCII capitals and bytes 192 to 222 except 215
        // add 32, bytes 138, 140 and 142 add 16, and 159 becomes 255; every other byte stays. For
        // example 200 becomes 232 and 138 becomes 154.
        int expected = byte;
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 192 && byte <= 222 && byte != 215))
            expected = byte + 32;
        else if (byte == 138 || byte == 140 || byte == 142)
            expected = byte + 16;
        else if (byte == 159)
            expected = 255;
        const std::string lowered = model::Latin1LowerCase(std::string(1, static_cast<char>(byte)));
        ASSERT_EQ(lowered.size(), 1u);
        EXPECT_EQ(static_cast<unsigned char>(lowered[0]), expected) << byte;
    }
    // Lower-cased letters must match the UTF-8 lower case of the same letter.
    EXPECT_EQ(model::Win1252ToUTF8(model::Latin1LowerCase("\xC9\x8A\x8C\x8E\x9F\xDE")),
              "é"
              "š"
              "œ"
              "ž"
              "ÿ"
              "þ");
}

TEST(WaUtilsText, SortKeys) {
    struct Case {
        std::string text;
        bool fromUTF8;
        const char* key;
    };
    // The key keeps only letters, lower-cased and with accents folded; digits, spaces, hyphens,
    // commas and apostrophes are dropped, so text without letters gives an empty key. The same
    // name given as single bytes or, with fromUTF8, as UTF-8 gives the same key.
    const Case kCases[] = {
        {"Van der Berghe-\xD1\xFA\xF1"
         "ez 2",
         false, "vanderberghenunez"},
        {"Van der Berghe-Ñúñez 2", true, "vanderberghenunez"},
        {"0123 456-789", false, ""},
        {"", false, ""},
        {"\xC0\xC1\xC2\xC4\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD1\xD2\xD3\xD4\xD6\xD9\xDA\xDB\xDC",
         false, "aaaaceeeeiiiinoooouuuu"},
        // Letters the fold table leaves out are dropped, not kept as bytes.
        {"a\xC3\xC5\xC6\xD5\xD8\xDD\xFF\x8A\x9Az", false, "az"},
        {"O'Brien, Zoë", true, "obrienzoe"},
    };
    for (const auto& c : kCases) EXPECT_EQ(model::MakeSortKey(c.text, c.fromUTF8), c.key) << c.text;
}

struct ConversionCase {
    std::string utf8;
    std::string win1252;
};

TEST(WaUtilsText, UTF8ToWin1252) {
    // Characters Windows-1252 can hold become one byte each, and U+0081, U+008D, U+008F, U+0090
    // and U+009D pass through as the same byte. Any other code point, such as U+0080, becomes the
    // replacement character, once per character however many bytes it takes.
    const ConversionCase kCases[] = {
        {"plain ASCII 123", "plain ASCII 123"},
        {"€", "\x80"},
        {"é", "\xE9"},
        {"ÿ", "\xFF"},
        {"\u00A0", "\xA0"},
        {"Œ‰™—", "\x8C\x89\x99\x97"},
        {"\u0081\u008D\u008F\u0090\u009D", "\x81\x8D\x8F\x90\x9D"},
        {"x\u0080y", "x?y"},
        {"ĳ", "?"},
        {"漢字", "??"},
        {"a😀b", "a?b"},
        {"😀😀", "??"},
        // Malformed input: one replacement per broken sequence, and no
        // following character is lost.
        {"\x80"
         "a",
         "?a"},
        {"a\xC3", "a?"},
        {"\xC3"
         "A",
         "?A"},
        {"\xE2\x82"
         "A",
         "?A"},
        {"\xF0\x9F\x98"
         "!",
         "?!"},
        {"\xF0\x9F", "?"},
        {"\xFF\xFE"
         "a",
         "??a"},
        // Overlong forms and surrogates are refused.
        {"\xC0\xAF", "?"},
        {"\xC1\x81", "?"},
        {"\xE0\x80\xAF", "?"},
        {"\xED\xA0\x80", "?"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.utf8);
        const std::string converted = model::UTF8ToWin1252(c.utf8, '?');
        EXPECT_EQ(converted, c.win1252);
        // No character takes more bytes in Windows-1252 than in UTF-8, so the output is never
        // longer than the input.
        EXPECT_LE(converted.size(), c.utf8.size());
    }
    // The replacement character is the caller's choice.
    EXPECT_EQ(model::UTF8ToWin1252("a😀", '#'), "a#");
}

TEST(WaUtilsText, Win1252ToUTF8IsTheInverseForEveryByte) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
    // Every one of the 256 bytes converts to UTF-8 and back unchanged, the ones passed through as
    // control codes included.
    const std::string utf8 = model::Win1252ToUTF8(all);
    EXPECT_EQ(model::UTF8ToWin1252(utf8, '?'), all);
    EXPECT_EQ(model::Win1252ToUTF8("\x80\xE9\x9F"), "€éŸ");
}

}  // namespace

namespace {

// Bytes that form no valid sequence each count as one character, like the lone lead byte at the
// end or each stray continuation byte.
TEST(WaUtilsText, UTF8LengthsCountCharactersNotBytes) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t length;
    } cases[] = {
        {"empty", "", 0},
        {"ASCII", "abc", 3},
        {"two-byte letters", "Élève", 5},
        {"euro sign, three bytes", "5\xE2\x82\xAC", 2},
        {"four bytes", "\xF0\x9D\x84\x9Ex", 2},
        {"Latin-1 bytes each count", "\xE9t\xE9", 3},
        {"lead byte cut off at the end", "a\xC3", 2},
        {"continuation bytes out of place", "\x80\x80", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(model::UTF8Length(c.text), c.length) << c.name;

    const std::string text = "aé€\xF0\x9D\x84\x9E\xC3";
    // The text is a, two-byte é, three-byte €, a four-byte character and a lone lead byte, so the
    // table gives 1, 2, 3 and 4 at each character's first byte and 1 for the last; zeros mark
    // continuation bytes, which the loop skips.
    const std::size_t expected[] = {1, 2, 0, 3, 0, 0, 4, 0, 0, 0, 1};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (expected[i] != 0) {
            EXPECT_EQ(model::UTF8CharLength(text, i), expected[i]) << i;
        }
    }
    EXPECT_EQ(model::UTF8CharLength(text, 2), 1u) << "a continuation byte starts nothing";
    EXPECT_EQ(model::UTF8CharLength(text, text.size()), 0u);
}

TEST(WaUtilsText, UTF8LeftCutsOnACharacterBoundary) {
    struct Case {
        std::string text;
        std::size_t maximum;
        std::string left;
    } cases[] = {
        {"Élève", 3, "Élè"},       {"Élève", 5, "Élève"},
        {"Élève", 50, "Élève"},    {"Élève", 0, ""},
        {"a€b", 2, "a€"},          {"\xF0\x9D\x84\x9Ex", 1, "\xF0\x9D\x84\x9E"},
        {"\xE9t\xE9", 2, "\xE9t"}, {"", 3, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(model::UTF8Left(c.text, c.maximum), c.left) << c.text;
}

}  // namespace
