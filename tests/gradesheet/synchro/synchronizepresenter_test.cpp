// The synchronisation window's rules without a window or a website: the
// group plan over fetched data, the drop rule, adding, renaming and
// switching steps.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/synchro/synchronizepresenter.h"
#include "model/settings/config.h"
#include "support/gradebook.h"

namespace {

using gradesheet::SynchronizePresenter;

// Checks the synchronisation presenter's rules with no window and no website: a date is mapped to
// its school year, and then a presenter is fed fixed sources and a proposal. TakeSample hands
// these to the presenter through TakeGroepData, which builds the group plan, its tree and the
// source list. The tests read those views and then drive AddGroep, CanDrop and Drop, Rename and
// Toggle. Every answer a dialog needs is queued in the scripted prompts before the call that asks
// for it.
TEST(SynchronizeSchoolYear, StartsInSeptember) {
    // The day before 1 September still counts toward the year that began the previous September.
    // So 2025-08-31 gives 2024, while 2025-09-01 and 2026-01-15 both give 2025.
    EXPECT_EQ(gradesheet::SynchronizeSchoolYear(opf::DateTime::EncodeDate(2025, 8, 31)), 2024);
    EXPECT_EQ(gradesheet::SynchronizeSchoolYear(opf::DateTime::EncodeDate(2025, 9, 1)), 2025);
    EXPECT_EQ(gradesheet::SynchronizeSchoolYear(opf::DateTime::EncodeDate(2026, 1, 15)), 2025);
}

class SynchroPresenterTest : public testsupport::GradeBookTest {
protected:
    void SetUp() override {
        GradeBookTest::SetUp();
        model::InitModel();
        // The login hook records a failure and refuses, so any attempt to log in makes the test
        // fail instead of reaching a website.
        presenter = std::make_unique<SynchronizePresenter>(
            settings, prompts, [](model::TEnvironment&, const std::string&) {
                ADD_FAILURE() << "no login in these tests";
                return false;
            });
    }

    // The description is built from the code, so code "5A" gets "Bron 5A".
    static void Fill(server::TBronData& record, std::int32_t id, server::TBronDataType type,
                     const std::string& code) {
        record.SetID(id);
        record.SetBronDataType(type);
        record.SetCode(code);
        record.SetOmschrijving("Bron " + code);
    }

    /// Sources 5A (class 10), 5A-a (class group 11), LE1 (unit 12) and X
    /// (class group 10); one proposal made of 5A and 5A-a, in records of
    /// its own, as the administration sends them.
    void TakeSample(bool withProposal = true) {
        auto bronnen = std::make_unique<server::TBronDataList>();
        Fill(*bronnen->AddNew(), 10, server::bdtKlas, "5A");
        Fill(*bronnen->AddNew(), 11, server::bdtKlasGroep, "5A-a");
        Fill(*bronnen->AddNew(), 12, server::bdtLesEenheid, "LE1");
        // X reuses ID 10 with another type. This lets DropRule check that a source is told apart
        // by ID and type together.
        Fill(*bronnen->AddNew(), 10, server::bdtKlasGroep, "X");
        auto lesGroepen = std::make_unique<server::TLesGroepList>();
        // Without a proposal the list stays empty, so the plan holds no group step.
        if (withProposal) {
            server::TLesGroep* voorstel = lesGroepen->AddNew();
            voorstel->SetOmschrijving("5 Latijn");
            // These are records of the proposal's own, apart from the list's 5A and 5A-a. DropRule
            // still expects 5A to be refused on this group.
            Fill(*voorstel->Bronnen().AddNew(), 10, server::bdtKlas, "5A");
            Fill(*voorstel->Bronnen().AddNew(), 11, server::bdtKlasGroep, "5A-a");
        }
        // Both lists are handed over to the presenter.
        presenter->TakeGroepData(std::move(bronnen), std::move(lesGroepen));
    }

    // Scans the source rows in order and returns the first whose code matches. Rows that are not
    // TDisplayBronData are skipped. If nothing matches, it records a failure and returns null.
    const gradesheet::TDisplayBronData* Row(const std::string& code) {
        auto& rows = presenter->BronList();
        for (int row = 0; row < rows.rowCount(); ++row) {
            auto* display = dynamic_cast<gradesheet::TDisplayBronData*>(rows.ObjectAt(row));
            if (display && display->Code() == code) return display;
        }
        ADD_FAILURE() << "no row " << code;
        return nullptr;
    }

    // The cast to a reference throws std::bad_cast if the step at that index is not a group step.
    server::TAddGroepAction& Groep(int index) {
        return dynamic_cast<server::TAddGroepAction&>(
            *presenter->GroepPlan().Actions().Items(index));
    }

    // The presenter is declared last, so it is destroyed before the settings and prompts it was
    // built with.
    model::TEnvironment settings;
    gradesheet::ScriptedPrompts prompts;
    std::unique_ptr<SynchronizePresenter> presenter;
};

TEST_F(SynchroPresenterTest, TheGroupPlanShowsTheProposalWithItsSources) {
    TakeSample();
    auto& tree = presenter->GroepTree();
    ASSERT_EQ(tree.rowCount(), 1);
    // The proposal's node holds its two sources, 5A and 5A-a.
    EXPECT_EQ(tree.rowCount(tree.index(0, 0)), 2);
    EXPECT_EQ(presenter->BronList().rowCount(), 4);
    EXPECT_EQ(presenter->CurrentPage(), SynchronizePresenter::Page::Groepen);
    EXPECT_EQ(presenter->ButtonCaption(), "Synchroniseren");
    EXPECT_TRUE(presenter->ButtonEnabled());
}

TEST_F(SynchroPresenterTest, AnEmptyGroupPlanMovesOnToThePupils) {
    TakeSample(false);
    EXPECT_EQ(presenter->GroepTree().rowCount(), 0);
    // With no group step to run, the button moves on to the pupils.
    EXPECT_EQ(presenter->ButtonCaption(), "Naar leerlingen");
    EXPECT_TRUE(presenter->ButtonEnabled());
    // A group added by hand makes a plan to run again.
    prompts.AnswerInput("Extra");
    ASSERT_TRUE(presenter->AddGroep());
    EXPECT_EQ(presenter->ButtonCaption(), "Synchroniseren");
}

TEST_F(SynchroPresenterTest, DropRule) {
    TakeSample();
    prompts.AnswerInput("Met de hand");
    // The group added by hand becomes top row 1, after the proposal's row 0.
    ASSERT_TRUE(presenter->AddGroep());
    auto& tree = presenter->GroepTree();
    const QModelIndex groep = tree.index(0, 0);
    const QModelIndex groepBron = tree.index(0, 0, groep);
    const QModelIndex handGroep = tree.index(1, 0);
    const struct {
        const char* code;  // nullptr: no row
        QModelIndex target;
        bool accepted;
        const char* why;
    } cases[] = {
        {"LE1", groep, true, "a new source on a group"},
        {"LE1", groepBron, true, "a new source on a source of a group"},
        {"5A", groep, false, "the group has that source (in a record of the proposal)"},
        {"5A-a", groepBron, false, "the group has that source, dropped on a source"},
        {"X", groep, true, "the same ID of another type is another source"},
        {"5A", handGroep, true, "a group added by hand"},
        {"LE1", QModelIndex(), false, "not over a node"},
        {nullptr, groep, false, "no source dragged"},
    };
    for (const auto& c : cases) {
        // A case without a code passes nullptr to CanDrop.
        const auto* row = c.code ? Row(c.code) : nullptr;
        EXPECT_EQ(presenter->CanDrop(row, c.target), c.accepted) << c.why;
    }
}

TEST_F(SynchroPresenterTest, ADropOnASourceGoesToItsGroupOnce) {
    TakeSample();
    auto& tree = presenter->GroepTree();
    // The drop targets the first source under the group, but the new step lands on the parent
    // group. It becomes that group's third source, at index 2.
    ASSERT_TRUE(presenter->Drop(Row("LE1"), tree.index(0, 0, tree.index(0, 0))));
    server::TAddGroepAction& groep = Groep(0);
    ASSERT_EQ(groep.Bronnen().Count(), 3);
    auto* added = dynamic_cast<server::TAddBronAction*>(groep.Bronnen().Items(2));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->BronData(), Row("LE1")->BronData());
    EXPECT_EQ(added->Groep(), &groep);
    EXPECT_EQ(tree.rowCount(tree.index(0, 0)), 3) << "the tree shows the new step";
    // This time the drop is on the group itself, and LE1 is already among its sources.
    EXPECT_FALSE(presenter->Drop(Row("LE1"), tree.index(0, 0))) << "a second time is refused";
    EXPECT_EQ(groep.Bronnen().Count(), 3);
}

TEST_F(SynchroPresenterTest, OnlyGroupStepsAreRenamed) {
    TakeSample();
    auto& tree = presenter->GroepTree();
    const QModelIndex groep = tree.index(0, 0);
    // A source node cannot be renamed; only the group node can.
    EXPECT_FALSE(presenter->CanRename(tree.index(0, 0, groep)));
    EXPECT_FALSE(presenter->Rename(tree.index(0, 0, groep)));
    ASSERT_TRUE(presenter->CanRename(groep));
    const std::string before = Groep(0).GroepNaam();

    // An answer of blanks only is refused and the old name stays.
    prompts.AnswerInput("  ");
    EXPECT_FALSE(presenter->Rename(groep));
    EXPECT_EQ(Groep(0).GroepNaam(), before) << "a group keeps a name";

    prompts.AnswerInput("5 Latijn-Wiskunde");
    ASSERT_TRUE(presenter->Rename(groep));
    const auto& asked = prompts.History().back();
    EXPECT_EQ(asked.caption, "scorelon leerlinggroep hernoemen.");
    EXPECT_EQ(asked.text, "Geef de nieuwe naam voor de leerlinggroep:");
    EXPECT_EQ(asked.initial, before);
    EXPECT_EQ(Groep(0).GroepNaam(), "5 Latijn-Wiskunde");
    EXPECT_EQ(tree.data(groep, Qt::DisplayRole).toString(), "Groep toevoegen: 5 Latijn-Wiskunde");

    // No answer, as when the prompt is cancelled, leaves the name unchanged.
    prompts.AnswerInput(std::nullopt);
    EXPECT_FALSE(presenter->Rename(groep));
    EXPECT_EQ(Groep(0).GroepNaam(), "5 Latijn-Wiskunde");
}

TEST_F(SynchroPresenterTest, ADoubleClickSwitchesAStepWithItsChildren) {
    TakeSample();
    auto& tree = presenter->GroepTree();
    // Toggling the group clears its own selection and that of its sources.
    presenter->Toggle(tree.index(0, 0));
    EXPECT_FALSE(Groep(0).Selected());
    EXPECT_FALSE(Groep(0).Bronnen().Items(0)->Selected());
    // Toggling the second source selects only that source; its group stays cleared.
    presenter->Toggle(tree.index(1, 0, tree.index(0, 0)));
    EXPECT_TRUE(Groep(0).Bronnen().Items(1)->Selected());
    EXPECT_FALSE(Groep(0).Selected());
}

}  // namespace
