// The program settings in the configuration window: the display object the
// edit views bind to, and the write when the window goes away, with the
// website password kept out of "scorelon.ini".

#include <gtest/gtest.h>

#include "config_fixture.h"

namespace {

using configtest::SettingsTest;

// Each property written through SetPropValue must reach the settings' own setter and mark the
// display object posUpdate. Writing back what GetPropValue returns must leave it posClean, so only
// a real change dirties it. For example, "/home/docent/boeken" is read back as
// "/home/docent/boeken/".
TEST_F(SettingsTest, TheDisplayObjectWritesTheSettingsThroughTheirOwnSetters) {
    app::TDisplayEnvironment display(*env);
    struct Case {
        const char* property;
        opf::Value value;
        std::function<bool()> written;
    };
    const Case cases[] = {
        {"SyncWebsite", std::string("https://school.example/"),
         [&] { return env->SyncWebSite() == "https://school.example/"; }},
        {"SyncUser", std::string("docent"), [&] { return env->SyncUser() == "docent"; }},
        {"SyncPassword", std::string("geheim"), [&] { return env->SyncPassword() == "geheim"; }},
        // The settings' own setter adds the folder's "/".
        {"Boekenmap", std::string("/home/docent/boeken"),
         [&] { return env->Boekenmap() == "/home/docent/boeken/"; }},
        {"CheckUpdates", false, [&] { return !env->CheckUpdates(); }},
        {"OpenPuntenDefault", true, [&] { return env->OpenPuntenDefault(); }},
        {"SaveSyncPassword", false, [&] { return !env->SaveSyncPassword(); }},
    };
    for (const Case& c : cases) {
        // Reset to posClean so the state seen afterwards comes from this case alone, not from an
        // earlier one.
        display.SetObjectState(opf::posClean);
        display.SetPropValue(c.property, c.value);
        EXPECT_TRUE(c.written()) << c.property;
        EXPECT_EQ(display.ObjectState(), opf::posUpdate) << c.property;
        // Writing what it holds again changes nothing.
        display.SetObjectState(opf::posClean);
        // Read back through the display object, so for Boekenmap the value written already ends in
        // "/" and compares as unchanged.
        display.SetPropValue(c.property, display.GetPropValue(c.property));
        EXPECT_EQ(display.ObjectState(), opf::posClean) << c.property;
    }
}

// Runs once with the password remembered and once without. Finish alone puts nothing in the store.
// Only after the login is accepted and the settings are saved does the store hold the password,
// and only when remembering is on. The ini text never has the password or a WebsitePassword key in
// either pass.
TEST_F(SettingsTest, ThePasswordNeverGoesToTheSettingsFileAndToTheStoreOnceTheWebsiteAcceptedIt) {
    for (const bool remember : {true, false}) {
        auto presenter = NewPresenter();
        app::TDisplayEnvironment& display = presenter->Environment();
        display.SetSyncWebsite("https://school.example/");
        display.SetSyncUser("docent");
        display.SetSyncPassword("Zeer-Geheim-42");
        display.SetSaveSyncPassword(remember);

        presenter->Finish();
        const std::string key =
            model::TEnvironment::PasswordKey("docent", "https://school.example/");
        EXPECT_EQ(store.Entries().count(key), 0u) << "not accepted by the website yet";
        // AcceptSyncLogin stands for the website accepting the login; after it and Save the store
        // entry for "docent" at the site may appear.
        env->AcceptSyncLogin();
        env->Save();

        const std::string text = SettingsText();
        EXPECT_NE(text.find("Username=docent"), std::string::npos) << text;
        EXPECT_EQ(text.find("Zeer-Geheim-42"), std::string::npos) << text;
        EXPECT_EQ(text.find("WebsitePassword"), std::string::npos) << text;
        if (remember) {
            ASSERT_EQ(store.Entries().count(key), 1u);
            EXPECT_EQ(store.Entries().at(key), "Zeer-Geheim-42");
        } else {
            EXPECT_EQ(store.Entries().count(key), 0u);
        }
    }
}

// Close answers Cancel, yet Finish still writes the changed values, so the file holds
// CheckUpdates=0 and ShowNotSentOnChange=1.
TEST_F(SettingsTest, TheSettingsAreWrittenWhateverWayTheWindowClosed) {
    auto presenter = NewPresenter();
    presenter->Environment().SetCheckUpdates(false);
    presenter->Environment().SetShowNotSentOnChange(true);
    ASSERT_EQ(presenter->Close(), app::CloseResult::Cancel);

    presenter->Finish();

    const std::string text = SettingsText();
    EXPECT_NE(text.find("CheckUpdates=0"), std::string::npos) << text;
    EXPECT_NE(text.find("ShowNotSentOnChange=1"), std::string::npos) << text;
}

// The old user's key is in the store after an accepted login. Changing the user in the window and
// finishing empties the store. The password in memory stays "wachtwoord", waiting for a login the
// website accepts.
TEST_F(SettingsTest, APasswordKeptForAnotherUserIsForgottenWhenTheUserChanges) {
    env->SetSyncWebSite("https://school.example/");
    env->SetSyncUser("oud");
    env->SetSyncPassword("wachtwoord");
    env->AcceptSyncLogin();
    env->Save();
    const std::string oldKey = env->SyncPasswordKey();
    ASSERT_EQ(store.Entries().count(oldKey), 1u);
    auto presenter = NewPresenter();

    presenter->Environment().SetSyncUser("nieuw");
    presenter->Finish();

    // The new user's password waits in memory for a login the website accepts.
    EXPECT_TRUE(store.Entries().empty());
    EXPECT_EQ(env->SyncPassword(), "wachtwoord");
}

TEST_F(SettingsTest, ASettingsFileThatCannotBeWrittenIsToldInDutch) {
    // The configuration folder's place is taken by a file.
    std::ofstream(root.File("blocked")) << "x";
    // A plain file named "blocked" takes the place where the folder "blocked/config" would have to
    // be made, so the settings cannot be written there.
    model::TEnvironment::SetConfigDirOverride(root.File("blocked/config").string() + "/");
    auto presenter = NewPresenter();

    // The failed write must not throw out of Finish; it ends in exactly one Dutch message naming
    // "scorelon.ini".
    EXPECT_NO_THROW(presenter->Finish());

    EXPECT_EQ(prompts.Messages(),
              std::vector<std::string>{"De instellingen konden niet bewaard worden in "
                                       "\"scorelon.ini\"."});
}

}  // namespace
