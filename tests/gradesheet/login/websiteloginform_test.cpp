/*
 * Tests the Qt login dialog built on the settings and the prompts. It covers what the fields show
 * from the settings, when OK is enabled, that accept writes the edits back, which boxes are hidden
 * for which settings, and how a reason replaces the default line. Each test points the
 * configuration at its own temporary folder and uses one QApplication shared by the whole process.
 */
#include "gradesheet/login/websiteloginform.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gradesheet/base/scriptedprompts.h"
#include "model/settings/config.h"
#include "support/stateguard.h"
#include "support/tempfolder.h"

namespace {

// Created on first use and never deleted. argc and argv are static because QApplication keeps
// references to them for its whole life.
QApplication& App() {
    static int argc = 1;
    static char name[] = "gradesheet_login_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

class LoginDialogTest : public testsupport::IsolatedTest {
protected:
    // App() must run before any widget is built. The config directory override sends the settings
    // to the temporary folder and needs its trailing slash.
    void SetUp() override {
        App();
        model::TEnvironment::SetConfigDirOverride(folder.Path().string() + "/");
        env.SetSyncWebSite("https://school.be/");
        env.SetSyncUser("jan");
    }

    testsupport::TempFolder folder{"logindialog"};
    model::TEnvironment env;
    gradesheet::ScriptedPrompts prompts;
};

// The password starts empty, so OK starts disabled. Filling the password enables OK, and clearing
// the user disables it again.
TEST_F(LoginDialogTest, ShowsTheSettingsAndEnablesOkOnlyWhenComplete) {
    gradesheet::TWebsiteLoginForm dialog(env, prompts);
    EXPECT_EQ(dialog.windowTitle(), "Aanmelden op de website");
    EXPECT_EQ(dialog.WebsiteEdit()->text(), "https://school.be/");
    EXPECT_EQ(dialog.UserEdit()->text(), "jan");
    EXPECT_EQ(dialog.PasswordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.ReasonLabel()->text(), "De scorelon moet verbinding hebben met de website.");
    EXPECT_FALSE(dialog.OkButton()->isEnabled());

    dialog.PasswordEdit()->setText("geheim");
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    dialog.UserEdit()->clear();
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
}

// The default kind is the second offered one, so the box opens on it. Choosing index 0 stores
// ltUser when the dialog is accepted.
TEST_F(LoginDialogTest, OkWritesTheEditsIntoTheSettings) {
    env.SetLoginTypes({model::ltUser, model::ltOffice365});
    env.SetDefaultLoginType(model::ltOffice365);
    gradesheet::TWebsiteLoginForm dialog(env, prompts);
    ASSERT_FALSE(dialog.LoginKindBox()->isHidden());
    EXPECT_EQ(dialog.LoginKindBox()->currentText(), "Office365 gebruikersnaam");
    dialog.LoginKindBox()->setCurrentIndex(0);
    dialog.UserEdit()->setText("piet");
    dialog.PasswordEdit()->setText("geheim");
    dialog.SavePasswordBox()->setChecked(false);

    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(env.SyncUser(), "piet");
    EXPECT_EQ(env.SyncPassword(), "geheim");
    EXPECT_EQ(env.SyncLoginType(), model::ltUser);
    EXPECT_FALSE(env.SaveSyncPassword());
}

// With only ltUser offered the kind box is hidden, and with NoUserSave the save-password box is
// hidden.
TEST_F(LoginDialogTest, OnlyTheUlvoLoginHidesTheKindBoxAndNoUserSaveTheKeepBox) {
    env.SetLoginTypes({model::ltUser});
    env.SetNoUserSave(true);
    gradesheet::TWebsiteLoginForm dialog(env, prompts);
    EXPECT_TRUE(dialog.LoginKindBox()->isHidden());
    EXPECT_TRUE(dialog.SavePasswordBox()->isHidden());
}

TEST_F(LoginDialogTest, ReasonReplacesTheDefaultLine) {
    gradesheet::TWebsiteLoginForm dialog(env, prompts);
    dialog.SetReason("Aanmaken nieuw scorelonje.");
    EXPECT_EQ(dialog.ReasonLabel()->text(), "Aanmaken nieuw scorelonje.");
    // An empty reason clears the line instead of bringing back the default.
    dialog.SetReason("");
    EXPECT_EQ(dialog.ReasonLabel()->text(), "");
}

}  // namespace
