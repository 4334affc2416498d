#pragma once

// The program's own version and dotted version texts: reading, formatting,
// parsing, expanding and comparing. A version text has four parts,
// "release.major.minor.build", each a whole number from 0 to 65535.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace gradesheet {

/// Four words in the order release, major, minor, build.
using TVersionQuad = std::array<std::uint16_t, 4>;

/// Which word of two versions differs first (from release to build).
enum class TVersionCompare {
    vcEqual,
    vcBuildDiffers,
    vcMinorDiffers,
    vcMajorDiffers,
    vcReleaseDiffers
};
using enum TVersionCompare;

/// Reads "r.m.n.b" into quad. True only when the text holds exactly three
/// dots and every part is one or more digits with a value of at most 65535
/// (no sign, no blanks). The words read before the first invalid part are
/// kept, the others are 0.
bool ParseVersion(std::string_view text, TVersionQuad& quad);
/// "%d.%d.%d.%d".
std::string FormatVersion(const TVersionQuad& quad);
/// Appends ".0" until the text holds three dots; a text with three or more
/// dots comes back unchanged.
std::string ExpandVersion(std::string_view text);

/// The first word in which a and b differ, or vcEqual.
TVersionCompare CompareVersions(const TVersionQuad& a, const TVersionQuad& b);
/// True when the first differing word of a is greater than that of b.
bool IsNewer(const TVersionQuad& a, const TVersionQuad& b);
/// False unless both texts are valid versions; then whether a is newer than b.
bool IsNewerVersion(std::string_view a, std::string_view b);
/// A Dutch sentence on how two versions differ, naming them nameA and nameB.
std::string VersionDifferenceText(const TVersionQuad& a, const TVersionQuad& b,
                                  const std::string& nameA, const std::string& nameB);

/// The program's version, fixed at build time, as "%d.%d.%d.%d" and true; the
/// empty text and false when the built-in text is not a valid version.
bool GetVersionString(std::string& text);
/// "Versie: " and the version, or "Versie: (onbekend)".
std::string GetVersionCaption();
/// The same from a given version text (the build's own one above).
std::string VersionCaptionFor(std::string_view builtVersion);

}  // namespace gradesheet
