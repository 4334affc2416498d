#include "gradesheet/base/version.h"

#include <gtest/gtest.h>

namespace gradesheet {
namespace {

struct ParseCase {
    const char* text;
    bool valid;
    TVersionQuad quad;  ///< the words read, valid or not
};

TEST(Version, ParseAcceptsExactlyFourPartsOfDigitsUpTo65535) {
    // On failure, the words read before the bad part keep their values and the rest are zero.
    // "3.2.x.1" gives 3, 2, 0, 0, while an out-of-range or signed first part leaves all four words
    // zero.
    const ParseCase cases[] = {
        {"3.2.0.17", true, {3, 2, 0, 17}},       {"0.0.0.0", true, {0, 0, 0, 0}},
        {"65535.1.2.3", true, {65535, 1, 2, 3}}, {"3.2.0", false, {3, 2, 0, 0}},  // two dots
        {"3.2.x.1", false, {3, 2, 0, 0}},      // stops at the bad part
        {"1.2.3.4.5", false, {1, 2, 3, 4}},    // four dots
        {"65536.0.0.0", false, {0, 0, 0, 0}},  // a part out of range
        {"1.2.3.70000", false, {1, 2, 3, 0}},  // no wrap to 4464
        {"-1.2.3.4", false, {0, 0, 0, 0}},     // no sign
        {"+1.2.3.4", false, {0, 0, 0, 0}},       {" 1.2.3.4", false, {0, 0, 0, 0}},  // no blanks
        {"1.2.3.", false, {1, 2, 3, 0}},                                             // empty part
        {"1..3.4", false, {1, 0, 0, 0}},         {"", false, {0, 0, 0, 0}},
        {"1.2.3.4x", false, {1, 2, 3, 0}},
    };
    for (const auto& c : cases) {
        // Filled with 9s, so the check shows that ParseVersion writes every word even when it
        // fails.
        TVersionQuad quad{9, 9, 9, 9};
        EXPECT_EQ(ParseVersion(c.text, quad), c.valid) << c.text;
        EXPECT_EQ(quad, c.quad) << c.text;
    }
}

TEST(Version, FormatAndExpand) {
    EXPECT_EQ(FormatVersion({3, 2, 0, 17}), "3.2.0.17");
    EXPECT_EQ(FormatVersion({65535, 0, 0, 1}), "65535.0.0.1");
    // Missing parts are filled with zeros; a text that already has four or more parts comes back
    // unchanged.
    EXPECT_EQ(ExpandVersion("3.2"), "3.2.0.0");
    EXPECT_EQ(ExpandVersion("3"), "3.0.0.0");
    EXPECT_EQ(ExpandVersion("3.2.1.0"), "3.2.1.0");
    EXPECT_EQ(ExpandVersion("1.2.3.4.5"), "1.2.3.4.5");
}

// The words are compared in order, and the first difference names the result: word 1 release, word
// 2 major, word 3 minor, word 4 build.
TEST(Version, CompareNamesTheFirstDifferingWord) {
    struct Case {
        TVersionQuad a, b;
        TVersionCompare diff;
        bool aNewer;
    };
    const Case cases[] = {
        {{1, 2, 3, 4}, {1, 2, 3, 4}, vcEqual, false},
        {{1, 2, 3, 5}, {1, 2, 3, 4}, vcBuildDiffers, true},
        {{1, 2, 2, 9}, {1, 2, 3, 0}, vcMinorDiffers, false},
        {{1, 3, 0, 0}, {1, 2, 9, 9}, vcMajorDiffers, true},
        {{0, 9, 9, 9}, {1, 0, 0, 0}, vcReleaseDiffers, false},
        {{65535, 0, 0, 0}, {1, 0, 0, 0}, vcReleaseDiffers, true},  // unsigned words
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareVersions(c.a, c.b), c.diff) << FormatVersion(c.a);
        EXPECT_EQ(IsNewer(c.a, c.b), c.aNewer) << FormatVersion(c.a);
    }
}

TEST(Version, IsNewerVersionNeedsTwoValidTexts) {
    EXPECT_TRUE(IsNewerVersion("3.2.1.0", "3.2.0.9"));
    EXPECT_FALSE(IsNewerVersion("3.2.0.9", "3.2.1.0"));
    EXPECT_FALSE(IsNewerVersion("3.2.1.0", "3.2.1.0"));
    // Both texts must parse: "3.2.1" has three parts and "70000" exceeds 65535, so each of these
    // returns false.
    EXPECT_FALSE(IsNewerVersion("3.2.1", "0.0.0.0"));
    EXPECT_FALSE(IsNewerVersion("9.0.0.0", "garbage"));
    EXPECT_FALSE(IsNewerVersion("70000.0.0.0", "1.0.0.0"));
}

TEST(Version, DifferenceTextNamesTheWordAndBothVersions) {
    EXPECT_EQ(VersionDifferenceText({1, 2, 3, 4}, {1, 2, 3, 4}, "programma", "website"),
              "Versies van programma en website zijn gelijk.");
    EXPECT_EQ(VersionDifferenceText({1, 2, 3, 4}, {1, 3, 0, 0}, "programma", "website"),
              "Major versie nummer van programma (1.2.3.4) en website (1.3.0.0) is verschillend.");
    EXPECT_EQ(VersionDifferenceText({2, 0, 0, 0}, {1, 0, 0, 0}, "a", "b"),
              "Release versie nummer van a (2.0.0.0) en b (1.0.0.0) is verschillend.");
    EXPECT_EQ(VersionDifferenceText({1, 0, 0, 1}, {1, 0, 0, 0}, "a", "b"),
              "Build versie nummer van a (1.0.0.1) en b (1.0.0.0) is verschillend.");
}

TEST(Version, TheBuildsVersionIsValidAndCaptioned) {
    std::string text;
    // GetVersionString reports whether a version could be read for the build; its text must parse
    // as a full quad.
    ASSERT_TRUE(GetVersionString(text));
    TVersionQuad quad;
    EXPECT_TRUE(ParseVersion(text, quad)) << text;
    EXPECT_EQ(GetVersionCaption(), "Versie: " + text);
    // A text that does not parse is captioned "(onbekend)".
    EXPECT_EQ(VersionCaptionFor("1.2.3"), "Versie: (onbekend)");
    EXPECT_EQ(VersionCaptionFor("1.2.3.4"), "Versie: 1.2.3.4");
}

}  // namespace
}  // namespace gradesheet
