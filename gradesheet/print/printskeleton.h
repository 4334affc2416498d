#pragma once

// The template a design action starts from when the template file is
// missing: the page, the variables the print module sets and one row of the
// pupil's name, for the teacher to build on.

#include <string>

#include "gradesheet/report/reporttemplate.h"

namespace gradesheet {

/// A small A4 template (landscape when asked) that declares HideKlas,
/// PuntDecimals and PageOffset, with a title from the header record, a
/// detail row over "Main" and a footer with the page number.
ReportTemplate SkeletonTemplate(const std::string& name, bool landscape);

}  // namespace gradesheet
