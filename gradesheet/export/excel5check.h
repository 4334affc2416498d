#pragma once

// What an Excel 5 workbook cannot hold: its texts are Windows-1252 and at
// most 255 characters long. The export tells the teacher before writing,
// never after the file silently lost characters.

#include <string>
#include <vector>

#include "gradesheet/export/sheetcells.h"

namespace gradesheet {

/// One text of the sheet that Excel 5 would change.
struct Excel5Loss {
    std::string text;
    /// Holds characters outside Windows-1252 (they would become "?").
    bool foreignCharacters = false;
    /// Longer than 255 characters (it would be cut).
    bool tooLong = false;
};

/// The texts of the sheet (its name included) that Excel 5 cannot hold, each
/// once, in the order of the cells.
std::vector<Excel5Loss> Excel5Losses(const Sheet& sheet);

/// The Dutch question for the losses: which texts, why, and that Excel 8 or
/// Excel 2007 (xlsx) keeps them. At most `shown` texts are named, each cut to
/// 40 characters.
std::string Excel5LossQuestion(const std::vector<Excel5Loss>& losses, std::size_t shown = 8);

}  // namespace gradesheet
