/*
 * Tests how TUpdateLeerlingen plans pupil and source changes for the fixture's group 5A. Each test
 * registers administration pupil listings per source, builds the plan, and then inspects or
 * executes the group steps with their source-removal steps and pupil steps. The cases cover how
 * listing dates become membership dates, how two listings of one pupil merge, and which
 * memberships need no step. They also cover what class data a step writes, fetching missing pupils
 * from the website, which lists get read, when sources are removed and later let go, and when
 * members leave. One plain test checks the message used when the administration offers no groups.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/groep.h"
#include "model/leerling.h"
#include "server/synchro/nothingoffered.h"
#include "synchroleerlingen_fixture.h"

using namespace server;
using namespace synchro_test;

namespace {

struct DateCase {
    const char* name;
    DateTime van, tot, expectedVan, expectedTot;
};

class PupilDates : public UpdateLeerlingenTest, public ::testing::WithParamInterface<DateCase> {};

// 1 September and 30 June become empty, open dates whatever the year, while a day beside either is
// kept as given. Jan is not yet a member, so the single step adds him to the group.
TEST_P(PupilDates, FirstSeptemberAndThirtiethJuneAreOpenEnds) {
    const DateCase& c = GetParam();
    model::TLeerling* jan = AddLeerling(5);
    AddRecord(Listing(10, bdtKlas), 5, c.van, c.tot);
    Plan().Build();
    ASSERT_EQ(Plan().Actions().Count(), 1);
    auto* step = PupilStep<TLeerlingInGroepAction>(0);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->Leerling(), jan);
    EXPECT_EQ(step->Groep(), groep);
    EXPECT_EQ(step->Van(), c.expectedVan);
    EXPECT_EQ(step->Tot(), c.expectedTot);
    EXPECT_EQ(step->InstellingID(), 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Listings, PupilDates,
    ::testing::Values(
        DateCase{"WholeYear", D(2025, 9, 1), D(2026, 6, 30), {}, {}},
        DateCase{"OtherYears", D(2024, 9, 1), D(2030, 6, 30), {}, {}},
        DateCase{"WithinYear", D(2025, 10, 15), D(2026, 3, 31), D(2025, 10, 15), D(2026, 3, 31)},
        DateCase{"DaysBeside", D(2025, 9, 2), D(2026, 6, 29), D(2025, 9, 2), D(2026, 6, 29)},
        DateCase{"NoDates", {}, {}, {}, {}}),
    [](const auto& param) { return std::string(param.param.name); });

struct MergeCase {
    const char* name;
    DateTime van1, tot1, van2, tot2, expectedVan, expectedTot;
    int winningRecord;
};

class MergeTwoSources : public UpdateLeerlingenTest,
                        public ::testing::WithParamInterface<std::tuple<MergeCase, bool>> {};

// Jan is listed by the class and by a lesson unit. As a member he gets a dates step, otherwise an
// add-to-group step. Either way the earliest start and latest end win, and an open end beats any
// date. The step keeps the record with the latest end: record 1 in OpenEndsBeatDates and
// DatesLaterEndFirst, record 2 in the other two. Every case runs both with and without membership.
TEST_P(MergeTwoSources, EarliestStartAndLatestEndWin) {
    const auto& [c, member] = GetParam();
    AddBron(groep, 20, model::bstLesEenheid, "LE");
    AddBronData(admin, 20, bdtLesEenheid, "LE", "Latijn");
    model::TLeerling* jan = AddLeerling(5);
    // These membership dates differ from every expected result, so the member case always yields a
    // step.
    if (member) AddLid(jan, groep, D(2025, 12, 1), D(2026, 2, 1), "5A");
    TBronLeerling* first = AddRecord(Listing(10, bdtKlas), 5, c.van1, c.tot1);
    TBronLeerling* second = AddRecord(Listing(20, bdtLesEenheid), 5, c.van2, c.tot2);
    Plan().Build();
    ASSERT_EQ(GroepStep()->LeerlingActies().Count(), 1);
    TLeerlingAction* step = GroepStep()->LeerlingActies().Items(0);
    DateTime van, tot;
    std::int32_t instelling = 0;
    if (member) {
        auto* datums = dynamic_cast<TLeerlingUpdateDatumsAction*>(step);
        ASSERT_NE(datums, nullptr);
        van = datums->Van(), tot = datums->Tot(), instelling = datums->InstellingID();
    } else {
        auto* inGroep = dynamic_cast<TLeerlingInGroepAction*>(step);
        ASSERT_NE(inGroep, nullptr);
        van = inGroep->Van(), tot = inGroep->Tot(), instelling = inGroep->InstellingID();
    }
    EXPECT_EQ(van, c.expectedVan);
    EXPECT_EQ(tot, c.expectedTot);
    EXPECT_EQ(instelling, 2000);
    EXPECT_EQ(step->BronLeerling(), c.winningRecord == 1 ? first : second);
}

INSTANTIATE_TEST_SUITE_P(
    Listings, MergeTwoSources,
    ::testing::Combine(::testing::Values(MergeCase{"OpenEndsBeatDates",
                                                   D(2025, 9, 1),
                                                   D(2026, 6, 30),
                                                   D(2025, 10, 15),
                                                   D(2026, 3, 31),
                                                   {},
                                                   {},
                                                   1},
                                         MergeCase{"OpenEndsSecond",
                                                   D(2025, 10, 15),
                                                   D(2026, 3, 31),
                                                   D(2025, 9, 1),
                                                   D(2026, 6, 30),
                                                   {},
                                                   {},
                                                   2},
                                         MergeCase{"DatesLaterEndSecond", D(2025, 10, 1),
                                                   D(2026, 3, 15), D(2025, 10, 15), D(2026, 3, 31),
                                                   D(2025, 10, 1), D(2026, 3, 31), 2},
                                         MergeCase{"DatesLaterEndFirst", D(2025, 10, 15),
                                                   D(2026, 3, 31), D(2025, 10, 1), D(2026, 3, 15),
                                                   D(2025, 10, 1), D(2026, 3, 31), 1}),
                       ::testing::Bool()),
    [](const auto& param) {
        // Names join the merge case and whether Jan starts as a member.
        return std::string(std::get<0>(param.param).name) +
               (std::get<1>(param.param) ? "Member" : "New");
    });

// Jan is listed exactly as his membership. Piet's listing runs 1 September to 30 June, which reads
// as open and so equals his open membership. With nothing to change, no group step is planned at
// all.
TEST_F(UpdateLeerlingenTest, UnchangedMembershipsArePruned) {
    model::TLeerling* jan = AddLeerling(5);
    model::TLeerling* piet = AddLeerling(6, "Piet");
    AddLid(jan, groep, D(2025, 10, 1), D(2026, 3, 15), "5A");
    AddLid(piet, groep, {}, {}, "5A");
    TBronLeerlingList& pupils = Listing(10, bdtKlas);
    AddRecord(pupils, 5, D(2025, 10, 1), D(2026, 3, 15), "5A");
    AddRecord(pupils, 6, D(2025, 9, 1), D(2026, 6, 30), "5A");
    Plan().Build();
    EXPECT_EQ(Plan().Actions().Count(), 0);
}

// Same dates but another class still gives a dates step, whose description names no date change.
// Executing it copies the 12-character class text in full, along with the class number and the IDs
// checked below.
TEST_F(UpdateLeerlingenTest, AnotherClassGivesADatesStepThatCopiesTheClassUncut) {
    model::TLeerling* jan = AddLeerling(5);
    model::TLid* lid = AddLid(jan, groep, D(2025, 10, 1), D(2026, 3, 15), "5A");
    TBronLeerling* record =
        AddRecord(Listing(10, bdtKlas), 5, D(2025, 10, 1), D(2026, 3, 15), "5B-Latijn-12");
    Plan().Build();
    auto* step = PupilStep<TLeerlingUpdateDatumsAction>(0);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->Description(), "Leerling Jan Peeters aanpassing");
    EXPECT_EQ(Plan().Execute(), 1);
    EXPECT_TRUE(step->Executed());
    EXPECT_EQ(lid->Klas(), "5B-Latijn-12");
    EXPECT_EQ(lid->KlasNummer(), record->KlasNummer());
    EXPECT_EQ(lid->LB_ID(), 1005);
    EXPECT_EQ(lid->KL_ID(), 77);
    EXPECT_EQ(lid->InstellingID(), 1000);
}

// A new member gets the class text cut to 10 characters, "5B-Latijn-", and the 30 June end reads
// as open.
TEST_F(UpdateLeerlingenTest, NewMemberGetsClassDataWithTheClassCutToTen) {
    model::TLeerling* jan = AddLeerling(5);
    AddRecord(Listing(10, bdtKlas), 5, D(2025, 10, 1), D(2026, 6, 30), "5B-Latijn-12");
    Plan().Build();
    auto* step = PupilStep<TLeerlingInGroepAction>(0);
    EXPECT_EQ(step->Description(), "Leerling Jan Peeters in groep opnemen op datum 01/10/2025.");
    EXPECT_EQ(Plan().Execute(), 1);
    model::TLid* lid = jan->Leden().FindByGroep(groep);
    ASSERT_NE(lid, nullptr);
    EXPECT_EQ(lid->Klas(), "5B-Latijn-");
    EXPECT_EQ(lid->Van(), D(2025, 10, 1));
    EXPECT_EQ(lid->Tot(), DateTime());
    EXPECT_EQ(lid->LB_ID(), 1005);
    EXPECT_EQ(lid->KL_ID(), 77);
    EXPECT_EQ(lid->InstellingID(), 1000);
}

// Two groups use source 10, and pupil 5 is missing from the grade book. Build fetches him from the
// website once and adds him to the book, and both groups' steps refer to that one pupil.
TEST_F(UpdateLeerlingenTest, PupilsTheGradeBookLacksAreReadFromTheWebsiteOnce) {
    ServeWebsitePupils();
    website[5] = "Janssens";
    model::TGroep* tweede = AddGroep("5A Frans");
    AddBron(tweede, 10, model::bstKlas, "5A");
    AddRecord(Listing(10, bdtKlas), 5, {}, {});
    Plan().Build();
    ASSERT_EQ(Plan().Actions().Count(), 2);
    ASSERT_EQ(book->Leerlingen().Count(), 1);
    model::TLeerling* fetched = book->Leerlingen().Items(0);
    EXPECT_EQ(fetched->Naam(), "Janssens");
    EXPECT_EQ(fetched->LL_ID(), 5);
    EXPECT_EQ(groups.Count("SearchLeerlingID"), 1);
    EXPECT_EQ(PupilStep<TLeerlingInGroepAction>(0, 0)->Leerling(), fetched);
    EXPECT_EQ(PupilStep<TLeerlingInGroepAction>(0, 1)->Leerling(), fetched);
}

// A listed pupil the website lacks makes Build throw, leaving no steps and no pupil behind.
TEST_F(UpdateLeerlingenTest, APupilTheWebsiteLacksStopsTheBuild) {
    ServeWebsitePupils();
    AddRecord(Listing(10, bdtKlas), 9, {}, {});
    try {
        Plan().Build();
        FAIL() << "no exception";
    } catch (const model::EScorelon& e) {
        EXPECT_STREQ(
            e.what(),
            "Kon leerling met ID 9 niet vinden in de databank. Kijk na in administratie of het "
            "geen dubbele leerling is, of wacht totdat de synchronisatie met de "
            "scorelondatabank is uitgevoerd.");
    }
    EXPECT_EQ(Plan().Actions().Count(), 0);
    EXPECT_EQ(book->Leerlingen().Count(), 0);
}

// Only lists still empty are read: the new group's source list, and the membership lists of both
// groups, which have no members. 5A's source list already holds source 10.
TEST_F(UpdateLeerlingenTest, EmptyGroupListsAreReadFirst) {
    model::TGroep* leeg = AddGroep("leeg");
    Plan().Build();
    EXPECT_EQ(groups.Count("TBronListRead"), 1);
    EXPECT_EQ(groups.Count("TLidListRead"), 2);
    EXPECT_EQ(leeg->Bronnen().Count(), 0);
}

// The administration lists only source 10, so K11 is removed, while K12 with subtype bstOnbekend
// stays. Jan, listed only under 11, gets a leave step on the removal step rather than a pupil step
// on the group, dated 14 January 2026. Execute counts the group step and its source step but not
// the pupil step. That step's leave date becomes the membership's end.
TEST_F(UpdateLeerlingenTest, SourcesTheAdministrationNoLongerListsAreRemoved) {
    model::TBron* weg = AddBron(groep, 11, model::bstKlas, "K11");
    AddBron(groep, 12, model::bstOnbekend, "K12");
    model::TLeerling* jan = AddLeerling(1);
    model::TLid* lid = AddLid(jan, groep, {}, {}, "5A");
    AddRecord(Listing(11, bdtKlas), 1, {}, {});
    Plan().Build();
    ASSERT_EQ(Plan().Actions().Count(), 1);
    TUpdateGroepAction* step = GroepStep();
    EXPECT_EQ(step->LeerlingActies().Count(), 0);
    ASSERT_EQ(step->BronActies().Count(), 1);
    auto* removal = dynamic_cast<TDeleteBronAction*>(step->BronActies().Items(0));
    EXPECT_EQ(removal->Bron(), weg);
    EXPECT_EQ(removal->Description(), "Bron \"Bron K11\" (K11) verwijderen");
    ASSERT_EQ(removal->LeerlingActies().Count(), 1);
    auto* uit = dynamic_cast<TLeerlingUitGroepAction*>(removal->LeerlingActies().Items(0));
    EXPECT_EQ(uit->Datum(), D(2026, 1, 14));
    EXPECT_EQ(uit->Description(), "Leerling Jan Peeters uit groep op 14/01/2026");

    EXPECT_EQ(Plan().Execute(), 2);  // the group step and its source step
    EXPECT_TRUE(weg->Deleted());
    EXPECT_EQ(lid->Tot(), D(2026, 1, 14));
}

struct RemovalCase {
    const char* name;
    bool read;  // false: no source list at all
    std::vector<std::int32_t> listed;
    std::vector<std::int32_t> removed;
};

class SourceRemovals : public UpdateLeerlingenTest,
                       public ::testing::WithParamInterface<RemovalCase> {};

// No list at all, or a read list that is empty, removes nothing, and AdministrationListsNothing is
// true in both cases. Otherwise every group source missing from the read list is removed: listing
// 10 drops 11, and listing only 12 drops both.
TEST_P(SourceRemovals, OnlyWhatTheAdministrationDroppedWhileListingOthers) {
    const RemovalCase& c = GetParam();
    AddBron(groep, 11, model::bstKlas, "K11");
    TBronDataList lijst;
    for (std::int32_t id : c.listed) AddBronData(lijst, id, bdtKlas);
    // A null pointer stands for no administration list at all and replaces the fixture's list.
    Plan().SetBronnen(c.read ? &lijst : nullptr);
    Plan().Build();
    EXPECT_EQ(Plan().AdministrationListsNothing(), c.listed.empty());
    std::vector<std::int32_t> removed;
    for (auto* action : Plan().Actions())
        for (TBronAction* step : static_cast<TUpdateGroepAction*>(action)->BronActies())
            removed.push_back(step->Bron()->BronID());
    EXPECT_EQ(removed, c.removed);
}

INSTANTIATE_TEST_SUITE_P(Listings, SourceRemovals,
                         ::testing::Values(RemovalCase{"NothingRead", false, {}, {}},
                                           RemovalCase{"ListsNothing", true, {}, {}},
                                           RemovalCase{"DroppedOneOfTwo", true, {10}, {11}},
                                           RemovalCase{"ListsOnlyOthers", true, {12}, {10, 11}},
                                           RemovalCase{"ListsBoth", true, {10, 11}, {}}),
                         [](const auto& param) { return std::string(param.param.name); });

// The message names the user in quotes and the school year as given.
TEST(NoGroupsOffered, NamesTheUserAndTheSchoolYear) {
    EXPECT_EQ(NoGroupsOfferedText("demo", 2026),
              "De administratie biedt geen groepen aan voor gebruiker \"demo\" in schooljaar "
              "2026: de groepen van het scorelonje blijven zoals ze zijn.");
}

// Both sources are set clean as if already saved, so removal must go through deletion. Build plans
// to remove K11. Execute counts the group step and the source step and leaves K11 in state
// posDelete.
TEST_F(UpdateLeerlingenTest, ASourceTheWebsiteDeletedLeavesItsGroupAndIsNotRemovedAgain) {
    model::TBron* weg = AddBron(groep, 11, model::bstKlas, "K11");
    klas->SetObjectState(opf::posClean);
    weg->SetObjectState(opf::posClean);
    Plan().Build();
    ASSERT_EQ(Plan().Execute(), 2);
    auto* removal = dynamic_cast<TDeleteBronAction*>(GroepStep()->BronActies().Items(0));
    ASSERT_NE(removal, nullptr);
    ASSERT_EQ(weg->ObjectState(), opf::posDelete);

    // LetGoRemovedBronnen drops only sources whose state is posDeleted; one still in posDelete
    // stays in the group and on its step.
    Plan().LetGoRemovedBronnen();
    EXPECT_EQ(groep->Bronnen().Count(), 2) << "the website has not deleted it yet";
    EXPECT_EQ(removal->Bron(), weg);

    weg->SetObjectState(opf::posDeleted);  // as the save leaves it
    // Now K11 leaves the group and the removal step drops its pointer, yet its description is
    // kept.
    Plan().LetGoRemovedBronnen();
    ASSERT_EQ(groep->Bronnen().Count(), 1);
    EXPECT_EQ(groep->Bronnen().Items(0), klas);
    EXPECT_EQ(removal->Bron(), nullptr);
    EXPECT_EQ(removal->Description(), "Bron \"Bron K11\" (K11) verwijderen")
        << "the tree still shows what was done";

    // A new plan finds K11 gone and source 10 still listed, so nothing is planned.
    TUpdateLeerlingen next;
    next.SetBronnen(&admin);
    next.Build();
    EXPECT_EQ(next.Actions().Count(), 0) << "only what is still to do";
}

struct LeaverCase {
    const char* name;
    DateTime listedTot, memberTot;
    bool leaves;
};

class Leavers : public UpdateLeerlingenTest, public ::testing::WithParamInterface<LeaverCase> {};

// PlanVertrekkers is called directly on a standalone group step. With the listing ending 10
// January, an open member or one in until 1 March leaves on that date, but one whose membership
// ends 12 January does not. A listing ending 1 February, a 30 June end that reads as open, or no
// end at all gives no step.
TEST_P(Leavers, LeaveOnTheDateTheirListingEnded) {
    const LeaverCase& c = GetParam();
    model::TLeerling* jan = AddLeerling(5);
    AddLid(jan, groep, {}, c.memberTot, "5A");
    AddRecord(Listing(10, bdtKlas), 5, {}, c.listedTot);
    TUpdateGroepAction step(groep);
    Plan().PlanVertrekkers(*groep, step);
    ASSERT_EQ(step.LeerlingActies().Count(), c.leaves ? 1 : 0);
    if (!c.leaves) return;
    auto* uit = dynamic_cast<TLeerlingUitGroepAction*>(step.LeerlingActies().Items(0));
    EXPECT_EQ(uit->Leerling(), jan);
    EXPECT_EQ(uit->Datum(), c.listedTot);
}

INSTANTIATE_TEST_SUITE_P(
    Listings, Leavers,
    ::testing::Values(LeaverCase{"LeftOpenMember", D(2026, 1, 10), {}, true},
                      LeaverCase{"LeftMemberUntilLater", D(2026, 1, 10), D(2026, 3, 1), true},
                      LeaverCase{"AlreadyOut", D(2026, 1, 10), D(2026, 1, 12), false},
                      LeaverCase{"LeavesLater", D(2026, 2, 1), {}, false},
                      LeaverCase{"YearEnd", D(2025, 6, 30), {}, false},
                      LeaverCase{"NoEnd", {}, {}, false}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
