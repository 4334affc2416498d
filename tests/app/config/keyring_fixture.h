#pragma once

// Runs of the program over one recording fake keyring beside the fake
// website: each run reads the settings with a keyring store of its own, as
// the program does at start.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../core/fakekeyring.h"
#include "config_fixture.h"
#include "gradesheet/login/websitelogin.h"
#include "gradesheet/login/websiteloginpresenter.h"

namespace configtest {

using Keys = std::vector<std::string>;

class KeyringTest : public configtest::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        site.Start();
        NewRun();
    }

    void TearDown() override {
        env->SetSecretStore(nullptr);
        SettingsTest::TearDown();
    }

    /// A start of the program: settings read from the file, and a keyring
    /// store of its own over the same keyring.
    void NewRun() {
        auto store = apptest::NewKeyringStore(keyring, &prompts);
        env = &model::CreateEnvironment({}, store.get());
        runStore = std::move(store);
    }

    /// The site accepts user with password from now on.
    void SiteAccepts(const std::string& user, const std::string& password) {
        site.LoadData({{"login", {{"user", user}, {"password", password}}}});
    }

    /// The login entry; when the dialog shows, the teacher types website,
    /// user and password, keeps "Wachtwoord bewaren" on and presses OK (the
    /// third time Cancel). A refusal needs its answer scripted first.
    bool LogIn(const std::string& user, const std::string& password, bool showAlways = false) {
        const std::string website = site.BaseUrl();
        int shown = 0;
        gradesheet::LoginDialogFn dialog = [&](model::TEnvironment& settings, const std::string&) {
            if (++shown > 2) return false;
            gradesheet::WebsiteLoginPresenter presenter;
            presenter.Load(settings);
            presenter.website = website;
            presenter.user = user;
            presenter.password = password;
            presenter.savePassword = true;
            return presenter.Accept(settings, prompts);
        };
        server::TWebSiteComm comm;
        return gradesheet::TryConnectToWebSite(comm, "Aanmelden", showAlways, *env, prompts,
                                               dialog);
    }

    /// The configuration window: the teacher types user and password on the
    /// page "Programma instellingen" and closes the window.
    void ConfigWindow(const std::string& user, const std::string& password) {
        auto presenter = NewPresenter();
        presenter->Environment().SetSyncUser(user);
        presenter->Environment().SetSyncPassword(password);
        presenter->Finish();
    }

    /// The users whose password the keyring holds for the site.
    Keys Users() const {
        Keys users;
        for (const std::string& key : keyring.SecretKeys()) {
            std::string user = key;
            const std::string prefix = "scorelon:";
            const std::string suffix = "@" + site.BaseUrl();
            if (user.rfind(prefix, 0) == 0) user.erase(0, prefix.size());
            if (user.size() > suffix.size() &&
                user.compare(user.size() - suffix.size(), suffix.size(), suffix) == 0)
                user.erase(user.size() - suffix.size());
            users.push_back(user);
        }
        return users;
    }

    fakesite::FakeSite site;
    apptest::KeyringState keyring;
    std::unique_ptr<app::KeyringSecretStore> runStore;
};

}  // namespace configtest
