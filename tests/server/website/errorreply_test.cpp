// The login and the remote calls (the API description, the JSON-RPC router)
// answered with an error and no words of the website's own, or with a page
// that is no reply at all: why is one Dutch sentence (with the error's
// code), never the web client's text, the address or the page, which go to
// the log. An error that has the website's own words is told in them.

#include <functional>
#include <string>
#include <vector>

#include "fakesite/failure.h"
#include "model/scorelon.h"
#include "opf/exceptions.h"
#include "opf/log.h"
#include "server/admin/scorelonsynchrorapport.h"
#include "server/web/serverexceptions.h"
#include "server/website/commwebsite.h"
#include "support/website_fixture.h"

namespace {

using testsupport::WebsiteTest;

fakesite::Failure At(fakesite::Failure failure, const char* path) {
    failure.pathContains = path;
    return failure;
}

fakesite::Failure Page(int status) {
    fakesite::Failure page;
    page.kind = fakesite::Failure::Kind::RawBody;
    page.status = status;
    page.body = status == 200 ? "<html><body>Aanmelden bij het portaal</body></html>" : "";
    page.contentType = "text/html";
    return page;
}

void ExpectNoForeignWords(const std::string& told) {
    for (const char* foreign : {"Request", "failed", "<", "http", "RPC", "Bad Gateway", "Invalid"})
        EXPECT_EQ(told.find(foreign), std::string::npos) << foreign << " in: " << told;
}

TEST_F(WebsiteTest, ALoginAnsweredWithAnErrorSaysSoInDutch) {
    const std::string notLoggedIn = "Kon niet aanmelden op de Website\n\n";
    struct Case {
        const char* name;
        fakesite::Failure failure;
        std::string told;    ///< why the login failed, as the teacher reads it
        std::string logged;  ///< in the log's error lines
    };
    const std::vector<Case> cases = {
        {"the API description behind a gateway's page", At(fakesite::GatewayPage(), "/RPC/API"),
         "De website antwoordde met een fout (code 502).",
         "answered 502 Bad Gateway: <html>\r\n<head><title>502 Bad Gateway"},
        {"the login behind a gateway's page", At(fakesite::GatewayPage(), "/RPC/ROUTER"),
         notLoggedIn + "De website antwoordde met een fout (code 502).",
         "answered 502 Bad Gateway: <html>"},
        {"the login refused without a word", At(Page(500), "/RPC/ROUTER"),
         notLoggedIn + "De website antwoordde met een fout (code 500).",
         "/RPC/ROUTER/ answered 500 Internal Server Error"},
        {"the login refused in the website's own words",
         [] {
             fakesite::Failure own;
             own.status = 503;
             own.message = "Het portaal is in onderhoud.";
             return At(own, "/RPC/ROUTER");
         }(),
         notLoggedIn + "Het portaal is in onderhoud.", "/RPC/ROUTER/ answered 503"},
        {"the login answered with a page", At(Page(200), "/RPC/ROUTER"),
         notLoggedIn + "De website gaf geen bruikbaar antwoord.",
         "syntax error while parsing value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        site->ClearFailures();
        site->Inject(c.failure);
        log.Clear();
        std::string told;
        try {
            if (comm->ConnectWebSite(env) == server::crConnectFailed)
                told = comm->WebClient().LastAPIWhy();
        } catch (const model::EScorelon& e) {
            told = e.what();
        }
        EXPECT_EQ(told, c.told);
        ExpectNoForeignWords(told);
        EXPECT_TRUE(log.Contains(opf::lsError, c.logged) || log.Contains(opf::lsNormal, c.logged))
            << log.Text();
    }
}

TEST_F(WebsiteTest, ARemoteCallAnsweredWithAnErrorSaysSoInDutch) {
    Connect();
    server::TPuntDataList marks;
    server::TPuntData* mark = marks.AddNew();
    mark->SetPeriodeID(1);
    mark->SetVakonderdeelID(2);
    mark->SetLeerlingID(3);
    mark->SetLoopbaanID(4);
    mark->SetPunt(75);
    for (int status : {500, 502}) {
        SCOPED_TRACE(status);
        site->Inject(At(status == 502 ? fakesite::GatewayPage() : Page(status), "/RPC/ROUTER"));
        log.Clear();
        try {
            comm->SetRapportPunten(&marks);
            ADD_FAILURE() << "no failure";
        } catch (const std::exception& e) {
            EXPECT_EQ(opf::Why(e),
                      "De website antwoordde met een fout (code " + std::to_string(status) + ").");
            ExpectNoForeignWords(opf::Why(e));
            EXPECT_NE(std::string(e.what()).find("/RPC/ROUTER/\" failed."), std::string::npos)
                << e.what();
            EXPECT_TRUE(
                log.Contains(opf::lsError, "/RPC/ROUTER/ answered " + std::to_string(status)))
                << log.Text();
        }
    }
}

}  // namespace
