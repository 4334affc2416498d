#include "model/util/trimester.h"

namespace model {

opf::DateTime EasterSunday(int year) {
    // The anonymous Gregorian computus (Meeus/Jones/Butcher).
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return opf::DateTime::EncodeDate(year, month, day);
}

TToetsFilterTrimester TrimesterOfDate(opf::DateTime date) {
    int year = 0;
    int month = 0;
    int day = 0;
    date.DecodeDate(year, month, day);
    if (month > 8) return tftTrimester1;
    // Compared by month and day, so a time of day on Easter Sunday stays in
    // the second trimester.
    const opf::DateTime easter = EasterSunday(year);
    const int easterMonth = easter.Month();
    const int easterDay = easter.Day();
    if (month > easterMonth || (month == easterMonth && day > easterDay)) return tftTrimester3;
    return tftTrimester2;
}

}  // namespace model
