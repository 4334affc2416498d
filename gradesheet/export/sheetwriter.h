#pragma once

// Writing a sheet to a file: one writer per file format behind one small
// interface, and the safe replacement of the target file.

#include <memory>
#include <string>

#include "gradesheet/export/exportoptions.h"
#include "gradesheet/export/sheetcells.h"

namespace gradesheet {

/// Writes one sheet as a complete file of its format.
class SheetWriter {
public:
    virtual ~SheetWriter() = default;
    /// Writes `sheet` to `path` (which may exist and is overwritten). Throws
    /// EExport with a Dutch text when the file cannot be written or the
    /// sheet does not fit the format; the technical cause is logged.
    virtual void Write(const Sheet& sheet, const std::string& path) const = 0;
};

std::unique_ptr<SheetWriter> MakeXlsxWriter();
std::unique_ptr<SheetWriter> MakeOdsWriter();
/// The binary workbook: BIFF8 (Excel 97-2003) or BIFF5 (Excel 5).
std::unique_ptr<SheetWriter> MakeXlsWriter(bool biff8);
/// The writer of the format (efUnknown writes Excel 5).
std::unique_ptr<SheetWriter> MakeSheetWriter(TExportFormat format);

/// Writes the sheet into a new file beside `fileName`, flushes it to the disk
/// and then renames it over `fileName`, so a failed export leaves an
/// existing file as it was and no half-written file behind. A replaced file
/// keeps its mode; a new one gets the user's usual mode. Throws EExport (a
/// Dutch text) for an empty file name, a name too long for the file system
/// (never cut), a read-only file or a folder in the way, and whatever the
/// writer or the rename could not do.
void WriteSheetFile(const Sheet& sheet, const std::string& fileName, TExportFormat format);
/// As above with a given writer.
void WriteSheetFile(const Sheet& sheet, const std::string& fileName, const SheetWriter& writer);

}  // namespace gradesheet
