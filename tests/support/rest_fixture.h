#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/scorelon.h"
#include "model/settings/config.h"
#include "opf/oid.h"
#include "opf/visitor.h"
#include "server/rest/restregistration.h"
#include "server/visitors/freshread.h"
#include "server/web/httptransport.h"
#include "server/web/ulvowebclient.h"
#include "server/website/commwebsite.h"
#include "support/website_fixture.h"

namespace testsupport {

/// The REST visitors against the fake website: remote mode on, the process
/// settings pointing at the fake (with its CA trusted), a fresh shared
/// website operations object (GetWebSiteComm, logged in by the first
/// visitor), and a current grade book whose OID is the ID of a "scorelon"
/// record on the fake. Mapping tests register their groups with
/// RegisterGroups and run them through the model's reads and saves.
class RESTTest : public WebsiteTest {
protected:
    void SetUp() override {
        WebsiteTest::SetUp();
        auto settings = std::make_unique<model::TEnvironment>();
        settings->SetSyncWebSite(site->BaseUrl());
        settings->SetSyncUser(env.SyncUser());
        settings->SetSyncPassword(env.SyncPassword());
        settings->SetCAFile(certs.caFile);
        previousSettings = model::ReplaceEnvironment(std::move(settings));
        server::FreeWebSiteComm();
        model::SetRemoteMode(true);
        scorelonId = site->AddRecord("scorelon",
                                     server::Json{{"Naam", "Wiskunde 3A"}, {"Schooljaar", 2024}});
        auto scorelon = std::make_unique<model::TScorelon>();
        scorelon->SetOID(std::to_string(scorelonId));
        scorelon->SetName("Wiskunde 3A");
        model::SetScorelon(std::move(scorelon));
    }

    void TearDown() override {
        // Closes the shared connection before the site stops.
        server::FreeWebSiteComm();
        model::ReplaceEnvironment(std::move(previousSettings));
        WebsiteTest::TearDown();
    }

    /// Registers the named groups (see RESTVisitorGroups) with the
    /// process-wide manager from the classes registered so far; the guard
    /// unregisters them after the test.
    void RegisterGroups(const std::vector<std::string>& groups) {
        server::RegisterRESTGroups(opf::GVisitorManager(), server::GRESTVisitorClasses(), groups);
    }

    /// What start-up does for the whole road: new objects get their IDs from a
    /// counter, the model its hooks (InitModel), and every REST visitor group
    /// is registered from the mapping modules.
    void StartUpRESTRoad() {
        opf::SetDefaultOIDGenerator(std::make_unique<opf::TtiOIDGeneratorInt64>());
        model::InitModel();
        server::RegisterRESTMappingModules();
        std::vector<std::string> all;
        for (const server::TRESTGroup& group : server::RESTVisitorGroups())
            all.push_back(group.name);
        RegisterGroups(all);
        for (const server::TRESTGroup& group : server::FreshReadGroups())
            server::RegisterRESTGroup(opf::GVisitorManager(), server::GRESTVisitorClasses(), group);
    }

    model::TScorelon& Scorelon() { return *model::GetScorelon(); }

    /// Lets a request wait at most `seconds` for the website: the settings
    /// (for a later login) and the shared connection alike.
    void SetRequestTimeout(int seconds) {
        model::GetEnvironment()->SetRequestTimeout(seconds);
        server::TUlvoWebClient& client = server::GetWebSiteComm().WebClient();
        server::HttpTransportOptions options = client.Transport().Options();
        options.totalTimeoutSec = seconds;
        client.Transport().SetOptions(options);
    }

    /// The REST requests the site got since the last ClearRequests, as
    /// "VERB resource[/id][?query]" (the login traffic left out, the
    /// address's trailing "/" too).
    std::vector<std::string> RESTCalls() const {
        std::vector<std::string> calls;
        for (const fakesite::RecordedRequest& request : site->Requests()) {
            const auto rest = request.path.find("/REST/");
            if (rest == std::string::npos) continue;
            std::string call = request.method + " " + request.path.substr(rest + 6);
            if (call.back() == '/') call.pop_back();
            if (!request.query.empty()) call += "?" + request.query;
            calls.push_back(call);
        }
        return calls;
    }

    /// RESTCalls with the grade book's own read put before the read right
    /// before it: a write reads the book and its record side by side, and
    /// the two may reach the site in either order.
    std::vector<std::string> RESTCallsBookFirst() const {
        std::vector<std::string> calls = RESTCalls();
        const std::string book = "GET scorelon/" + std::to_string(scorelonId) + "?Limit=0";
        for (std::size_t i = 1; i < calls.size(); ++i)
            if (calls[i] == book && calls[i - 1].rfind("GET ", 0) == 0 && calls[i - 1] != book)
                std::swap(calls[i], calls[i - 1]);
        return calls;
    }

    /// RESTCalls without the reads: what was written, in order.
    std::vector<std::string> WriteCalls() const {
        std::vector<std::string> writes;
        for (const std::string& call : RESTCalls())
            if (call.rfind("GET ", 0) != 0) writes.push_back(call);
        return writes;
    }

    std::int64_t scorelonId = 0;
    std::unique_ptr<model::TEnvironment> previousSettings;
};

}  // namespace testsupport
