#pragma once

// The program's start-up core and main-window rules against the fake school
// website serving the demo data: real settings file, website objects, visitor
// groups and current-definition operations; only the person is scripted (the
// prompts, the login dialog's password, the choice in the selection window).

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/databank.h"
#include "app/core/exceptionhandler.h"
#include "app/core/keyring.h"
#include "app/core/logsetup.h"
#include "app/core/startup.h"
#include "app/windows/mainpresenter.h"
#include "app/windows/selectscorelonpresenter.h"
#include "demo/demoschool.h"
#include "fakesite/fakesite.h"
#include "gradesheet/base/scriptedprompts.h"
#include "model/scorelon.h"
#include "model/settings/config.h"
#include "model/util/statusstack.h"
#include "model/util/wautils.h"
#include "opf/datetime.h"
#include "opf/persistence.h"
#include "programservices.h"
#include "server/rest/availablescorelon.h"
#include "server/website/commwebsite.h"
#include "support/logcapture.h"
#include "support/stateguard.h"
#include "support/tempfolder.h"

namespace endtoend {

class EndToEndTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override {
        model::TEnvironment::SetConfigDirOverride(root.File("config").string() + "/");
        // The demo school as the demo website serves it, in the school year of the clock.
        demo::LoadDemoSchool(site, SCORELON_DEMO_DATA, model::DateToSchooljaar(opf::Now()));
        site.Start();
        app::ResetCurrentDatabank();
        app::ResetLogSetup();
    }

    void TearDown() override {
        presenter.reset();
        model::SetScorelon(nullptr);
        app::ResetCurrentDatabank();
        server::FreeWebSiteComm();
        app::FreeExceptionHandler();
        app::ResetLogSetup();
        if (!opf::GPersistenceLayers().DefaultLayerName().empty())
            opf::GPersistenceLayers().RemoveAllConnectionPools();
        testsupport::IsolatedTest::TearDown();
    }

    /// The desktop's keyring for one run of the program.
    std::unique_ptr<app::KeyringSecretStore> NewKeyring() {
        return std::make_unique<app::KeyringSecretStore>(std::make_unique<NoKeyring>(), &prompts);
    }

    std::string SettingsPath() const { return root.File("config/scorelon.ini").string(); }

    void WriteSettings(const std::string& text) {
        std::filesystem::create_directories(root.File("config"));
        std::ofstream(SettingsPath(), std::ios::binary) << text;
    }

    std::string SettingsText() const {
        std::ifstream in(SettingsPath(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    /// The settings file of a teacher who has used the site before.
    std::string DemoSettings(const std::string& webSite = "") const {
        return "[Synchronization]\nWebSite=" + (webSite.empty() ? site.BaseUrl() : webSite) +
               "\nUsername=demo\n";
    }

    /// AppStart and RegisterAll as main() runs them, then the main window's
    /// rules with the program's own operations.
    void Start(const std::vector<std::string>& args = {}) {
        app::AppStart(args, keyring.get());
        app::RegisterAll();
        presenter = std::make_unique<app::MainPresenter>(*model::GetEnvironment(), Services());
        presenter->OnChanged = [] {};
    }

    app::MainServices Services() {
        app::MainServices services = ProgramServices(prompts);
        services.loginDialog = [this](model::TEnvironment& settings, const std::string&) {
            ++dialogs;
            if (passwords.empty()) return false;
            settings.SetSyncPassword(passwords.front());
            passwords.pop_front();
            return true;
        };
        services.selectScorelon = [this](bool showAll) { return Select(showAll); };
        return services;
    }

    std::optional<app::ScorelonChoice> Select(bool showAll) {
        return SelectFromWebsite(prompts, showAll, choose, newName, offered);
    }

    /// The requests of a method whose path holds `fragment`.
    std::vector<fakesite::RecordedRequest> Requests(const std::string& method,
                                                    const std::string& fragment) const {
        std::vector<fakesite::RecordedRequest> found;
        for (const fakesite::RecordedRequest& request : site.Requests())
            if (request.method == method && request.path.find(fragment) != std::string::npos)
                found.push_back(request);
        return found;
    }

    /// Every POST, PUT and DELETE of grade-book data went out once: no two
    /// with the same path and body. (Each website object logs in itself.)
    void ExpectNothingSentTwice() const {
        std::vector<std::string> seen;
        for (const fakesite::RecordedRequest& request : site.Requests()) {
            if (request.method == "GET" || request.path.find("/REST/") == std::string::npos)
                continue;
            const std::string key = request.method + " " + request.path + " " + request.body;
            EXPECT_EQ(std::count(seen.begin(), seen.end(), key), 0) << key;
            seen.push_back(key);
        }
    }

    testsupport::TempFolder root{"endtoend"};
    testsupport::LogCapture log;
    opf::FixedClock clock{opf::DateTime::Encode(2024, 10, 7, 10)};
    opf::ScopedClock useClock{clock};
    fakesite::FakeSite site;
    gradesheet::ScriptedPrompts prompts;
    std::unique_ptr<app::KeyringSecretStore> keyring = NewKeyring();
    std::unique_ptr<app::MainPresenter> presenter;
    std::deque<std::string> passwords;
    int dialogs = 0;
    std::string choose = "Demo scorelonje";
    std::string newName;
    std::vector<std::string> offered;
};

}  // namespace endtoend
