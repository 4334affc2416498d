/*
 * Tests how a pupil group step runs its children, and how pupil steps describe and execute
 * themselves. The tests use the fixture's grade book with group 5A and class source 10. Listing
 * registers an administration pupil list for a source on the plan. Plan().Build() then produces
 * one TUpdateGroepAction per group, holding source steps and pupil steps. The last test runs the
 * whole chain from an empty grade book: group creation, then two pupil plans over the same
 * listings, the second of which must find nothing left to do.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/groep.h"
#include "model/leerling.h"
#include "server/synchro/synchrogroepen.h"
#include "synchroleerlingen_fixture.h"

using namespace server;
using namespace synchro_test;

namespace {

TEST_F(UpdateLeerlingenTest, GroupStepRunsItsSelectedPupilStepsAndKeepsTheFirstFailure) {
    model::TLeerling* weg = AddLeerling(1, "Ann", "Weg");
    model::TLeerling* nieuw = AddLeerling(2, "Bert");
    model::TLeerling* uit = AddLeerling(3, "Cas");
    // Ann is a member from 1 December while the listing starts her on 1 October, so she gets a
    // dates step; Bert and Cas are not members and get add-to-group steps.
    AddLid(weg, groep, D(2025, 12, 1), {}, "5A");
    TBronLeerlingList& pupils = Listing(10, bdtKlas);
    AddRecord(pupils, 1, D(2025, 10, 1), {});
    AddRecord(pupils, 2, {}, {});
    AddRecord(pupils, 3, {}, {});
    Plan().Build();
    TUpdateGroepAction* step = GroepStep();
    ASSERT_EQ(step->LeerlingActies().Count(), 3);
    auto* datums = PupilStep<TLeerlingUpdateDatumsAction>(0);
    auto* erbij = PupilStep<TLeerlingInGroepAction>(1);
    auto* uitgezet = PupilStep<TLeerlingInGroepAction>(2);
    uitgezet->SetSelected(false);

    // The membership disappears between planning and running.
    book->Leden().Remove(weg->Leden().FindByGroep(groep));
    // With the membership gone, the description no longer names a date change.
    EXPECT_EQ(datums->Description(), "Leerling Ann Weg aanpassing");

    // Execute returns 0 because the group step ends in error. It keeps the first pupil failure,
    // still runs the later selected step for Bert and skips the deselected one for Cas.
    EXPECT_EQ(Plan().Execute(), 0);
    EXPECT_EQ(Plan().ExecuteCount(), 1);  // pupil steps are not counted
    EXPECT_EQ(Plan().ErrorCount(), 1);
    EXPECT_EQ(step->ExecuteError(), "Leerling zit niet in deze groep");
    EXPECT_EQ(datums->ExecuteError(), "Leerling zit niet in deze groep");
    EXPECT_TRUE(datums->Executed());
    EXPECT_TRUE(erbij->Executed());
    EXPECT_NE(nieuw->Leden().FindByGroep(groep), nullptr);
    EXPECT_FALSE(uitgezet->Executed());
    EXPECT_EQ(uit->Leden().FindByGroep(groep), nullptr);
}

// The administration list holds only source 10, so sources 11 and 12 both get removal steps. Ann,
// listed only under 11, gets a leave step under the first removal; Bert gets a dates step under
// the group. Removing Ann's membership makes the first source step fail, though its source is
// already deleted. That failure stops the second source step but not Bert's step, which still sets
// his start date. ExecuteCount is 2: the group step and the first source step.
TEST_F(UpdateLeerlingenTest, FailingSourceStepStopsTheOtherSourcesButNotThePupils) {
    model::TBron* eerste = AddBron(groep, 11, model::bstKlas, "K11");
    model::TBron* tweede = AddBron(groep, 12, model::bstKlas, "K12");
    model::TLeerling* ann = AddLeerling(1, "Ann");
    model::TLeerling* bert = AddLeerling(2, "Bert");
    AddLid(ann, groep, {}, {}, "5A");
    AddLid(bert, groep, {}, {}, "5A");
    AddRecord(Listing(11, bdtKlas), 1, {}, {});
    AddRecord(Listing(10, bdtKlas), 2, D(2025, 11, 1), {});
    Plan().Build();
    TUpdateGroepAction* step = GroepStep();
    ASSERT_EQ(step->BronActies().Count(), 2);
    ASSERT_EQ(step->LeerlingActies().Count(), 1);
    book->Leden().Remove(ann->Leden().FindByGroep(groep));

    EXPECT_EQ(Plan().Execute(), 0);
    EXPECT_EQ(Plan().ExecuteCount(), 2);  // the group step and the first source step
    EXPECT_EQ(Plan().ErrorCount(), 2);
    EXPECT_EQ(step->BronActies().Items(0)->ExecuteError(), "Leerling zit niet in deze groep");
    EXPECT_EQ(step->ExecuteError(), "Leerling zit niet in deze groep");
    EXPECT_TRUE(eerste->Deleted());
    EXPECT_FALSE(step->BronActies().Items(1)->Executed());
    EXPECT_FALSE(tweede->Deleted());
    EXPECT_EQ(bert->Leden().FindByGroep(groep)->Van(), D(2025, 11, 1));
}

// Deselection reaches the removal step, the removal step's pupil steps and the group's own pupil
// steps; only the group step counts as skipped.
TEST_F(UpdateLeerlingenTest, SelectionReachesEveryChildStep) {
    AddBron(groep, 11, model::bstKlas, "K11");
    model::TLeerling* jan = AddLeerling(1);
    AddLid(jan, groep, {}, {}, "5A");
    AddRecord(Listing(11, bdtKlas), 1, D(2025, 10, 1), {});
    Plan().Build();
    TUpdateGroepAction* step = GroepStep();
    step->SetSelected(false);
    auto* removal = dynamic_cast<TDeleteBronAction*>(step->BronActies().Items(0));
    EXPECT_FALSE(removal->Selected());
    EXPECT_FALSE(removal->LeerlingActies().Items(0)->Selected());
    EXPECT_FALSE(step->LeerlingActies().Items(0)->Selected());
    EXPECT_EQ(Plan().Execute(), 0);
    EXPECT_EQ(Plan().SkipCount(), 1);
}

struct DescriptionCase {
    const char* name;
    DateTime van, tot;
    const char* expected;
};

class DatesDescription : public UpdateLeerlingenTest,
                         public ::testing::WithParamInterface<DescriptionCase> {};

// The member runs from 1 October to 15 March. The description names only the ends that change,
// written as dd/mm/yyyy; an empty date reads as the start or end of the school year.
TEST_P(DatesDescription, NamesTheDatesThatChange) {
    const DescriptionCase& c = GetParam();
    model::TLeerling* jan = AddLeerling(5);
    AddLid(jan, groep, D(2025, 10, 1), D(2026, 3, 15), "5A");
    TLeerlingUpdateDatumsAction step(jan, groep);
    step.SetVan(c.van);
    step.SetTot(c.tot);
    EXPECT_EQ(step.Description(), c.expected);
}

// Each case is named after its name field.
INSTANTIATE_TEST_SUITE_P(
    Steps, DatesDescription,
    ::testing::Values(
        DescriptionCase{"Same", D(2025, 10, 1), D(2026, 3, 15), "Leerling Jan Peeters aanpassing"},
        DescriptionCase{
            "OpenEnds",
            {},
            {},
            "Leerling Jan Peeters aanpassing in groep op begin schooljaar uit groep op einde "
            "schooljaar"},
        DescriptionCase{"NewEnd", D(2025, 10, 1), D(2026, 4, 2),
                        "Leerling Jan Peeters aanpassing uit groep op 02/04/2026"},
        DescriptionCase{"NewStart", D(2025, 11, 3), D(2026, 3, 15),
                        "Leerling Jan Peeters aanpassing in groep op 03/11/2025"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(UpdateLeerlingenTest, AddPupilStepCreatesOrReusesThePupil) {
    TBronLeerlingList pupils;
    // A pupil record with a 60-character surname and a 40-character first name, so truncation
    // shows.
    TBronLeerling* record = AddRecord(pupils, 8, {}, {}, "5A");
    record->SetNaam(std::string(60, 'n'));
    record->SetVoornaam(std::string(40, 'v'));
    record->SetGeslacht(gVrouw);
    record->SetStamboekNummer("1234");
    record->SetGeboorteDatum(D(2010, 5, 4));
    model::TIDList ids;

    // The add step outlives the group step that refers to it, since inGroep is declared later and
    // destroyed first.
    auto add = std::make_unique<TAddLeerlingAction>();
    add->SetBronLeerling(record);
    add->SetIDList(&ids);
    TLeerlingInGroepAction inGroep(add.get());
    inGroep.SetGroep(groep);
    inGroep.SetVan(D(2025, 9, 15));
    // The description uses the record's full names. Execute then creates the pupil first and adds
    // the membership from the given date.
    EXPECT_EQ(inGroep.Description(), "Nieuwe Leerling " + std::string(40, 'v') + " " +
                                         std::string(60, 'n') +
                                         " in groep opnemen op datum 15/09/2025.");
    ASSERT_TRUE(inGroep.Execute());
    model::TLeerling* leerling = inGroep.Leerling();
    ASSERT_NE(leerling, nullptr);
    // Stored names are cut to 50 and 30 characters.
    EXPECT_EQ(leerling->Naam(), std::string(50, 'n'));
    EXPECT_EQ(leerling->Voornaam(), std::string(30, 'v'));
    EXPECT_EQ(leerling->Geslacht(), model::vrouw);
    EXPECT_EQ(leerling->LL_ID(), 8);
    EXPECT_EQ(leerling->StamboekNummer(), "1234");
    EXPECT_EQ(leerling->Geboortedatum(), D(2010, 5, 4));
    EXPECT_EQ(leerling->ObjectState(), opf::posCreate);
    EXPECT_EQ(leerling->Leden().FindByGroep(groep)->Van(), D(2025, 9, 15));

    // A second add step with the same record and ID list returns the pupil already created instead
    // of adding another.
    TAddLeerlingAction again;
    again.SetBronLeerling(record);
    again.SetIDList(&ids);
    ASSERT_TRUE(again.Execute());
    EXPECT_EQ(again.Leerling(), leerling);
    EXPECT_EQ(book->Leerlingen().Count(), 1);
}

TEST_F(SynchroFixture, EmptyGradeBookIsSynchronisedAndThenNothingIsProposed) {
    ServeWebsitePupils();
    for (int ll = 1; ll <= 6; ++ll) website[ll] = "Leerling" + std::to_string(ll);
    TBronDataList admin;
    AddBronData(admin, 10, bdtKlas, "5A", "Klas 5A");
    AddBronData(admin, 20, bdtLesEenheid, "LAT", "Latijn 5");
    TLesGroepList proposals;
    AddBronData(proposals.AddNew()->Bronnen(), 10, bdtKlas);
    TLesGroep* latijn = proposals.AddNew();
    AddBronData(latijn->Bronnen(), 10, bdtKlas);
    AddBronData(latijn->Bronnen(), 20, bdtLesEenheid);

    TCreateGroepen groepen;
    groepen.AddBronnen(admin);
    groepen.AddLesGroepen(proposals);
    groepen.Build();
    // Groups come first. Execution gives 5: two group steps and three source steps. The group with
    // both sources is named from their codes, "5A/LAT".
    EXPECT_EQ(groepen.Execute(), 5);
    ASSERT_EQ(book->Groepen().Count(), 2);
    EXPECT_EQ(book->Groepen().Items(1)->Omschrijving(), "5A/LAT");

    TBronLeerlingList klas, lesEenheid;
    AddRecord(klas, 1, D(2025, 9, 1), D(2026, 6, 30));
    AddRecord(klas, 2, D(2025, 10, 15), D(2026, 6, 30));
    AddRecord(klas, 3, D(2025, 9, 1), D(2026, 1, 31));
    AddRecord(klas, 4, D(2025, 9, 1), D(2026, 6, 30), "5A-LONG");
    AddRecord(lesEenheid, 3, D(2026, 1, 5), D(2026, 6, 30));
    AddRecord(lesEenheid, 5, D(2025, 9, 1), D(2026, 6, 30));
    AddRecord(lesEenheid, 6, D(2025, 11, 1), D(2026, 3, 1));
    // Builds a fresh plan over the same listings each time it is called.
    auto plan = [&] {
        auto leerlingen = std::make_unique<TUpdateLeerlingen>();
        leerlingen->SetBronnen(&admin);
        leerlingen->BronWithLeerlingen().AddBron(admin.Items(0), &klas);
        leerlingen->BronWithLeerlingen().AddBron(admin.Items(1), &lesEenheid);
        leerlingen->Build();
        return leerlingen;
    };
    // One group step per group. Group 0 has only class 10 and gets pupils 1 to 4. Group 1 has both
    // sources and gets the union, 1 to 6. That gives 4 + 6 memberships and six pupils fetched from
    // the website.
    auto first = plan();
    ASSERT_EQ(first->Actions().Count(), 2);
    EXPECT_EQ(first->Execute(), 2);
    EXPECT_EQ(first->ErrorCount(), 0);
    EXPECT_EQ(book->Leerlingen().Count(), 6);
    EXPECT_EQ(book->Leden().Count(), 4 + 6);
    // Pupil 3 is listed from 1 September to 31 January by the class and from 5 January to 30 June
    // by the lesson unit. The earliest start and latest end are 1 September and 30 June, which
    // both read as open ends.
    const model::TLid* lid =
        book->Leerlingen().FindByLL_ID(3)->Leden().FindByGroep(book->Groepen().Items(1));
    EXPECT_EQ(lid->Van(), DateTime());
    EXPECT_EQ(lid->Tot(), DateTime());

    // Nothing is left to plan. Six website lookups in total show that no pupil was fetched twice
    // across the two plans.
    auto second = plan();
    EXPECT_EQ(second->Actions().Count(), 0);
    EXPECT_EQ(groups.Count("SearchLeerlingID"), 6);
}

}  // namespace
