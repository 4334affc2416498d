/*
 * Text helpers that fold only the ASCII letters A-Z, so case-blind comparison never depends on the
 * C locale, trim by answering views into the caller's text, and format printf-style into a
 * std::string by measuring first and then writing.
 */
#include "opf/text.h"

#include <cstdio>

namespace opf {

namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string FormatV(const char* format, va_list args) {
    va_list measure;
    va_copy(measure, args);
    // This first pass runs on a copy of the list and only measures: with no buffer, vsnprintf
    // answers the length of the text without its terminating null.
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // A negative length, when the format could not be applied, and an empty result both give the
    // empty text.
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    // The size passed includes the terminating null, so all `length` characters fit; `args` itself
    // is consumed only now, since the measuring pass used its copy.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    return text;
}

std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    // A non-blank character exists here, so find_last_not_of succeeds; for "  ab \t", first is 2
    // and last is 3, giving "ab".
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string_view TrimWhiteSpace(std::string_view text) {
    constexpr std::string_view kWhite = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(kWhite);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kWhite) - first + 1);
}

std::string AsciiLowerCase(std::string text) {
    for (char& c : text) c = AsciiLower(c);
    return text;
}

bool SameText(std::string_view a, std::string_view b) {
    // Once the sizes are equal, a case-blind prefix test covers the whole text.
    return a.size() == b.size() && StartsWithText(a, b);
}

bool StartsWithText(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (AsciiLower(text[i]) != AsciiLower(prefix[i])) return false;
    }
    return true;
}

}  // namespace opf
