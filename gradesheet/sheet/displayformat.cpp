/*
 * Turns date-time values, booleans, gender and integers into the texts the grade sheet shows,
 * giving empty text for empty values and for dates or times that cannot be decoded.
 */
#include "gradesheet/sheet/displayformat.h"

#include <cmath>
#include <cstdio>

#include "opf/exceptions.h"

namespace gradesheet {

namespace {

// True for any value within half a day of day zero, so a date with a small time part still counts
// as empty.
bool RoundsToZero(opf::DateTime value) { return std::round(value.Days()) == 0.0; }

std::string TwoDigits(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

}  // namespace

std::string FormatDisplayDate(opf::DateTime date) {
    if (RoundsToZero(date)) return {};
    int year = 0, month = 0, day = 0;
    try {
        date.DecodeDate(year, month, day);
    } catch (const opf::EConvertError&) {
        return {};
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", day, month, year);
    return buf;
}

std::string FormatDisplayTime(opf::DateTime time) {
    if (time.IsEmpty()) return {};
    int hour = 0, minute = 0, second = 0, ms = 0;
    try {
        time.DecodeTime(hour, minute, second, ms);
    } catch (const opf::EConvertError&) {
        return {};
    }
    return TwoDigits(hour) + ":" + TwoDigits(minute) + ":" + TwoDigits(second);
}

std::string FormatDisplayDateTime(opf::DateTime value) {
    const std::string date = FormatDisplayDate(value);
    std::string time;
    try {
        // A failure to take the time part leaves the time empty, so the date still shows alone.
        time = FormatDisplayTime(value.TimePart());
    } catch (const opf::EConvertError&) {
    }
    if (date.empty()) return time;
    if (time.empty()) return date;
    return date + " " + time;
}

std::string JaNee(bool value) { return value ? "Ja" : "Nee"; }

std::string GeslachtText(model::TGeslacht geslacht) {
    // Every value other than vrouw is shown as "Man".
    return geslacht == model::vrouw ? "Vrouw" : "Man";
}

std::string IntToDisplayText(std::int64_t value) {
    return value == 0 ? std::string() : std::to_string(value);
}

}  // namespace gradesheet
