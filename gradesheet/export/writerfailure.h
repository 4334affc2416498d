#pragma once

// The writers' one way to give up: the technical cause to the log, a Dutch
// text to the caller.

#include <string>

namespace gradesheet {

/// Logs `cause` (with the file written) and throws EExport with a Dutch text.
[[noreturn]] void WriterFailed(const std::string& path, const std::string& cause);

/// Throws EExport when the sheet has more rows or columns than the format
/// holds.
void CheckSheetSize(int rows, int columns, int maxRows, int maxColumns);

}  // namespace gradesheet
