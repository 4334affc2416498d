/*
 * Checks the log set-up helpers: how the verbose flag and the level combine, which environment
 * variables pass the filter, where the log file goes when a folder cannot be made, when the file
 * is removed at exit, and how the window writer keeps a bounded set of lines. The file tests use
 * the AppCoreTest fixture, whose root builds the paths of the test's files and whose log capture
 * is read back afterwards. Attached writers are global state, so each test that calls SetupLogging
 * resets it first or detaches its writers again with RemoveLogFile.
 */
#include "app/core/logsetup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "appcore_fixture.h"
#include "opf/log.h"
#include "opf/logwriters.h"

namespace {

namespace fs = std::filesystem;
using apptest::AppCoreTest;

// Verbose forces level 3 whatever level is asked; without it, 1 to 3 pass through unchanged and
// anything else, such as 0, 4 or -1, becomes 2.
TEST(EffectiveLogLevel, VerboseWinsAndUnknownLevelsAreMedium) {
    const struct {
        bool verbose;
        int level, expected;
    } cases[] = {{false, 1, 1}, {false, 2, 2},  {false, 3, 3}, {false, 0, 2},
                 {false, 4, 2}, {false, -1, 2}, {true, 1, 3},  {true, 0, 3}};
    // The loop has no trace, so the streamed flag and level name the case that failed.
    for (const auto& c : cases)
        EXPECT_EQ(app::EffectiveLogLevel(c.verbose, c.level), c.expected)
            << c.verbose << " " << c.level;
}

TEST(AllowedEnvironment, KeepsOnlyTheListedVariables) {
    const std::vector<std::string> environment = {"LANG=nl_BE.UTF-8",
                                                  "LC_ALL=C",
                                                  "QT_QPA_PLATFORM=xcb",
                                                  "DISPLAY=:0",
                                                  "XDG_SESSION_TYPE=x11",
                                                  "HOME=/home/jan",
                                                  "API_TOKEN=abc",
                                                  "PATH=/usr/bin",
                                                  "LANGUAGE=nl",
                                                  "XQT_X=1",
                                                  "DBUS_SESSION_BUS_ADDRESS=unix:x"};
    // Only LANG, LC_ALL, QT_QPA_PLATFORM, DISPLAY and XDG_SESSION_TYPE survive, in their input
    // order. LANGUAGE and XQT_X are dropped, so a variable must match a listed name whole, not by
    // prefix or substring.
    EXPECT_EQ(app::AllowedEnvironment(environment),
              (std::vector<std::string>{"LANG=nl_BE.UTF-8", "LC_ALL=C", "QT_QPA_PLATFORM=xcb",
                                        "DISPLAY=:0", "XDG_SESSION_TYPE=x11"}));
}

class LogFileTest : public AppCoreTest {};

TEST_F(LogFileTest, TheLogGoesToTheUserFolderWhenTheProgramFolderIsNotWritable) {
    const fs::path program = root.File("opt/scorelon");
    fs::create_directories(program.parent_path());
    // userDir ends in a slash, so the expected fallback names below are plain concatenations.
    const std::string userDir = root.File("user").string() + "/";
    // With no name asked, the file is named after the program with a .Log suffix, in a Log folder
    // inside the program's folder: opt/scorelon gives opt/Log/scorelon.Log.
    EXPECT_EQ(app::ResolveLogFileName("", program.string(), userDir),
              root.File("opt/Log/scorelon.Log").string());
    // A name that is asked for is used as given while its folder can be made.
    EXPECT_EQ(app::ResolveLogFileName(root.File("mine/app.log").string(), program, userDir),
              root.File("mine/app.log").string());

    // A folder that cannot be made: a file stands in its place.
    std::ofstream(root.File("blocked")) << "not a folder";
    // blocked is a regular file, so blocked/Log cannot be made and the default name falls back to
    // the user folder.
    EXPECT_EQ(app::ResolveLogFileName("", root.File("blocked/scorelon").string(), userDir),
              userDir + "scorelon.Log");
    // An asked name that cannot be used keeps only its file name, x.log, in the user folder.
    EXPECT_EQ(app::ResolveLogFileName(root.File("blocked/sub/x.log").string(), program, userDir),
              userDir + "x.log");
}

// The file is removed only when logging is on, keepLogs is off and no keep reason was given. With
// logging off the file is left alone.
TEST_F(LogFileTest, TheFileIsRemovedAtExitOnlyWhenNothingAsksToKeepIt) {
    const struct {
        bool logging, keepLogs, keepReason, removed;
    } cases[] = {
        {true, false, false, true},
        {true, true, false, false},
        {true, false, true, false},
        {false, false, false, false},
    };
    for (const auto& c : cases) {
        // Clears the writers and any keep reason of the previous case, so the cases do not leak
        // into one another.
        app::ResetLogSetup();
        const std::string file = root.File("logs/run.log").string();
        // The set-up is the same for every case; only the keep reason and RemoveLogFile's
        // arguments vary.
        app::SetupLogging(false, false, true, file, 2, false);
        // Writing a line makes sure the file exists before the test judges whether it was removed.
        opf::LogError("a line");
        if (c.keepReason) app::KeepLogFile("start-up failed");
        app::RemoveLogFile(c.logging, c.keepLogs);
        EXPECT_EQ(!fs::exists(file), c.removed) << c.logging << c.keepLogs << c.keepReason;
        // Removes a file a case kept, so the next case does not start with a file already there.
        fs::remove(file);
    }
}

TEST_F(LogFileTest, SetupAttachesTheAskedWritersAndExitDetachesOnlyThose) {
    const std::size_t before = opf::LogWriterCount();
    app::SetupLogging(true, false, true, root.File("a.log").string(), 1, true);
    // This call adds exactly two writers, one of them the window writer that GuiLogWriter returns.
    EXPECT_EQ(opf::LogWriterCount(), before + 2);
    ASSERT_NE(app::GuiLogWriter(), nullptr);
    EXPECT_EQ(app::LogFileName(), root.File("a.log").string());
    // Level 1 alone would drop a debug line; it reaches the window only because verbose lifts the
    // level to 3, as EffectiveLogLevel shows.
    opf::LogDebug("verbose wins over level 1");
    EXPECT_FALSE(app::GuiLogWriter()->Lines().empty());
    // Detaching only the two writers SetupLogging added brings the count back to before and leaves
    // the fixture's capture attached, which is why the line can still be checked below.
    app::RemoveLogFile(true, false);
    EXPECT_EQ(opf::LogWriterCount(), before);
    EXPECT_EQ(app::GuiLogWriter(), nullptr);
    EXPECT_TRUE(log.Contains(opf::lsDebug, "verbose wins over level 1"));
}

}  // namespace

namespace {

// Writing kMaxLines + 10 lines drops the oldest 10, so the first line kept is "regel 10" and the
// last is "regel " followed by total - 1. The listener still hears every write.
TEST_F(LogFileTest, TheWindowWriterKeepsTheLastLinesAndHandsOnEachNewOne) {
    app::WindowLogWriter writer;
    std::vector<std::string> heard;
    writer.SetListener([&heard](const std::string& line) { heard.push_back(line); });
    const std::size_t total = app::WindowLogWriter::kMaxLines + 10;
    for (std::size_t i = 0; i < total; ++i)
        writer.Write({opf::Now(), opf::lsNormal, "regel " + std::to_string(i)});
    const std::vector<std::string> kept = writer.Lines();
    ASSERT_EQ(kept.size(), app::WindowLogWriter::kMaxLines);
    // find rather than equality: the test only needs the message to appear inside the stored line.
    EXPECT_NE(kept.front().find("regel 10"), std::string::npos);
    EXPECT_NE(kept.back().find("regel " + std::to_string(total - 1)), std::string::npos);
    EXPECT_EQ(heard.size(), total);
    // A null listener stops notifications, so the next write is kept but not heard, and heard
    // stays at total.
    writer.SetListener(nullptr);
    writer.Write({opf::Now(), opf::lsNormal, "niet meer gehoord"});
    EXPECT_EQ(heard.size(), total);
}

}  // namespace
