// The website password in the desktop keyring along every road that changes
// it, over several runs of the program: logins through the login entry and
// its dialog's rules against the fake website, the configuration window, and
// a shared computer (NoUserSave). The keyring is a recording fake behind the
// real keyring store; after each step the keys it holds are compared with a
// table.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "keyring_fixture.h"
#include "model/settings/inifile.h"

namespace {

using configtest::Keys;
using KeyringRoadsTest = configtest::KeyringTest;

TEST_F(KeyringRoadsTest, TheKeyringHoldsOnlyAcceptedPasswordsOfTheUserOfNow) {
    SiteAccepts("docent", "geheim");
    struct Step {
        const char* road;
        std::function<void()> act;
        Keys users;          // whose password the keyring holds afterwards
        std::string stored;  // the password kept for the first of them
        int writes;          // passwords written in this step
    };
    const Step steps[] = {
        {"first login, typed in the dialog",
         [&] { EXPECT_TRUE(LogIn("docent", "geheim")); },
         {"docent"},
         "geheim",
         1},
        {"a refused login, then \"Niet aanmelden\"",
         [&] {
             prompts.AnswerChoose(1);
             EXPECT_FALSE(LogIn("docent", "fout", true));
         },
         {"docent"},
         "geheim",
         0},
        {"next start, an accepted login without the dialog",
         [&] {
             NewRun();
             EXPECT_TRUE(LogIn("", ""));
         },
         {"docent"},
         "geheim",
         0},
        {"another user in the login dialog",
         [&] {
             SiteAccepts("jan", "van-jan");
             EXPECT_TRUE(LogIn("jan", "van-jan", true));
         },
         {"jan"},
         "van-jan",
         1},
        {"another user in the configuration window",
         [&] { ConfigWindow("els", "van-els"); },
         {},
         "",
         0},
        {"that user's first login",
         [&] {
             SiteAccepts("els", "van-els");
             EXPECT_TRUE(LogIn("", ""));
         },
         {"els"},
         "van-els",
         1},
        {"the same user in the configuration window, a password not yet accepted",
         [&] { ConfigWindow("els", "nog-niet"); },
         {"els"},
         "van-els",
         0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.road);
        int before = 0;
        for (const auto& [key, count] : keyring.writes)
            if (key != app::kKeyListKey) before += count;
        step.act();
        int written = -before;
        for (const auto& [key, count] : keyring.writes)
            if (key != app::kKeyListKey) written += count;
        EXPECT_EQ(Users(), step.users);
        if (!step.users.empty()) {
            EXPECT_EQ(
                keyring.items[model::TEnvironment::PasswordKey(step.users[0], site.BaseUrl())],
                step.stored);
        }
        EXPECT_EQ(written, step.writes);
        const std::string file = SettingsText();
        for (const char* password : {"geheim", "fout", "van-jan", "van-els", "nog-niet"})
            EXPECT_EQ(file.find(password), std::string::npos) << password;
    }
    EXPECT_TRUE(runStore->KeyringAvailable());
    EXPECT_TRUE(prompts.Messages().empty());
    EXPECT_EQ(prompts.Pending(), 0u);
}

TEST_F(KeyringRoadsTest, OnASharedComputerNoPasswordOfAnyUserStays) {
    // Two teachers used the computer before, each with settings of their own
    // (another configuration folder), so each run knew only its own user.
    SiteAccepts("docent", "geheim");
    EXPECT_TRUE(LogIn("docent", "geheim"));
    model::TEnvironment::SetConfigDirOverride(root.File("elders").string() + "/");
    NewRun();
    SiteAccepts("jan", "van-jan");
    EXPECT_TRUE(LogIn("jan", "van-jan"));
    ASSERT_EQ(Users(), (Keys{"docent", "jan"}));

    // The first folder's settings now say NoUserSave, as on a shared
    // computer: the next start leaves no password and no key list.
    model::TEnvironment::SetConfigDirOverride(root.File("config").string() + "/");
    model::IniFile ini(root.File("config/scorelon.ini").string());
    ini.WriteBool("Configuration", "NoUserSave", true);
    ini.UpdateFile();
    NewRun();
    EXPECT_TRUE(keyring.items.empty());

    // A login on the shared computer keeps nothing, whatever the dialog says.
    EXPECT_TRUE(LogIn("jan", "van-jan"));
    EXPECT_TRUE(keyring.items.empty());
    EXPECT_EQ(SettingsText().find("jan"), std::string::npos);
}

}  // namespace
