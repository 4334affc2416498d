// The rules of the website operations object that need no website: query
// limits, the school-data user, the address given to the web client and the
// checks before any traffic.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "model/scorelon.h"
#include "model/settings/config.h"
#include "server/web/serverexceptions.h"
#include "server/website/commwebsite.h"
#include "support/scripted_transport.h"
#include "support/stateguard.h"
#include "support/tempfolder.h"

namespace {

namespace fs = std::filesystem;
using server::TWebSiteComm;

TEST(CheckLimit, AddsLimitZeroUnlessALimitIsNamed) {
    struct Case {
        const char* query;
        const char* result;
    } cases[] = {
        {"", "Limit=0"},
        {"ShowDeleted=1", "ShowDeleted=1&Limit=0"},
        {"LIMIT=5", "LIMIT=5"},
        {"Klas=3&limit=10", "Klas=3&limit=10"},
        {"Unlimited=1", "Unlimited=1&Limit=0"},
    };
    for (const Case& c : cases) {
        std::string query = c.query;
        TWebSiteComm::CheckLimit(query);
        EXPECT_EQ(query, c.result) << c.query;
    }
}

TEST(SchoolDataUser, TakesTheBracketedPartOfTheFirstUserName) {
    struct Case {
        const char* user;
        const char* result;
    } cases[] = {{"jan[ABC]", "ABC"},
                 {"jan.peeters", "jan.peeters"},
                 {"jan]x[ABC]", "jan]x[ABC]"},
                 {"[]", ""}};
    for (const Case& c : cases) {
        TWebSiteComm comm(testsupport::MakeScript().second);
        comm.SetSchoolDataUser(c.user);
        EXPECT_EQ(comm.SchoolDataUser(), c.result) << c.user;
    }
    TWebSiteComm comm(testsupport::MakeScript().second);
    comm.SetSchoolDataUser("jan[ABC]");
    comm.SetSchoolDataUser("piet[XYZ]");
    EXPECT_EQ(comm.SchoolDataUser(), "ABC") << "kept once set";
}

class ConnectTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override {
        model::TEnvironment::SetConfigDirOverride(root.File("config").string() + "/");
        env.SetSyncUser("docent");
        env.SetSyncPassword("geheim");
    }

    testsupport::TempFolder root{"connect"};
    model::TEnvironment env;
};

TEST_F(ConnectTest, AddressWithoutDocumentGetsAFinalSlash) {
    struct Case {
        const char* site;
        const char* given;  // nullptr: refused by the web client
    } cases[] = {
        {"https://school.example", "https://school.example/"},
        {"https://school.example:8443", "https://school.example:8443/"},
        {"school.example", "school.example/"},
        {"https://school.example/leraar/", "https://school.example/leraar/"},
        {"https://school.example/leraar/index.html", "https://school.example/leraar/index.html"},
        {"https://school.example/leraar", nullptr},
    };
    for (const Case& c : cases) {
        auto [script, transport] = testsupport::MakeScript();
        TWebSiteComm comm(std::move(transport));
        env.SetSyncWebSite(c.site);
        if (c.given == nullptr) {
            EXPECT_THROW(comm.ConnectWebSite(env), server::EUlvoWebClient);
            EXPECT_EQ(env.SyncWebSite(), c.site);
            continue;
        }
        EXPECT_EQ(comm.ConnectWebSite(env), server::crConnectFailed) << "no website answers";
        EXPECT_EQ(env.SyncWebSite(), c.given);
        ASSERT_EQ(script->requests.size(), 1u);
        EXPECT_EQ(script->Last().url,
                  comm.WebClient().BaseURL() + "bin/server.fcgi/RPC/API/?extended=y&skipconfig=1");
    }
}

TEST_F(ConnectTest, MissingSettingsFailBeforeAnyTrafficAndSaveNothing) {
    auto [script, transport] = testsupport::MakeScript();
    TWebSiteComm comm(std::move(transport));
    env.SetSyncWebSite("https://school.example/");
    env.SetSyncPassword("");
    env.SetSyncUserID(12);
    EXPECT_THROW(comm.ConnectWebSite(env), model::EScorelon);
    EXPECT_TRUE(script->requests.empty());
    EXPECT_EQ(env.SyncUserID(), 12);
    EXPECT_FALSE(fs::exists(root.File("config/scorelon.ini")));
}

TEST_F(ConnectTest, LoginWithoutPositiveUserIDFails) {
    auto [script, transport] = testsupport::MakeScript();
    TWebSiteComm comm(std::move(transport));
    env.SetSyncWebSite("https://school.example/");
    script->Reply(200, R"({"url":"/r","actions":{}})");
    script->Reply(200, R"({"result":{"UserData":{"userid":0,"name":"Niemand","lastlogin":""}}})");
    EXPECT_EQ(comm.ConnectWebSite(env), server::crLoginFailed);
    EXPECT_EQ(env.SyncUserID(), 0);
    EXPECT_EQ(env.AdminUserName(), "Niemand");
    EXPECT_TRUE(comm.LastConnect().IsEmpty());
}

TEST_F(ConnectTest, DumpFileIsCreatedPrivate) {
    auto [script, transport] = testsupport::MakeScript();
    TWebSiteComm comm(std::move(transport));
    env.SetSyncWebSite("https://school.example/");
    env.SetSynchroDumpFile(root.File("missing-folder/dump.txt").string());
    EXPECT_THROW(comm.ConnectWebSite(env), opf::Exception);
    EXPECT_FALSE(comm.WebClient().IsDumping());

    env.SetSynchroDumpFile(root.File("dump.txt").string());
    EXPECT_EQ(comm.ConnectWebSite(env), server::crConnectFailed);
    EXPECT_TRUE(comm.WebClient().IsDumping());
    EXPECT_EQ(fs::status(root.File("dump.txt")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// The dump holds pupils' data: a file that another program (or an older
// version) left readable for everyone is made private too, and kept.
TEST_F(ConnectTest, AnExistingDumpFileIsMadePrivate) {
    const fs::path file = root.File("earlier-dump.txt");
    { std::ofstream(file) << "earlier traffic\n"; }
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    auto [script, transport] = testsupport::MakeScript();
    TWebSiteComm comm(std::move(transport));
    env.SetSyncWebSite("https://school.example/");
    env.SetSynchroDumpFile(file.string());
    EXPECT_EQ(comm.ConnectWebSite(env), server::crConnectFailed);
    EXPECT_TRUE(comm.WebClient().IsDumping());
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(testsupport::ReadFile(file).rfind("earlier traffic\n", 0), 0u) << "appended to";
}

}  // namespace
