/*
 * Checks that KeepNumericLocaleC sets only LC_NUMERIC back to C. Under a Dutch locale, printf
 * writes 7,5 before the call; afterwards it writes 7.5, strtod reads a point, and LC_CTYPE stays
 * Dutch. The test is skipped where that locale is not installed.
 */
#include "app/core/numericlocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/dutchlocale.h"

namespace {

std::string Printed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

TEST(NumericLocale, NumbersKeepTheirPointWhileTheRestFollowsTheDesktop) {
    testsupport::DutchLocale dutch;
    if (!dutch.Available()) GTEST_SKIP() << testsupport::DutchLocale::SkipReason();
    ASSERT_EQ(Printed(7.5), "7,5") << "the Dutch locale itself writes a comma";

    app::KeepNumericLocaleC();
    EXPECT_EQ(Printed(7.5), "7.5");
    EXPECT_EQ(std::strtod("7.5", nullptr), 7.5);
    EXPECT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), "C");
    EXPECT_EQ(std::string(std::setlocale(LC_CTYPE, nullptr)), testsupport::kDutchLocale)
        << "only the numbers go back to C";
}

}  // namespace
