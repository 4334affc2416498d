// The grade book named on the command line, as the website holds it: opened
// when the website has it, created once when it has none, never created when
// the website cannot be asked.

#include <gtest/gtest.h>

#include <filesystem>

#include <functional>

#include "app/core/databank.h"
#include "app/windows/mainform.h"
#include "scenario_fixture.h"
#include "scenario_widgets.h"

namespace scenario {
namespace {

class NamedBookTest : public ScenarioTest {
protected:
    /// The POSTs of new grade books the website received.
    int BooksPosted() const {
        int count = 0;
        for (const fakesite::RecordedRequest& request : site.Requests())
            count += request.method == "POST" && request.path.ends_with("/REST/scorelon/");
        return count;
    }

    /// The ID of the grade book open now, 0 without one.
    static std::int64_t OpenID() {
        return app::CurrentDatabank() ? app::CurrentDatabank()->ID() : 0;
    }
};

TEST_F(NamedBookTest, TheWebsitesGradeBookOfThatNameOpensAndOnlyAMissingOneIsMade) {
    const std::vector<fakesite::Json> demoBooks = site.Records("scorelon");
    struct Case {
        const char* what;
        std::string name;
        std::function<void()> arrange;
        std::string webSite;  ///< empty: the fake website
        bool opens;           ///< a grade book is open afterwards
        std::int64_t id;      ///< the one open; -1: a new one
        int named;            ///< grade books of that name on the website afterwards
        std::string message;  ///< the last text shown, when one is
    };
    const std::vector<Case> cases = {
        {"present", kDemoBookName, [] {}, "", true, kDemoBookID, 1, ""},
        // The new grade book has no pupils: fetching them is declined.
        {"absent", "Wiskunde 6B", [this] { prompts.AnswerChoose(1); }, "", true, -1, 1, ""},
        // Twice on the website: the oldest (lowest ID) is the one opened.
        {"twice present", kDemoBookName,
         [this] {
             site.AddRecord("scorelon",
                            fakesite::Json{{"Naam", kDemoBookName}, {"Schooljaar", kSchooljaar}});
         },
         "", true, kDemoBookID, 2, ""},
        // Nothing listens on port 1; the teacher declines to try again.
        {"unreachable", kDemoBookName, [this] { prompts.AnswerChoose(1); }, "http://127.0.0.1:1/",
         false, 0, 1,
         "Kan niet aanmelden op de website:\nKan de website niet contacteren.\nEr kon geen "
         "verbinding gemaakt worden met de website."},
        {"list unreadable", kDemoBookName,
         [this] {
             fakesite::Failure garbage;
             garbage.kind = fakesite::Failure::Kind::RawBody;
             garbage.status = 200;
             garbage.body = "<html>Onderhoud</html>";
             garbage.contentType = "text/html";
             garbage.method = "GET";
             garbage.pathContains = "/REST/scorelon";
             site.Inject(garbage, 0, 5);
         },
         "", false, 0, 1,
         "Kan de lijst van scorelonjes niet ophalen van de website.\nScorelonje \"Demo "
         "scorelonje\" is niet geopend."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        site.SetRecords("scorelon", demoBooks);
        site.ClearFailures();
        site.ClearRequests();
        prompts = gradesheet::ScriptedPrompts();
        std::filesystem::remove_all(root.File("config"));
        WriteSettings(c.webSite.empty()
                          ? DemoSettings()
                          : "[Synchronization]\nWebSite=" + c.webSite + "\nUsername=demo\n");
        passwords = {"demo"};
        c.arrange();

        StartProgram({"-d", c.name});
        ASSERT_TRUE(ProgramRunning());
        EXPECT_EQ(app::CurrentDatabank() != nullptr, c.opens)
            << ::testing::PrintToString(prompts.Texts());
        if (c.id > 0) {
            EXPECT_EQ(OpenID(), c.id);
        }
        if (!c.message.empty()) {
            ASSERT_FALSE(prompts.Texts().empty());
            EXPECT_EQ(prompts.Texts().back(), c.message);
        }
        const std::int64_t opened = OpenID();
        EXPECT_EQ(StopProgram(), 0);
        site.ClearFailures();
        EXPECT_EQ(BooksPosted(), c.id == -1 ? 1 : 0);
        EXPECT_EQ(WebsiteBooksNamed(c.name), c.named);

        // The next morning: the same grade book, nothing new on the website.
        if (c.opens) {
            site.ClearRequests();
            passwords = {"demo"};
            if (c.id == -1) prompts.AnswerChoose(1);
            StartProgram({"-d", c.name});
            EXPECT_EQ(OpenID(), opened);
            EXPECT_EQ(StopProgram(), 0);
            EXPECT_EQ(BooksPosted(), 0);
            EXPECT_EQ(WebsiteBooksNamed(c.name), c.named);
        }
    }
}

}  // namespace
}  // namespace scenario
