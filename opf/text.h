#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

/// Small text helpers shared by every layer.
namespace opf {

/// printf-style formatting into a text; the empty text when the format
/// cannot be applied.
std::string FormatV(const char* format, va_list args);
/// As FormatV, with the values given directly.
[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...);

/// The text with the ASCII letters A-Z in lower case; other bytes as they are.
std::string AsciiLowerCase(std::string text);

/// Whether two texts are equal when ASCII letters are compared without
/// regard to case (other bytes must match exactly).
bool SameText(std::string_view a, std::string_view b);

/// The text without the blanks and tabs around it (a view into `text`).
std::string_view TrimBlanks(std::string_view text);

/// The text without the white space around it: blanks, tabs, line ends, form
/// feeds (a view into `text`).
std::string_view TrimWhiteSpace(std::string_view text);

/// Whether `text` starts with `prefix`, ASCII letters compared without regard
/// to case.
bool StartsWithText(std::string_view text, std::string_view prefix);

}  // namespace opf
