#include "opf/exceptions.h"
#include "server/web/ulvowebclient.h"

namespace server {

namespace {

/// The digits at [from, from + count) as a number; false when one is not a digit.
bool ReadNumber(const std::string& text, std::size_t from, std::size_t count, int& value) {
    value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

bool IsDateSeparator(char c) { return c == '-' || c == '/'; }

/// "yyyy-mm-dd" at the start of the text; parts that are not numbers come
/// from today. The all-zero date is the empty date.
opf::DateTime ReadDate(const std::string& text) {
    int todayYear = 0, todayMonth = 0, todayDay = 0;
    opf::Today().DecodeDate(todayYear, todayMonth, todayDay);
    int year = 0, month = 0, day = 0;
    if (!ReadNumber(text, 0, 4, year)) year = todayYear;
    if (!ReadNumber(text, 5, 2, month)) month = todayMonth;
    if (!ReadNumber(text, 8, 2, day)) day = todayDay;
    if (year == 0 && month == 0 && day == 0) return opf::DateTime();
    return opf::DateTime::EncodeDate(year, month, day);
}

/// "hh:nn:ss" at the position; false when it is not a time of day.
bool ReadTime(const std::string& text, std::size_t from, opf::DateTime& time) {
    int hour = 0, minute = 0, second = 0;
    if (!ReadNumber(text, from, 2, hour) || !ReadNumber(text, from + 3, 2, minute) ||
        !ReadNumber(text, from + 6, 2, second)) {
        return false;
    }
    if (hour > 23 || minute > 59 || second > 59) return false;
    time = opf::DateTime::EncodeTime(hour, minute, second);
    return true;
}

}  // namespace

opf::DateTime WebStrToDateTime(const std::string& text) {
    if (text.size() == 10 && IsDateSeparator(text[4]) && IsDateSeparator(text[7])) {
        return ReadDate(text);
    }
    if (text.size() == 19 && text[4] == '-' && text[7] == '-' && text[10] == ' ' &&
        text[13] == ':' && text[16] == ':') {
        const opf::DateTime date = ReadDate(text);
        opf::DateTime time;
        if (!ReadTime(text, 11, time)) return date;
        // Before 1899-12-30 the day count runs backwards and the time still forwards.
        const double days = date.Days() < 0 ? date.Days() - time.Days() : date.Days() + time.Days();
        return opf::DateTime(days);
    }
    if (text.size() == 8 && text[2] == ':' && text[5] == ':') {
        opf::DateTime time;
        return ReadTime(text, 0, time) ? time : opf::DateTime();
    }
    return opf::DateTime();
}

}  // namespace server
