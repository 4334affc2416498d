/*
 * Tests TryConnectToWebSite against a fake website fixture. Complete settings log in without the
 * dialog and are saved, while a missing or refused password goes back through a scripted login
 * dialog and scripted question prompts. Cancelling or giving up fails. The dialog is a queue of
 * steps, each changing the settings and answering OK or Cancel. Prompts are answered in advance
 * with AnswerChoose and read back through History and Messages. A recording secret store shows
 * that only a login the website accepted is written, and that a refused one leaves settings, file
 * and store as they were.
 */
#include "gradesheet/login/websitelogin.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gradesheet/base/scriptedprompts.h"
#include "support/recordingsecretstore.h"
#include "support/website_fixture.h"

namespace {

using gradesheet::ScriptedPrompts;

/// A login dialog that records each showing and runs the next scripted step
/// on the settings; a step answers whether OK was pressed.
struct ScriptedDialog {
    // Steps are taken front first and each showing uses one up. A showing with none left throws,
    // so an unexpected dialog fails the test.
    std::deque<std::function<bool(model::TEnvironment&)>> steps;
    // The reason given for each showing, in order. Its size counts how often the dialog appeared.
    std::vector<std::string> reasons;

    // The function captures this, so the ScriptedDialog must outlive it. The fixture keeps both
    // for the whole test.
    gradesheet::LoginDialogFn Fn() {
        return [this](model::TEnvironment& settings, const std::string& reason) {
            reasons.push_back(reason);
            if (steps.empty()) throw std::logic_error("login dialog shown unexpectedly");
            auto step = std::move(steps.front());
            steps.pop_front();
            return step(settings);
        };
    }
};

auto Cancel() {
    return [](model::TEnvironment&) { return false; };
}
// The password is captured by value, so the step stays valid after the caller's string is gone.
auto TypePassword(std::string password) {
    return [password](model::TEnvironment& settings) {
        settings.SetSyncPassword(password);
        return true;
    };
}

class TryConnectTest : public testsupport::WebsiteTest {
protected:
    // The reason text is fixed. showAlways makes the dialog appear even when the settings are
    // complete.
    bool Try(bool showAlways = false) {
        return gradesheet::TryConnectToWebSite(*comm, "Scorelon openen", showAlways, env, prompts,
                                               dialog.Fn());
    }
    // Saving is observed only through the settings file appearing under the fixture's root.
    bool SettingsSaved() const { return std::filesystem::exists(root.File("config/scorelon.ini")); }

    ScriptedPrompts prompts;
    ScriptedDialog dialog;
};

TEST_F(TryConnectTest, CompleteSettingsLogInWithoutTheDialogAndAreSaved) {
    EXPECT_TRUE(Try());
    EXPECT_TRUE(dialog.reasons.empty());
    EXPECT_TRUE(prompts.History().empty());
    EXPECT_TRUE(SettingsSaved());
    EXPECT_EQ(env.AdminUserName(), "Jan Peeters");
}

TEST_F(TryConnectTest, ShowAlwaysShowsTheDialogWithTheReason) {
    dialog.steps.push_back([](model::TEnvironment&) { return true; });
    EXPECT_TRUE(Try(true));
    EXPECT_EQ(dialog.reasons, std::vector<std::string>{"Scorelon openen"});
}

// With no password, the dialog is shown once before any request. The fake site's default password
// typed there lets the login through.
TEST_F(TryConnectTest, MissingPasswordAsksForItFirst) {
    env.SetSyncPassword("");
    dialog.steps.push_back(TypePassword(fakesite::Options{}.password));
    EXPECT_TRUE(Try());
    EXPECT_EQ(dialog.reasons.size(), 1u);
    EXPECT_TRUE(!site->Requests().empty());
}

TEST_F(TryConnectTest, CancelledDialogFailsWithoutContactingTheWebsite) {
    env.SetSyncPassword("");
    dialog.steps.push_back(Cancel());
    EXPECT_FALSE(Try());
    EXPECT_TRUE(site->Requests().empty());
    EXPECT_FALSE(SettingsSaved());
}

// The website refuses the wrong password. Answer 0 (retry) on the question brings the dialog back
// once, and the right password is typed there.
TEST_F(TryConnectTest, RefusedLoginRetriesThroughTheDialog) {
    env.SetSyncPassword("fout");
    prompts.AnswerChoose(0);
    dialog.steps.push_back(TypePassword(fakesite::Options{}.password));

    EXPECT_TRUE(Try());
    ASSERT_EQ(prompts.History().size(), 1u);
    const ScriptedPrompts::Shown& question = prompts.History()[0];
    EXPECT_EQ(question.caption, "Aanmelden op website mislukt");
    EXPECT_EQ(question.text,
              "Kan niet aanmelden op de website:\nAanmeldgegevens zijn niet correct.");
    EXPECT_EQ(question.buttonCaptions,
              (std::vector<std::string>{"&Opnieuw proberen", "&Niet aanmelden"}));
    EXPECT_EQ(dialog.reasons.size(), 1u);
}

// Answer 1 is the give-up button. The dialog never appears, and no scripted answer is left unused.
TEST_F(TryConnectTest, GivingUpAfterARefusalFails) {
    env.SetSyncPassword("fout");
    prompts.AnswerChoose(1);
    EXPECT_FALSE(Try());
    EXPECT_TRUE(dialog.reasons.empty());
    EXPECT_EQ(prompts.Pending(), 0u);
}

// -1 stands for the question being dismissed with Escape, which also gives up.
TEST_F(TryConnectTest, EscapeOnTheQuestionGivesUpToo) {
    env.SetSyncPassword("fout");
    prompts.AnswerChoose(-1);
    EXPECT_FALSE(Try());
}

// The first login stores the accepted password once under its key. The dialog then changes user,
// password and save flag, the website refuses, and the teacher gives up. The store, the file's
// bytes and every setting must be back at the accepted values.
TEST_F(TryConnectTest, OnlyAnAcceptedLoginIsKeptAndARefusedOneLeavesEverythingAsItWas) {
    testsupport::RecordingSecretStore store;
    env.SetSecretStore(&store);
    const std::string key = env.SyncPasswordKey();
    ASSERT_TRUE(Try());
    EXPECT_EQ(store.items, (std::map<std::string, std::string>{{key, "geheim"}}));
    EXPECT_EQ(store.writes.at(key), 1);

    // Another user with a mistyped password, and the teacher gives up.
    store.calls.clear();
    const std::string fileBefore = testsupport::ReadFile(root.File("config/scorelon.ini"));
    dialog.steps.push_back([](model::TEnvironment& settings) {
        settings.SetSyncUser("jan");
        settings.SetSyncPassword("fout");
        settings.SetSaveSyncPassword(false);
        return true;
    });
    prompts.AnswerChoose(1);
    EXPECT_FALSE(Try(true));
    // calls was cleared beforehand, so empty means the refused attempt neither read nor wrote the
    // store.
    EXPECT_TRUE(store.calls.empty());
    EXPECT_EQ(store.items, (std::map<std::string, std::string>{{key, "geheim"}}));
    EXPECT_EQ(testsupport::ReadFile(root.File("config/scorelon.ini")), fileBefore);
    EXPECT_EQ(env.SyncUser(), "docent");
    EXPECT_EQ(env.SyncPassword(), "geheim");
    EXPECT_TRUE(env.SaveSyncPassword());
    EXPECT_EQ(env.SyncUserID(), 7);
    // A later save keeps what the website accepted.
    env.Save();
    EXPECT_EQ(store.items, (std::map<std::string, std::string>{{key, "geheim"}}));
    // Detaches the local store before it goes out of scope.
    env.SetSecretStore(nullptr);
}

// A website that cannot be contacted is told with why, in Dutch.
TEST_F(TryConnectTest, UnreachableWebsiteSaysItCannotBeContactedAndWhy) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string why;
    };
    // Each case breaks the connection in its own way. The message prefix stays the same and only
    // its last line says why.
    const std::vector<Case> cases = {
        {"a certificate not trusted", [this] { TrustCA(certs.untrustedCaFile); },
         "Het certificaat van de website werd niet aanvaard: er werd geen veilige verbinding "
         "gemaakt."},
        {"the website gone", [this] { site->Stop(); },
         "Er kon geen verbinding gemaakt worden met de website."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        // Fresh prompts for each case, so History()[0] is this case's question. Answer 1 gives up.
        prompts = ScriptedPrompts();
        prompts.AnswerChoose(1);
        EXPECT_FALSE(Try());
        ASSERT_FALSE(prompts.History().empty());
        EXPECT_EQ(prompts.History()[0].text,
                  "Kan niet aanmelden op de website:\nKan de website niet contacteren.\n" + c.why);
    }
}

// The first step clears the user name, so the failure is shown as a message rather than a
// question. The dialog then comes back for the second step, which cancels, so it was shown twice.
TEST_F(TryConnectTest, UnexpectedErrorIsShownAndTheDialogComesBack) {
    // The dialog confirms without a user name: connecting refuses that before
    // any traffic, which is no ordinary login failure.
    env.SetSyncPassword("");
    dialog.steps.push_back([](model::TEnvironment& settings) {
        settings.SetSyncUser("");
        return true;
    });
    dialog.steps.push_back(Cancel());
    EXPECT_FALSE(Try());
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].rfind("Onverwachte fout bij aanmelden op server:", 0), 0u);
    EXPECT_EQ(dialog.reasons.size(), 2u);
}

}  // namespace
