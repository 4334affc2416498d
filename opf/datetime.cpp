/*
 * Converts between calendar fields and DateTime's day count, and supplies the process-wide current
 * time. Encoding validates the fields, turns the date into a whole serial with a March-based civil
 * day count and adds the time as a fraction of a day. Decoding goes through SplitValue, which
 * range-checks the stored double and rounds it to whole milliseconds, so the date and time parts
 * come from one rounded value. Now and Today ask GetClock, which returns the clock installed by
 * SetClock or, when none is installed, a lazily built SystemClock.
 */
#include "opf/datetime.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

#include "opf/exceptions.h"

namespace opf {

namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;
constexpr int kMinYear = 1;
constexpr int kMaxYear = 9999;
/// Days between 1970-01-01 (the civil algorithm's epoch) and 1899-12-30.
constexpr std::int64_t kEpochShift = 25'569;
/// Serial numbers of 0001-01-01 and 9999-12-31.
constexpr std::int64_t kMinSerial = -693'593;
constexpr std::int64_t kMaxSerial = 2'958'465;

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    // February is listed as 28 days and raised to 29 in a leap year; month must be 1 to 12 because
    // it indexes the table unchecked, which IsValidDate ensures by testing it before this call.
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDate(int year, int month, int day) {
    return year >= kMinYear && year <= kMaxYear && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

bool IsValidTime(int hour, int minute, int second, int millisecond) {
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 &&
           millisecond >= 0 && millisecond < 1000;
}

// Proleptic Gregorian day count (H. Hinnant's days_from_civil), shifted to
// our epoch. Only called with a validated date.
std::int64_t SerialFromCivil(int year, int month, int day) {
    // Years are counted from March so the leap day falls at a year's end: January and February
    // belong to the previous year, and mp numbers March as 0. For 1970-01-01: y 1969, era 4, yoe
    // 369, mp 10, doy 306, doe 135,080, so 584,388 + 135,080 - 719,468 = 0, and adding 25,569
    // gives serial 25,569.
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = (month + 9) % 12;
    const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146'097 + doe - 719'468 + kEpochShift;
}

void CivilFromSerial(std::int64_t serial, int& year, int& month, int& day) {
    // Inverse of SerialFromCivil: the serial is moved back to the civil day count, split into era,
    // day of era and year of era, and the March-based month found from the day of year is shifted
    // so January and February move into the next civil year.
    const std::int64_t z = serial - kEpochShift + 719'468;
    const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const std::int64_t doe = z - era * 146'097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

std::string FormatDate(int year, int month, int day) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
    return buffer;
}

std::string FormatTime(int hour, int minute, int second, int millisecond) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d.%03d", hour, minute, second, millisecond);
    return buffer;
}

double TimeFraction(int hour, int minute, int second, int millisecond) {
    // Computed in 64 bits (60LL) and exact; 12:00:00.000 is 43,200,000 ms, a fraction of 0.5.
    const std::int64_t ms = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
    return static_cast<double>(ms) / static_cast<double>(kMsPerDay);
}

// Combines a day number and a time of day the way the classic type does:
// before the epoch the time is subtracted, so the fraction stays absolute.
double Combine(std::int64_t serial, double time) {
    // For 1899-12-29 at 12:00, serial -1 and time 0.5 give -1.5, whose fraction still reads as
    // noon.
    const auto days = static_cast<double>(serial);
    return serial < 0 ? days - time : days + time;
}

struct Split {
    std::int64_t serial;  // the day, truncated toward zero
    std::int64_t timeMs;  // milliseconds since midnight, 0 to kMsPerDay - 1
};

// Rounds to the nearest millisecond first, so that a value a hair below
// midnight reads as the next day at 00:00 rather than 23:59:59.999.
Split SplitValue(double days) {
    // The bounds are exclusive and one day wider than the serial range, because a value such as
    // -693,593.5 truncates to day -693,593; they also keep the product passed to llround within
    // range.
    const double lowest = static_cast<double>(kMinSerial - 1);
    const double highest = static_cast<double>(kMaxSerial + 1);
    if (!std::isfinite(days) || days <= lowest || days >= highest)
        throw EConvertError("Invalid date value: " + std::to_string(days));
    const std::int64_t total = std::llround(days * static_cast<double>(kMsPerDay));
    // Division truncates toward zero and the remainder is taken of the magnitude, so -1.25 splits
    // into day -1 and 21,600,000 ms (06:00).
    Split split{total / kMsPerDay, (total < 0 ? -total : total) % kMsPerDay};
    // Checked again because rounding can carry a value just below 2,958,466 into day 2,958,466.
    if (split.serial < kMinSerial || split.serial > kMaxSerial)
        throw EConvertError("Invalid date value: " + std::to_string(days));
    return split;
}

SystemClock& TheSystemClock() {
    static SystemClock clock;
    return clock;
}

std::atomic<Clock*> gClock{nullptr};

}  // namespace

DateTime DateTime::EncodeDate(int year, int month, int day) {
    DateTime result;
    if (!TryEncodeDate(year, month, day, result))
        throw EConvertError("Invalid date: " + FormatDate(year, month, day));
    return result;
}

bool DateTime::TryEncodeDate(int year, int month, int day, DateTime& result) {
    if (!IsValidDate(year, month, day)) return false;
    result = DateTime(static_cast<double>(SerialFromCivil(year, month, day)));
    return true;
}

DateTime DateTime::EncodeTime(int hour, int minute, int second, int millisecond) {
    if (!IsValidTime(hour, minute, second, millisecond))
        throw EConvertError("Invalid time: " + FormatTime(hour, minute, second, millisecond));
    return DateTime(TimeFraction(hour, minute, second, millisecond));
}

DateTime DateTime::Encode(int year, int month, int day, int hour, int minute, int second,
                          int millisecond) {
    // The date is encoded first, so when both parts are invalid the date error is thrown;
    // date.Days() is whole, so the cast loses nothing.
    const DateTime date = EncodeDate(year, month, day);
    const DateTime time = EncodeTime(hour, minute, second, millisecond);
    return DateTime(Combine(static_cast<std::int64_t>(date.Days()), time.Days()));
}

void DateTime::DecodeDate(int& year, int& month, int& day) const {
    CivilFromSerial(SplitValue(days_).serial, year, month, day);
}

void DateTime::DecodeTime(int& hour, int& minute, int& second, int& millisecond) const {
    // For 45,296,789 ms this gives 789 ms, then 45,296 s gives 56 s, and 754 minutes gives 34
    // minutes and 12 hours.
    std::int64_t ms = SplitValue(days_).timeMs;
    millisecond = static_cast<int>(ms % 1000);
    ms /= 1000;
    second = static_cast<int>(ms % 60);
    ms /= 60;
    minute = static_cast<int>(ms % 60);
    hour = static_cast<int>(ms / 60);
}

int DateTime::Year() const {
    int year = 0, month = 0, day = 0;
    DecodeDate(year, month, day);
    return year;
}

int DateTime::Month() const {
    int year = 0, month = 0, day = 0;
    DecodeDate(year, month, day);
    return month;
}

int DateTime::Day() const {
    int year = 0, month = 0, day = 0;
    DecodeDate(year, month, day);
    return day;
}

int DateTime::DayOfWeekIso() const {
    // Day 0 (1899-12-30) was a Saturday, ISO day 6.
    const std::int64_t serial = SplitValue(days_).serial;
    // The C++ remainder keeps the sign of a negative serial, so adding 7 and reducing again keeps
    // the result within 0 to 6: serial -1 gives 4, ISO day 5, a Friday.
    const std::int64_t fromMonday = ((serial + 5) % 7 + 7) % 7;
    return static_cast<int>(fromMonday) + 1;
}

DateTime DateTime::DatePart() const {
    return DateTime(static_cast<double>(SplitValue(days_).serial));
}

DateTime DateTime::TimePart() const {
    // Never negative: a value before the epoch yields its absolute fraction, so -1.25 gives 0.25
    // while DatePart gives -1.
    return DateTime(static_cast<double>(SplitValue(days_).timeMs) / static_cast<double>(kMsPerDay));
}

DateTime SystemClock::Now() const {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto sinceEpoch = now.time_since_epoch();
    // Whole milliseconds minus whole seconds leave the part below one second; the normalization
    // below folds a negative remainder, as a time before 1970 can give, into 0 to 999.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch) -
                    std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
    std::tm local{};
    // The POSIX re-entrant form fills this local tm; tm_year counts from 1900 and tm_mon from 0,
    // hence the adjustments passed to Encode.
    localtime_r(&seconds, &local);
    const int millisecond = static_cast<int>((ms.count() % 1000 + 1000) % 1000);
    // A leap second (tm_sec 60) is folded into the last regular second.
    const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
    return DateTime::Encode(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                            local.tm_min, second, millisecond);
}

Clock& GetClock() {
    Clock* clock = gClock.load();
    return clock != nullptr ? *clock : TheSystemClock();
}

void SetClock(Clock* clock) { gClock.store(clock); }

DateTime Now() { return GetClock().Now(); }

// Built on Now, so an installed clock drives Today as well.
DateTime Today() { return Now().DatePart(); }

}  // namespace opf
