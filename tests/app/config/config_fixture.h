#pragma once

// The configuration window's rules beside the fake school website serving
// the demo data, with the demo grade book opened through the program's own
// roads: real settings, website objects and visitor groups; only the person
// is scripted (prompts and the entry dialog).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/config/configuratiepresenter.h"
#include "app/core/databank.h"
#include "app/core/exceptionhandler.h"
#include "app/core/logsetup.h"
#include "app/core/startup.h"
#include "fakesite/fakesite.h"
#include "gradesheet/base/scriptedprompts.h"
#include "model/scorelon.h"
#include "model/settings/config.h"
#include "opf/persistence.h"
#include "server/website/commwebsite.h"
#include "support/logcapture.h"
#include "support/stateguard.h"
#include "support/tempfolder.h"

namespace configtest {

/// What the scripted entry dialog does with its form: the fields to type
/// (code, description, colour) and the button pressed.
struct Typed {
    std::string code;
    std::string omschrijving;
    int kleur = -1;
    bool ok = true;
};

class SettingsTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override {
        model::TEnvironment::SetConfigDirOverride(root.File("config").string() + "/");
        app::ResetCurrentDatabank();
        app::ResetLogSetup();
        app::AppStart({}, &store);
        env = model::GetEnvironment();
    }

    void TearDown() override {
        model::SetScorelon(nullptr);
        app::ResetCurrentDatabank();
        server::FreeWebSiteComm();
        app::FreeExceptionHandler();
        app::ResetLogSetup();
        if (!opf::GPersistenceLayers().DefaultLayerName().empty())
            opf::GPersistenceLayers().RemoveAllConnectionPools();
        testsupport::IsolatedTest::TearDown();
    }

    std::string SettingsText() const {
        std::ifstream in(root.File("config/scorelon.ini"), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    /// The entry dialog as the teacher uses it: types what `typed` holds
    /// (the next one each time), presses OK (which may refuse) or Cancel.
    app::EditParameterDialogFn Dialog() {
        return [this](app::EditParameterPresenter& presenter) {
            ++dialogs;
            if (typed.empty()) return false;
            const Typed next = typed.front();
            typed.erase(typed.begin());
            presenter.Entry().SetCode(next.code);
            presenter.Entry().SetOmschrijving(next.omschrijving);
            presenter.Entry().SetKleur(next.kleur);
            return next.ok && presenter.Accept();
        };
    }

    std::unique_ptr<app::ConfiguratiePresenter> NewPresenter() {
        return std::make_unique<app::ConfiguratiePresenter>(*env, prompts, Dialog());
    }

    testsupport::TempFolder root{"configuratie"};
    testsupport::LogCapture log;
    opf::FixedClock clock{opf::DateTime::Encode(2024, 10, 7, 10)};
    opf::ScopedClock useClock{clock};
    model::MemorySecretStore store;
    model::TEnvironment* env = nullptr;
    gradesheet::ScriptedPrompts prompts;
    std::vector<Typed> typed;
    int dialogs = 0;
};

/// The demo grade book (ID 1) open in remote mode, its requests forgotten.
class DemoBookTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        site.LoadDataFile(SCORELON_DEMO_DATA);
        std::vector<fakesite::Json> books = site.Records("scorelon");
        for (fakesite::Json& book : books) book["Schooljaar"] = 2024;
        site.SetRecords("scorelon", books);
        site.Start();
        env->SetSyncWebSite(site.BaseUrl());
        env->SetSyncUser("demo");
        env->SetSyncPassword("demo");
        app::RegisterAll();
        ASSERT_EQ(server::GetWebSiteComm().ConnectWebSite(*env), server::crOK);
        opf::GPersistenceLayers().ConnectDatabase("scorelon", "", "", "");
        model::TDatabank definition;
        definition.SetName("Demo scorelonje");
        definition.SetSchooljaar(2024);
        definition.SetID(1);
        app::LoadDatabank(definition);
        ASSERT_NE(model::GetScorelon(), nullptr);
        configuratie = model::GetScorelon()->Configuratie();
        site.ClearRequests();
    }

    /// The requests of a method whose path holds `fragment`.
    std::vector<fakesite::RecordedRequest> Requests(const std::string& method,
                                                    const std::string& fragment = "/REST/") const {
        std::vector<fakesite::RecordedRequest> found;
        for (const fakesite::RecordedRequest& request : site.Requests())
            if (request.method == method && request.path.find(fragment) != std::string::npos)
                found.push_back(request);
        return found;
    }

    /// Every request that changes something on the website.
    std::vector<fakesite::RecordedRequest> Changes() const {
        std::vector<fakesite::RecordedRequest> found;
        for (const char* method : {"POST", "PUT", "DELETE"})
            for (fakesite::RecordedRequest& request : Requests(method)) found.push_back(request);
        return found;
    }

    /// The website's code-table records of one table key.
    std::vector<fakesite::Json> Parameters(const std::string& tableKey) const {
        std::vector<fakesite::Json> found;
        for (const fakesite::Json& record : site.Records("ScorelonParameter"))
            if (record.value("ParameterType", "") == tableKey) found.push_back(record);
        return found;
    }

    fakesite::FakeSite site;
    model::TConfiguratie* configuratie = nullptr;
};

}  // namespace configtest
