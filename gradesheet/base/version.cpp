/*
 * Reads, writes, pads and compares four-part version texts held as arrays of four 16-bit words.
 * ParseVersion comes first for the rest: IsNewerVersion, GetVersionString and VersionCaptionFor
 * parse before they use a text, and fall back to false, an empty text or the unknown caption when
 * it fails. VersionDifferenceText turns CompareVersions' answer into a Dutch sentence through the
 * word-name table.
 */
#include "gradesheet/base/version.h"

#include <algorithm>
#include <cstdio>

// Generated into the build tree from the project's version.
#include <scorelon_version.h>

namespace gradesheet {

namespace {

/// A part of a version: one or more digits, at most 65535; -1 otherwise.
long PartValue(std::string_view part) {
    // More than five characters is refused before the loop, so the value stays below 100000 and
    // cannot overflow; "065535" is refused by its length although its value fits.
    if (part.empty() || part.size() > 5) return -1;
    long value = 0;
    for (char c : part) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value <= 65535 ? value : -1;
}

// Ordered from release to build, as the words of a quad are.
const char* const kWordNames[] = {"Release", "Major", "Minor", "Build"};

}  // namespace

bool ParseVersion(std::string_view text, TVersionQuad& quad) {
    quad = {0, 0, 0, 0};
    std::size_t word = 0;
    std::string_view rest = text;
    bool allValid = true;
    // Example: "1.2.3" fills three words, finds no dot after "3" and breaks with word at 3, so the
    // result is false; "1.2.3.4.5" stops after four words and fails the count of three dots.
    while (word < quad.size()) {
        const auto dot = rest.find('.');
        const long value = PartValue(rest.substr(0, dot));
        if (value < 0) {
            allValid = false;
            break;
        }
        quad[word++] = static_cast<std::uint16_t>(value);
        if (dot == std::string_view::npos) break;
        rest.remove_prefix(dot + 1);
    }
    return allValid && std::count(text.begin(), text.end(), '.') == 3 && word == quad.size();
}

std::string FormatVersion(const TVersionQuad& quad) {
    char text[32];
    // Four parts of at most five digits and three dots make 23 characters, so 32 always holds the
    // text.
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", unsigned{quad[0]}, unsigned{quad[1]},
                  unsigned{quad[2]}, unsigned{quad[3]});
    return text;
}

std::string ExpandVersion(std::string_view text) {
    std::string result(text);
    for (auto dots = std::count(text.begin(), text.end(), '.'); dots < 3; ++dots) result += ".0";
    return result;
}

TVersionCompare CompareVersions(const TVersionQuad& a, const TVersionQuad& b) {
    static constexpr TVersionCompare kByWord[] = {vcReleaseDiffers, vcMajorDiffers, vcMinorDiffers,
                                                  vcBuildDiffers};
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return kByWord[i];
    }
    return vcEqual;
}

bool IsNewer(const TVersionQuad& a, const TVersionQuad& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return a[i] > b[i];
    }
    // Equal versions are not newer, so a version is never newer than itself.
    return false;
}

bool IsNewerVersion(std::string_view a, std::string_view b) {
    TVersionQuad qa, qb;
    if (!ParseVersion(a, qa) || !ParseVersion(b, qb)) return false;
    return IsNewer(qa, qb);
}

std::string VersionDifferenceText(const TVersionQuad& a, const TVersionQuad& b,
                                  const std::string& nameA, const std::string& nameB) {
    // For unequal versions the table index is 4 minus the enum value: vcBuildDiffers (1) picks
    // index 3, "Build", and vcReleaseDiffers (4) picks index 0, "Release".
    const TVersionCompare diff = CompareVersions(a, b);
    if (diff == vcEqual) return "Versies van " + nameA + " en " + nameB + " zijn gelijk.";
    // vcBuildDiffers .. vcReleaseDiffers name the words from the last to the first.
    const char* word = kWordNames[4 - static_cast<int>(diff)];
    return std::string(word) + " versie nummer van " + nameA + " (" + FormatVersion(a) + ") en " +
           nameB + " (" + FormatVersion(b) + ") is verschillend.";
}

bool GetVersionString(std::string& text) {
    TVersionQuad quad;
    // The text is cleared on failure, so a caller never keeps an earlier value next to false.
    if (!ParseVersion(kBuildVersion, quad)) {
        text.clear();
        return false;
    }
    text = FormatVersion(quad);
    return true;
}

std::string VersionCaptionFor(std::string_view builtVersion) {
    TVersionQuad quad;
    if (!ParseVersion(builtVersion, quad)) return "Versie: (onbekend)";
    return "Versie: " + FormatVersion(quad);
}

std::string GetVersionCaption() { return VersionCaptionFor(kBuildVersion); }

}  // namespace gradesheet
