/*
 * Tests the crash handler: how often it starts the reporter, what it logs, the arguments it
 * builds, the copy of the settings it hands over, and how start-up installs it. The fixture puts a
 * fake program and a "sendcrashreport" in the test's folder. It gives the handler a launcher that
 * records each program and its arguments, so nothing is started. Raise sets a fixed clock for one
 * exception, which lets the interval test place exceptions second by second.
 */
#include "app/core/exceptionhandler.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "app/core/startup.h"
#include "appcore_fixture.h"
#include "model/scorelon.h"

namespace {

namespace fs = std::filesystem;
using apptest::AppCoreTest;

// One recorded start: the program and the arguments the handler passed.
struct Launch {
    std::string program;
    std::vector<std::string> arguments;
};

/// A handler whose program lies in the test's folder, with a
/// "sendcrashreport" beside it unless told otherwise, and a launcher that
/// only notes what it was asked to start.
class ExceptionHandlerTest : public AppCoreTest {
protected:
    void SetUp() override {
        AppCoreTest::SetUp();
        fs::create_directories(root.File("bin"));
        // "program" is seven bytes, the size the program-info test expects in the log.
        std::ofstream(root.File("bin/scorelon")) << "program";
        std::ofstream(root.File("bin/sendcrashreport")) << "reporter";
        handler.SetProgramPath(root.File("bin/scorelon").string());
        handler.SetReportDir(root.File("report").string());
        handler.SetLauncher(
            [this](const std::string& program, const std::vector<std::string>& args) {
                launches.push_back({program, args});
                return true;
            });
        Settings().SetSendErrorReport(true);
    }

    void Raise(double atSeconds) {
        // The seconds become a fraction of a day of 86400 seconds added to 2025-10-06 14:00, so
        // Raise(20) falls twenty seconds after Raise(0).
        opf::FixedClock at(opf::DateTime::Encode(2025, 10, 6, 14).AddDays(atSeconds / 86400.0));
        opf::ScopedClock use(at);
        handler.OnApplicationException(std::runtime_error("kapot"));
    }

    app::TExceptionHandler handler;
    std::vector<Launch> launches;
};

TEST_F(ExceptionHandlerTest, ReportsAtMostOncePerInterval) {
    Settings().SetMinReportInterval(15);
    Raise(0);   // the first one always reports
    Raise(10);  // within 15 seconds of it
    Raise(15);  // exactly 15: not more than the interval
    Raise(20);  // 20 after the first
    Raise(30);  // 10 after the last report
    // Sixteen seconds after the report at 20, so this one reports.
    Raise(36);
    // Reports start at 0, 20 and 36: a gap must exceed the 15 seconds, counted from the last
    // report and not from the last exception. Having reported, the log file is kept.
    EXPECT_EQ(launches.size(), 3u);
    EXPECT_EQ(handler.ReportsStarted(), 3);
    EXPECT_TRUE(app::LogFileKept());
}

TEST_F(ExceptionHandlerTest, WithoutReportsTheExceptionIsOnlyLogged) {
    Settings().SetSendErrorReport(false);
    // With reports off, the type and the quoted message are logged with inner quotes left as they
    // are, together with a backtrace; no launch happens and the log file is not kept.
    handler.OnApplicationException(std::invalid_argument("fout \"x\""));
    EXPECT_TRUE(launches.empty());
    EXPECT_TRUE(log.Contains(
        opf::lsError, "Handled exception type \"std::invalid_argument\", message \"fout \"x\"\""));
    EXPECT_TRUE(log.Contains(opf::lsError, "Backtrace: "));
    EXPECT_FALSE(app::LogFileKept());
}

TEST_F(ExceptionHandlerTest, TheArgumentsNameWhatIsThere) {
    const struct {
        const char* clientID;
        const char* url;
        const char* dataFile;
        std::vector<std::string> expected;
    } cases[] = {
        {"", "", "", {"-l", "L", "-c", "C"}},
        {"ab-c d9", "", "", {"-l", "L", "-c", "C", "-i", "abcd9"}},
        {"",
         "https://rapport.example/",
         "/boeken/a.uqs",
         {"-l", "L", "-c", "C", "-p", "/boeken/a.uqs", "-u", "https://rapport.example/"}},
        {"--", "", "", {"-l", "L", "-c", "C", "-i", ""}},
    };
    // The log and copy arguments lead each list. A client ID is reduced to letters and digits, so
    // "ab-c d9" gives "abcd9". A nonempty ID adds "-i" even when nothing remains, as with "--". A
    // data file and URL add "-p" and "-u".
    for (const auto& c : cases) {
        Settings().SetErrorReportClientID(c.clientID);
        Settings().SetErrorReportURL(c.url);
        EXPECT_EQ(app::TExceptionHandler::ReportArguments(Settings(), "L", "C", c.dataFile),
                  c.expected)
            << c.clientID << " " << c.url;
    }
}

TEST_F(ExceptionHandlerTest, TheReporterGetsTheOpenBookAndSettingsWithoutPasswords) {
    {
        std::ofstream ini(model::TEnvironment::ConfigFileName(true));
        ini << "[Synchronization]\nWebSite=https://school.example/\nUser=jan\n"
            << "Password=0a1b2c\nwebsitepassword = geheim\n; Password=comment stays\n"
            << "[Databank_2025A]\nDBPassword=x\nFilename=a.uqs\n";
    }
    Settings().SetBoekenmap(root.File("boeken").string());
    model::TDatabank definition;
    definition.SetFilename("a.uqs");
    // The handler asks this callback for the open definition, whose file name it joins to the
    // Boekenmap folder for "-p".
    handler.SetGetDatabank([&definition] { return &definition; });
    Raise(0);

    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].program, root.File("bin/sendcrashreport").string());
    const std::vector<std::string>& args = launches[0].arguments;
    ASSERT_GE(args.size(), 6u);
    EXPECT_EQ(args[4], "-p");
    EXPECT_EQ(args[5], root.File("boeken").string() + "/a.uqs");
    // args[3], after "-c", names the copy of the settings file.
    std::ifstream copy(args[3]);
    const std::string text((std::istreambuf_iterator<char>(copy)),
                           std::istreambuf_iterator<char>());
    // The copy loses the Password, websitepassword (spaces around the equals sign and all) and
    // DBPassword lines, while sections, other keys and the comment starting with ";" stay.
    EXPECT_EQ(text,
              "[Synchronization]\nWebSite=https://school.example/\nUser=jan\n"
              "; Password=comment stays\n[Databank_2025A]\nFilename=a.uqs\n");
    EXPECT_TRUE(log.Contains(opf::lsError, "Executing  crash handler \""));
}

TEST_F(ExceptionHandlerTest, AMissingReporterIsLoggedAndNothingStarts) {
    // Without the reporter beside the program, the handler logs the full path it looked for and
    // calls no launcher.
    fs::remove(root.File("bin/sendcrashreport"));
    Raise(0);
    EXPECT_TRUE(launches.empty());
    EXPECT_TRUE(log.Contains(opf::lsError, "Cannot find crash handler \"" +
                                               root.File("bin/sendcrashreport").string() + "\""));
}

TEST_F(ExceptionHandlerTest, TheProgramInfoShowsOnlyAllowedEnvironmentVariables) {
    ::setenv("SCORELON_TEST_SECRET", "topsecret", 1);
    ::setenv("LC_TIME", "nl_BE.UTF-8", 1);
    // The window facts come from this callback, so the log lists one open and one active window
    // without a window system.
    handler.SetWindowFacts([] {
        app::WindowFacts facts;
        facts.openWindows = {"Scorelon, (MainWindow, mainForm)"};
        facts.activeWindow = "Scorelon, (MainWindow, mainForm)";
        return facts;
    });
    handler.LogProgramInfo();
    ::unsetenv("SCORELON_TEST_SECRET");
    // Only allowed variables reach the log: LC_TIME appears and the made-up variable's value does
    // not.
    EXPECT_TRUE(log.Contains(opf::lsError, "Program environment: LC_TIME=nl_BE.UTF-8"));
    EXPECT_FALSE(log.Contains(opf::lsError, "topsecret"));
    EXPECT_TRUE(
        log.Contains(opf::lsError, "Program executable: " + root.File("bin/scorelon").string()));
    EXPECT_TRUE(log.Contains(opf::lsError, "Program executable size: 7"));
    EXPECT_TRUE(log.Contains(opf::lsError, "Aantal open schermen: 1"));
    EXPECT_TRUE(log.Contains(opf::lsError, "Open scherm: Scorelon, (MainWindow, mainForm)"));
    EXPECT_TRUE(log.Contains(opf::lsError, "Actief scherm: Scorelon, (MainWindow, mainForm)"));
}

TEST_F(AppCoreTest, TheInstalledHandlerAsksForTheCurrentDefinition) {
    // The installed handler is the one GetExceptionHandler returns; with nothing open it gives an
    // empty data file name, and freeing it leaves no handler.
    app::TExceptionHandler& handler = app::InstallExceptionHandler();
    EXPECT_EQ(app::GetExceptionHandler(), &handler);
    EXPECT_EQ(handler.GetDatabankFilename(), "");
    app::FreeExceptionHandler();
    EXPECT_EQ(app::GetExceptionHandler(), nullptr);
}

}  // namespace

namespace {

TEST_F(ExceptionHandlerTest, TheLogHoldsTheStackWithItsNamesDemangled) {
    Settings().SetSendErrorReport(false);
    handler.OnApplicationException(std::runtime_error("kapot"));
    std::vector<std::string> frames;
    for (const std::string& line : log.Lines())
        if (line.find("Backtrace: ") != std::string::npos) frames.push_back(line);
    // Each frame gets its own "Backtrace: " line, and a frame naming the testing namespace shows
    // the names are demangled.
    ASSERT_GE(frames.size(), 3u);
    // The test runner's own frames, by their C++ names (exported by the
    // program as the crash log needs them).
    bool named = false;
    for (const std::string& frame : frames) named |= frame.find("testing::") != std::string::npos;
    EXPECT_TRUE(named) << frames.front();
    EXPECT_FALSE(log.Contains(opf::lsError, "Geen backtrace functie beschikbaar"));
}

TEST_F(ExceptionHandlerTest, TheReporterGetsACopyOfTheSettingsFileThatWasRead) {
    {
        std::ofstream(model::TEnvironment::ConfigFileName(true))
            << "[Synchronization]\nUsername=eigen\nPassword=a1\n";
        std::ofstream(root.File("school.ini"))
            << "[Synchronization]\nUsername=school\nPassword=b2\n";
    }
    const std::string school = root.File("school.ini").string();
    const struct {
        std::vector<std::string> args;
        std::string copied;
    } cases[] = {
        {{}, "[Synchronization]\nUsername=eigen\n"},
        {{"-c", school}, "[Synchronization]\nUsername=school\n"},
        {{"--config=" + school}, "[Synchronization]\nUsername=school\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "no option" : c.args.front());
        // As the start-up installs it: told which file was read.
        app::AppStart(c.args, nullptr);
        app::TExceptionHandler& installed = *app::GetExceptionHandler();
        installed.SetProgramPath(root.File("bin/scorelon").string());
        installed.SetReportDir(root.File("report").string());
        // The fixture's list is shared by the cases, so it is emptied before each.
        launches.clear();
        installed.SetLauncher(
            [this](const std::string& program, const std::vector<std::string>& a) {
                launches.push_back({program, a});
                return true;
            });
        Settings().SetSendErrorReport(true);
        installed.OnApplicationException(std::runtime_error("kapot"));
        ASSERT_EQ(launches.size(), 1u);
        const std::vector<std::string>& args = launches[0].arguments;
        ASSERT_GE(args.size(), 4u);
        EXPECT_EQ(args[2], "-c");
        // The copy is of the file that was read, with its Password line gone.
        EXPECT_EQ(testsupport::ReadFile(args[3]), c.copied);
        // Freeing the handler lets the next case's AppStart install a fresh one.
        app::FreeExceptionHandler();
    }
}

}  // namespace
