// The column dialogs' OK while the website does not answer in time: the
// teacher is told after one wait. A new column the website stored without an
// answer is told as one that may be saved, and OK saves it once the website
// answers, without making it twice; nothing more is asked of the website
// after a request it did not answer (the column read of a refused code, the
// next total to unsend, the next mark to clear).

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "columnsite_fixture.h"
#include "fakesite/failure.h"
#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/columns/berekendetoetspresenter.h"
#include "gradesheet/columns/ingavetoetspresenter.h"
#include "gradesheet/columns/unsendtotals.h"
#include "model/berekentoets.h"
#include "opf/oid.h"

namespace {

using gradesheet::NieuwMaximumPresenter;
using gradesheet::TPuntenTeDoen;
using server::Json;
using Clock = std::chrono::steady_clock;

// Seconds given to SetRequestTimeout in SetUp and the span ExpectOneWait measures; kNoAnswer
// writes the same two seconds out as text, so the two only agree while this stays 2.
constexpr int kTimeOut = 2;
const std::string kNoAnswer = "De website gaf binnen 2 seconden geen volledig antwoord.";

class ColumnWaitTest : public columnstest::ColumnSiteTest {
protected:
    void SetUp() override {
        ColumnSiteTest::SetUp();
        // Each request of these tests gives up after kTimeOut seconds, so every expected message
        // ends with kNoAnswer.
        SetRequestTimeout(kTimeOut);
    }

    // Counts the site's stored columns whose Code matches exactly; a count of 1 both after the
    // lost answer and after the second OK shows the column was never made twice.
    std::size_t Columns(const std::string& code) const {
        std::size_t found = 0;
        for (const Json& record : site->Records("scorelontoets"))
            found += record.value("Code", "") == code;
        return found;
    }

    // Matches anywhere in the call text, so "POST" counts by method while "ScorelonPunt" counts
    // reads and writes alike.
    int Requests(const std::string& what) const {
        int count = 0;
        for (const std::string& call : RESTCalls()) count += call.find(what) != std::string::npos;
        return count;
    }

    /// A new total of WI over the formula, marked sent.
    model::TBerekenToets* AddTotaal(const std::string& code, const std::string& formule) {
        // A fresh OID and the create state make the next save send the total as new; the sent flag
        // is set true so the unsend test can see it turned back to false.
        auto* toets = testsupport::AddToets<model::TBerekenToets>(*groep, wi, code);
        toets->SetOID(opf::DefaultOIDGenerator().NextOIDAsString());
        toets->SetObjectState(opf::posCreate);
        toets->SetOmschrijving("Totaal " + code);
        toets->SetTypeBeoordeling(type);
        toets->SetFormule(formule);
        toets->SetDoorgestuurd(true);
        return toets;
    }

    /// Asserts one wait of the time-out, not two.
    static void ExpectOneWait(Clock::duration waited) {
        // The lower bound leaves 100 ms for timer slack (1900 ms with kTimeOut 2); the upper bound
        // of 4000 ms is what a second full wait would reach.
        EXPECT_GE(waited, std::chrono::milliseconds(kTimeOut * 1000 - 100));
        EXPECT_LT(waited, std::chrono::seconds(2 * kTimeOut)) << "one wait, not two";
    }

    // Collects the messages the presenters show; the first test replaces it per case so each case
    // sees only its own.
    gradesheet::ScriptedPrompts prompts;
};

TEST_F(ColumnWaitTest, ANewColumnStoredWithoutAnAnswerIsToldAsPerhapsSavedAndSavedOnce) {
    model::TIngaveToets* t1 = AddIngave(*groep, wi, "T1", 20);
    SaveAll();
    struct Case {
        const char* name;
        std::string code;
        std::function<bool()> ok;  ///< the dialog's OK for the new column
    };
    // An entered column N1 and a calculated total S1 over T1, both new, are set up once and both
    // cases run through the same steps.
    gradesheet::IngaveToetsPresenter ingave(AddIngave(*groep, wi, "N1", 10));
    gradesheet::BerekendeToetsPresenter berekend(prompts);
    auto* totaal = testsupport::AddToets<model::TBerekenToets>(*groep, wi, "S1");
    totaal->SetOID(opf::DefaultOIDGenerator().NextOIDAsString());
    totaal->SetObjectState(opf::posCreate);
    totaal->SetOmschrijving("Som");
    totaal->SetTypeBeoordeling(type);
    berekend.SetToets(totaal, &groep->Toetsen());
    berekend.AddToetsen({t1});
    const std::vector<Case> cases = {
        {"an entered column", "N1", [&] { return ingave.Accept(prompts); }},
        {"a calculated column", "S1", [&] { return berekend.Accept(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts = gradesheet::ScriptedPrompts();
        fakesite::Failure lost;
        // StoreThenFreeze makes the site keep the POSTed column and then not answer, so the client
        // times out after the record already exists.
        lost.kind = fakesite::Failure::Kind::StoreThenFreeze;
        lost.method = "POST";
        lost.pathContains = "/REST/scorelontoets/";
        site->Inject(lost);
        site->ClearRequests();

        const Clock::time_point start = Clock::now();
        // OK fails after one wait and shows one message: "perhaps saved" followed by the no-answer
        // line.
        EXPECT_FALSE(c.ok());
        ExpectOneWait(Clock::now() - start);
        EXPECT_EQ(prompts.Messages(),
                  std::vector<std::string>{
                      "Het is niet zeker of de kolom bewaard is op de website: de website kan ze "
                      "bewaard hebben zonder dat te melden. OK bewaart ze, zonder ze dubbel te "
                      "maken.\n" +
                      kNoAnswer});
        // Only the POST was written and it is the last REST call: the code asked nothing more
        // after the request that went unanswered.
        EXPECT_EQ(WriteCalls(), std::vector<std::string>{"POST scorelontoets"});
        EXPECT_EQ(RESTCalls().back(), "POST scorelontoets") << "nothing read after it";
        EXPECT_EQ(Columns(c.code), 1u) << "stored all the same";

        // With the failure gone, a second OK must take up the stored column: no further POST,
        // still one record, and no new message.
        site->ClearFailures();
        site->ClearRequests();
        EXPECT_TRUE(c.ok());
        EXPECT_EQ(Columns(c.code), 1u) << "saved once";
        EXPECT_EQ(Requests("POST"), 0);
        EXPECT_EQ(prompts.Messages().size(), 1u);
    }
}

TEST_F(ColumnWaitTest, AfterATotalTheWebsiteDidNotAnswerTheOthersAreNotTried) {
    model::TIngaveToets* k = AddIngave(*groep, wi, "K", 20);
    AddPunt(k, leerlingen[0], "15");
    model::TBerekenToets* t = AddTotaal("T", "(1*'K')");
    model::TBerekenToets* u = AddTotaal("U", "(1*'T')");
    SaveAll();
    // With the site frozen the first request already times out; the test then checks no second
    // total was tried.
    site->Freeze();

    const Clock::time_point start = Clock::now();
    const std::vector<gradesheet::UnsendFailure> failed = gradesheet::UnsendDependentTotals(*k);
    ExpectOneWait(Clock::now() - start);
    // Both totals come back as failed with the no-answer reason, even though only one request was
    // made.
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[0].why, kNoAnswer);
    EXPECT_EQ(failed[1].why, kNoAnswer);
    EXPECT_FALSE(t->Doorgestuurd());
    EXPECT_FALSE(u->Doorgestuurd());
    // No request names T's OID, so U was tried first and T was given up after U's wait.
    EXPECT_EQ(Requests("scorelontoets/" + t->OID()), 0) << "the first total tried is U";
}

TEST_F(ColumnWaitTest, AfterAMarkTheWebsiteDidNotAnswerTheOthersAreNotCleared) {
    model::TIngaveToets* toets = AddIngave(*groep, wi, "T1", 20);
    model::TBasePunt* p15 = AddPunt(toets, leerlingen[0], "15");
    model::TBasePunt* p8 = AddPunt(toets, leerlingen[1], "8");
    SaveAll();
    gradesheet::IngaveToetsPresenter presenter(toets);
    NieuwMaximumPresenter nieuw = presenter.NieuwMaximum();
    nieuw.nieuwMaximum = 5;
    nieuw.teDoen = TPuntenTeDoen::Verwijderen;
    // New maximum 5 with the marks cleared: both marks 15 and 8 are to be wiped.
    ASSERT_TRUE(nieuw.Accept(prompts));
    presenter.MaximumGewijzigd(nieuw);
    fakesite::Failure frozen;
    frozen.kind = fakesite::Failure::Kind::Freeze;
    frozen.pathContains = "/REST/ScorelonPunt/";
    site->Inject(frozen, 1, 100);  // after the read of the marks
    site->ClearRequests();

    const Clock::time_point start = Clock::now();
    // OK still succeeds because the column is saved; only the clearing of the marks fails.
    ASSERT_TRUE(presenter.Accept(prompts));
    ExpectOneWait(Clock::now() - start);
    EXPECT_EQ(prompts.Messages().back(),
              "Het nieuwe maximum is bewaard, maar 2 punt(en) konden niet gewist worden op de "
              "website en blijven staan.");
    // Two ScorelonPunt calls: the read of the marks and the first clear; p8 is never tried, and
    // both marks keep 15 and 8.
    EXPECT_EQ(Requests("ScorelonPunt"), 2)
        << "the marks read, then one mark tried: " << testing::PrintToString(RESTCalls());
    EXPECT_EQ(Requests("ScorelonPunt/" + p8->OID()), 0);
    EXPECT_EQ(p15->Value()->GetAsFloat(), opf::Fixed(15));
    EXPECT_EQ(p8->Value()->GetAsFloat(), opf::Fixed(8));
}

}  // namespace
