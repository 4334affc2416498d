#pragma once

#include <string>
#include <string_view>

#include "opf/fixed.h"

namespace server {

class TPuntDataList;

/// A mark as the report takes it: `waarde` as a percentage of `maximum`, in
/// the model's fixed-point arithmetic. The mark is multiplied by 100 first
/// (exact) and then divided, so the one rounding is that of the percentage
/// to four decimals (exact halves to even): 60.5 of 80 is 75.625, 1 of 3 is
/// 33.3333, and 8.3 of 20 is 41.5, never the 41.50000000000001 of floating
/// point. Throws opf::EZeroDivide for a maximum of 0.
opf::Fixed RapportPercentage(opf::Fixed waarde, opf::Fixed maximum);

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
