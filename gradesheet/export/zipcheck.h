#pragma once

// The check a zip-packaged spreadsheet (xlsx, ods) passes before it replaces
// the teacher's file: the archive is opened, every entry read back whole and
// every XML part parsed to its end.

#include <initializer_list>
#include <string>

namespace gradesheet {

/// Opens the archive at `path` with its consistency checks, reads every
/// entry to its end (so each entry's size and CRC are checked), parses every
/// XML part (a name ending in ".xml" or ".rels") to the end of its document
/// and checks that the entries in `required` are there. A part that was cut
/// while it was written (a full disk, a quota, a file-size limit) is stored
/// with its cut size and CRC, so only its XML shows it. Calls WriterFailed
/// (so throws EExport) with the cause in Dutch when anything is wrong.
void CheckZipArchive(const std::string& path, std::initializer_list<const char*> required);

}  // namespace gradesheet
