/*
 * Tests TCreateGroepen, the plan that turns proposed lesson groups and the administration's source
 * data into group-creation steps, each holding one source step per proposed source. The fixture
 * keeps the administration list, the proposals and the plan side by side. Build hands over the
 * sources first, then the proposals, then builds; tests then read the resulting TAddGroepAction
 * list or execute it against the fixture's grade book. The cases cover naming, completing sources
 * from the administration, skipping proposals a local group already covers, what execution writes,
 * how failures and exceptions are recorded, selection, and that an executed plan proposes nothing
 * again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/groep.h"
#include "server/synchro/synchrogroepen.h"
#include "synchro_fixture.h"

using namespace server;
using namespace synchro_test;

namespace {

/// A source step that fails with a fixed text.
class FailingBronStep : public TBronAction {
public:
    // Reports failure through the error text and a false result rather than an exception, which is
    // how a source step stops its group's remaining source steps.
    bool Execute() override {
        SetExecuteError("bron kapot");
        return false;
    }
};

class CreateGroepenTest : public SynchroFixture {
protected:
    /// A proposal with sources given as (id, type, code, description).
    TLesGroep* Propose(
        const std::string& omschrijving,
        std::vector<std::tuple<int, TBronDataType, std::string, std::string>> bronnen) {
        // The proposal list owns the new proposal; the returned pointer is what the plan's steps
        // later refer to.
        TLesGroep* lesGroep = proposals.AddNew();
        lesGroep->SetOmschrijving(omschrijving);
        for (auto& [id, type, code, descr] : bronnen)
            AddBronData(lesGroep->Bronnen(), id, type, code, descr);
        return lesGroep;
    }
    // The administration list reaches the plan before the proposals, and both before Build, so
    // tests fill admin before calling this.
    void Build() {
        plan.AddBronnen(admin);
        plan.AddLesGroepen(proposals);
        plan.Build();
    }
    // Assumes each top-level action of this plan is a group step; the cast gives null for any
    // other type.
    TAddGroepAction* Step(int index) const {
        return dynamic_cast<TAddGroepAction*>(plan.Actions().Items(index));
    }

    TBronDataList admin;
    // Declared before plan, so it is destroyed after it and outlives the steps that point into it.
    TLesGroepList proposals;
    TCreateGroepen plan;
};

// The five proposals show the naming rules. A given description wins. Several sources give their
// codes joined by slashes, even when one description is empty. One source with a description gives
// that description, not its code. One source without a description, or no source at all, gives a
// numbered name: here "Groep 3" and "Groep 4", matching their positions in the list.
TEST_F(CreateGroepenTest, NamesGroups) {
    Propose("Wiskunde 5", {{1, bdtKlas, "5A", "Klas 5A"}});
    Propose("",
            {{2, bdtKlas, "5A", "Klas 5A"}, {3, bdtKlas, "5B", "Klas 5B"}, {4, bdtKlas, "5C", ""}});
    Propose("", {{5, bdtLesEenheid, "LE", "Latijn 6"}});
    Propose("", {{6, bdtKlas, "6A", ""}});
    Propose("", {});
    Build();
    const std::vector<std::string> expected{"Wiskunde 5", "5A/5B/5C", "Latijn 6", "Groep 3",
                                            "Groep 4"};
    // One step per proposal, in proposal order, each pointing back at its proposal.
    ASSERT_EQ(plan.Actions().Count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Step(i)->GroepNaam(), expected[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(Step(i)->LesGroep(), proposals.Items(i));
        EXPECT_EQ(Step(i)->Description(),
                  "Groep toevoegen: " + expected[static_cast<std::size_t>(i)]);
    }
    // Source steps follow the proposal's sources one to one and link back to their group step; the
    // description quotes the source's own description after its type word.
    ASSERT_EQ(Step(1)->Bronnen().Count(), 3);
    auto* bronStep = dynamic_cast<TAddBronAction*>(Step(1)->Bronnen().Items(1));
    EXPECT_EQ(bronStep->Groep(), Step(1));
    EXPECT_EQ(bronStep->BronData(), proposals.Items(1)->Bronnen().Items(1));
    EXPECT_EQ(bronStep->Description(), "Klas \"Klas 5B\" toevoegen");
}

// Sources arriving with neither code nor description are completed from the administration list by
// ID and type. Of the two klas entries with ID 10, the later one, "5A", is expected. IDs the
// administration lacks get the ID in brackets as code and a typed "met ID" description, except the
// period type, whose description stays empty. The last source already has a description, so it is
// left alone and its empty code is not filled from the matching klasgroep entry.
TEST_F(CreateGroepenTest, CompletesSourcesWithoutCodeAndDescription) {
    AddBronData(admin, 10, bdtKlas, "old", "Oude klas");
    AddBronData(admin, 10, bdtKlas, "5A", "Klas 5A");
    AddBronData(admin, 10, bdtKlasGroep, "5AB", "Klasgroep 5AB");
    TLesGroep* g = Propose("x", {{10, bdtKlas, "", ""},
                                 {1234, bdtKlas, "", ""},
                                 {1235, bdtKlasGroep, "", ""},
                                 {1236, bdtLesEenheid, "", ""},
                                 {1237, bdtPeriode, "", ""},
                                 {10, bdtKlasGroep, "", "eigen"}});
    Build();
    struct Expect {
        const char* code;
        const char* omschrijving;
    };
    const Expect expected[] = {{"5A", "Klas 5A"},
                               {"[1234]", "Klas met ID 1234"},
                               {"[1235]", "Klasgroep met ID 1235"},
                               {"[1236]", "Lesgroep met ID 1236"},
                               {"[1237]", ""},
                               {"", "eigen"}};
    // The proposal's own source data is checked, so completion changes it in place.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(g->Bronnen().Items(i)->Code(), expected[i].code) << i;
        EXPECT_EQ(g->Bronnen().Items(i)->Omschrijving(), expected[i].omschrijving) << i;
    }
}

// A proposal is dropped when a local group has the same sources, with bstOnbekend counting as a
// class. "other type" differs in the type of source 2, and "one less" is a subset of "meer", so
// both stay. "covered" matches "zelfde", and the empty proposal matches the empty group "leeg".
TEST_F(CreateGroepenTest, LocalGroupsCoverProposalsWithTheSameSources) {
    model::TGroep* same = AddGroep("zelfde");
    AddBron(same, 3, model::bstLesEenheid);
    AddBron(same, 1, model::bstOnbekend);  // stands for a class
    AddBron(same, 2, model::bstKlasgroep);
    model::TGroep* more = AddGroep("meer");
    AddBron(more, 4, model::bstKlas);
    AddBron(more, 5, model::bstKlas);
    AddBron(more, 6, model::bstKlas);
    AddGroep("leeg");

    Propose("covered",
            {{1, bdtKlas, "a", "a"}, {2, bdtKlasGroep, "b", "b"}, {3, bdtLesEenheid, "c", "c"}});
    Propose("other type",
            {{1, bdtKlas, "a", "a"}, {2, bdtKlas, "b", "b"}, {3, bdtLesEenheid, "c", "c"}});
    Propose("one less", {{4, bdtKlas, "a", "a"}, {5, bdtKlas, "b", "b"}});
    Propose("without sources", {});
    Build();
    ASSERT_EQ(plan.Actions().Count(), 2);
    EXPECT_EQ(Step(0)->GroepNaam(), "other type");
    EXPECT_EQ(Step(1)->GroepNaam(), "one less");
    // The empty group's source list was read (once per proposal it was asked about).
    EXPECT_EQ(groups.Count("TBronListRead"), 4);
}

// Execution truncates: the 120-character name becomes 100, the 25-character code 20 and the
// 130-character description 100. The proposal's lesson-group type ltRapport becomes source type
// btRapport, while the klasgroep source becomes subtype bstKlasgroep.
TEST_F(CreateGroepenTest, ExecuteCreatesGroupsWithTheirSources) {
    TLesGroep* rapport = Propose(std::string(120, 'g'),
                                 {{7, bdtKlasGroep, std::string(25, 'c'), std::string(130, 'o')}});
    rapport->SetLesgroepType(ltRapport);
    Build();
    // A group the user adds by hand: its sources keep their own lesson-group type.
    auto* manual = new TAddGroepAction();
    manual->SetGroepNaam("Handmatig");
    auto* manualBron = new TAddBronAction();
    TBronData* data = AddBronData(admin, 8, bdtLesEenheid, "LE8", "Leseenheid 8");
    data->SetLesgroepType(ltKlasTitularis);
    data->SetInstellingID(42);
    manualBron->SetBronData(data);
    manualBron->SetGroep(manual);
    manual->Bronnen().Add(manualBron);
    plan.Actions().Add(manual);

    // Two group steps plus two source steps give 4.
    EXPECT_EQ(plan.Execute(), 4);
    EXPECT_EQ(plan.ExecuteCount(), 4);  // two group steps and their source steps
    ASSERT_EQ(book->Groepen().Count(), 2);
    // Groups are appended in action order, so the first step's group is item 0.
    model::TGroep* created = book->Groepen().Items(0);
    EXPECT_EQ(Step(0)->Groep(), created);
    EXPECT_EQ(created->Omschrijving(), std::string(100, 'g'));
    // New groups and sources are marked for creation and get an OID straight away, before any
    // save.
    EXPECT_EQ(created->ObjectState(), opf::posCreate);
    EXPECT_FALSE(created->OID().empty());
    ASSERT_EQ(created->Bronnen().Count(), 1);
    const model::TBron* bron = created->Bronnen().Items(0);
    EXPECT_EQ(bron->BronID(), 7);
    EXPECT_EQ(bron->BronType(), model::btRapport);
    EXPECT_EQ(bron->BronSubType(), model::bstKlasgroep);
    EXPECT_EQ(bron->Code(), std::string(20, 'c'));
    EXPECT_EQ(bron->Omschrijving(), std::string(100, 'o'));
    EXPECT_EQ(bron->ObjectState(), opf::posCreate);

    const model::TBron* handBron = book->Groepen().Items(1)->Bronnen().Items(0);
    EXPECT_EQ(manualBron->Bron(), handBron);
    EXPECT_EQ(handBron->BronType(), model::btKlastitularis);
    EXPECT_EQ(handBron->BronSubType(), model::bstLesEenheid);
    EXPECT_EQ(handBron->InstellingID(), 42);
    // The grade book's own source list holds them at once, not only after reopening.
    EXPECT_TRUE(book->Bronnen().Contains(bron));
    EXPECT_TRUE(book->Bronnen().Contains(handBron));
}

// The second source step is swapped for one that fails. Source 1 is added, the failure stops
// source 3, and the group step takes over the error text, yet its group stays in the book with one
// source. The second proposal runs normally. Execute returns 3: source 1, the second group and its
// source. The first group step counts as an error together with the failing step.
TEST_F(CreateGroepenTest, FailingSourceStepStopsTheOthersButKeepsTheGroup) {
    Propose("drie", {{1, bdtKlas, "a", "a"}, {2, bdtKlas, "b", "b"}, {3, bdtKlas, "c", "c"}});
    Propose("daarna", {{4, bdtKlas, "d", "d"}});
    Build();
    TBronActionList& bronnen = Step(0)->Bronnen();
    auto* failing = new FailingBronStep();
    failing->SetGroep(Step(0));
    // Delete then Insert at index 1 replaces the middle step while keeping the order.
    bronnen.Delete(1);
    bronnen.Insert(1, failing);

    EXPECT_EQ(plan.Execute(), 3);
    EXPECT_EQ(plan.ErrorCount(), 2);  // the failing source step and its group step
    EXPECT_EQ(Step(0)->ExecuteError(), "bron kapot");
    EXPECT_TRUE(Step(0)->Executed());
    EXPECT_FALSE(bronnen.Items(2)->Executed());
    ASSERT_EQ(book->Groepen().Count(), 2);
    ASSERT_EQ(book->Groepen().Items(0)->Bronnen().Count(), 1);
    EXPECT_EQ(book->Groepen().Items(0)->Bronnen().Items(0)->BronID(), 1);
    EXPECT_EQ(Step(1)->ExecuteError(), "");
}

TEST_F(CreateGroepenTest, ExceptionInAGroupStepIsRecordedAndThePlanGoesOn) {
    Propose("a", {});
    Propose("b", {});
    Build();
    // With no grade book open, every group step throws. The plan catches each exception, records
    // it as the class name, a space and the message, and goes on to the next step.
    model::SetScorelon(nullptr);
    EXPECT_EQ(plan.Execute(), 0);
    EXPECT_EQ(plan.ErrorCount(), 2);
    EXPECT_EQ(Step(0)->ExecuteError(), "EScorelon Er is geen scorelonje geopend.");
}

// Deselecting a group step deselects its source steps too; Execute skips it, and SkipCount counts
// only the group step.
TEST_F(CreateGroepenTest, DeselectingAGroupDeselectsItsSources) {
    Propose("a", {{1, bdtKlas, "a", "a"}, {2, bdtKlas, "b", "b"}});
    Build();
    Step(0)->SetSelected(false);
    for (TBronAction* bron : Step(0)->Bronnen()) EXPECT_FALSE(bron->Selected());
    EXPECT_EQ(plan.Execute(), 0);
    EXPECT_EQ(plan.SkipCount(), 1);
    EXPECT_EQ(book->Groepen().Count(), 0);
}

// Execute returns 8: three group steps and five source steps. A fresh plan over the same data then
// finds every proposal covered by a group just created, even though proposals 0 and 2 share source
// 1.
TEST_F(CreateGroepenTest, ExecutedPlanIsNotProposedAgain) {
    Propose("", {{1, bdtKlas, "5A", "Klas 5A"}});
    Propose("", {{2, bdtKlasGroep, "5AB", "5AB"}, {3, bdtLesEenheid, "LE", "Latijn"}});
    Propose("", {{1, bdtKlas, "5A", "Klas 5A"}, {3, bdtLesEenheid, "LE", "Latijn"}});
    Build();
    ASSERT_EQ(plan.Actions().Count(), 3);
    EXPECT_EQ(plan.Execute(), 8);

    TCreateGroepen again;
    again.AddBronnen(admin);
    again.AddLesGroepen(proposals);
    again.Build();
    EXPECT_EQ(again.Actions().Count(), 0);
}

}  // namespace
