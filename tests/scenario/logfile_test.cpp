// A log file the settings name under a regular file: the program starts and
// works without it, and the teacher is told once, in Dutch, which file could
// not be opened and where the log goes instead; the log window says it too.

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/core/databank.h"
#include "app/core/logsetup.h"
#include "app/core/startup.h"
#include "app/windows/logwindow.h"
#include "scenario_fixture.h"
#include "scenario_widgets.h"
#include "support/scopedenv.h"
#include "support/tempfolder.h"

namespace scenario {
namespace {

TEST_P(LocaleScenarioTest, ALogFileUnderARegularFileIsToldOnceAndTheProgramGoesOn) {
    std::ofstream(root.File("notes.txt")) << "a file, not a folder";
    const std::string wanted = root.File("notes.txt/scorelon.log").string();
    const std::string perUser = root.File("data/scorelon/Log/scorelon.log").string();
    const testsupport::ScopedEnv dataHome("XDG_DATA_HOME", root.File("data").string());
    WriteSettings(DemoSettings() + "[Logging]\nEnabled=1\nToGUI=1\nFileName=" + wanted + "\n");
    passwords = {"demo"};
    StartProgram({"-d", kDemoBookName});
    ASSERT_TRUE(ProgramRunning());
    EXPECT_NE(app::CurrentDatabank(), nullptr);  // the start went on

    const std::vector<std::string> messages = prompts.Messages();
    EXPECT_EQ(std::count_if(
                  messages.begin(), messages.end(),
                  [&](const std::string& text) { return text.find(wanted) != std::string::npos; }),
              1);
    EXPECT_NE(std::find(messages.begin(), messages.end(), app::LogFileWarning(wanted, perUser)),
              messages.end());

    // The log went to the per-user file; it and the log window name the file.
    EXPECT_EQ(app::LogFileName(), perUser);
    EXPECT_NE(testsupport::ReadFile(perUser).find(wanted), std::string::npos);
    app::LogWindow* log = OpenWindow<app::LogWindow>();
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->Text()->toPlainText().contains(QString::fromStdString(wanted)));

    // Nothing tells it again up to the end of the run.
    EXPECT_EQ(StopProgram(), 0);
    EXPECT_EQ(prompts.Messages().size(), messages.size());
}

}  // namespace
}  // namespace scenario
