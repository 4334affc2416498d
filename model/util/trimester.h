#pragma once

#include "opf/datetime.h"

namespace model {

/// The trimesters of a school year: September to December, January to
/// Easter Sunday, and after Easter Sunday to August.
enum class TToetsFilterTrimester { tftTrimester1, tftTrimester2, tftTrimester3 };
using enum TToetsFilterTrimester;

/// Easter Sunday of the Gregorian calendar in `year` (1583 and later; the
/// computus gives the proleptic Gregorian date for earlier years).
opf::DateTime EasterSunday(int year);

/// The trimester a date falls in. Easter Sunday itself still belongs to the
/// second trimester; the day after it starts the third. Works for every year
/// the date type can hold. Throws opf::EConvertError for a date outside
/// years 1 to 9999.
TToetsFilterTrimester TrimesterOfDate(opf::DateTime date);

}  // namespace model
