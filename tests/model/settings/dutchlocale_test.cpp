// The settings file written and read under a Dutch desktop's process locale
// (whose C library groups thousands and writes a decimal comma): the file
// holds plain numbers and reads back the same.

#include <gtest/gtest.h>

#include "config_fixture.h"
#include "support/dutchlocale.h"

namespace configtest {
namespace {

using model::TEnvironment;

TEST_F(ConfigTest, UnderADutchDesktopTheSettingsFileHoldsPlainNumbers) {
    testsupport::DutchLocale dutch;
    if (!dutch.Available()) GTEST_SKIP() << testsupport::DutchLocale::SkipReason();
    TEnvironment env;
    env.Load();
    env.SetDesignDPI(1234567);
    env.SetSyncUserID(-1234567);
    env.SetLogLevel(2);
    env.SetReportFontName("Arial 7,5");
    env.Save();

    const std::string text = IniText();
    for (const char* line : {"DesignDPI=1234567\n", "=-1234567\n", "ReportFontName=Arial 7,5\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;

    TEnvironment read;
    read.Load();
    EXPECT_EQ(read.DesignDPI(), 1234567);
    EXPECT_EQ(read.SyncUserID(), -1234567);
    EXPECT_EQ(read.LogLevel(), 2);
    EXPECT_EQ(read.ReportFontName(), "Arial 7,5");
}

}  // namespace
}  // namespace configtest
