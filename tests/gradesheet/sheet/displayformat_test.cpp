/*
 * Checks the text helpers of the sheet display. Dates show as day/month/year with zero padding,
 * times as hours:minutes:seconds, and date-times join the two, dropping a time part that is
 * absent. An empty date, a time alone, a zero number and an empty DateTime all give an empty
 * string.
 */
#include "gradesheet/sheet/displayformat.h"

#include <gtest/gtest.h>

namespace gradesheet {
namespace {

TEST(DisplayFormat, DatesShowDayMonthYearAndNothingForTheEmptyDate) {
    EXPECT_EQ(FormatDisplayDate(opf::DateTime::EncodeDate(2026, 9, 7)), "07/09/2026");
    // The date format drops the hour and minute that Encode was given.
    EXPECT_EQ(FormatDisplayDate(opf::DateTime::Encode(2027, 6, 30, 23, 59)), "30/06/2027");
    // The empty date (and a time alone, which rounds to day 0) never shows
    // as 30/12/1899.
    EXPECT_EQ(FormatDisplayDate(opf::DateTime()), "");
    // A time alone has no day part, so it shows as empty, just like the empty date.
    EXPECT_EQ(FormatDisplayDate(opf::DateTime::EncodeTime(11, 0, 0)), "");
    // A value as large as 1e9 also shows as empty.
    EXPECT_EQ(FormatDisplayDate(opf::DateTime(1e9)), "");
}

TEST(DisplayFormat, TimesAndDateTimes) {
    const opf::DateTime moment = opf::DateTime::Encode(2026, 10, 1, 8, 5, 9);
    EXPECT_EQ(FormatDisplayTime(moment), "08:05:09");
    EXPECT_EQ(FormatDisplayDateTime(moment), "01/10/2026 08:05:09");
    EXPECT_EQ(FormatDisplayDateTime(opf::DateTime()), "");
    // A date without a time part shows the date alone, with no 00:00:00 after it.
    EXPECT_EQ(FormatDisplayDateTime(opf::DateTime::EncodeDate(2026, 10, 1)), "01/10/2026");
    // A morning time alone still shows.
    EXPECT_EQ(FormatDisplayTime(opf::DateTime::EncodeTime(8, 30, 0)), "08:30:00");
    EXPECT_EQ(FormatDisplayTime(opf::DateTime()), "");
}

TEST(DisplayFormat, SmallTexts) {
    EXPECT_EQ(JaNee(true), "Ja");
    EXPECT_EQ(JaNee(false), "Nee");
    EXPECT_EQ(GeslachtText(model::man), "Man");
    EXPECT_EQ(GeslachtText(model::vrouw), "Vrouw");
    // Zero gives an empty string, while a negative number keeps its sign.
    EXPECT_EQ(IntToDisplayText(0), "");
    EXPECT_EQ(IntToDisplayText(12), "12");
    EXPECT_EQ(IntToDisplayText(-3), "-3");
}

}  // namespace
}  // namespace gradesheet
