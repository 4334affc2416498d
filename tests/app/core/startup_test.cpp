/*
 * Tests RunProgram's step order, its handling of a failing step and whether it keeps or removes
 * the log file, along with RegisterAll and AppStart run against a settings file the test writes.
 * RecordedRun builds ProgramSteps whose closures push their names into order and throw at a chosen
 * step, so each test compares order with the messages that ScriptedPrompts recorded. A failure
 * makes RunProgram return 1 and show one error message: a fixed sentence for the phase, a blank
 * line, then the exception's text. DataHome swaps XDG_DATA_HOME for one scope and afterwards
 * restores it or unsets it.
 */
#include "app/core/startup.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "app/core/exceptionhandler.h"
#include "appcore_fixture.h"
#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/views/mediatormanager.h"
#include "model/baseopf.h"
#include "model/scorelon.h"
#include "model/util/statusstack.h"
#include "opf/log.h"
#include "opf/oid.h"
#include "opf/persistence.h"
#include "opf/visitor.h"
#include "server/web/serverexceptions.h"

namespace {

namespace fs = std::filesystem;
using apptest::AppCoreTest;

/// Steps that note their names in order; `failAt` throws in that step.
class RecordedRun : public AppCoreTest {
protected:
    // The closures capture this, failAt and their name, so the returned steps stay usable after
    // Steps returns as long as the fixture, which holds order, is alive.
    app::ProgramSteps Steps(const std::string& failAt = "") {
        app::ProgramSteps steps;
        // A factory: given a step name, it returns that step's closure.
        auto step = [this, failAt](const std::string& name) {
            return [this, failAt, name] {
                order.push_back(name);
                // The thrown text is the name followed by " ging mis", which the failure test
                // expects after the blank line of the message.
                if (name == failAt) throw std::runtime_error(name + " ging mis");
            };
        };
        steps.appStart = step("appStart");
        steps.registerAll = step("registerAll");
        steps.initialise = step("initialise");
        steps.adjustForDPI = step("adjustForDPI");
        steps.createMainWindow = step("createMainWindow");
        // Written out on its own because the loop returns a value; 7 is the exit code a good run
        // passes back from RunProgram.
        steps.runEventLoop = [this, failAt] {
            order.push_back("runEventLoop");
            if (failAt == "runEventLoop") throw std::runtime_error("runEventLoop ging mis");
            return 7;
        };
        steps.appShutdown = step("appShutdown");
        // RunProgram shows its failure messages through this pointer, which is how the tests read
        // them.
        steps.prompts = &prompts;
        return steps;
    }

    std::vector<std::string> order;
    gradesheet::ScriptedPrompts prompts;
};

TEST_F(RecordedRun, RunsTheStepsInOrderAndAnswersTheLoopsExitCode) {
    // No design DPI is set here, so adjustForDPI is absent, and a good run shows no prompt.
    EXPECT_EQ(app::RunProgram(Steps()), 7);
    EXPECT_EQ(order, (std::vector<std::string>{"appStart", "registerAll", "initialise",
                                               "createMainWindow", "runEventLoop", "appShutdown"}));
    EXPECT_TRUE(prompts.History().empty());
}

TEST_F(RecordedRun, DesignDPIAddsTheLayoutStep) {
    // A design DPI of 96 puts adjustForDPI between initialise and createMainWindow.
    Settings().SetDesignDPI(96);
    app::RunProgram(Steps());
    EXPECT_EQ(order,
              (std::vector<std::string>{"appStart", "registerAll", "initialise", "adjustForDPI",
                                        "createMainWindow", "runEventLoop", "appShutdown"}));
}

// stepsRun counts the steps entered, including the one that throws: without the DPI step,
// createMainWindow is 4th, runEventLoop 5th and appShutdown 6th. Each phase has its own sentence:
// start, run or shutdown.
TEST_F(RecordedRun, AFailureStopsTheRunTellsTheUserAndKeepsTheLog) {
    const struct {
        const char* failAt;
        std::size_t stepsRun;
        const char* text;
    } cases[] = {
        {"appStart", 1, app::kStartFailedText},         {"registerAll", 2, app::kStartFailedText},
        {"createMainWindow", 4, app::kStartFailedText}, {"runEventLoop", 5, app::kRunFailedText},
        {"appShutdown", 6, app::kShutdownFailedText},
    };
    for (const auto& c : cases) {
        order.clear();
        prompts = gradesheet::ScriptedPrompts();
        // order, the prompts and the log set-up are all reset per case, so one case's writers and
        // messages do not carry over.
        app::ResetLogSetup();
        const std::string file = root.File("run.log").string();
        // Logging on in the settings makes the file's survival meaningful: a good run with the
        // same setting removes it, as the test at 313 shows.
        Settings().SetLogging(true);
        app::SetupLogging(false, false, true, file, 2, false);

        // The exit code is 1 whatever step throws, and no later step runs, not even appShutdown,
        // as stepsRun shows.
        EXPECT_EQ(app::RunProgram(Steps(c.failAt)), 1) << c.failAt;
        EXPECT_EQ(order.size(), c.stepsRun) << c.failAt;
        ASSERT_EQ(prompts.Messages().size(), 1u) << c.failAt;
        EXPECT_EQ(prompts.History()[0].kind, gradesheet::MessageKind::Error);
        EXPECT_EQ(prompts.Messages()[0], std::string(c.text) + "\n\n" + c.failAt + " ging mis")
            << c.failAt;
        // After a failure the log file is kept.
        EXPECT_TRUE(fs::exists(file)) << c.failAt;
        fs::remove(file);
    }
}

// A save refused at exit reaches the exit step through the save's own wrapper
// ("Fout bij bewaren gegevens: " before the message): the teacher reads what
// the website said, never the web client's text, which only the log keeps.
TEST_F(RecordedRun, ASaveFailingAtExitIsToldInTheWebsitesWords) {
    // A web client error carrying the website's JSON body; its second constructor argument is the
    // website's own message.
    const std::string refusal =
        "Request failed with code 409, content: {\"success\":false,\"message\":\"Toets 405 "
        "is afgesloten.\"}";
    const std::string sentence = app::kShutdownFailedText;
    struct Case {
        const char* what;
        std::function<void()> fail;
        std::string shown;
        std::string logged;
    };
    // With a message of its own, the website's words follow the sentence. With none, the shown
    // text is fixed and the raw response stays out. A model error has no website words, so its
    // prefixed text is shown. The logged text of the second case stops before the response
    // content.
    const std::vector<Case> cases = {
        {"refused in its own words",
         [&] { throw server::EUlvoWebClient(refusal, "Toets 405 is afgesloten."); },
         sentence + "\n\nToets 405 is afgesloten.", "Fout bij bewaren gegevens: " + refusal},
        // Without words of its own the sentence stands alone.
        {"refused without words",
         [] { throw server::EUlvoWebClient("Request failed with code 500, content: <html>"); },
         "Bij het afsluiten kon het scorelonje niet bewaard worden.",
         "Fout bij bewaren gegevens: Request failed with code 500"},
        {"the model's own failure", [] { throw model::EScorelon("De toets heeft geen code."); },
         sentence + "\n\nFout bij bewaren gegevens: De toets heeft geen code.",
         "Fout bij bewaren gegevens: De toets heeft geen code."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompts = gradesheet::ScriptedPrompts();
        log.Clear();
        app::ProgramSteps steps = Steps();
        // As the save at exit wraps a failing save group.
        steps.appShutdown = [&c] {
            try {
                c.fail();
            } catch (...) {
                model::RethrowWithPrefix("Fout bij bewaren gegevens: ");
            }
        };
        EXPECT_EQ(app::RunProgram(steps), 1);
        ASSERT_EQ(prompts.Messages().size(), 1u);
        EXPECT_EQ(prompts.History()[0].kind, gradesheet::MessageKind::Error);
        EXPECT_EQ(prompts.Messages()[0], c.shown);
        // The web client's own text never reaches the user.
        EXPECT_EQ(prompts.Messages()[0].find("Request failed"), std::string::npos);
        // The log line is the sentence, a space, then the prefixed text of the failure.
        EXPECT_TRUE(log.Contains(opf::lsError, sentence + " " + c.logged));
    }
}

// A good run with logging on removes the file. A status callback set during createMainWindow sees
// "Klaar" once, and RunProgram leaves no status callback set afterwards.
TEST_F(RecordedRun, TheLogIsRemovedAfterAGoodRunAndTheStatusStackFreed) {
    const std::string file = root.File("good.log").string();
    Settings().SetLogging(true);
    app::SetupLogging(false, false, true, file, 2, false);
    std::vector<std::string> shown;
    app::ProgramSteps steps = Steps();
    steps.createMainWindow = [&] {
        model::SetOnStatus([&shown](const std::string& text) { shown.push_back(text); });
        model::SetStatus("Klaar");
    };
    app::RunProgram(steps);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(shown, std::vector<std::string>{"Klaar"});
    EXPECT_FALSE(model::GetOnStatus());
}

TEST_F(RecordedRun, TheLayersAreLoggedAfterTheRegistrations) {
    // Only registerAll is set; the test needs the list of layers to be logged once registration is
    // done.
    app::ProgramSteps steps;
    steps.registerAll = [] { app::RegisterAll(); };
    app::RunProgram(steps);
    EXPECT_TRUE(
        log.Contains(opf::lsDebug, "The following tiOPF Persistence Layers are available:"));
    EXPECT_TRUE(log.Contains(opf::lsDebug, "   * NullObject"));
}

TEST_F(AppCoreTest, RegisterAllMakesNullObjectTheDefaultAndRegistersTheVisitors) {
    app::RegisterAll();
    // RegisterAll makes NullObject the default layer, registers the LoadScorelon and SaveLid
    // visitor groups and at least one mediator.
    EXPECT_EQ(opf::GPersistenceLayers().DefaultLayerName(), "NullObject");
    EXPECT_TRUE(opf::GVisitorManager().IsGroupRegistered("LoadScorelon"));
    EXPECT_TRUE(opf::GVisitorManager().IsGroupRegistered("SaveLid"));
    EXPECT_GT(gradesheet::GetMediatorManager().Count(), 0u);
    // New groups get OIDs from the default generator.
    const auto first = opf::DefaultOIDGenerator().NextOID();
    // Two NextOID calls in a row give different values.
    EXPECT_NE(first, opf::DefaultOIDGenerator().NextOID());
    // A second call (a test, a restart of the registrations) does no harm.
    EXPECT_NO_THROW(app::RegisterAll());
}

// The written settings choose local persistence and name a log file; AppStart, given no arguments
// and no keyring, takes the environment, the log file name and the exception handler from them.
TEST_F(AppCoreTest, AppStartReadsTheSettingsAndSetsTheRemoteFlagOnce) {
    {
        std::ofstream ini(model::TEnvironment::ConfigFileName(true));
        ini << "[Configuration]\nPersistence=pmLocal\n[Logging]\nEnabled=1\nKeepLogs=0\n"
            << "FileName=" << root.File("start.log").string() << "\n";
    }
    app::AppStart({}, nullptr);
    ASSERT_NE(model::GetEnvironment(), nullptr);
    EXPECT_TRUE(model::GetEnvironment()->IsLocal());
    EXPECT_FALSE(model::RemoteMode());
    EXPECT_EQ(app::LogFileName(), root.File("start.log").string());
    EXPECT_NE(app::GetExceptionHandler(), nullptr);
    // Detaches the log writers and frees the exception handler, so this global state does not
    // reach later tests.
    app::RemoveLogFile(true, false);
    app::FreeExceptionHandler();
}

TEST_F(AppCoreTest, ADamagedSettingsFileStopsTheStartWithItsMessage) {
    {
        std::ofstream ini(model::TEnvironment::ConfigFileName(true));
        // An unknown DefaultLoginType value is what makes the settings file fail to load.
        ini << "[Configuration]\nDefaultLoginType=nonsense\n";
    }
    gradesheet::ScriptedPrompts prompts;
    app::ProgramSteps steps;
    steps.appStart = [] { app::AppStart({}, nullptr); };
    bool windowMade = false;
    steps.createMainWindow = [&] { windowMade = true; };
    steps.prompts = &prompts;
    // AppStart throws inside appStart, so RunProgram returns 1 and createMainWindow never runs.
    EXPECT_EQ(app::RunProgram(steps), 1);
    EXPECT_FALSE(windowMade);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    // rfind with position 0 gives 0 only when the message begins with the start sentence.
    EXPECT_EQ(prompts.Messages()[0].rfind(app::kStartFailedText, 0), 0u);
    // The file is left as it was.
    std::ifstream in(model::TEnvironment::ConfigFileName(false));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The damaged file is read back byte for byte, so the failed start did not rewrite it.
    EXPECT_EQ(text, "[Configuration]\nDefaultLoginType=nonsense\n");
}

}  // namespace

namespace {

/// Points XDG_DATA_HOME (the per-user log folder) somewhere for one test.
class DataHome {
public:
    explicit DataHome(const std::string& dir) {
        // Saves the current value, if there is one, before overwriting it.
        if (const char* old = std::getenv("XDG_DATA_HOME")) previous_ = old;
        ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    }
    // Restores the saved value, or unsets the variable if it was not set before, so the test
    // leaves the environment as it found it.
    ~DataHome() {
        if (previous_) {
            ::setenv("XDG_DATA_HOME", previous_->c_str(), 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
        }
    }

private:
    // Empty means the variable was not set, which differs from a variable set to an empty string.
    std::optional<std::string> previous_;
};

// The asked file cannot be opened: a directory stands at its path, or its parent is a regular
// file. When XDG_DATA_HOME points to a usable folder, the log falls back to
// data/scorelon/Log/scorelon.log. When it is a regular file, no log file is used at all and
// LogFileName is empty.
TEST_F(AppCoreTest, ALogFileThatCannotBeOpenedDoesNotStopTheStart) {
    // A folder stands where the log file should be, or a regular file where
    // its folder should be made; a file where the per-user folder should be
    // made stops that one too.
    fs::create_directories(root.File("logs/scorelon.log"));
    std::ofstream(root.File("plain")) << "not a folder";
    std::ofstream(root.File("nodata")) << "not a folder";
    const std::string folderInTheWay = root.File("logs/scorelon.log").string();
    const std::string underAFile = root.File("plain/scorelon.log").string();
    const std::string perUser = root.File("data/scorelon/Log/scorelon.log").string();
    const struct {
        const char* what;
        std::string wanted, dataHome, used;
    } cases[] = {
        {"folder in the way, per-user file", folderInTheWay, root.File("data").string(), perUser},
        {"folder in the way, no file at all", folderInTheWay, root.File("nodata").string(), ""},
        {"under a regular file, per-user file", underAFile, root.File("data").string(), perUser},
        {"under a regular file, no file at all", underAFile, root.File("nodata").string(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set inside the loop, so each case gets its own data home and it is restored when the
        // iteration ends.
        DataHome home(c.dataHome);
        app::ResetLogSetup();
        // Clears the per-user file of an earlier case, so the read at 453 sees only this run's
        // text.
        fs::remove(perUser);
        log.Clear();
        testsupport::WriteFile(model::TEnvironment::ConfigFileName(true),
                               "[Logging]\nEnabled=1\nToGUI=1\nFileName=" + c.wanted + "\n");
        gradesheet::ScriptedPrompts prompts;
        EXPECT_NO_THROW(app::AppStart({}, nullptr, &prompts));
        EXPECT_EQ(app::LogFileName(), c.used);
        // Told once, naming the file asked for.
        EXPECT_EQ(prompts.Messages(),
                  std::vector<std::string>{app::LogFileWarning(c.wanted, c.used)});
        // The log window and the file used instead say which file it was.
        ASSERT_NE(app::GuiLogWriter(), nullptr);
        const std::vector<std::string> lines = app::GuiLogWriter()->Lines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find("The log file " + c.wanted + " could not be opened") !=
                   std::string::npos;
        }));
        opf::LogError("the program goes on");
        // The fallback file holds both the asked name and lines written after the start.
        if (!c.used.empty()) {
            const std::string text = testsupport::ReadFile(c.used);
            EXPECT_NE(text.find(c.wanted), std::string::npos);
            EXPECT_NE(text.find("the program goes on"), std::string::npos);
        }
        // Each AppStart creates an exception handler, so each iteration frees its own.
        app::FreeExceptionHandler();
    }
    // With no file used, the warning quotes the asked path and has a second line about going on
    // without a log file.
    EXPECT_EQ(app::LogFileWarning("/a/b.log", ""),
              "Het logbestand \"/a/b.log\" kan niet geopend worden.\nHet programma werkt verder "
              "zonder logbestand.");
}

}  // namespace
