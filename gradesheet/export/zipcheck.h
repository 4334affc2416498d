#pragma once

// The check a zip-packaged spreadsheet (xlsx, ods) passes before it replaces
// the teacher's file: the archive is opened and every entry read back whole.

#include <initializer_list>
#include <string>

namespace gradesheet {

/// Opens the archive at `path` with its consistency checks, reads every
/// entry to its end (so each entry's size and CRC are checked) and checks
/// that the entries in `required` are there. Calls WriterFailed (so throws
/// EExport) with the technical cause when anything is wrong.
void CheckZipArchive(const std::string& path, std::initializer_list<const char*> required);

}  // namespace gradesheet
