/*
 * Checks the Qt main form app::TMainForm on top of the main presenter fixture: each test builds a
 * window from the fixture's env and services, then drives it through its actions, close() and
 * Refresh(). The fixture's fields (choice, windows, busy) are read by the service lambdas when the
 * window asks, so a test sets them before the call it checks. Results are read back through the
 * window's label, action and status-bar accessors.
 */
#include "app/windows/mainform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QStatusBar>

#include "mainpresenter_fixture.h"
#include "qtapp.h"

namespace {

using app::MainAction;

class MainFormTest : public apptest::MainPresenterTest {
protected:
    void SetUp() override {
        // The QApplication must exist before the base SetUp and before any widget is built; App()
        // makes it only on the first call.
        apptest::App();
        MainPresenterTest::SetUp();
    }
};

TEST_F(MainFormTest, ShowsTheFormsTextsAndActions) {
    app::TMainForm window(env, services);
    EXPECT_EQ(window.windowTitle(), "Scorelon");
    EXPECT_EQ(window.ScorelonLabel()->text(), "(geen scorelonje open)");
    EXPECT_EQ(window.UserLabel()->text(), "(geen gebruiker)");
    EXPECT_TRUE(window.Action(MainAction::Open)->isEnabled());
    EXPECT_TRUE(window.Action(MainAction::New)->isEnabled());
    EXPECT_FALSE(window.Action(MainAction::Toetsen)->isEnabled());
    EXPECT_FALSE(window.Action(MainAction::Config)->isEnabled());
    EXPECT_FALSE(window.Action(MainAction::SQL)->isVisible());

    // The status text is checked by scanning every QLabel in the status bar, because the test does
    // not know which label shows it.
    model::SetStatus("Ophalen lijst");
    EXPECT_TRUE(window.StatusBar()->findChildren<QLabel*>().size() >= 2);
    bool shown = false;
    for (QLabel* label : window.StatusBar()->findChildren<QLabel*>()) {
        shown = shown || label->text() == "Ophalen lijst";
    }
    EXPECT_TRUE(shown);
}

TEST_F(MainFormTest, OpenActionOpensTheChosenBookAndUpdatesTheWindow) {
    choice = app::ScorelonChoice{false, "Wiskunde", 2024, 31};
    app::TMainForm window(env, services);
    window.Action(MainAction::Open)->trigger();
    EXPECT_EQ(window.ScorelonLabel()->text(), "Wiskunde (schooljaar: 2024)");
    EXPECT_EQ(window.UserLabel()->text(), "Welkom, Jan Peeters.");
}

TEST_F(MainFormTest, CloseIsRefusedWhileAnotherWindowIsOpen) {
    app::TMainForm window(env, services);
    window.show();
    // The fixture's openWindowCount hook returns this field, so 2 means another window is open and
    // close() must refuse.
    windows = 2;
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    windows = 1;
    EXPECT_TRUE(window.close());
}

// A close the window allows ends the run; the window stays, every action
// disabled, while the program saves at exit, until the program closes it.
TEST_F(MainFormTest, AnAllowedCloseEndsTheRunAndTheWindowStaysUntilTheEnd) {
    int ended = 0;
    // Counts the calls of the endRun hook, so the test can show that only an allowed close ends
    // the run, and only once.
    services.endRun = [&ended] { ++ended; };
    app::TMainForm window(env, services);
    window.show();
    windows = 2;
    EXPECT_FALSE(window.close());
    EXPECT_EQ(ended, 0) << "a refused close ends nothing";
    windows = 1;
    // An allowed close still returns false: the run ends (ended becomes 1) but the window stays
    // visible with its actions disabled.
    EXPECT_FALSE(window.close());
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(window.isVisible());
    for (MainAction action :
         {MainAction::New, MainAction::Open, MainAction::Config, MainAction::Close})
        EXPECT_FALSE(window.Action(action)->isEnabled()) << static_cast<int>(action);
    // Closed by the desktop meanwhile, it stays too.
    EXPECT_FALSE(window.close());
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(window.isVisible());
    // CloseAtEnd hides the window without a second endRun call; ended stays 1.
    window.CloseAtEnd();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(ended, 1);
}

TEST_F(MainFormTest, ActionsAreDisabledWhileTheBusyWindowShows) {
    app::TMainForm window(env, services);
    // The busyShown hook returns this field, but the form only shows the change after Refresh()
    // reads it again.
    busy = true;
    window.Refresh();
    for (MainAction action : {MainAction::New, MainAction::Open, MainAction::Close}) {
        EXPECT_FALSE(window.Action(action)->isEnabled());
    }
}

}  // namespace
