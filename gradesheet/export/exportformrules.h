#pragma once

// The export dialog's rules without widgets: the file name it hands out and
// the format a file name's extension chooses.

#include <string>

#include "gradesheet/export/exportoptions.h"

namespace gradesheet {

/// The file name of the edit's text, ".xls" appended when the name has no
/// extension. A name is never cut: one too long for the file system is
/// refused when it is written. An empty text stays empty (the dialog refuses
/// it).
std::string ExportFileNameOf(const std::string& text);

/// The format after choosing `fileName`, compared without regard to case:
/// "xls" chooses Excel 5 unless Excel 5 or Excel 8 is chosen already, "xlsx"
/// Excel 2007, "ods" OpenOffice; any other extension keeps `current`.
TExportFormat FormatForFileName(const std::string& fileName, TExportFormat current);

/// The dialog's list of formats: the item of a format, and the format of an
/// item (item index + 1; efUnknown for no item).
int FormatItem(TExportFormat format);
TExportFormat FormatOfItem(int item);

}  // namespace gradesheet
