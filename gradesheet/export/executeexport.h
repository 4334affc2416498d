#pragma once

// The grade-sheet window's one way into the export: the dialog, then the
// file.

#include <string>
#include <vector>

#include "gradesheet/export/exportoptions.h"
#include "model/groep.h"
#include "model/toets.h"

class QWidget;

namespace gradesheet {

class Prompts;
class TDisplayLidList;

/// What the dialog hands to the writer.
struct ExportChoice {
    TExportFormat format = efExcel5;
    std::string fileName;
    TExportHeaderOptions options = TExportHeaderOptions::Default();
};

/// Writes the export as chosen. Every failure (no column, no file name, a
/// file that cannot be written) is told in Dutch through `prompts`; answers
/// whether the file was written. Before an Excel 5 file would lose texts
/// (characters outside its code page, texts over 255 characters) the
/// teacher is told which and chooses Excel 8 or Excel 2007 (".xls" then
/// becomes ".xlsx"), or cancels; nothing is written before the choice.
/// Columns, group and rows are not owned.
bool RunExport(Prompts& prompts, const ExportChoice& choice,
               const std::vector<model::TBaseToets*>& toetsen, model::TGroep* groep,
               const TDisplayLidList* leden);

/// Shows the export dialog (default fields, Excel 5) and, on OK, writes the
/// file through RunExport. `leden` are the grade sheet's pupil rows in their
/// order (nullptr: every member of `groep`). Answers whether a file was
/// written.
bool ExecuteExport(QWidget* parent, Prompts& prompts,
                   const std::vector<model::TBaseToets*>& toetsen, model::TGroep* groep,
                   const TDisplayLidList* leden);

}  // namespace gradesheet
