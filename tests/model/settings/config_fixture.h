#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "model/settings/config.h"
#include "opf/datetime.h"
#include "opf/log.h"
#include "opf/logwriters.h"

namespace configtest {

namespace fs = std::filesystem;

/// Sets or unsets an environment variable for the lifetime of the guard.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        Apply(value);
    }
    ~ScopedEnv() { Apply(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    void Apply(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    const char* name_;
    std::optional<std::string> old_;
};

/// Every test runs in a fresh folder: the configuration folder
/// <tmp>/config/ (not yet made), the program folder <tmp>/prog/ with a folder
/// "Forms", the home folder <tmp>/home/. No scrambling key is set, the clock
/// stands on 15 March 2021 (school year 2020) and warnings are captured.
class ConfigTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "config-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "prog" / "Forms");
        fs::create_directories(root_ / "home");
        home_.emplace("HOME", (root_ / "home").string());
        model::TEnvironment::SetConfigDirOverride(ConfigDir());
        model::TEnvironment::SetProgramDir((root_ / "prog").string());
        log_ = static_cast<opf::MemoryLogWriter*>(
            opf::AddLogWriter(std::make_unique<opf::MemoryLogWriter>()));
    }

    void TearDown() override {
        opf::RemoveLogWriter(log_);
        model::FreeEnvironment();
        model::TEnvironment::SetConfigDirOverride("");
        model::TEnvironment::SetProgramDir("");
        fs::remove_all(root_);
    }

    std::string ConfigDir() const { return (root_ / "config").string() + "/"; }
    std::string IniPath() const { return ConfigDir() + "scorelon.ini"; }
    std::string ProgForms() const { return (root_ / "prog").string() + "/Forms/"; }
    std::string Home() const { return (root_ / "home").string() + "/"; }

    void WriteIni(const std::string& text) const { WriteFile(IniPath(), text); }
    static void WriteFile(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string IniText() const {
        std::ifstream in(IniPath(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    bool Warned(const std::string& part) const {
        for (const opf::LogEvent& event : log_->Events()) {
            if (event.severity == opf::lsWarning && event.text.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    ScopedEnv scrambleKey_{"SCORELON_SCRAMBLE_KEY", std::nullopt};
    ScopedEnv xdg_{"XDG_CONFIG_HOME", std::nullopt};
    std::optional<ScopedEnv> home_;
    opf::FixedClock clock_{opf::DateTime::Encode(2021, 3, 15, 10)};
    opf::ScopedClock useClock_{clock_};
    opf::MemoryLogWriter* log_ = nullptr;
    fs::path root_;
};

}  // namespace configtest
