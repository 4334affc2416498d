// What the teacher reads about a failed exchange with the website: the
// website's own message, or one Dutch sentence for each kind of failure
// without a reply and for an error reply without words of its own; never
// the web client's or the transport's own text, nor a reply's body, which go
// to the log. A failure without an answer in time is told apart: nothing
// more is asked of the website right after it.

#include "server/website/websitewords.h"

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fakesite/failure.h"
#include "model/scorelon.h"
#include "opf/log.h"
#include "server/web/serverexceptions.h"
#include "support/website_fixture.h"

namespace {

using testsupport::WebsiteTest;

TEST_F(WebsiteTest, EachKindOfFailureHasItsOwnDutchSentence) {
    Connect();
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string words;  ///< exactly what the teacher reads; empty: nothing
        std::string cause;  ///< what the log's text of the failure holds; empty: no check
        bool noAnswerInTime = false;
    };
    const auto timeOut = [this] {
        server::HttpTransportOptions options = comm->WebClient().Transport().Options();
        options.totalTimeoutSec = 1;
        comm->WebClient().Transport().SetOptions(options);
    };
    const std::vector<Case> cases = {
        {"refused in its own words",
         [this] { site->FailNext(403, "Geen toegang tot dit scorelonje."); },
         "Geen toegang tot dit scorelonje.", "Request failed with code 403"},
        {"closed without a reply", [this] { site->CloseNextConnection(); },
         "De verbinding met de website viel weg voor haar antwoord volledig was.",
         "got no complete reply (the reply broke off): "},
        {"a reply cut off",
         [this] {
             fakesite::Failure cut;
             cut.kind = fakesite::Failure::Kind::CutReply;
             site->Inject(cut);
         },
         "De verbinding met de website viel weg voor haar antwoord volledig was.",
         "got no complete reply (the reply broke off): transfer closed with "},
        {"no complete reply in time",
         [&] {
             timeOut();
             fakesite::Failure trickle;
             trickle.kind = fakesite::Failure::Kind::Trickle;
             trickle.delay = std::chrono::milliseconds(300);
             site->Inject(trickle, 0, 2);
         },
         "De website gaf binnen 1 seconden geen volledig antwoord.",
         "De website gaf binnen 1 seconden geen volledig antwoord: het ophalen van "
         "\"scorelon\" is niet gelukt.",
         true},
        {"frozen",
         [&] {
             timeOut();
             site->Freeze();
         },
         "De website gaf binnen 1 seconden geen volledig antwoord.",
         "De website gaf binnen 1 seconden geen volledig antwoord: het ophalen van "
         "\"scorelon\" is niet gelukt.",
         true},
        {"a certificate no longer trusted", [this] { TrustCA(certs.untrustedCaFile); },
         "Het certificaat van de website werd niet aanvaard: er werd geen veilige verbinding "
         "gemaakt.",
         "got no complete reply (the certificate was refused): "},
        {"a reply without words",
         [this] {
             fakesite::Failure html;
             html.kind = fakesite::Failure::Kind::RawBody;
             html.body = "<html>Onderhoud</html>";
             html.contentType = "text/html";
             site->Inject(html);
         },
         "De website antwoordde met een fout (code 500).",
         "Request failed with code 500, message: Internal Server Error, content:\n "
         "<html>Onderhoud</html>"},
        {"a reply that cannot be read",
         [this] {
             fakesite::Failure html;
             html.kind = fakesite::Failure::Kind::RawBody;
             html.status = 200;
             html.body = "<html>Aanmelden</html>";
             html.contentType = "text/html";
             site->Inject(html);
         },
         "", ""},
        {"a gateway's page", [this] { site->Inject(fakesite::GatewayPage()); },
         "De website antwoordde met een fout (code 502).",
         "Request failed with code 502, message: Bad Gateway, content:\n <html>"},
        {"a gateway's time-out", [this] { site->Inject(fakesite::GatewayPage(504)); },
         "De website antwoordde met een fout (code 504).", "Request failed with code 504", true},
        {"the website gone", [this] { site->Stop(); },
         "Er kon geen verbinding gemaakt worden met de website.",
         "got no complete reply (no connection): "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        site->ClearFailures();
        TrustCA(certs.caFile);
        c.arrange();
        try {
            comm->GetResourceList("scorelon", "", "");
            ADD_FAILURE() << "no failure";
        } catch (const std::exception& e) {
            EXPECT_EQ(server::WebsiteWords(e), c.words);
            EXPECT_EQ(server::WhyNotRead(e),
                      c.words.empty() ? "De website gaf geen bruikbaar antwoord." : c.words);
            EXPECT_EQ(server::NoAnswerInTime(e), c.noAnswerInTime);
            const std::string logged = e.what();
            EXPECT_NE(logged.find(c.cause), std::string::npos) << logged;
            // The transport's own words are in the log's text, never in the
            // teacher's.
            const std::string transport = comm->WebClient().LastTransportError();
            if (!transport.empty()) {
                EXPECT_EQ(c.words.find(transport), std::string::npos);
                EXPECT_TRUE(log.Contains(opf::lsError, transport)) << log.Text();
                // A time-out's own text is Dutch; the log line above has why.
                if (c.cause.rfind("De website", 0) != 0)
                    EXPECT_NE(logged.find(transport), std::string::npos) << logged;
            }
            EXPECT_EQ(logged.find("Not found"), std::string::npos) << logged;
        }
    }
}

// A failure of the model's own is not the website's: the last request may
// have got no reply, but nothing is said about the website.
TEST_F(WebsiteTest, TheModelsOwnFailureHasNoWebsiteWords) {
    Connect();
    site->CloseNextConnection();
    try {
        comm->GetResourceList("scorelon", "", "");
    } catch (const server::EUlvoWebClient&) {
    }
    const model::EScorelon own("De toets heeft geen code.");
    EXPECT_EQ(server::WebsiteWords(own), "");
    EXPECT_EQ(server::WhyNotRead(own), "De toets heeft geen code.");
}

}  // namespace
