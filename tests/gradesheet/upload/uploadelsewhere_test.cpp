// The report column changed on the other computer (B, played by the test on
// the website's records) while this program's upload window is open on it.
// The marks go to the report as the window computed them; the column is then
// stored as sent over B's copy, but only when B left its formula and maximum
// as the marks were computed: otherwise what was sent is not what the column
// computes, and the teacher is told to send again.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "uploadsite_fixture.h"

namespace uploadtest {
namespace {

using Page = gradesheet::UploadPuntenPresenter::Page;

TEST_F(UploadSiteTest, TheSentFlagIsStoredOnlyOverTheFormulaTheMarksCameFrom) {
    struct Case {
        const char* what;
        std::function<void(Json&)> bChanges;
        bool storedSent;
    };
    const std::vector<Case> cases = {
        {"B renamed the column", [](Json& r) { r["Omschrijving"] = "Rapport van B"; }, true},
        {"B gave it another formula", [](Json& r) { r["Formule"] = "'T1' + 'T1'"; }, false},
        {"B gave it another maximum", [](Json& r) { r["Maximum"] = 40; }, false},
    };
    SetPunt(*t1, "Aerts", "15");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto presenter = NewPresenter();
        ASSERT_TRUE(presenter->Prepare(p1));
        if (!presenter->Klassen()->Items(0)->Selected())
            presenter->ToggleVakOnderdeel(
                *presenter->Tree().VakOnderdeelAt(presenter->Tree().index(0, 0)));
        ASSERT_TRUE(presenter->RequestPage(Page::Punten));
        ASSERT_EQ(Row(*presenter, "Aerts")->Waarde(), "75");

        std::vector<Json> toetsen = site->Records("scorelontoets");
        for (Json& record : toetsen)
            if (record["ID"] == p1->GetID()) {
                record["Flags"] = 0;
                c.bChanges(record);
            }
        site->SetRecords("scorelontoets", toetsen);
        const std::size_t calls = site->RapportPuntenCalls().size();

        prompts.AnswerChoose(0);
        EXPECT_TRUE(presenter->Send());

        ASSERT_EQ(site->RapportPuntenCalls().size(), calls + 1);
        EXPECT_EQ(Sent(site->RapportPuntenCalls().back(), 8001)["Punt"].get<double>(), 75)
            << "what the window showed";
        const Json stored = *site->FindRecord("scorelontoets", p1->GetID());
        EXPECT_EQ(stored["Flags"].get<int>() & 1, c.storedSent ? 1 : 0);
        EXPECT_EQ(p1->Doorgestuurd(), c.storedSent) << "the sheet shows what the website holds";
        EXPECT_EQ(p1->ObjectState(), opf::posClean);
        Json withB = stored;
        c.bChanges(withB);
        EXPECT_EQ(withB, stored) << "B's change is kept";
        const std::vector<std::string> shown = Shown();
        ASSERT_FALSE(shown.empty());
        if (c.storedSent) {
            EXPECT_EQ(shown.back(), kDone);
        } else {
            EXPECT_EQ(shown.back(),
                      "De punten zijn doorgestuurd, maar de formule of het maximum van de kolom "
                      "P1 werd intussen op een andere computer gewijzigd: de kolom is niet als "
                      "doorgestuurd bewaard. Stuur de punten opnieuw door.");
        }
        Forget();
    }
}

}  // namespace
}  // namespace uploadtest
