/*
 * Tests the selection tree. TDisplaySelectGroepen holds group rows, each with subject rows, and a
 * group's selected, partly selected and selectable states are worked out from its subject rows,
 * skipping those that cannot be chosen. Selecting a group sets its subjects, and SelectedVakken
 * collects the chosen subjects group by group. TSelectVakkenMediator shows the tree in a
 * QTreeWidget, toggles items, and stores each row's state as an image value under
 * kSelectImageRole.
 */
#include "gradesheet/sheet/displayselect.h"

#include <gtest/gtest.h>

#include <QTreeWidget>

#include "opf/exceptions.h"
#include "support/gradebook.h"
#include "support/notificationcounter.h"

namespace {

using gradesheet::TDisplaySelectGroep;
using gradesheet::TDisplaySelectGroepen;
using gradesheet::TDisplaySelectVak;

/// A tree of one group "3A" with the subjects WI, FR and NE.
class DisplaySelectTest : public testsupport::GradeBookTest {
protected:
    // The subjects are added to the tree in the order WI, FR, NE, so vakken[0], [1] and [2] are
    // those three, named "Vak WI" and so on.
    void SetUp() override {
        GradeBookTest::SetUp();
        groep = testsupport::AddGroep(*book, "3A");
        for (const char* code : {"WI", "FR", "NE"}) {
            model::TVak* vak = testsupport::AddVak(*groep, code);
            vak->SetNaam(std::string("Vak ") + code);
        }
        row = tree.AddGroep(groep);
        for (model::TVak* vak : groep->Vakken()) vakken.push_back(tree.AddVak(*row, vak));
    }

    model::TGroep* groep = nullptr;
    TDisplaySelectGroepen tree;
    TDisplaySelectGroep* row = nullptr;
    std::vector<TDisplaySelectVak*> vakken;
};

TEST_F(DisplaySelectTest, DescriptionsNameTheModelObjectOrSayThereIsNone) {
    EXPECT_EQ(row->Omschrijving(), "3A");
    EXPECT_EQ(vakken[1]->Omschrijving(), "Vak FR");
    // A row without a model object shows a placeholder text instead of failing.
    EXPECT_EQ(TDisplaySelectGroep(nullptr).Omschrijving(), "(geen groep)");
    EXPECT_EQ(TDisplaySelectVak(nullptr).Omschrijving(), "(geen vak)");
    EXPECT_EQ(row->GetPropValue("Omschrijving"), opf::Value(std::string("3A")));
}

// The group of a subject row comes from its subject alone. SetGroep throws with the quoted message
// and leaves the group as it was.
TEST_F(DisplaySelectTest, SubjectRowTakesItsGroupFromTheSubjectOnly) {
    EXPECT_EQ(vakken[0]->GetGroep(), groep);
    EXPECT_EQ(TDisplaySelectVak(nullptr).GetGroep(), nullptr);
    try {
        vakken[0]->SetGroep(nullptr);
        FAIL() << "setting the group of a subject row must be refused";
    } catch (const opf::Exception& e) {
        EXPECT_STREQ(e.what(), "Groep kan alleen gezet worden via toekenning vak");
    }
    EXPECT_EQ(vakken[0]->GetGroep(), groep);
}

// A group row with no subject rows counts as selected, yet it is neither selectable nor partly
// selected.
TEST_F(DisplaySelectTest, GroupWithoutSubjectRowsCountsAsSelected) {
    TDisplaySelectGroep empty(groep);
    EXPECT_TRUE(empty.GetSelected());
    EXPECT_FALSE(empty.IsSelectable());
    EXPECT_FALSE(empty.IsPartlySelected());
}

// The group's state follows its subject rows; a row that cannot be chosen
// neither keeps the group from being selected nor makes it partly selected.
TEST_F(DisplaySelectTest, GroupStateFollowsItsSelectableSubjects) {
    struct Case {
        const char* name;
        std::vector<bool> selected;
        std::vector<bool> notSelectable;
        bool groupSelected;
        bool partly;
        bool selectable;
        gradesheet::TSelectImage image;
    };
    // In "all that may", the one subject that cannot be chosen stays unselected and still lets the
    // group be selected. In "open one not choosable", one selectable subject is chosen and another
    // is not, so the group is only partly selected. When no subject can be chosen, the group
    // counts as selected but its image is siNotSelectable.
    const Case cases[] = {
        {"none",
         {false, false, false},
         {false, false, false},
         false,
         false,
         true,
         gradesheet::siNotSelected},
        {"one of three",
         {true, false, false},
         {false, false, false},
         false,
         true,
         true,
         gradesheet::siPartly},
        {"all",
         {true, true, true},
         {false, false, false},
         true,
         false,
         true,
         gradesheet::siSelected},
        {"all that may",
         {true, true, false},
         {false, false, true},
         true,
         false,
         true,
         gradesheet::siSelected},
        {"open one not choosable",
         {false, true, false},
         {false, false, true},
         false,
         true,
         true,
         gradesheet::siPartly},
        // Counts as selected, but the tree shows that nothing can go there.
        {"none choosable",
         {false, false, false},
         {true, true, true},
         true,
         false,
         false,
         gradesheet::siNotSelectable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t i = 0; i < vakken.size(); ++i) {
            // Both flags of every subject are set again in each case, so no state carries over
            // from the previous case.
            vakken[i]->SetNotSelectable(c.notSelectable[i]);
            vakken[i]->SetSelected(c.selected[i]);
        }
        EXPECT_EQ(row->GetSelected(), c.groupSelected);
        EXPECT_EQ(row->IsPartlySelected(), c.partly);
        EXPECT_EQ(row->IsSelectable(), c.selectable);
        EXPECT_EQ(gradesheet::SelectImageOf(*row), c.image);
    }
}

// Selecting the group notifies it once and notifies only the subjects that actually change, here
// two. Selecting again changes nothing, and deselecting clears every subject.
TEST_F(DisplaySelectTest, SelectingTheGroupSetsEverySubjectAndNotifiesOnce) {
    vakken[1]->SetSelected(true);
    testsupport::NotificationCounter groupChanges;
    testsupport::NotificationCounter subjectChanges;
    row->AttachObserver(groupChanges);
    for (TDisplaySelectVak* vak : vakken) vak->AttachObserver(subjectChanges);

    row->SetSelected(true);
    EXPECT_EQ(groupChanges.count, 1);
    EXPECT_EQ(subjectChanges.count, 2);  // the one already selected is left alone
    for (TDisplaySelectVak* vak : vakken) EXPECT_TRUE(vak->GetSelected());

    row->SetSelected(true);
    EXPECT_EQ(groupChanges.count, 1);

    row->SetSelected(false);
    EXPECT_EQ(groupChanges.count, 2);
    EXPECT_TRUE(tree.SelectedVakken().empty());
}

// The order follows the tree, not the order of selection: WI and NE of 3A come before BIO of 4B,
// even though BIO was selected first.
TEST_F(DisplaySelectTest, SelectedSubjectsComeGroupByGroupInTreeOrder) {
    model::TGroep* tweede = testsupport::AddGroep(*book, "4B");
    TDisplaySelectGroep* row2 = tree.AddGroep(tweede);
    TDisplaySelectVak* bio = tree.AddVak(*row2, testsupport::AddVak(*tweede, "BIO"));
    bio->SetSelected(true);
    vakken[2]->SetSelected(true);
    vakken[0]->SetSelected(true);
    EXPECT_EQ(tree.SelectedVakken(), (std::vector<TDisplaySelectVak*>{vakken[0], vakken[2], bio}));
}

// The tree view shows and toggles the rows; a subject that cannot be chosen
// stays unchosen, and the group's mark follows its subjects.
TEST_F(DisplaySelectTest, TreeViewTogglesRowsThatMayBeChosen) {
    vakken[2]->SetNotSelectable(true);
    QTreeWidget view;
    // Activating the mediator fills the view with one top-level item per group and one child per
    // subject.
    auto mediator = gradesheet::TSelectVakkenMediator::CreateCustom(&tree, &view);
    mediator->SetActive(true);
    ASSERT_EQ(view.topLevelItemCount(), 1);
    QTreeWidgetItem* groupItem = view.topLevelItem(0);
    ASSERT_EQ(groupItem->childCount(), 3);
    EXPECT_EQ(groupItem->child(2)->data(0, gradesheet::kSelectImageRole).toInt(),
              gradesheet::siNotSelectable);

    // Toggling the subject that cannot be chosen leaves it unselected. The group's image is
    // siPartly after one of the two selectable subjects is chosen and siSelected after both,
    // because the third does not count.
    mediator->ToggleItem(groupItem->child(2));
    EXPECT_FALSE(vakken[2]->GetSelected());
    mediator->ToggleItem(groupItem->child(0));
    EXPECT_TRUE(vakken[0]->GetSelected());
    EXPECT_EQ(groupItem->data(0, gradesheet::kSelectImageRole).toInt(), gradesheet::siPartly);
    mediator->ToggleItem(groupItem->child(1));
    EXPECT_EQ(groupItem->data(0, gradesheet::kSelectImageRole).toInt(), gradesheet::siSelected);
}

}  // namespace
