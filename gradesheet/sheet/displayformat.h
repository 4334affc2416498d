#pragma once

// Small text helpers shared by the grade sheet's display models and the
// print rows: dates, times, yes/no and gender as the teacher reads them.

#include <cstdint>
#include <string>

#include "model/leerling.h"
#include "opf/datetime.h"

namespace gradesheet {

/// The date as "dd/mm/yyyy"; empty when the date rounded to whole days is 0
/// (so the empty date never shows as 30/12/1899) or lies outside years 1 to
/// 9999.
std::string FormatDisplayDate(opf::DateTime date);
/// The time of day as "hh:nn:ss"; empty for the empty value 0. (A time
/// alone lies between 0 and 1, so rounding it to whole days, as dates are
/// tested, would hide every time before noon.)
std::string FormatDisplayTime(opf::DateTime time);
/// The date part and the time part (empty at midnight), joined by a space
/// when both show.
std::string FormatDisplayDateTime(opf::DateTime value);
/// "Ja" or "Nee".
std::string JaNee(bool value);
/// "Man" or "Vrouw".
std::string GeslachtText(model::TGeslacht geslacht);
/// The number as text; empty for 0.
std::string IntToDisplayText(std::int64_t value);

}  // namespace gradesheet
