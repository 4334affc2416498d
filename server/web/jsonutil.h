#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "server/web/jsonfwd.h"

namespace server {

/// The deepest nesting a reply may have; deeper replies are refused as
/// invalid JSON instead of exhausting the stack.
inline constexpr int kMaxJSONDepth = 256;

/// Parses UTF-8 JSON text. Text that is empty or holds only blanks and line
/// breaks gives no value (nullopt). Throws EJSONParser for anything that is not
/// one valid JSON value (syntax, malformed UTF-8, a number beyond the range of
/// a double, nesting deeper than kMaxJSONDepth).
std::optional<Json> ParseJSON(std::string_view text);

/// The compact JSON text of a value; never throws (malformed UTF-8 in texts
/// is replaced).
std::string JSONText(const Json& value);
/// As above; the empty text for no value.
std::string JSONText(const std::optional<Json>& value);

/// "Null", "Boolean", "Number", "String", "Array" or "Object".
const char* JSONKindName(const Json& value);

/// The member of that exact name, or nullptr (also when value is no object).
const Json* FindMember(const Json& value, std::string_view name);
/// The member of that exact name; throws EJSON
/// "Unknown object member: "name"" when it is missing or value is no object.
const Json& JSONMember(const Json& value, std::string_view name);

/// Reads a value as the website's JSON reader does. Numbers convert between
/// integer and floating point (floating point rounds to the nearest integer,
/// halves to even), texts holding a decimal number convert to numbers,
/// Booleans to 0 and 1 and back. Throws opf::EConvertError for Null, arrays,
/// objects, texts that are not numbers, values that are not finite and
/// numbers outside the target's range (never wraps).
std::int64_t JSONAsInt64(const Json& value);
std::int32_t JSONAsInt32(const Json& value);
double JSONAsFloat(const Json& value);
/// Texts as they are, numbers in decimal, Booleans "True"/"False"; throws
/// opf::EConvertError for Null, arrays and objects.
std::string JSONAsString(const Json& value);
/// Booleans as they are, numbers: not zero; the texts "true"/"false" (any
/// case) and numbers in text form; throws opf::EConvertError otherwise.
bool JSONAsBoolean(const Json& value);

/// A member read with a default: the default when the member is missing or is
/// of another JSON kind (a number for the integer, a text for the string, a
/// Boolean for the Boolean). A number outside the 32-bit range throws
/// opf::EConvertError.
std::int32_t GetInt32(const Json& object, std::string_view name, std::int32_t fallback);
std::string GetString(const Json& object, std::string_view name, const std::string& fallback);
bool GetBoolean(const Json& object, std::string_view name, bool fallback);

}  // namespace server
