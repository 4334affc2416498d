#pragma once

#include <string>

#include "opf/datetime.h"
#include "opf/fixed.h"

/// Short ways to write the values tests use.
namespace testsupport {

/// The exact decimal a test writes as text ("7.5"); throws as Fixed::Parse.
inline opf::Fixed F(const char* text) { return opf::Fixed::Parse(text); }

/// Midnight of that day.
inline opf::DateTime Day(int year, int month, int day) {
    return opf::DateTime::Encode(year, month, day);
}

/// The part written `times` times after each other.
inline std::string Repeat(const std::string& part, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += part;
    return result;
}

/// Replaces every "\n" of text by eol.
inline std::string WithLineEnd(const std::string& text, const std::string& eol) {
    std::string result;
    for (char c : text) result += c == '\n' ? eol : std::string(1, c);
    return result;
}

}  // namespace testsupport
