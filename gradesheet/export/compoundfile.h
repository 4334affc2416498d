#pragma once

// The OLE2 compound file the binary Excel workbooks live in, for one stream.

#include <string>

namespace gradesheet {

/// A compound file (version 3, 512-byte sectors) holding one stream `name`
/// with `data`. A stream under 4096 bytes is padded with zero bytes to 4096,
/// so it always lives in regular sectors and no mini stream is needed.
/// Throws EExport when the stream is too large for a file without extra
/// FAT-locating (DIFAT) sectors (about 6.8 MB).
std::string CompoundFile(const std::u16string& name, std::string data);

}  // namespace gradesheet
