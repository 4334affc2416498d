#pragma once
// Small text helpers of the fake website (not part of its public interface).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fakesite/types.h"

namespace fakesite {

std::vector<std::string> Split(std::string_view text, char separator);
std::string Trim(std::string_view text);
/// Decodes %XX escapes and "+" (a blank) of a query part.
std::string PercentDecode(std::string_view text);
/// Standard base64; nullopt when the text holds other characters.
std::optional<std::string> Base64Decode(std::string_view text);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);
/// Parses a JSON text. Bytes that are not valid UTF-8 are read as
/// Windows-1252 characters first, as older clients send such text unconverted.
Json ParseLenient(const std::string& text);
/// The decimal value of an ID text; nullopt when it is not a whole number.
std::optional<std::int64_t> ParseId(std::string_view text);

}  // namespace fakesite
