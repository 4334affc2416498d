#pragma once

#include <algorithm>
#include <string_view>

namespace model {

/// Whether two texts are equal when ASCII letters are compared without
/// regard to case (other bytes must match exactly).
inline bool SameText(std::string_view a, std::string_view b) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
           });
}

}  // namespace model
