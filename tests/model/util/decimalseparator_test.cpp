/*
 * Tests the decimal separator helpers: turning locale names into ',' or '.', choosing the desktop
 * locale from LC_ALL, LC_NUMERIC and LANG in the C library's order, the process-wide separator
 * that StateGuard puts back, and number parsing that accepts either separator.
 */
#include "model/util/decimalseparator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "opf/exceptions.h"
#include "support/scopedenv.h"
#include "support/stateguard.h"

namespace {

using testsupport::ScopedEnv;

// Dutch, French and German names give a comma whatever encoding or @euro suffix follows; English,
// C, POSIX, empty and unknown names give a point.
TEST(DecimalSeparator, LocaleNames) {
    struct Case {
        const char* locale;
        char separator;
    } cases[] = {
        {"nl_BE.UTF-8", ','}, {"nl_NL", ','}, {"fr_BE.UTF-8@euro", ','},
        {"de_DE", ','},       {"nl", ','},    {"en_US.UTF-8", '.'},
        {"en_GB", '.'},       {"C", '.'},     {"C.UTF-8", '.'},
        {"POSIX", '.'},       {"", '.'},      {"xx_YY", '.'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model::LocaleDecimalSeparator(c.locale), c.separator) << c.locale;
}

// A set LC_ALL wins, then LC_NUMERIC, then LANG; an empty value counts as unset, so the fourth row
// falls through to LANG; with nothing set the result is a point.
TEST(DecimalSeparator, TheDesktopIsReadInTheOrderOfTheCLibrary) {
    struct Case {
        const char* all;
        const char* numeric;
        const char* lang;
        char separator;
    } cases[] = {
        {nullptr, nullptr, "nl_BE.UTF-8", ','},
        {nullptr, "en_GB.UTF-8", "nl_BE.UTF-8", '.'},
        {"nl_BE.UTF-8", "en_GB.UTF-8", "en_GB.UTF-8", ','},
        {"", "", "fr_BE.UTF-8", ','},
        {"C", nullptr, "nl_BE.UTF-8", '.'},
        {nullptr, nullptr, nullptr, '.'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.all ? c.all : "-") + " / " + (c.numeric ? c.numeric : "-") +
                     " / " + (c.lang ? c.lang : "-"));
        ScopedEnv all("LC_ALL", c.all), numeric("LC_NUMERIC", c.numeric), lang("LANG", c.lang);
        EXPECT_EQ(model::DesktopDecimalSeparator(), c.separator);
    }
}

TEST(DecimalSeparator, SetForTheProcessAndPutBackByTheGuard) {
    {
        // The guard puts the separator back when the block ends, which the checks after it
        // confirm.
        testsupport::StateGuard guard;
        EXPECT_EQ(model::DecimalSeparator(), '.') << "the test programs start with a point";
        model::SetDecimalSeparator(',');
        EXPECT_EQ(model::DecimalSeparator(), ',');
        // The raw value -75000 is shown with the chosen comma, and the trailing zero is dropped
        // despite two places.
        EXPECT_EQ(model::FixedToUserText(opf::Fixed::FromRaw(-75000), 2), "-7,5");
        // Only ',' and '.' are taken; ';' throws and leaves the separator as it was.
        EXPECT_THROW(model::SetDecimalSeparator(';'), opf::Exception);
        EXPECT_EQ(model::DecimalSeparator(), ',') << "a refused separator changes nothing";
    }
    EXPECT_EQ(model::DecimalSeparator(), '.');
    EXPECT_EQ(model::FixedToUserText(opf::Fixed::FromRaw(-75000), 2), "-7.5");
}

TEST(DecimalSeparator, ReadingNeverDependsOnTheSeparatorShown) {
    testsupport::StateGuard guard;
    // Both separators are read whichever one is shown, and surrounding spaces are skipped; a
    // doubled separator is refused with the input quoted in the message.
    for (const char separator : {',', '.'}) {
        model::SetDecimalSeparator(separator);
        EXPECT_EQ(model::UserTextToFixed(" 0,25 "), opf::Fixed::FromRaw(2500));
        EXPECT_EQ(model::UserTextToFixed("0.25"), opf::Fixed::FromRaw(2500));
        try {
            model::UserTextToFixed("7,,5");
            ADD_FAILURE() << "7,,5 was read";
        } catch (const opf::EConvertError& e) {
            EXPECT_STREQ(e.what(), "\"7,,5\" is not a valid number");
        }
    }
}

}  // namespace
