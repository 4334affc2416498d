/*
 * Tests the dialog that copies chosen columns into subjects of other groups. BuildTree reads each
 * group's subjects and columns, and only lists not read before. It lists the groups that have
 * subjects, with one row per subject, and bars any subject that already holds one of the copied
 * codes, whatever the letter case. Copy then posts each column into each selected subject, adds
 * the saved copies to the target group and shows what was done; it returns the count, or throws on
 * a failed save with earlier copies left in place. BuildTree must run before rows are looked up or
 * Copy is called.
 */
#include "gradesheet/columns/copykolompresenter.h"

#include <gtest/gtest.h>

#include "columnsite_fixture.h"
#include "gradesheet/base/scriptedprompts.h"

namespace {

using gradesheet::CopyKolomPresenter;
using gradesheet::TDisplaySelectVak;

// Compared exactly on success; the test with nothing chosen expects any other message.
constexpr const char* kAangemaakt =
    "De toetsen is aangemaakt in de aangeduide vak/groep combinaties.";

/// Saved columns T1 and T2 of WI in 3A; FR of 3A already holds a column T2.
/// A third group without subjects.
class CopyKolomTest : public columnstest::ColumnSiteTest {
protected:
    // T1 is given a date, publication date, norm flag, sent flags, competences and desired mark so
    // the copy test can check each field on the copy.
    void SetUp() override {
        ColumnSiteTest::SetUp();
        t1 = AddIngave(*groep, wi, "T1", 20);
        t1->SetDatum(opf::DateTime::EncodeDate(2024, 10, 3));
        t1->SetPublicatieDatum(opf::DateTime::EncodeDate(2024, 10, 10));
        t1->SetGenormeerd(true);
        // The copy must carry these flag bits unchanged, 0b101 as well.
        t1->SetDoorgestuurdFlags(0b101);
        t1->SetCompetenties("Breuken");
        t1->SetGewenst(opf::Fixed(12));
        t2 = AddIngave(*groep, wi, "T2", 10);
        // FR's column has the lower-case code "t2", which still bars FR when T2 is copied.
        frT2 = AddIngave(*groep, fr, "t2", 10);
        // A group with no subjects, which the tree must leave out.
        AddGroep("Leeg");
        SaveAll();
    }

    /// The subject row of the subject in the built tree.
    TDisplaySelectVak* Row(CopyKolomPresenter& presenter, const model::TVak* vak) {
        // Walks every group row of the tree; when no row has the subject it records a test failure
        // and returns nullptr.
        for (int g = 0; g < presenter.Tree().Count(); ++g) {
            const auto& vakken = presenter.Tree().Items(g)->Vakken();
            for (int v = 0; v < vakken.Count(); ++v)
                if (vakken.Items(v)->Vak() == vak) return vakken.Items(v);
        }
        ADD_FAILURE() << "no row for " << vak->Code();
        return nullptr;
    }

    /// The columns of the group's subject with the code, in list order.
    std::vector<model::TIngaveToets*> Columns(const model::TGroep& owner, const model::TVak* vak,
                                              const std::string& code) {
        std::vector<model::TIngaveToets*> found;
        // Unlike the tree's check this compares codes exactly, so Columns(*groep, fr, "T2") finds
        // nothing although FR holds "t2".
        for (model::TBaseToets* toets : owner.Toetsen())
            if (toets->Vak() == vak && toets->Code() == code)
                found.push_back(static_cast<model::TIngaveToets*>(toets));
        return found;
    }

    model::TIngaveToets* t1 = nullptr;
    model::TIngaveToets* t2 = nullptr;
    model::TIngaveToets* frT2 = nullptr;
    gradesheet::ScriptedPrompts prompts;
};

TEST_F(CopyKolomTest, TreeHoldsGroupsWithSubjectsAndBarsSubjectsHoldingAnyCopiedCode) {
    CopyKolomPresenter presenter({t1, t2});
    presenter.BuildTree(Scorelon());
    // Three groups exist; only 3A and 4B have subjects.
    ASSERT_EQ(presenter.Tree().Count(), 2) << "a group without subjects is left out";
    EXPECT_EQ(presenter.Tree().Items(0)->Omschrijving(), "3A");
    EXPECT_EQ(presenter.Tree().Items(1)->Omschrijving(), "4B");
    EXPECT_FALSE(Row(presenter, wi)->IsSelectable());
    // FR holds only the second column's code (in other case): still barred.
    EXPECT_FALSE(Row(presenter, fr)->IsSelectable());
    EXPECT_TRUE(Row(presenter, ne)->IsSelectable());

    CopyKolomPresenter alleenT1({t1});
    alleenT1.BuildTree(Scorelon());
    // With only T1 copied, FR's "t2" is no conflict and FR can be chosen.
    EXPECT_TRUE(Row(alleenT1, fr)->IsSelectable());
}

TEST_F(CopyKolomTest, ListsThatAreNotCleanAreReadFirst) {
    CopyKolomPresenter presenter({t1});
    presenter.BuildTree(Scorelon());
    int reads = 0;
    // rfind at position 0 tests whether the call starts with the prefix.
    for (const std::string& call : RESTCalls())
        if (call.rfind("GET scorelonvak", 0) == 0 || call.rfind("GET scorelontoets", 0) == 0)
            ++reads;
    // Three groups times two lists (subjects and columns) gives 6 reads.
    EXPECT_EQ(reads, 6) << "subjects and columns of each of the three groups";
    site->ClearRequests();
    CopyKolomPresenter again({t1});
    again.BuildTree(Scorelon());
    // The second presenter finds every list already read and makes no call.
    EXPECT_TRUE(RESTCalls().empty()) << "read lists are clean";
}

// Every column goes into every chosen subject, saved at once and added to
// the target group; what the copy takes over and what it leaves.
TEST_F(CopyKolomTest, CopiesEveryColumnIntoEveryChosenSubject) {
    model::TVak* ge = AddVak(*groep2, "GE", "Geschiedenis");
    SaveAll();
    CopyKolomPresenter presenter({t1, t2});
    presenter.BuildTree(Scorelon());
    site->ClearRequests();
    Row(presenter, ne)->SetSelected(true);
    Row(presenter, ge)->SetSelected(true);

    // Two columns into two subjects: 4 copies and 4 POSTs; 77 shows up as the copy's creator.
    EXPECT_EQ(presenter.Copy(prompts, 77), 4);
    EXPECT_EQ(prompts.Messages(), (std::vector<std::string>{kAangemaakt}));
    EXPECT_EQ(WriteCalls(), std::vector<std::string>(4, "POST scorelontoets"));

    const std::vector<model::TIngaveToets*> copies = Columns(*groep2, ne, "T1");
    ASSERT_EQ(copies.size(), 1u);
    const model::TIngaveToets& copy = *copies[0];
    EXPECT_EQ(copy.ObjectState(), opf::posClean);
    EXPECT_EQ(copy.Groep(), groep2);
    EXPECT_EQ(copy.AangemaaktDoor(), 77);
    EXPECT_EQ(copy.Omschrijving(), t1->Omschrijving());
    EXPECT_EQ(copy.Datum(), t1->Datum());
    EXPECT_EQ(copy.Maximum(), opf::Fixed(20));
    EXPECT_EQ(copy.Gewenst(), opf::Fixed(12));
    EXPECT_EQ(copy.ValueType(), model::vtNumerical);
    EXPECT_EQ(copy.TypeBeoordeling(), type);
    EXPECT_EQ(copy.Competenties(), "Breuken");
    EXPECT_TRUE(copy.Genormeerd());
    EXPECT_EQ(copy.DoorgestuurdFlags(), 0b101u);
    EXPECT_TRUE(copy.PublicatieDatum().IsEmpty()) << "the publication date is not copied";
    EXPECT_EQ(Columns(*groep2, ge, "T2").size(), 1u);
    const auto stored = site->FindRecord("scorelontoets", copy.GetID());
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["Code"], "T1");
}

// A subject that slipped through the tree's check still never gets a second
// column with a code it holds: each column is checked by its own code.
TEST_F(CopyKolomTest, EachColumnIsCheckedAgainstTheTargetByItsOwnCode) {
    CopyKolomPresenter presenter({t1, t2});
    presenter.BuildTree(Scorelon());
    site->ClearRequests();
    TDisplaySelectVak* frRow = Row(presenter, fr);
    // Forces the barred FR row open so Copy's own check by code is reached.
    frRow->SetNotSelectable(false);
    frRow->SetSelected(true);

    // T1 is copied since FR lacks it; T2 is refused because FR holds "t2", and a second message
    // names it.
    EXPECT_EQ(presenter.Copy(prompts, 77), 1);
    EXPECT_EQ(Columns(*groep, fr, "T1").size(), 1u);
    EXPECT_EQ(Columns(*groep, fr, "T2").size(), 0u);
    EXPECT_EQ(WriteCalls(), (std::vector<std::string>{"POST scorelontoets"}));
    ASSERT_EQ(prompts.Messages().size(), 2u);
    EXPECT_EQ(prompts.Messages()[0], kAangemaakt);
    EXPECT_NE(prompts.Messages()[1].find("\"T2\" in 3A / Frans"), std::string::npos)
        << prompts.Messages()[1];
}

TEST_F(CopyKolomTest, NothingChosenCopiesNothingAndSaysSo) {
    CopyKolomPresenter presenter({t1});
    presenter.BuildTree(Scorelon());
    site->ClearRequests();
    Row(presenter, wi)->SetSelected(true);  // barred: holds T1 itself
    // The barred row counts as not chosen: nothing is copied and no call is made.
    EXPECT_EQ(presenter.Copy(prompts, 77), 0);
    EXPECT_TRUE(RESTCalls().empty());
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_NE(prompts.Messages()[0], kAangemaakt);
}

TEST_F(CopyKolomTest, ACopyThatFailsToSaveIsNotAddedAndEarlierCopiesStay) {
    model::TVak* ge = AddVak(*groep2, "GE", "Geschiedenis");
    SaveAll();
    CopyKolomPresenter presenter({t1});
    presenter.BuildTree(Scorelon());
    Row(presenter, ne)->SetSelected(true);
    Row(presenter, ge)->SetSelected(true);
    const int before = groep2->Toetsen().Count();
    site->ClearRequests();
    fakesite::Failure secondPost;
    secondPost.method = "POST";
    // The second POST fails: NE's copy is made first and stays, GE's is never added.
    site->FailNth(2, secondPost);
    EXPECT_ANY_THROW(presenter.Copy(prompts, 77));
    EXPECT_EQ(groep2->Toetsen().Count(), before + 1);
    EXPECT_EQ(Columns(*groep2, ne, "T1").size(), 1u);
    EXPECT_TRUE(Columns(*groep2, ge, "T1").empty());
}

}  // namespace
