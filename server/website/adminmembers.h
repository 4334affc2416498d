#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "opf/datetime.h"
#include "server/web/jsonfwd.h"

/// The reading rules for the members of the administration's and the grade
/// book's REST records. A member that is missing or of another JSON kind reads
/// as the default, except where said otherwise.
namespace server::members {

/// A JSON number as a 32-bit integer (floating point rounds, halves to even);
/// the default for anything else. Throws opf::EConvertError for a number
/// outside the 32-bit range.
std::int32_t Number(const Json& object, std::string_view name, std::int32_t fallback = 0);
/// As Number, 64 bits wide.
std::int64_t Number64(const Json& object, std::string_view name, std::int64_t fallback = 0);
/// A JSON string as it is; the default for anything else.
std::string Text(const Json& object, std::string_view name, const std::string& fallback = {});
/// A JSON string holding a whole number (an optional sign and digits only)
/// that fits 32 bits; 0 for anything else.
std::int32_t DigitsText(const Json& object, std::string_view name);
/// A JSON string read with ISOToDateTime; a missing member or one of another
/// kind reads as the empty text, the empty date. Throws opf::EConvertError for
/// a text that is not such a date.
opf::DateTime ISODate(const Json& object, std::string_view name);
/// A JSON Boolean; false for anything else.
bool Flag(const Json& object, std::string_view name);
/// Any JSON value converted to a 32-bit integer (texts holding numbers,
/// Booleans as 0 and 1). The member must be there: throws opf::EConvertError
/// when it is missing or does not convert.
std::int32_t Value(const Json& object, std::string_view name);
/// As Value, 64 bits wide.
std::int64_t Value64(const Json& object, std::string_view name);

/// The array element as a JSON object; throws opf::EConvertError "Invalid
/// type cast" for any other value.
const Json& AsObject(const Json& element);

}  // namespace server::members
