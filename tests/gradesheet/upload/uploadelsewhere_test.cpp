// The book changed on the other computer (B, played by the test on the
// website's records) while this program's upload window is open on a report
// column. Right before it sends, the window reads what the marks are made
// of and computes them again: the report never gets a mark the book no
// longer gives. Where a mark changed, the window shows the new one, sends
// nothing and asks the teacher to send again; the column is stored as sent
// only while its marks are the ones sent.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gradesheet/base/busyhook.h"
#include "support/othercomputer.h"
#include "uploadsite_fixture.h"

namespace uploadtest {
namespace {

using Page = gradesheet::UploadPuntenPresenter::Page;

const char* const kChanged =
    "De punten zijn niet doorgestuurd: de punten waarop ze steunen, werden intussen op een "
    "andere computer gewijzigd. Het venster toont nu de punten zoals de website ze geeft, voor: "
    "Lotte Aerts.\nKijk ze na en stuur de punten opnieuw door.";

class UploadElsewhereTest : public UploadSiteTest {
protected:
    /// Prepared on the marks page with the subject part chosen.
    void PrepareOnMarks(gradesheet::UploadPuntenPresenter& presenter) {
        ASSERT_TRUE(presenter.Prepare(p1));
        if (!presenter.Klassen()->Items(0)->Selected())
            presenter.ToggleVakOnderdeel(
                *presenter.Tree().VakOnderdeelAt(presenter.Tree().index(0, 0)));
        ASSERT_TRUE(presenter.RequestPage(Page::Punten));
    }

    /// The flag "sent" of P1 as the website stores it.
    bool StoredSent() const {
        return ((*site->FindRecord("scorelontoets", p1->GetID()))["Flags"].get<int>() & 1) == 1;
    }

    /// B changes the pupil's T1 mark on the website and, as its mark entry
    /// does, makes P1 unsent there.
    void OtherComputerChangesMark(std::int64_t punt, double value) {
        testsupport::OtherComputerChanges(*site, "ScorelonPunt", punt,
                                          [value](Json& r) { r["Numeriek"] = value; });
        testsupport::OtherComputerChanges(*site, "scorelontoets", p1->GetID(),
                                          [](Json& r) { r["Flags"] = 0; });
    }
};

// P1 was sent before; the window shows Aerts 75 (15 of 20). B changes Aerts's
// T1 mark to 3 and makes P1 unsent. "Punten zenden" sends nothing: the window
// shows 15 (what the book now gives), keeps what the teacher typed for Baert
// and asks to send again; P1 stays unsent. The second press sends 15 and
// stores P1 as sent over B's copy.
TEST_F(UploadElsewhereTest, AMarkChangedElsewhereIsShownAndSentOnlyAtTheNextPress) {
    model::TBasePunt* aerts = SetPunt(*t1, "Aerts", "15");
    SetPunt(*t1, "Baert", "10");
    ASSERT_NE(aerts, nullptr);
    p1->SetDoorgestuurd(true);
    p1->Save();
    auto presenter = NewPresenter();
    ASSERT_NO_FATAL_FAILURE(PrepareOnMarks(*presenter));
    ASSERT_EQ(Row(*presenter, "Aerts")->Waarde(), "75");
    Row(*presenter, "Baert")->SetWaarde("55");
    Row(*presenter, "Baert")->SetCommentaar("Goed");
    Forget();

    OtherComputerChangesMark(aerts->OIDAsInt64(), 3);
    prompts.AnswerChoose(0);
    EXPECT_FALSE(presenter->Send());
    EXPECT_TRUE(site->RapportPuntenCalls().empty()) << "nothing old is sent";
    EXPECT_FALSE(presenter->Sent());
    EXPECT_EQ(Row(*presenter, "Aerts")->Waarde(), "15") << "what the book gives now";
    EXPECT_EQ(Row(*presenter, "Baert")->Waarde(), "55") << "what the teacher typed stays";
    EXPECT_EQ(Row(*presenter, "Baert")->Commentaar(), "Goed");
    EXPECT_EQ(Shown(), (std::vector<std::string>{kConfirm, kChanged}));
    EXPECT_FALSE(StoredSent()) << "B's unsend stays";
    EXPECT_FALSE(p1->Doorgestuurd());

    Forget();
    prompts.AnswerChoose(0);
    ASSERT_TRUE(presenter->Send());
    ASSERT_EQ(site->RapportPuntenCalls().size(), 1u);
    const Json call = site->RapportPuntenCalls()[0];
    EXPECT_EQ(Sent(call, 8001)["Punt"].get<double>(), 15);
    EXPECT_EQ(Sent(call, 8002)["Punt"].get<double>(), 55);
    EXPECT_EQ(Sent(call, 8002)["Commentaar"], "Goed");
    EXPECT_EQ(Shown(), (std::vector<std::string>{kConfirm, kDone}));
    EXPECT_TRUE(StoredSent());
    EXPECT_TRUE(p1->Doorgestuurd());
    EXPECT_EQ(p1->ObjectState(), opf::posClean);
}

// What B changed leaves the marks as the window computed them: they go out
// at the first press, and P1 is stored as sent over B's copy (B's change
// kept).
TEST_F(UploadElsewhereTest, AChangeThatLeavesTheMarksSendsAtOnce) {
    struct Case {
        const char* what;
        std::function<void(Json&)> bChanges;
    };
    const std::vector<Case> cases = {
        {"B renamed the column", [](Json& r) { r["Omschrijving"] = "Rapport van B"; }},
        {"B gave it a formula that computes the same",
         [](Json& r) { r["Formule"] = "'T1' + 'T1'"; }},
        {"B gave it another maximum", [](Json& r) { r["Maximum"] = 40; }},
    };
    SetPunt(*t1, "Aerts", "15");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto presenter = NewPresenter();
        ASSERT_NO_FATAL_FAILURE(PrepareOnMarks(*presenter));
        ASSERT_EQ(Row(*presenter, "Aerts")->Waarde(), "75");
        testsupport::OtherComputerChanges(*site, "scorelontoets", p1->GetID(), [&](Json& r) {
            r["Flags"] = 0;
            c.bChanges(r);
        });
        const std::size_t calls = site->RapportPuntenCalls().size();
        Forget();

        prompts.AnswerChoose(0);
        EXPECT_TRUE(presenter->Send());
        ASSERT_EQ(site->RapportPuntenCalls().size(), calls + 1);
        EXPECT_EQ(Sent(site->RapportPuntenCalls().back(), 8001)["Punt"].get<double>(), 75);
        EXPECT_EQ(Shown(), (std::vector<std::string>{kConfirm, kDone}));
        const Json stored = *site->FindRecord("scorelontoets", p1->GetID());
        EXPECT_TRUE(StoredSent());
        EXPECT_TRUE(p1->Doorgestuurd());
        Json withB = stored;
        c.bChanges(withB);
        EXPECT_EQ(withB, stored) << "B's change is kept";
    }
}

// B changes a mark while the marks travel (after the read before the send):
// the marks sent are not what the column gives any more, so P1 is not stored
// as sent, told.
TEST_F(UploadElsewhereTest, AMarkChangedWhileTheMarksTravelLeavesTheColumnUnsent) {
    model::TBasePunt* aerts = SetPunt(*t1, "Aerts", "15");
    ASSERT_NE(aerts, nullptr);
    const std::int64_t id = aerts->OIDAsInt64();
    auto presenter = std::make_unique<gradesheet::UploadPuntenPresenter>(
        *model::GetEnvironment(), prompts,
        [](model::TEnvironment&, const std::string&) { return false; }, gradesheet::CommFactory{},
        [&](const std::string& message, const std::function<void()>& step) {
            if (message == "Kolom als doorgestuurd bewaren") OtherComputerChangesMark(id, 3);
            step();
        });
    ASSERT_NO_FATAL_FAILURE(PrepareOnMarks(*presenter));
    Forget();

    prompts.AnswerChoose(0);
    EXPECT_TRUE(presenter->Send());
    ASSERT_EQ(site->RapportPuntenCalls().size(), 1u);
    EXPECT_EQ(Sent(site->RapportPuntenCalls()[0], 8001)["Punt"].get<double>(), 75);
    EXPECT_FALSE(StoredSent());
    EXPECT_FALSE(p1->Doorgestuurd());
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{
                  kConfirm, kDone,
                  "De punten zijn doorgestuurd, maar de punten waarop ze steunen, werden intussen "
                  "op een andere computer gewijzigd, voor: Lotte Aerts.\nDe kolom P1 is niet als "
                  "doorgestuurd bewaard. Stuur de punten opnieuw door."}));
}

// B deleted P1 (sent once before, so its subject part is recorded): the
// press sends nothing, says why, and the window is to close (the sheet lets
// the column go).
TEST_F(UploadElsewhereTest, AColumnDeletedElsewhereSendsNothing) {
    SetPunt(*t1, "Aerts", "15");
    {
        auto earlier = NewPresenter();
        ASSERT_NO_FATAL_FAILURE(PrepareOnMarks(*earlier));
        prompts.AnswerChoose(0);
        ASSERT_TRUE(earlier->Send());
    }
    const std::size_t calls = site->RapportPuntenCalls().size();
    auto presenter = NewPresenter();
    ASSERT_NO_FATAL_FAILURE(PrepareOnMarks(*presenter));
    Forget();
    testsupport::OtherComputerDeletes(*site, "scorelontoets", [this](const Json& r) {
        return r.value("ID", std::int64_t{0}) == p1->GetID();
    });

    prompts.AnswerChoose(0);
    EXPECT_FALSE(presenter->Send());
    EXPECT_TRUE(presenter->Gone());
    EXPECT_EQ(site->RapportPuntenCalls().size(), calls);
    EXPECT_EQ(p1->ObjectState(), opf::posDeleted);
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{kConfirm,
                                        "De punten zijn niet doorgestuurd: de kolom P1 staat niet "
                                        "meer op de website: ze werd op een andere computer "
                                        "verwijderd."}));
}

}  // namespace
}  // namespace uploadtest
