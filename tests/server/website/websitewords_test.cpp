// What the teacher reads about a failed exchange with the website: the
// website's own message, or why it gave no reply; never the web client's
// text.

#include "server/website/websitewords.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fakesite/failure.h"
#include "model/scorelon.h"
#include "server/web/serverexceptions.h"
#include "support/website_fixture.h"

namespace {

using testsupport::WebsiteTest;

TEST_F(WebsiteTest, WebsiteWordsAreItsOwnMessageOrWhyItGaveNoReply) {
    Connect();
    const std::string noReply = "de website gaf geen antwoord (";
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<void()> fail;  ///< empty: the website's list is asked for
        std::string words;           ///< the start of the words; empty: none
    };
    const auto ask = [this] { comm->GetResourceList("scorelon", "", ""); };
    const std::vector<Case> cases = {
        {"refused in its own words",
         [this] { site->FailNext(403, "Geen toegang tot dit scorelonje."); }, ask,
         "Geen toegang tot dit scorelonje."},
        {"no reply", [this] { site->CloseNextConnection(); }, ask, noReply},
        {"a reply without words",
         [this] {
             fakesite::Failure html;
             html.kind = fakesite::Failure::Kind::RawBody;
             html.body = "<html>Onderhoud</html>";
             html.contentType = "text/html";
             site->Inject(html);
         },
         ask, ""},
        // The last request got no reply, but the failure is the model's own.
        {"not the web client's failure", [this] { site->CloseNextConnection(); },
         [this] {
             try {
                 comm->GetResourceList("scorelon", "", "");
             } catch (const server::EUlvoWebClient&) {
             }
             throw model::EScorelon("De toets heeft geen code.");
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        site->ClearFailures();
        c.arrange();
        try {
            c.fail();
            ADD_FAILURE() << "no failure";
        } catch (const std::exception& e) {
            const std::string words = server::WebsiteWords(e, comm->WebClient());
            if (c.words.empty()) {
                EXPECT_EQ(words, "");
            } else {
                EXPECT_EQ(words.rfind(c.words, 0), 0u) << words;
            }
            if (c.words == noReply) {
                EXPECT_EQ(words, noReply + comm->WebClient().LastTransportError() + ").");
            }
        }
    }
}

}  // namespace
