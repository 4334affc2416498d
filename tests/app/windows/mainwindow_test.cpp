/*
 * Runs window-level checks on app::MainWindow, built from the env and services of the
 * apptest::MainFormTest base: the texts and action states with nothing open, opening a chosen book
 * through the Open action, refusing a close while another window counts, and disabling actions
 * while busy.
 */
#include "app/windows/mainwindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QStatusBar>

#include "mainform_fixture.h"
#include "qtapp.h"

namespace {

using app::MainAction;

class MainWindowTest : public apptest::MainFormTest {
protected:
    void SetUp() override {
        // The QApplication is made before the base SetUp and before any widget; App() creates it
        // only once per test program.
        apptest::App();
        MainFormTest::SetUp();
    }
};

TEST_F(MainWindowTest, ShowsTheFormsTextsAndActions) {
    app::MainWindow window(env, services);
    EXPECT_EQ(window.windowTitle(), "Scorelon");
    EXPECT_EQ(window.ScorelonLabel()->text(), "(geen scorelonje open)");
    EXPECT_EQ(window.UserLabel()->text(), "(geen gebruiker)");
    EXPECT_TRUE(window.Action(MainAction::Open)->isEnabled());
    EXPECT_TRUE(window.Action(MainAction::New)->isEnabled());
    EXPECT_FALSE(window.Action(MainAction::Toetsen)->isEnabled());
    EXPECT_FALSE(window.Action(MainAction::Config)->isEnabled());
    EXPECT_FALSE(window.Action(MainAction::SQL)->isVisible());

    // Any status-bar label may show the status, so every QLabel child is searched.
    model::SetStatus("Ophalen lijst");
    EXPECT_TRUE(window.StatusBar()->findChildren<QLabel*>().size() >= 2);
    bool shown = false;
    for (QLabel* label : window.StatusBar()->findChildren<QLabel*>()) {
        shown = shown || label->text() == "Ophalen lijst";
    }
    EXPECT_TRUE(shown);
}

TEST_F(MainWindowTest, OpenActionOpensTheChosenBookAndUpdatesTheWindow) {
    choice = app::ScorelonChoice{false, "Wiskunde", 2024, 31};
    app::MainWindow window(env, services);
    // Triggering the action runs the open road; the labels show the loaded book and the welcome
    // text afterwards.
    window.Action(MainAction::Open)->trigger();
    EXPECT_EQ(window.ScorelonLabel()->text(), "Wiskunde (schooljaar: 2024)");
    EXPECT_EQ(window.UserLabel()->text(), "Welkom, Jan Peeters.");
}

TEST_F(MainWindowTest, CloseIsRefusedWhileAnotherWindowIsOpen) {
    app::MainWindow window(env, services);
    window.show();
    // Two open windows make close() refuse; with one again, it is allowed.
    windows = 2;
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    windows = 1;
    EXPECT_TRUE(window.close());
}

TEST_F(MainWindowTest, ActionsAreDisabledWhileTheBusyWindowShows) {
    app::MainWindow window(env, services);
    busy = true;
    // busy is only picked up when Refresh() asks the hooks again.
    window.Refresh();
    for (MainAction action : {MainAction::New, MainAction::Open, MainAction::Close}) {
        EXPECT_FALSE(window.Action(action)->isEnabled());
    }
}

}  // namespace
