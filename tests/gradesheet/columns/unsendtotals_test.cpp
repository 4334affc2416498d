// A total that was sent to the school report becomes unsent, on the website
// too, whenever a column dialog's change makes it compute other marks: a new
// maximum of an entered column it reads (whatever happens to the marks), a
// new formula or maximum of a total it reads. A change that leaves its marks
// as they were leaves it sent and sends nothing for it.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "columnsite_fixture.h"
#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/columns/berekendetoetspresenter.h"
#include "gradesheet/columns/ingavetoetspresenter.h"
#include "gradesheet/columns/unsendtotals.h"
#include "model/berekentoets.h"
#include "model/scorelonstore.h"
#include "opf/oid.h"

namespace {

using gradesheet::BerekendeToetsPresenter;
using gradesheet::IngaveToetsPresenter;
using gradesheet::MessageKind;
using gradesheet::NieuwMaximumPresenter;
using gradesheet::TPuntenTeDoen;

class UnsendTotalsTest : public columnstest::ColumnSiteTest {
protected:
    /// A new total of WI over the formula, marked sent.
    model::TBerekenToets* AddTotaal(const std::string& code, const std::string& formule) {
        auto* toets = testsupport::AddToets<model::TBerekenToets>(*groep, wi, code);
        toets->SetOID(opf::DefaultOIDGenerator().NextOIDAsString());
        toets->SetObjectState(opf::posCreate);
        toets->SetOmschrijving("Totaal " + code);
        toets->SetTypeBeoordeling(type);
        toets->SetFormule(formule);
        toets->SetDoorgestuurd(true);
        return toets;
    }

    /// Whether the website holds the column as sent (flag 0 of "Flags").
    bool SentOnSite(const model::TBaseToets* toets) const {
        const auto record = site->FindRecord("scorelontoets", toets->GetID());
        EXPECT_TRUE(record) << toets->Code();
        return record && ((*record)["Flags"].get<std::uint32_t>() & 1u) != 0;
    }

    /// Whether the column was sent to the website since the log was cleared.
    bool Put(const model::TBaseToets* toets) const {
        for (const std::string& call : CallsOn("scorelontoets"))
            if (call == "PUT scorelontoets/" + toets->OID()) return true;
        return false;
    }

    /// Nothing waits to be saved: the flags in memory are the website's.
    void ExpectNothingPending() {
        site->ClearRequests();
        model::SaveAllScorelonData();
        EXPECT_EQ(CallsOn("scorelontoets"), std::vector<std::string>{});
    }

    gradesheet::ScriptedPrompts prompts;
};

// Each case starts from an entered column K (maximum 20) with the marks 15
// and 8, the total T over it, the total U over T and the total A over a
// column without marks, all sent to the report.
TEST_F(UnsendTotalsTest, ANewMaximumOfAnEnteredColumnWithMarksMakesTheTotalsOverItUnsent) {
    struct Case {
        const char* name;
        std::function<void(IngaveToetsPresenter&, model::TIngaveToets&)> edit;
        bool unsent;
    };
    auto nieuwMaximum = [](double waarde, TPuntenTeDoen teDoen) {
        return [=](IngaveToetsPresenter& presenter, model::TIngaveToets&) {
            NieuwMaximumPresenter nieuw = presenter.NieuwMaximum();
            nieuw.nieuwMaximum = waarde;
            nieuw.teDoen = teDoen;
            presenter.MaximumGewijzigd(nieuw);
        };
    };
    const Case cases[] = {
        {"marks kept", nieuwMaximum(30, TPuntenTeDoen::Behouden), true},
        {"marks recalculated", nieuwMaximum(10, TPuntenTeDoen::Herberekenen), true},
        {"marks cleared", nieuwMaximum(5, TPuntenTeDoen::Verwijderen), true},
        {"description only",
         [](IngaveToetsPresenter&, model::TIngaveToets& k) { k.SetOmschrijving("Anders"); }, false},
        {"maximum changed and changed back",
         [&](IngaveToetsPresenter& presenter, model::TIngaveToets& k) {
             nieuwMaximum(30, TPuntenTeDoen::Behouden)(presenter, k);
             nieuwMaximum(20, TPuntenTeDoen::Behouden)(presenter, k);
         },
         false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string nr = std::to_string(++n);
        model::TIngaveToets* k = AddIngave(*groep, wi, "K" + nr, 20);
        AddPunt(k, leerlingen[0], "15");
        AddPunt(k, leerlingen[1], "8");
        model::TIngaveToets* leeg = AddIngave(*groep, wi, "L" + nr, 20);
        model::TBerekenToets* t = AddTotaal("T" + nr, "(1*'K" + nr + "')");
        model::TBerekenToets* u = AddTotaal("U" + nr, "(2*'T" + nr + "')");
        model::TBerekenToets* a = AddTotaal("A" + nr, "(1*'L" + nr + "')");
        SaveAll();
        ASSERT_TRUE(SentOnSite(t) && SentOnSite(u) && SentOnSite(a));

        IngaveToetsPresenter presenter(k);
        c.edit(presenter, *k);
        ASSERT_TRUE(presenter.Accept(prompts)) << testing::PrintToString(prompts.Messages());

        EXPECT_EQ(t->Doorgestuurd(), !c.unsent);
        EXPECT_EQ(u->Doorgestuurd(), !c.unsent);
        EXPECT_EQ(SentOnSite(t), !c.unsent);
        EXPECT_EQ(SentOnSite(u), !c.unsent);
        EXPECT_EQ(Put(t), c.unsent) << "a total is sent only when it changes";
        EXPECT_TRUE(a->Doorgestuurd());
        EXPECT_TRUE(SentOnSite(a));
        EXPECT_FALSE(Put(a));
        ExpectNothingPending();

        // A column without marks changes no total over it.
        IngaveToetsPresenter other(leeg);
        nieuwMaximum(40, TPuntenTeDoen::Behouden)(other, *leeg);
        ASSERT_TRUE(other.Accept(prompts));
        EXPECT_TRUE(SentOnSite(a));
        EXPECT_TRUE(a->Doorgestuurd());
    }
    EXPECT_TRUE(prompts.Messages().empty()) << testing::PrintToString(prompts.Messages());
}

// The calculated-column dialog's OK always makes its own column unsent; the
// totals over it only when its formula or maximum changed.
TEST_F(UnsendTotalsTest, ANewFormulaOrMaximumOfATotalMakesItAndTheTotalsOverItUnsent) {
    struct Case {
        const char* name;
        std::function<void(BerekendeToetsPresenter&, model::TBerekenToets&)> edit;
        bool overUnsent;
    };
    const Case cases[] = {
        {"term added",
         [this](BerekendeToetsPresenter& presenter, model::TBerekenToets&) {
             presenter.AddToetsen({groep->Toetsen().FindDuplicateCode(wi, "K2", nullptr)});
         },
         true},
        {"weight changed",
         [](BerekendeToetsPresenter& presenter, model::TBerekenToets&) {
             presenter.SetWeight(0, "3");
         },
         true},
        {"maximum typed",
         [](BerekendeToetsPresenter&, model::TBerekenToets& t) { t.SetMaximum(opf::Fixed(40)); },
         true},
        {"description only",
         [](BerekendeToetsPresenter&, model::TBerekenToets& t) { t.SetOmschrijving("Anders"); },
         false},
    };
    model::TIngaveToets* k1 = AddIngave(*groep, wi, "K1", 20);
    AddIngave(*groep, wi, "K2", 10);
    AddPunt(k1, leerlingen[0], "15");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string nr = std::to_string(++n);
        model::TBerekenToets* t = AddTotaal("T" + nr, "(1*'K1')");
        model::TBerekenToets* u = AddTotaal("U" + nr, "(1*'T" + nr + "')+(1*'K1')");
        model::TBerekenToets* los = AddTotaal("V" + nr, "(1*'K1')");
        SaveAll();

        BerekendeToetsPresenter presenter(prompts);
        presenter.SetToets(t, &groep->Toetsen());
        c.edit(presenter, *t);
        ASSERT_TRUE(presenter.Accept()) << testing::PrintToString(prompts.Messages());

        EXPECT_FALSE(t->Doorgestuurd());
        EXPECT_FALSE(SentOnSite(t));
        EXPECT_EQ(u->Doorgestuurd(), !c.overUnsent);
        EXPECT_EQ(SentOnSite(u), !c.overUnsent);
        EXPECT_EQ(Put(u), c.overUnsent);
        EXPECT_TRUE(SentOnSite(los));
        EXPECT_FALSE(Put(los));
        ExpectNothingPending();
    }
    EXPECT_TRUE(prompts.Messages().empty()) << testing::PrintToString(prompts.Messages());
}

// A total whose unsent flag the website refuses: the change itself is saved,
// the total stays unsent here (so closing the sheet still warns), the next
// total is still tried, and the teacher is told which one to send again.
TEST_F(UnsendTotalsTest, ATotalTheWebsiteRefusesStaysUnsentHereAndTheTeacherIsTold) {
    model::TIngaveToets* k = AddIngave(*groep, wi, "K", 20);
    AddPunt(k, leerlingen[0], "15");
    model::TBerekenToets* t = AddTotaal("T", "(1*'K')");
    model::TBerekenToets* u = AddTotaal("U", "(1*'T')");
    SaveAll();

    IngaveToetsPresenter presenter(k);
    NieuwMaximumPresenter nieuw = presenter.NieuwMaximum();
    nieuw.nieuwMaximum = 30;
    presenter.MaximumGewijzigd(nieuw);
    fakesite::Failure failure;
    failure.method = "PUT";
    failure.pathContains = "scorelontoets/" + u->OID();
    failure.message = "Toets U is vergrendeld.";
    site->Inject(failure);
    ASSERT_TRUE(presenter.Accept(prompts));
    site->ClearFailures();

    EXPECT_EQ(site->FindRecord("scorelontoets", k->GetID())->at("Maximum").get<double>(), 30);
    EXPECT_FALSE(SentOnSite(t));
    EXPECT_TRUE(SentOnSite(u));
    EXPECT_FALSE(u->Doorgestuurd());
    ASSERT_EQ(prompts.History().size(), 1u);
    EXPECT_EQ(prompts.History()[0].kind, MessageKind::Warning);
    EXPECT_EQ(prompts.History()[0].text,
              "De wijziging is bewaard, maar de website kon niet onthouden dat het totaal U "
              "opnieuw doorgestuurd moet worden. Stuur het opnieuw door naar het rapport.\n"
              "Toets U is vergrendeld.");
    // The next save carries the flag.
    model::SaveAllScorelonData();
    EXPECT_FALSE(SentOnSite(u));
}

}  // namespace

namespace {

// The warning names every total and says each different reason once, on a
// line of its own; a total refused without a reason adds no line.
TEST(UnsendFailureText, NamesTheTotalsAndSaysEachReasonOnce) {
    const std::string gone = "Er kon geen verbinding gemaakt worden met de website.";
    struct Case {
        std::vector<gradesheet::UnsendFailure> failed;
        std::string told;
    } cases[] = {
        {{}, ""},
        {{{"P1", "Toets P1 is vergrendeld."}},
         "De punten zijn bewaard, maar de website kon niet onthouden dat het totaal P1 opnieuw "
         "doorgestuurd moet worden. Stuur het opnieuw door naar het rapport.\nToets P1 is "
         "vergrendeld."},
        {{{"P1", gone}, {"P2", gone}},
         "De punten zijn bewaard, maar de website kon niet onthouden dat de totalen P1, P2 "
         "opnieuw doorgestuurd moeten worden. Stuur ze opnieuw door naar het rapport.\n" +
             gone},
        {{{"P1", "Toets P1 is vergrendeld."}, {"P2", ""}, {"P3", gone}},
         "De punten zijn bewaard, maar de website kon niet onthouden dat de totalen P1, P2, P3 "
         "opnieuw doorgestuurd moeten worden. Stuur ze opnieuw door naar het rapport.\nToets P1 "
         "is vergrendeld.\n" +
             gone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gradesheet::UnsendFailureText(c.failed, "De punten zijn bewaard"), c.told);
}

}  // namespace
