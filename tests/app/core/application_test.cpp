/*
 * Tests the program's last line of defence against exceptions and the Guarded helper.
 * ApplicationTest installs an exception handler whose program path has a "sendcrashreport" file
 * beside it and points it at a report folder. It replaces the handler's launcher with a counter,
 * so no process ever starts, scripts the prompts and allows error reports in the settings. An
 * exception thrown inside the event loop is shown, logged and reported while the loop keeps
 * running. Guarded instead tells what failed, adds the model's own text only for model errors and
 * starts no report. TearDown detaches the prompts before freeing the handler.
 */
#include "app/core/application.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/exceptionhandler.h"
#include "appcore_fixture.h"
#include "gradesheet/base/scriptedprompts.h"
#include "model/scorelon.h"

namespace {

using apptest::AppCoreTest;

/// Throws from its event handler, as a slot or event handler with a bug would.
class Throwing : public QObject {
public:
    // QEvent::User throws a std::runtime_error whose text is what the teacher must see. User + 1
    // throws an int, which carries no message, so it reaches the unknown-error text. Every other
    // event goes to QObject as usual.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) throw std::runtime_error("Kan de toets niet bewaren");
        if (event->type() == QEvent::User + 1) throw 42;
        return QObject::event(event);
    }
};

/// The program's prompts scripted, and an installed handler whose program
/// has a "sendcrashreport" beside it, with reports allowed: every report it
/// would start is counted.
class ApplicationTest : public AppCoreTest {
protected:
    void SetUp() override {
        AppCoreTest::SetUp();
        app::SetExceptionPrompts(&prompts);
        std::filesystem::create_directories(root.File("bin"));
        // These files only have to exist side by side; they are never run, because the launcher
        // below replaces starting a process.
        std::ofstream(root.File("bin/scorelon")) << "program";
        std::ofstream(root.File("bin/sendcrashreport")) << "reporter";
        app::TExceptionHandler& handler = app::InstallExceptionHandler();
        handler.SetProgramPath(root.File("bin/scorelon").string());
        handler.SetReportDir(root.File("report").string());
        // Counts each start the handler asks for and reports success without launching anything.
        handler.SetLauncher([this](const std::string&, const std::vector<std::string>&) {
            ++launches;
            return true;
        });
        // Error reports allowed in the settings, so the handler is free to start one.
        Settings().SetSendErrorReport(true);
    }
    void TearDown() override {
        app::SetExceptionPrompts(nullptr);
        app::FreeExceptionHandler();
        AppCoreTest::TearDown();
    }

    gradesheet::ScriptedPrompts prompts;
    int launches = 0;
};

TEST_F(ApplicationTest, AnExceptionThatEscapesEveryBoundaryIsShownLoggedAndReported) {
    int argc = 1;
    char name[] = "application_test";
    char* argv[] = {name, nullptr};
    // argc lives in a variable and the name in a writable array because QCoreApplication takes
    // argc by reference and argv as mutable char pointers.
    app::ScorelonApplication application(argc, argv);
    Throwing target;
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&target, new QEvent(static_cast<QEvent::Type>(QEvent::User + 1)));
    bool ranAfter = false;
    // ranAfter becomes true only if the loop kept dispatching after both throws; quit() ends it
    // normally, hence exec returning 0.
    QTimer::singleShot(0, [&] {
        ranAfter = true;
        QCoreApplication::quit();
    });
    EXPECT_EQ(application.exec(), 0);

    EXPECT_TRUE(ranAfter);
    EXPECT_EQ(prompts.Messages(),
              (std::vector<std::string>{"Kan de toets niet bewaren",
                                        "Er is een onbekende fout opgetreden."}));
    EXPECT_EQ(prompts.History()[0].kind, gradesheet::MessageKind::Error);
    // The log quotes the exception's message.
    EXPECT_TRUE(log.Contains(opf::lsError, "message \"Kan de toets niet bewaren\""));
    // The first starts the crash report; the second comes within the
    // interval of it.
    EXPECT_EQ(app::GetExceptionHandler()->ReportsStarted(), 1);
    EXPECT_EQ(launches, 1);
}

TEST_F(ApplicationTest, GuardedTellsWhatDidNotHappenWithTheModelsTextAndReportsNoCrash) {
    struct Case {
        const char* name;
        std::function<void()> step;
        std::string told;
    };
    const char* const what = "De configuratie kon niet bewaard worden.";
    // The model's error text follows the action on a new line. The raw runtime_error, here an HTTP
    // 500 reply, shows only the action, yet reaches the log (checked below). The int shows only
    // the action.
    const std::vector<Case> cases = {
        {"a rule of the model", [] { model::RaiseScorelonError("Rij hoogte is te klein"); },
         "De configuratie kon niet bewaard worden.\nRij hoogte is te klein"},
        // The website's raw reply is for the log only.
        {"a raw failure",
         [] { throw std::runtime_error("REST Call failed with code 500 (expected: 200):\n{}"); },
         "De configuratie kon niet bewaard worden."},
        {"no exception class at all", [] { throw 42; }, "De configuratie kon niet bewaard worden."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(app::Guarded(what, c.step));
        ASSERT_FALSE(prompts.Messages().empty());
        EXPECT_EQ(prompts.Messages().back(), c.told);
        EXPECT_EQ(prompts.History().back().kind, gradesheet::MessageKind::Error);
    }
    EXPECT_TRUE(log.Contains(opf::lsError, "REST Call failed with code 500"));

    bool after = false;
    // On success Guarded returns true, runs the step and adds no message, so the count stays at
    // the three failures.
    EXPECT_TRUE(app::Guarded(what, [&] { after = true; }));
    EXPECT_TRUE(after);
    EXPECT_EQ(prompts.Messages().size(), cases.size());

    // Told, not handled as a crash: no crash log, no report.
    EXPECT_FALSE(log.Contains(opf::lsError, "Handled exception type"));
    EXPECT_EQ(app::GetExceptionHandler()->ReportsStarted(), 0);
    EXPECT_EQ(launches, 0);
}

// With no prompts set, Guarded still returns false but only logs the action and the model's text
// joined by ": ", as in "Het puntenblad kon niet geopend worden.: Geen groep".
TEST_F(ApplicationTest, WithoutThePromptsGuardedOnlyLogs) {
    app::SetExceptionPrompts(nullptr);
    EXPECT_FALSE(app::Guarded("Het puntenblad kon niet geopend worden.",
                              [] { model::RaiseScorelonError("Geen groep"); }));
    EXPECT_TRUE(prompts.History().empty());
    EXPECT_TRUE(log.Contains(opf::lsError, "Het puntenblad kon niet geopend worden.: Geen groep"));
    EXPECT_EQ(launches, 0);
}

}  // namespace
