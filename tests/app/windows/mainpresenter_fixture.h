/*
 * Sets up a fresh MainPresenter world for each test: the environment trusts the fake site's CA
 * file, a shared comm object is made, and MainServices hooks are lambdas that read the fixture's
 * fields and append a short record to calls. Tests set fields such as choice, configured,
 * dialogAnswers, busy, windows, failLoad or failDefaults, then call Presenter(). Presenter()
 * builds the presenter on first use and keeps it until a test resets it. The order of the entries
 * in calls is how tests check which road was taken. TearDown drops the presenter, then the shared
 * comm, then the website fixture, the reverse of the order SetUp made them.
 */
#pragma once

// The main window's rules beside the fake website: scripted prompts and login
// dialog, a recording stand-in for the current-definition operations, and
// website objects that trust the site's certificate.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/windows/mainpresenter.h"
#include "gradesheet/base/scriptedprompts.h"
#include "model/scorelon.h"
#include "model/settings/config.h"
#include "model/util/statusstack.h"
#include "server/website/commwebsite.h"
#include "support/website_fixture.h"

namespace apptest {

class MainPresenterTest : public testsupport::WebsiteTest {
protected:
    void SetUp() override {
        WebsiteTest::SetUp();
        model::InitStatusStack();
        env.SetCAFile(certs.caFile);
        shared = std::make_unique<server::TWebSiteComm>();
        services.prompts = &prompts;
        // Logs "dialog: <reason>" and takes the next scripted answer; an empty queue means the
        // dialog was refused. An accepted dialog with no stored password fills in one, so later
        // logins have a password to send.
        services.loginDialog = [this](model::TEnvironment& settings, const std::string& reason) {
            calls.push_back("dialog: " + reason);
            if (dialogAnswers.empty()) return false;
            const bool ok = dialogAnswers.front();
            dialogAnswers.pop_front();
            if (ok && settings.SyncPassword().empty()) settings.SetSyncPassword("geheim");
            return ok;
        };
        // Each fresh comm object is logged as "new comm", which lets tests count how many separate
        // website sessions a road opens.
        services.newComm = [this] {
            calls.push_back("new comm");
            return std::make_unique<server::TWebSiteComm>();
        };
        services.sharedComm = [this]() -> server::TWebSiteComm& { return *shared; };
        services.selectScorelon = [this](bool showAll) {
            calls.push_back(std::string("select") + (showAll ? " all" : ""));
            return choice;
        };
        services.busyShown = [this] { return busy; };
        services.openWindowCount = [this] { return windows; };
        // Returns null while no definition is configured, which makes the first-start road open
        // nothing; otherwise it clears force and hands back configured.
        services.selectDatabank = [this](bool& force) -> model::TDatabank* {
            if (!configured) return nullptr;
            force = false;
            return configured;
        };
        // Logs before it can fail, so "load <name> <id>" appears even when failLoad throws. On
        // success it installs a new grade book whose OID is the ID, finds the definition in env's
        // list by name and year or adds it there, copies the ID, and makes that list entry
        // current. Example: loading Wiskunde with ID 31 sets current to env's Wiskunde entry with
        // ID 31.
        services.loadDatabank = [this](model::TDatabank& definition) {
            calls.push_back("load " + definition.Name() + " " + std::to_string(definition.ID()));
            if (failLoad) model::RaiseScorelonError("De website antwoordt niet.");
            auto book = std::make_unique<model::TScorelon>();
            book->SetOID(std::to_string(definition.ID()));
            model::SetScorelon(std::move(book));
            model::TDatabank* inList =
                env.Databanken().FindDatabank(definition.Name(), definition.Schooljaar());
            if (!inList) {
                inList = env.Databanken().AddDatabank(definition.Name(), definition.Schooljaar());
            }
            inList->SetID(definition.ID());
            current = inList;
            return inList;
        };
        services.closeDatabank = [this] {
            calls.push_back("close");
            current = nullptr;
            model::SetScorelon(nullptr);
        };
        services.currentDatabank = [this] { return current; };
        // Logs "defaults" before throwing, so a failed default-table write still shows in calls.
        services.createDefaultConfiguratie = [this] {
            calls.push_back("defaults");
            if (failDefaults) model::RaiseScorelonError("Kan de codes niet bewaren.");
        };
        services.connectDatabase = [this] { calls.push_back("connect"); };
    }

    void TearDown() override {
        presenter.reset();
        shared.reset();
        WebsiteTest::TearDown();
    }

    // Lazily made: tests that change services before their first Presenter() call get a presenter
    // built after those changes.
    app::MainPresenter& Presenter() {
        if (!presenter) presenter = std::make_unique<app::MainPresenter>(env, services);
        return *presenter;
    }

    /// The requests of one verb on one resource, e.g. ("POST", "scorelon").
    int CountRequests(const std::string& method, const std::string& resource) const {
        int count = 0;
        for (const auto& request : site->Requests()) {
            // Only paths that end in "/REST/<resource>/" with the trailing slash count; a path
            // like ".../REST/scorelon/40" does not.
            if (request.method == method && request.path.ends_with("/REST/" + resource + "/"))
                ++count;
        }
        return count;
    }

    gradesheet::ScriptedPrompts prompts;
    app::MainServices services;
    std::unique_ptr<server::TWebSiteComm> shared;
    std::unique_ptr<app::MainPresenter> presenter;
    std::vector<std::string> calls;
    // Answers for loginDialog, consumed front first; each call uses up one answer.
    std::deque<bool> dialogAnswers;
    // Left empty, selectScorelon returns nullopt, which the presenter treats as a cancelled
    // choice.
    std::optional<app::ScorelonChoice> choice;
    model::TDatabank* configured = nullptr;
    model::TDatabank* current = nullptr;
    bool busy = false;
    bool failLoad = false;
    bool failDefaults = false;
    // Returned by openWindowCount; 1 means only the main window is open, so a close can be
    // allowed.
    int windows = 1;
};

}  // namespace apptest
