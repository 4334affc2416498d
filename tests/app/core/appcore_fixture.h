#pragma once

// Settings in a throw-away configuration folder, installed as the process's
// settings object, with the clock standing still and the log captured.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/core/databank.h"
#include "app/core/logsetup.h"
#include "model/settings/config.h"
#include "opf/datetime.h"
#include "support/logcapture.h"
#include "support/stateguard.h"
#include "support/tempfolder.h"

namespace apptest {

class AppCoreTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override {
        model::TEnvironment::SetConfigDirOverride(root.File("config").string() + "/");
        model::ReplaceEnvironment(std::make_unique<model::TEnvironment>());
        app::ResetCurrentDatabank();
        app::ResetLogSetup();
    }
    void TearDown() override {
        app::ResetCurrentDatabank();
        app::ResetLogSetup();
        testsupport::IsolatedTest::TearDown();
    }

    model::TEnvironment& Settings() { return *model::GetEnvironment(); }

    testsupport::TempFolder root{"appcore"};
    testsupport::LogCapture log;
    opf::FixedClock clock{opf::DateTime::Encode(2025, 10, 6, 14, 35)};
    opf::ScopedClock useClock{clock};
};

}  // namespace apptest
