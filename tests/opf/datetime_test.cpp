/*
 * Tests DateTime, which holds a date and time as a count of days from 1899-12-30, with the time of
 * day as the fraction. The tests compare encoding and decoding with known serials, walk every day
 * from 1582 to 2500, check rejected dates and times, negative serials and rounding near midnight,
 * ordering, and the replaceable clock behind Now and Today.
 */
#include "opf/datetime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

#include "opf/exceptions.h"

namespace {

using opf::DateTime;

// isoWeekday runs from 1 for Monday to 7 for Sunday; 1900-03-01 is 61 because 1900 has no 29
// February.
struct KnownDate {
    int year, month, day;
    double serial;
    int isoWeekday;
};

// Serial numbers as the classic desktop date type gives them.
constexpr KnownDate kKnownDates[] = {
    {1899, 12, 30, 0, 6},       {1899, 12, 29, -1, 5},    {1900, 1, 1, 2, 1},
    {1900, 3, 1, 61, 4},        {2000, 1, 1, 36526, 6},   {2000, 2, 29, 36585, 2},
    {2024, 2, 29, 45351, 4},    {2024, 9, 1, 45536, 7},   {1, 1, 1, -693593, 1},
    {9999, 12, 31, 2958465, 5}, {1600, 3, 1, -109511, 3}, {1800, 1, 1, -36522, 3},
};

TEST(DateTimeTest, KnownSerialNumbersAndWeekdays) {
    for (const auto& known : kKnownDates) {
        SCOPED_TRACE(known.serial);
        // Each row is checked both ways: encoding the date must give the serial, and the serial
        // must decode to the date and weekday.
        EXPECT_EQ(DateTime::EncodeDate(known.year, known.month, known.day).Days(), known.serial);
        const DateTime value(known.serial);
        EXPECT_EQ(value.Year(), known.year);
        EXPECT_EQ(value.Month(), known.month);
        EXPECT_EQ(value.Day(), known.day);
        EXPECT_EQ(value.DayOfWeekIso(), known.isoWeekday);
    }
}

TEST(DateTimeTest, EveryDayRoundTripsAcrossCenturiesAndLeapDays) {
    int leapDays = 0;
    // The expected serial rises by one for each valid date, so any gap or overlap shows at the
    // first wrong day; TryEncodeDate skips the loop's invalid days, like 31 April.
    double expected = DateTime::EncodeDate(1582, 1, 1).Days();
    for (int year = 1582; year <= 2500; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= 31; ++day) {
                DateTime value;
                if (!DateTime::TryEncodeDate(year, month, day, value)) continue;
                ASSERT_EQ(value.Days(), expected) << year << '-' << month << '-' << day;
                int y = 0, m = 0, d = 0;
                value.DecodeDate(y, m, d);
                // Packing year, month and day into one number checks all three in one assertion,
                // e.g. 2024-02-29 as 20240229.
                ASSERT_EQ(y * 10000 + m * 100 + d, year * 10000 + month * 100 + day);
                if (month == 2 && day == 29) ++leapDays;
                expected += 1;
            }
        }
    }
    // 919 years with 1700, 1800, 1900, 2100, 2200, 2300, 2500 not leap, 2000 and 2400 leap.
    EXPECT_EQ(leapDays, 223);
}

TEST(DateTimeTest, ImpossibleDatesAndTimesAreRejected) {
    struct Case {
        int year, month, day;
    };
    constexpr Case kBad[] = {{2024, 13, 1}, {2024, 0, 1}, {2024, 4, 31}, {2023, 2, 29},
                             {1900, 2, 29}, {0, 1, 1},    {10000, 1, 1}, {2024, 1, 0},
                             {2024, 1, 32}, {-5, 1, 1}};
    // On failure TryEncodeDate leaves its output as it was, while EncodeDate throws. Years run
    // from 1 to 9999, 1900 is not leap, and day 0 or 32 is refused.
    for (const auto& bad : kBad) {
        DateTime untouched(42.0);
        EXPECT_FALSE(DateTime::TryEncodeDate(bad.year, bad.month, bad.day, untouched));
        EXPECT_EQ(untouched.Days(), 42.0);
        EXPECT_THROW(DateTime::EncodeDate(bad.year, bad.month, bad.day), opf::EConvertError);
    }
    try {
        DateTime::EncodeDate(2024, 13, 1);
        FAIL();
    } catch (const opf::EConvertError& e) {
        EXPECT_STREQ(e.what(), "Invalid date: 2024-13-01");
    }
    // EncodeTime accepts hours 0 to 23, minutes and seconds 0 to 59 and milliseconds 0 to 999.
    EXPECT_THROW(DateTime::EncodeTime(24, 0, 0), opf::EConvertError);
    EXPECT_THROW(DateTime::EncodeTime(0, 60, 0), opf::EConvertError);
    EXPECT_THROW(DateTime::EncodeTime(0, 0, 60), opf::EConvertError);
    EXPECT_THROW(DateTime::EncodeTime(0, 0, 0, 1000), opf::EConvertError);
    EXPECT_THROW(DateTime::EncodeTime(-1, 0, 0), opf::EConvertError);
    EXPECT_THROW(DateTime::Encode(2024, 2, 30, 10), opf::EConvertError);
}

TEST(DateTimeTest, TimeFractionIsAbsoluteBeforeTheEpoch) {
    // Before the zero date the whole days count down but the fraction still counts forward from
    // midnight: 29 December at 06:00 is day -1 plus 0.25, written -1.25 rather than -0.75.
    const DateTime before = DateTime::Encode(1899, 12, 29, 6, 0);
    EXPECT_EQ(before.Days(), -1.25);
    const DateTime after = DateTime::Encode(1899, 12, 31, 18, 0);
    EXPECT_EQ(after.Days(), 1.75);
    EXPECT_EQ(DateTime::Encode(1899, 12, 30, 12, 0).Days(), 0.5);

    struct Case {
        double days;
        int year, month, day, hour, minute;
        double datePart, timePart;
    };
    constexpr Case kCases[] = {
        {-1.25, 1899, 12, 29, 6, 0, -1.0, 0.25},
        {1.75, 1899, 12, 31, 18, 0, 1.0, 0.75},
        {-0.5, 1899, 12, 30, 12, 0, 0.0, 0.5},
        {-700.75, 1898, 1, 29, 18, 0, -700.0, 0.75},
    };
    // Decoding -0.5 gives 12:00 on the zero date, the same as 0.5; -700.75 gives date part -700
    // and time part 0.75.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.days);
        const DateTime value(c.days);
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
        value.DecodeDate(y, mo, d);
        value.DecodeTime(h, mi, s, ms);
        EXPECT_EQ(y * 10000 + mo * 100 + d, c.year * 10000 + c.month * 100 + c.day);
        EXPECT_EQ(h * 100 + mi, c.hour * 100 + c.minute);
        EXPECT_EQ(s + ms, 0);
        EXPECT_EQ(value.DatePart().Days(), c.datePart);
        EXPECT_EQ(value.TimePart().Days(), c.timePart);
    }
}

TEST(DateTimeTest, TimeRoundTripsToTheMillisecond) {
    const int kYears[] = {1, 1850, 1899, 1900, 2024, 9999};
    for (int year : kYears) {
        for (int hour : {0, 7, 12, 23}) {
            for (int ms : {0, 1, 499, 999}) {
                // 23:59:59.999 on 28 February must decode to the same milliseconds without
                // carrying into the next day, for years on both sides of the zero date.
                const DateTime value = DateTime::Encode(year, 2, 28, hour, 59, 59, ms);
                int h = 0, mi = 0, s = 0, m = 0;
                value.DecodeTime(h, mi, s, m);
                ASSERT_EQ(h, hour) << year;
                ASSERT_EQ(mi, 59);
                ASSERT_EQ(s, 59);
                ASSERT_EQ(m, ms) << year << ' ' << hour;
                ASSERT_EQ(value.Day(), 28);
            }
        }
    }
}

TEST(DateTimeTest, AHairBeforeMidnightReadsAsTheNextDay) {
    // 45351 is 2024-02-29; this fraction falls so close to midnight that the value reads as 1
    // March, with date part 45352 and no time left.
    const DateTime value(45351.0 + 0.9999999999);
    EXPECT_EQ(value.Day(), 1);
    EXPECT_EQ(value.Month(), 3);
    EXPECT_EQ(value.DatePart().Days(), 45352.0);
    EXPECT_EQ(value.TimePart().Days(), 0.0);
}

TEST(DateTimeTest, ValuesOutsideTheCalendarThrowOnDecode) {
    // The first two values lie just outside 0001-01-01 (serial -693593) and 9999-12-31 (2958465);
    // NaN, infinity and 1e300 are refused as well, by DatePart as by DecodeDate.
    const double kBad[] = {-693595.0, 2958466.5, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(), 1e300};
    for (double days : kBad) {
        int y = 0, m = 0, d = 0;
        EXPECT_THROW(DateTime(days).DecodeDate(y, m, d), opf::EConvertError) << days;
        EXPECT_THROW(DateTime(days).DatePart(), opf::EConvertError) << days;
    }
}

TEST(DateTimeTest, EmptyDateAndOrdering) {
    EXPECT_TRUE(DateTime().IsEmpty());
    EXPECT_FALSE(DateTime::EncodeDate(2024, 9, 1).IsEmpty());
    // The empty value is serial 0, so 29 December 1899 at -1 sorts before it.
    EXPECT_LT(DateTime::EncodeDate(1899, 12, 29), DateTime());
    EXPECT_LT(DateTime::Encode(2024, 9, 1, 8), DateTime::Encode(2024, 9, 1, 9));
    EXPECT_EQ(DateTime::EncodeDate(2024, 2, 28).AddDays(1), DateTime::EncodeDate(2024, 2, 29));
}

TEST(DateTimeTest, ReplaceableClock) {
    const DateTime fixed = DateTime::Encode(2024, 9, 1, 14, 30);
    // The clock in use before the test is kept, to check that ScopedClock puts it back.
    opf::Clock* original = &opf::GetClock();
    {
        opf::FixedClock clock(fixed);
        opf::ScopedClock guard(clock);
        EXPECT_EQ(opf::Now(), fixed);
        EXPECT_EQ(opf::Today(), DateTime::EncodeDate(2024, 9, 1));
        // Half a day after 14:30 is 02:30 on the next day, so Today changes date.
        clock.Advance(0.5);
        EXPECT_EQ(opf::Today(), DateTime::EncodeDate(2024, 9, 2));
        {
            opf::FixedClock inner(DateTime::EncodeDate(2000, 1, 1));
            opf::ScopedClock nested(inner);
            // A nested ScopedClock overrides the outer one and restores it when it ends.
            EXPECT_EQ(opf::Today(), DateTime::EncodeDate(2000, 1, 1));
        }
        EXPECT_EQ(opf::Today(), DateTime::EncodeDate(2024, 9, 2));
    }
    EXPECT_EQ(&opf::GetClock(), original);
    // Setting a null clock goes back to a SystemClock.
    opf::SetClock(nullptr);
    EXPECT_NE(dynamic_cast<opf::SystemClock*>(&opf::GetClock()), nullptr);
}

TEST(DateTimeTest, SystemClockAgreesWithLocalTime) {
    opf::SystemClock clock;
    const std::time_t before = std::time(nullptr);
    const DateTime now = clock.Now();
    const std::time_t after = std::time(nullptr);
    std::tm local{};
    localtime_r(&before, &local);
    const DateTime low = DateTime::Encode(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                          local.tm_hour, local.tm_min, std::min(local.tm_sec, 59));
    localtime_r(&after, &local);
    const DateTime high = DateTime::Encode(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                           local.tm_hour, local.tm_min, std::min(local.tm_sec, 59));
    EXPECT_LE(low, now);
    // low and high drop the fraction of a second, so Now may exceed high by up to one second.
    EXPECT_LE(now.Days(), high.Days() + 1.0 / 86400.0);
}

}  // namespace
