/*
 * Tests how TUpdateToetsPeriodes plans and makes report columns from the periods each local source
 * is given. A test registers period lists with Periodes and fills them with AddPeriode, calls
 * Build to plan against the group and subject, and may then call Execute to carry the plan out.
 * The plan holds at most one group step, whose column steps are new columns or additions of
 * periods to an existing report column. The checks cover merging by period code, codes blocked by
 * existing columns, completing columns that lack period sources, empty reruns and defaults for
 * date, type and long texts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/berekentoets.h"
#include "model/bron.h"
#include "model/codetabel.h"
#include "model/groep.h"
#include "model/settings/config.h"
#include "model/toets.h"
#include "model/vak.h"
#include "server/synchro/synchroleerlingacties.h"
#include "server/synchro/synchroperiodebronnen.h"
#include "server/synchro/synchrotoetsperiodes.h"
#include "synchro_fixture.h"

using namespace server;
using namespace synchro_test;

namespace {

class UpdateToetsPeriodesTest : public SynchroFixture {
protected:
    // The TEST type is added before TOTAAL, so a column that gets TOTAAL shows that the type is
    // chosen by code and not just taken as the first in the list.
    void SetUp() override {
        SynchroFixture::SetUp();
        groep = AddGroep("5A");
        vak = testsupport::AddVak(*groep, "WIS");
        model::TTypeBeoordelingList& types = book->Configuratie()->TypeBeoordelingen();
        types.AddNew(false)->SetCode("TEST");
        totaal = types.AddNew(false);
        totaal->SetCode("TOTAAL");
    }

    /// The periods the administration gives for one more local source.
    TRapportPeriodeDataList& Periodes(std::int32_t bronId) {
        // Each list is owned by `lists` through a unique_ptr, so the pointer handed to AddBron
        // keeps pointing at the same list when the vector grows.
        lists.push_back(std::make_unique<TRapportPeriodeDataList>());
        plan->PeriodeData().AddBron(AddBron(groep, bronId, model::bstKlas), lists.back().get());
        return *lists.back();
    }
    // Every period gets maximum 20 and institution 3; the first test expects these on the made
    // column and its period source.
    static TRapportPeriodeData* AddPeriode(TRapportPeriodeDataList& list, std::int32_t id,
                                           const std::string& code, DateTime datum = {},
                                           const std::string& omschrijving = "Trimester") {
        TRapportPeriodeData* p = list.AddNew();
        p->SetID(id);
        p->SetCode(code);
        p->SetOmschrijving(omschrijving);
        p->SetMaximum(20);
        p->SetInstellingID(3);
        p->SetDatum(datum);
        return p;
    }
    template <class T>
    T* AddToets(const std::string& code) {
        return testsupport::AddToets<T>(*groep, vak, code);
    }
    // The group and subject are set on each call, so a test may call Build more than once on the
    // same plan.
    void Build() {
        plan->SetGroep(groep);
        plan->SetVak(vak);
        plan->Build();
    }
    std::vector<std::string> CodesOf() const {
        std::vector<std::string> codes;
        for (const model::TBaseToets* toets : groep->Toetsen()) codes.push_back(toets->Code());
        return codes;
    }
    // Yields no steps when the plan is empty; otherwise it takes the first action as the group
    // step. A step that is not a TAddToetsAction, such as a TAddPeriodeBronnenAction, comes out as
    // nullptr.
    std::vector<TAddToetsAction*> Steps() const {
        std::vector<TAddToetsAction*> steps;
        if (plan->Actions().Empty()) return steps;
        auto* groepStep = dynamic_cast<TUpdateGroepAction*>(plan->Actions().Items(0));
        for (TToetsAction* step : groepStep->ToetsActies())
            steps.push_back(dynamic_cast<TAddToetsAction*>(step));
        return steps;
    }

    model::TGroep* groep = nullptr;
    model::TVak* vak = nullptr;
    model::TTypeBeoordeling* totaal = nullptr;
    std::unique_ptr<TUpdateToetsPeriodes> plan = std::make_unique<TUpdateToetsPeriodes>();
    std::vector<std::unique_ptr<TRapportPeriodeDataList>> lists;
};

TEST_F(UpdateToetsPeriodesTest, OneReportColumnPerPeriodCode) {
    // The periods are added as 3, 1, 2, yet the steps and columns come out as 1, 2, 3: a purely
    // numeric period code N yields column code PN.
    TRapportPeriodeDataList& periodes = Periodes(10);
    AddPeriode(periodes, 3, "3", D(2026, 6, 20));
    AddPeriode(periodes, 1, "1", D(2025, 12, 20), "Eerste trimester");
    AddPeriode(periodes, 2, "2", D(2026, 3, 30));
    Build();
    ASSERT_EQ(plan->Actions().Count(), 1);
    std::vector<TAddToetsAction*> steps = Steps();
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0]->Description(), "Rapport punt toevoegen voor periode 1: Eerste trimester");
    EXPECT_EQ(steps[0]->Vak(), vak);

    // One is returned for the single group step, though three columns are made.
    EXPECT_EQ(plan->Execute(), 1);  // the column steps run outside the counters
    ASSERT_EQ(groep->Toetsen().Count(), 3);
    const char* codes[] = {"P1", "P2", "P3"};
    for (int i = 0; i < 3; ++i) {
        auto* toets = dynamic_cast<model::TBerekenToets*>(groep->Toetsen().Items(i));
        ASSERT_NE(toets, nullptr);
        EXPECT_EQ(steps[static_cast<std::size_t>(i)]->Toets(), toets);
        EXPECT_EQ(toets->Code(), codes[i]);
        EXPECT_EQ(toets->RapportPeriode()->Code(), std::to_string(i + 1));
        EXPECT_EQ(toets->Groep(), groep);
        EXPECT_EQ(toets->Vak(), vak);
        EXPECT_EQ(toets->Maximum(), opf::Fixed(20));
        EXPECT_EQ(toets->TypeBeoordeling(), totaal);
        EXPECT_EQ(toets->ObjectState(), opf::posCreate);
        ASSERT_EQ(toets->PeriodeBronnen().Count(), 1);
        const model::TBron* bron = toets->PeriodeBronnen().Items(0);
        // The source's ID is the period's ID, here 1 to 3 for columns P1 to P3.
        EXPECT_EQ(bron->BronID(), i + 1);
        EXPECT_EQ(bron->BronSubType(), model::bstPeriode);
        EXPECT_EQ(bron->BronType(), model::btRapport);
        EXPECT_EQ(bron->InstellingID(), 3);
        EXPECT_EQ(bron->Owner(), toets);
        EXPECT_TRUE(book->Bronnen().Contains(bron)) << "in the grade book's sources at once";
    }
    // The first column takes its period's date, 2025-12-20.
    EXPECT_EQ(groep->Toetsen().Items(0)->Datum(), D(2025, 12, 20));
    EXPECT_EQ(groups.Count("TBerekenToetsSave"), 3);
    EXPECT_EQ(groups.Count("TBronListSave"), 3) << "each column's period sources are saved too";
}

// Source 10 gives period 31 twice and source 11 gives period 32, all with code T1. The result is
// one column with two periods: the repeated ID counts once.
TEST_F(UpdateToetsPeriodesTest, SharedCodeGivesOneColumnWithEveryDistinctPeriod) {
    TRapportPeriodeDataList& klas = Periodes(10);
    AddPeriode(klas, 31, "T1");
    AddPeriode(klas, 31, "T1");
    AddPeriode(Periodes(11), 32, "T1", D(2025, 12, 19));
    Build();
    std::vector<TAddToetsAction*> steps = Steps();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0]->PeriodeCount(), 2);
    plan->Execute();
    auto* toets = dynamic_cast<model::TBerekenToets*>(groep->Toetsen().Items(0));
    EXPECT_EQ(toets->Code(), "T1");
    ASSERT_EQ(toets->PeriodeBronnen().Count(), 2);
    EXPECT_EQ(toets->PeriodeBronnen().Items(1)->BronID(), 32);
    EXPECT_EQ(toets->Datum(), D(2025, 12, 19));  // the first period with a date
}

// T1, P2 and T3 block their codes, so no column is made for them. The report column t4, which has
// a period source, covers code T4 although its case differs. T5 is marked for deletion and does
// not block, so only T5 gets a step.
TEST_F(UpdateToetsPeriodesTest, ExistingColumnsBlockOrCoverTheirCodes) {
    AddToets<model::TIngaveToets>("T1");
    AddToets<model::TIngaveToets>("P2");   // the code period 2 would get
    AddToets<model::TBerekenToets>("T3");  // a calculated column without report period
    auto* rapport = AddToets<model::TBerekenToets>("t4");
    rapport->SetRapportPeriode(new model::TRapportPeriode());
    rapport->PeriodeBronnen().AddNew(false)->SetBronID(1);  // with its period source
    auto* weg = AddToets<model::TIngaveToets>("T5");
    weg->MarkForDeletion();
    TRapportPeriodeDataList& periodes = Periodes(10);
    for (const char* code : {"T1", "2", "T3", "T4", "T5"}) AddPeriode(periodes, 1, code);
    Build();
    // The blocked codes are listed sorted and as the periods give them, so "2" appears and not the
    // column code P2.
    EXPECT_EQ(plan->DubbeleCodes(), (std::vector<std::string>{"2", "T1", "T3"}));
    std::vector<TAddToetsAction*> steps = Steps();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0]->Periode(0)->Code(), "T5");
}

// Class A gives periods 11, 2 and 3; class B gives 12 and 2. P1 already holds 11 and lacks only
// 12. P2 holds nothing and gets period 2 just once, though both classes give it. Only code 3 has
// no column, so only P3 is made.
TEST_F(UpdateToetsPeriodesTest, AReportColumnWithoutAPeriodSourceIsCompletedNotMadeAgain) {
    // What the website kept of two report columns: P1 with the period of
    // one class of two, P2 without any.
    const auto rapportKolom = [this](const std::string& code) {
        auto* kolom = AddToets<model::TBerekenToets>(code);
        kolom->SetRapportPeriode(new model::TRapportPeriode());
        return kolom;
    };
    model::TBerekenToets* p1 = rapportKolom("P1");
    p1->PeriodeBronnen().AddNew(false)->SetBronID(11);
    model::TBerekenToets* p2 = rapportKolom("P2");
    TRapportPeriodeDataList& klasA = Periodes(10);
    AddPeriode(klasA, 11, "1");
    AddPeriode(klasA, 2, "2", {}, "Tweede trimester");
    AddPeriode(klasA, 3, "3");
    TRapportPeriodeDataList& klasB = Periodes(20);
    AddPeriode(klasB, 12, "1");
    AddPeriode(klasB, 2, "2");
    Build();
    EXPECT_TRUE(plan->DubbeleCodes().empty());
    ASSERT_EQ(plan->Actions().Count(), 1);
    auto* groepStep = dynamic_cast<TUpdateGroepAction*>(plan->Actions().Items(0));
    ASSERT_EQ(groepStep->ToetsActies().Count(), 3);
    // The steps follow the column codes P1, P2, P3; the two completions precede the new column.
    auto* aanvulP1 = dynamic_cast<TAddPeriodeBronnenAction*>(groepStep->ToetsActies().Items(0));
    auto* aanvulP2 = dynamic_cast<TAddPeriodeBronnenAction*>(groepStep->ToetsActies().Items(1));
    auto* nieuwP3 = dynamic_cast<TAddToetsAction*>(groepStep->ToetsActies().Items(2));
    ASSERT_TRUE(aanvulP1 && aanvulP2 && nieuwP3);
    EXPECT_EQ(aanvulP1->Toets(), p1);
    ASSERT_EQ(aanvulP1->PeriodeCount(), 1) << "only the period P1 lacks";
    EXPECT_EQ(aanvulP1->Periode(0)->ID(), 12);
    EXPECT_EQ(aanvulP2->Description(), "Rapport punt P2 aanvullen met periode 2: Tweede trimester");
    EXPECT_EQ(aanvulP2->PeriodeCount(), 1) << "a period shared by both classes once";

    plan->Execute();
    EXPECT_EQ(plan->ErrorCount(), 0);
    EXPECT_EQ(CodesOf(), (std::vector<std::string>{"P1", "P2", "P3"})) << "no second column";
    EXPECT_EQ(groups.Count("TBerekenToetsSave"), 1) << "only P3 is made";
    const auto periodIds = [](const model::TBerekenToets& kolom) {
        std::vector<std::int32_t> ids;
        for (const model::TBron* bron : kolom.PeriodeBronnen()) ids.push_back(bron->BronID());
        return ids;
    };
    EXPECT_EQ(periodIds(*p1), (std::vector<std::int32_t>{11, 12}));
    EXPECT_EQ(periodIds(*p2), (std::vector<std::int32_t>{2}));
    const model::TBron* bron = p2->PeriodeBronnen().Items(0);
    EXPECT_EQ(bron->BronSubType(), model::bstPeriode);
    EXPECT_EQ(bron->BronType(), model::btRapport);
    EXPECT_EQ(bron->Owner(), p2);
    EXPECT_TRUE(book->Bronnen().Contains(bron));

    // Complete now: the next plan has nothing to do.
    auto again = std::make_unique<TUpdateToetsPeriodes>();
    // The new plan is given the same sources and period lists as the first, so any step it plans
    // would come from the first run leaving something out.
    for (const TBronWithPeriode* entry : plan->PeriodeData())
        again->PeriodeData().AddBron(entry->Bron(), entry->Periode());
    again->SetGroep(groep);
    again->SetVak(vak);
    again->Build();
    EXPECT_EQ(again->Actions().Count(), 0);
}

// With no sources the plan is empty. An existing column with the period's code also leaves it
// empty: a blocked code yields no group step.
TEST_F(UpdateToetsPeriodesTest, NothingToAddGivesNoStep) {
    Build();
    EXPECT_EQ(plan->Actions().Count(), 0);
    AddToets<model::TIngaveToets>("T1");
    AddPeriode(Periodes(10), 1, "T1");
    Build();
    EXPECT_EQ(plan->Actions().Count(), 0);
}

// Period code "1" makes column P1 and "T2" keeps its code; the rerun sees both and plans nothing.
TEST_F(UpdateToetsPeriodesTest, SecondRunCreatesNothing) {
    TRapportPeriodeDataList& periodes = Periodes(10);
    AddPeriode(periodes, 1, "1");
    AddPeriode(periodes, 2, "T2");
    Build();
    plan->Execute();
    ASSERT_EQ(groep->Toetsen().Count(), 2);

    auto again = std::make_unique<TUpdateToetsPeriodes>();
    // The group's first source is the one Periodes(10) made, now reused with the same list.
    again->PeriodeData().AddBron(groep->Bronnen().Items(0), &periodes);
    again->SetGroep(groep);
    again->SetVak(vak);
    again->Build();
    EXPECT_EQ(again->Actions().Count(), 0);
    EXPECT_TRUE(again->DubbeleCodes().empty());
}

// The period has no date, an 80-character description, and no type with the exact code TOTAAL.
TEST_F(UpdateToetsPeriodesTest, DefaultsForDateTypeAndLongTexts) {
    const std::string lang(80, 'o');
    AddPeriode(Periodes(10), 1, "T1", {}, lang);
    model::TTypeBeoordelingList& types = book->Configuratie()->TypeBeoordelingen();
    // Only "TEST" and the lowercase "totaal" remain, in that order, so the type check at the end
    // expects the first entry of the list.
    types.Delete(types.IndexOf(totaal));
    types.AddNew(false)->SetCode("totaal");  // the code must match exactly
    // The environment in use before is kept and put back after Execute, so later tests do not run
    // with sync user 77.
    auto env = model::ReplaceEnvironment(std::make_unique<model::TEnvironment>());
    model::GetEnvironment()->SetSyncUserID(77);
    Build();
    plan->Execute();
    model::ReplaceEnvironment(std::move(env));
    auto* toets = dynamic_cast<model::TBerekenToets*>(groep->Toetsen().Items(0));
    // A period without a date gives the column 2025-09-01.
    EXPECT_EQ(toets->Datum(), D(2025, 9, 1));
    EXPECT_EQ(toets->TypeBeoordeling(), types.Items(0));
    EXPECT_EQ(toets->AangemaaktDoor(), 77);
    // The column's and report period's descriptions are cut to 50 characters, while the period
    // source keeps all 80.
    EXPECT_EQ(toets->Omschrijving(), std::string(50, 'o'));
    EXPECT_EQ(toets->RapportPeriode()->Omschrijving(), std::string(50, 'o'));
    EXPECT_EQ(toets->PeriodeBronnen().Items(0)->Omschrijving(), lang);
}

// PeriodIDText joins the IDs with ", " in list order, not sorted, and gives an empty text for an
// empty list.
TEST(PeriodIDText, ListsTheIDsInOrder) {
    TRapportPeriodeDataList periodes;
    for (int id : {12, 7, 30}) periodes.AddNew()->SetID(id);
    EXPECT_EQ(PeriodIDText(periodes), "12, 7, 30");
    EXPECT_EQ(PeriodIDText(TRapportPeriodeDataList()), "");
}

}  // namespace
