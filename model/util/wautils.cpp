/*
 * Converts between DateTime values and the website's ISO-like texts, derives school-year dates,
 * and converts and measures text between UTF-8 and Windows-1252. Writing goes through FormatISO;
 * reading goes through TryISOToDateTime, which pulls each number from the fixed places a Layout
 * gives, and the throwing and defaulting readers wrap it. Win1252Char maps a byte to its code
 * point through kHighHalf, and Win1252Byte maps back by searching the same table. MakeSortKey
 * chains UTF8ToWin1252, Latin1LowerCase and SortLetter, in that order.
 */
#include "model/util/wautils.h"

#include <cstdint>
#include <cstdio>

#include "opf/exceptions.h"

namespace model {

namespace {

// ---- Dates -----------------------------------------------------------------

struct Parts {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// The fixed places (counted from 0) of each part in the two layouts, and the
// length from which a text is taken to hold a time.
struct Layout {
    // Offsets into the text; timeFrom equals the hour's offset, so a text at least that long is
    // read with a time.
    std::size_t year, month, day, hour, minute, second;
    std::size_t timeFrom;
};
constexpr Layout kDashed{0, 5, 8, 11, 14, 17, 11};
constexpr Layout kCompact{0, 4, 6, 9, 11, 13, 9};

// The digits at [start, start + length), cut short by the end of the text;
// -1 when that is empty or holds anything but digits.
int ReadPart(std::string_view text, std::size_t start, std::size_t length) {
    // A start past the end of a short text gives -1, which TryISOToDateTime takes as a missing
    // part. A part cut short is read as far as it goes: in "2024-5" the month is "5".
    if (start >= text.size()) return -1;
    const std::string_view part = text.substr(start, length);
    // At most four digits are ever read, so the value cannot overflow.
    int value = 0;
    for (char c : part) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool IsBlankText(std::string_view text) {
    // Every byte up to and including the space counts as blank, control characters too; an empty
    // text is blank.
    for (char c : text)
        if (static_cast<unsigned char>(c) > ' ') return false;
    return true;
}

std::string FormatISO(opf::DateTime value, bool compact, bool withTime) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
    value.DecodeDate(year, month, day);
    value.DecodeTime(hour, minute, second, ms);
    // The empty date (day 0) is written with zeros, whatever the time.
    if (value.DatePart().IsEmpty()) year = month = day = 0;
    // The longest layout, dashed with time, needs 19 characters plus the terminator.
    char buffer[64];
    if (!withTime)
        std::snprintf(buffer, sizeof buffer, compact ? "%04d%02d%02d" : "%04d-%02d-%02d", year,
                      month, day);
    else
        std::snprintf(buffer, sizeof buffer,
                      compact ? "%04d%02d%02dT%02d%02d%02d" : "%04d-%02d-%02d %02d:%02d:%02d", year,
                      month, day, hour, minute, second);
    return buffer;
}

// ---- Windows-1252 ----------------------------------------------------------

// The characters of bytes 128-159. The five places the code page leaves
// open (129, 141, 143, 144, 157) stand for the C1 controls of the same number.
constexpr char32_t kHighHalf[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 128
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 136
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 144
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 152
};

char32_t Win1252Char(unsigned char byte) {
    // Only bytes 128-159 differ from the code point of the same number; every other byte maps to
    // itself.
    return byte >= 0x80 && byte < 0xA0 ? kHighHalf[byte - 0x80] : char32_t{byte};
}

// The byte of a code point in the code page, or -1 when it has none.
int Win1252Byte(char32_t codePoint) {
    // Code points below 128 and from 160 to 255 are their own byte; any other code point can only
    // be one of the 32 table entries, found by a linear search.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<int>(codePoint);
    for (int i = 0; i < 32; ++i)
        if (kHighHalf[i] == codePoint) return 0x80 + i;
    return -1;
}

void AppendUTF8(std::string& out, char32_t codePoint) {
    // Two branches of multi-byte output cover code points up to 0xFFFF, enough because every
    // kHighHalf entry and every byte value lies below that.
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

// Folds a lower-cased Windows-1252 byte to its base letter; 0 when the
// byte has no place in a sort key.
char SortLetter(unsigned char byte) {
    // Expects bytes already lower-cased by Latin1LowerCase: a capital falls to the default and
    // returns 0, so it would be dropped from the key.
    if (byte >= 'a' && byte <= 'z') return static_cast<char>(byte);
    switch (byte) {
        case 224:
        case 225:
        case 226:
        case 228: return 'a';
        case 231: return 'c';
        case 232:
        case 233:
        case 234:
        case 235: return 'e';
        case 236:
        case 237:
        case 238:
        case 239: return 'i';
        case 241: return 'n';
        case 242:
        case 243:
        case 244:
        case 246: return 'o';
        case 249:
        case 250:
        case 251:
        case 252: return 'u';
        // Digits, spaces, punctuation and the '?' replacement all land here, which is how they
        // vanish from a sort key.
        default: return 0;
    }
}

}  // namespace

std::string DateTimeToISO(opf::DateTime value, bool compact) {
    return FormatISO(value, compact, true);
}

std::string DateToISO(opf::DateTime value, bool compact) {
    return FormatISO(value, compact, false);
}

bool TryISOToDateTime(std::string_view text, opf::DateTime& out, bool compact) {
    // Reset first, so on a false answer out holds the empty date.
    out = opf::DateTime();
    if (IsBlankText(text)) return true;
    const Layout& layout = compact ? kCompact : kDashed;
    Parts parts;
    parts.year = ReadPart(text, layout.year, 4);
    parts.month = ReadPart(text, layout.month, 2);
    parts.day = ReadPart(text, layout.day, 2);
    // For "2024-05-06" (10 characters) the time is skipped and stays 00:00:00; "2024-05-06 07"
    // reaches 11 characters, so minute and second are read, and their absence makes the answer
    // false.
    if (text.size() >= layout.timeFrom) {
        parts.hour = ReadPart(text, layout.hour, 2);
        parts.minute = ReadPart(text, layout.minute, 2);
        parts.second = ReadPart(text, layout.second, 2);
    }
    if (parts.year < 0 || parts.month < 0 || parts.day < 0 || parts.hour < 0 || parts.minute < 0 ||
        parts.second < 0)
        return false;
    // A zero in any of the three date parts marks the zero date FormatISO writes, so only the time
    // is encoded: "0000-00-00 12:30:00" gives 12:30:00 alone.
    if (parts.year != 0 && parts.month != 0 && parts.day != 0)
        out = opf::DateTime::Encode(parts.year, parts.month, parts.day, parts.hour, parts.minute,
                                    parts.second);
    else
        out = opf::DateTime::EncodeTime(parts.hour, parts.minute, parts.second);
    return true;
}

opf::DateTime ISOToDateTime(std::string_view text, bool compact) {
    opf::DateTime result;
    if (!TryISOToDateTime(text, result, compact))
        throw opf::EConvertError("\"" + std::string(text) +
                                 "\" is not a valid ISO Date/Time indicator");
    return result;
}

opf::DateTime ISOToDateTimeDef(std::string_view text, opf::DateTime fallback, bool compact) {
    opf::DateTime result;
    return TryISOToDateTime(text, result, compact) ? result : fallback;
}

int DateToSchooljaar(opf::DateTime date) {
    int year = 0, month = 0, day = 0;
    date.DecodeDate(year, month, day);
    // Months 9 to 12 start a school year in that calendar year: 15 March 2025 gives 2024, 1
    // September 2025 gives 2025.
    return month >= 9 ? year : year - 1;
}

opf::DateTime SchooljaarStart(opf::DateTime date) {
    return opf::DateTime::EncodeDate(DateToSchooljaar(date), 9, 1);
}

opf::DateTime SchooljaarEinde(opf::DateTime date) {
    // The end lies in the calendar year after the start year: for 15 March 2025 it is 30 June of
    // 2024 + 1, i.e. 2025.
    return opf::DateTime::EncodeDate(DateToSchooljaar(date) + 1, 6, 30);
}

opf::DateTime VakantieEinde(opf::DateTime date) {
    return opf::DateTime::EncodeDate(DateToSchooljaar(date) + 1, 8, 31);
}

std::string Latin1LowerCase(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        const auto byte = static_cast<unsigned char>(c);
        // Each capital handled here sits a fixed distance below its small letter in the code page:
        // 32 for A-Z and 192-222, 16 for 138, 140 and 142, and 96 for 159, so adding that distance
        // lower-cases it.
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 192 && byte <= 222 && byte != 215))
            c = static_cast<char>(byte + 32);
        else if (byte == 138 || byte == 140 || byte == 142)
            c = static_cast<char>(byte + 16);
        else if (byte == 159)
            c = static_cast<char>(255);
    }
    return result;
}

std::string MakeSortKey(std::string_view text, bool fromUTF8) {
    // Conversion comes before lower-casing because Latin1LowerCase and SortLetter work on
    // Windows-1252 bytes. A character outside the code page becomes '?', which SortLetter then
    // drops.
    const std::string lowered =
        Latin1LowerCase(fromUTF8 ? UTF8ToWin1252(text, '?') : std::string(text));
    std::string key;
    key.reserve(lowered.size());
    for (char c : lowered)
        if (const char letter = SortLetter(static_cast<unsigned char>(c))) key.push_back(letter);
    return key;
}

std::string UTF8ToWin1252(std::string_view text, char replacement) {
    std::string result;
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            result.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t codePoint = 0;
        // The lead byte's top bits give the sequence length and its low bits the first bits of the
        // code point. "é" is C3 A9: 2 bytes, 0x03 << 6 | 0x29 = 0xE9, byte 233, which SortLetter
        // folds to 'e'.
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07;
        } else {
            // A continuation byte out of place, or a byte UTF-8 never uses.
            result.push_back(replacement);
            ++i;
            continue;
        }
        // Only real continuation bytes belong to the sequence, so a broken
        // sequence cannot swallow the character after it.
        std::size_t end = i + 1;
        // For C3 41 the loop stops at 41, complete is false, one replacement byte is written and i
        // moves on to the 41, which is then read as "A".
        while (end < text.size() && end < i + length &&
               (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[end]) & 0x3F);
            ++end;
        }
        const bool complete = end == i + length;
        // An overlong form could smuggle in ASCII (C0 AF for "/"); refuse it.
        const char32_t smallest = length == 2 ? 0x80 : 0x800;
        // Four-byte sequences are always refused, since their code points lie above every
        // character the code page holds. Surrogates pass the overlong check, but Win1252Byte finds
        // no byte for them.
        const int byte =
            complete && length <= 3 && codePoint >= smallest ? Win1252Byte(codePoint) : -1;
        result.push_back(byte >= 0 ? static_cast<char>(byte) : replacement);
        i = end;
    }
    return result;
}

std::string Win1252ToUTF8(std::string_view text) {
    std::string result;
    // Only a reservation: a table character takes three bytes, so the result may still grow beyond
    // it.
    result.reserve(text.size() * 2);
    for (char c : text) AppendUTF8(result, Win1252Char(static_cast<unsigned char>(c)));
    return result;
}

std::size_t UTF8CharLength(std::string_view text, std::size_t index) {
    if (index >= text.size()) return 0;
    const auto lead = static_cast<unsigned char>(text[index]);
    std::size_t length = 1;
    if ((lead & 0xE0) == 0xC0)
        length = 2;
    else if ((lead & 0xF0) == 0xE0)
        length = 3;
    else if ((lead & 0xF8) == 0xF0)
        length = 4;
    // A truncated or broken sequence counts its lead byte alone, so callers always advance by at
    // least one byte and never step past the end.
    if (length == 1 || index + length > text.size()) return 1;
    for (std::size_t i = index + 1; i < index + length; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 1;
    return length;
}

std::size_t UTF8Length(std::string_view text) {
    std::size_t count = 0;
    // UTF8CharLength is at least 1 while i is below the size, so the loop always ends.
    for (std::size_t i = 0; i < text.size(); i += UTF8CharLength(text, i)) ++count;
    return count;
}

std::string UTF8Left(std::string_view text, std::size_t maximum) {
    std::size_t end = 0;
    // A maximum of 0 or an empty text gives an empty result; for "Élève" and maximum 2 the end
    // stops at byte 3, after the two-byte É and the l.
    for (std::size_t count = 0; count < maximum && end < text.size(); ++count)
        end += UTF8CharLength(text, end);
    return std::string(text.substr(0, end));
}

}  // namespace model
