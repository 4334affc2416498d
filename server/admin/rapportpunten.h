#pragma once

#include <string>
#include <string_view>

namespace server {

class TPuntDataList;

/// A JSON string literal (with its quotes) of UTF-8 text converted to the
/// Windows-1252 code page: characters outside it become "?". Quotes,
/// backslashes and control characters are escaped; bytes of 128 and above
/// stay raw bytes, so the result is not UTF-8. The JSON library of the
/// program writes UTF-8 only, hence this writer.
std::string Win1252JSONString(std::string_view utf8);

/// The "data" array of the report-mark call: one object per mark, in list
/// order, with "PeriodeID", "VakonderdeelID", "LeerlingID", "LoopbaanID",
/// "Punt" and "Commentaar" (Windows-1252). Throws opf::EConvertError for a
/// mark that is not a finite number.
std::string PuntDataListJSON(const TPuntDataList& marks);

}  // namespace server
