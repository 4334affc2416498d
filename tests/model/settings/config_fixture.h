#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "model/settings/config.h"
#include "opf/datetime.h"
#include "opf/log.h"
#include "support/logcapture.h"
#include "support/scopedenv.h"
#include "support/stateguard.h"
#include "support/tempfolder.h"

namespace configtest {

namespace fs = std::filesystem;

/// Every test runs in a fresh folder: the configuration folder
/// <tmp>/config/ (not yet made), the program folder <tmp>/prog/ with a folder
/// "Forms", the home folder <tmp>/home/. No scrambling key is set, the clock
/// stands on 15 March 2021 (school year 2020) and warnings are captured.
class ConfigTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override {
        fs::create_directories(root_.File("prog/Forms"));
        fs::create_directories(root_.File("home"));
        home_.emplace("HOME", root_.File("home").string());
        model::TEnvironment::SetConfigDirOverride(ConfigDir());
        model::TEnvironment::SetProgramDir(root_.File("prog").string());
    }

    std::string ConfigDir() const { return root_.File("config").string() + "/"; }
    std::string IniPath() const { return ConfigDir() + "scorelon.ini"; }
    std::string ProgForms() const { return root_.File("prog").string() + "/Forms/"; }
    std::string Home() const { return root_.File("home").string() + "/"; }

    void WriteIni(const std::string& text) const { testsupport::WriteFile(IniPath(), text); }
    std::string IniText() const { return testsupport::ReadFile(IniPath()); }

    bool Warned(const std::string& fragment) const {
        return log_.Contains(opf::lsWarning, fragment);
    }

    testsupport::ScopedEnv scrambleKey_{"SCORELON_SCRAMBLE_KEY", nullptr};
    testsupport::ScopedEnv xdg_{"XDG_CONFIG_HOME", nullptr};
    std::optional<testsupport::ScopedEnv> home_;
    opf::FixedClock clock_{opf::DateTime::Encode(2021, 3, 15, 10)};
    opf::ScopedClock useClock_{clock_};
    testsupport::LogCapture log_{2};
    testsupport::TempFolder root_{"config"};
};

}  // namespace configtest
