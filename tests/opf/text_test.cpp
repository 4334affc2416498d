/*
 * Tests comparing and lowering case for ASCII letters only, and that Format returns the whole text
 * at any length, 5000 characters included.
 */
#include "opf/text.h"

#include <gtest/gtest.h>

namespace opf {
namespace {

TEST(TextTest, CaseIsIgnoredForAsciiLettersOnly) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // "\xC3\xA9"/"\xC3\x89" must differ. "[" and "{" differ only in the bit that separates
    // upper-case from lower-case letters, so that pair shows folding applies to letters alone.
    const Case cases[] = {
        {"Klas", "KLAS", true},   {"klas", "Klas", true}, {"", "", true},
        {"Klas", "Klas ", false}, {"Klas", "Kla", false}, {"\xC3\xA9", "\xC3\x89", false},
        {"a[b", "A{B", false},    {"Z@", "z@", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SameText(c.a, c.b), c.same) << c.a << " / " << c.b;
    }
    EXPECT_TRUE(StartsWithText("Set-Cookie: x", "set-cookie:"));
    EXPECT_FALSE(StartsWithText("Set", "Set-Cookie:"));
    // Only the ASCII letters change; the UTF-8 bytes stay as they are.
    EXPECT_EQ(AsciiLowerCase("ÉlÈVE Klas 5A"), "Él\xC3\x88ve klas 5a");
}

TEST(TextTest, FormatGivesTheWholeTextWhateverItsLength) {
    EXPECT_EQ(Format("%s %d", "Klas", 5), "Klas 5");
    const std::string longText(5000, 'x');
    EXPECT_EQ(Format("[%s]", longText.c_str()), "[" + longText + "]");
    EXPECT_EQ(Format("%s", ""), "");
}

}  // namespace
}  // namespace opf
