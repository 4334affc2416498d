// The bindings of lists to page tabs, selection trees and check lists.

#include <gtest/gtest.h>
#include <QListWidget>
#include <QSignalSpy>
#include <QTabBar>
#include <QTreeWidget>

#include "gradesheet/views/checklistboxmediator.h"
#include "gradesheet/views/selectvakkenmediator.h"
#include "gradesheet/views/tabcontrolmediator.h"
#include "model/vak.h"
#include "support/stateguard.h"

namespace gradesheet {
namespace {

class ListBindingsTest : public testsupport::IsolatedTest {
protected:
    model::TVak* AddVak(opf::ObjectList& list, const std::string& naam) {
        auto* vak = new model::TVak();
        vak->SetNaam(naam);
        list.Add(vak);
        return vak;
    }
    // Collects the tab texts in order, for comparing against the expected names.
    static QStringList Tabs(const QTabBar& bar) {
        QStringList texts;
        for (int i = 0; i < bar.count(); ++i) texts << bar.tabText(i);
        return texts;
    }
};

TEST_F(ListBindingsTest, TabsFollowTheListAndTellTheSelectedObject) {
    opf::ObjectList vakken;
    AddVak(vakken, "Wiskunde");
    model::TVak* frans = AddVak(vakken, "Frans");
    QTabBar bar;
    TTabControlMediator tabs;
    // The tab text is read from the Naam property, so renaming a subject later (Frans to Frans B)
    // renames its tab.
    tabs.SetFieldName("Naam");
    tabs.SetView(&bar);
    tabs.SetSubject(&vakken);
    EXPECT_EQ(bar.count(), 0);  // nothing until switched on
    tabs.SetActive(true);
    EXPECT_EQ(Tabs(bar), (QStringList{"Wiskunde", "Frans"}));

    // The spy counts the SelectionChanged signals; setting the selected object emits exactly one.
    QSignalSpy selection(&tabs, &TTabControlMediator::SelectionChanged);
    tabs.SetSelectedObject(frans);
    EXPECT_EQ(bar.currentIndex(), 1);
    EXPECT_EQ(tabs.SelectedObject(), frans);
    EXPECT_EQ(selection.count(), 1);

    frans->SetNaam("Frans B");
    AddVak(vakken, "Engels");
    EXPECT_EQ(Tabs(bar), (QStringList{"Wiskunde", "Frans B", "Engels"}));
    vakken.Delete(0);
    EXPECT_EQ(Tabs(bar), (QStringList{"Frans B", "Engels"}));
    EXPECT_EQ(tabs.SelectedObject(), frans);  // the indices moved down with the tabs
    // Clearing the list removes every tab, and the selection falls back to null.
    vakken.Clear();
    EXPECT_EQ(tabs.ItemCount(), 0);
    EXPECT_EQ(tabs.SelectedObject(), nullptr);
}

/// A row of the selection tree, as the display rows of groups and subjects are.
class Row : public opf::Object, public TSelectRow {
public:
    Row(std::string d, bool selectable) : description_(std::move(d)), selectable_(selectable) {}
    std::string Description() const override { return description_; }
    // A row with children counts as selected only when each child is, and its own flag is then
    // ignored; with Wiskunde selected and Frans and LO not, the group reads false.
    bool Selected() const override {
        if (children_.empty()) return selected_;
        for (Row* c : children_) {
            if (!c->Selected()) return false;
        }
        return true;
    }
    // Observers of the row are notified after the flag changes, so the tree can refresh its
    // images.
    void SetSelected(bool s) override {
        selected_ = s;
        NotifyChanged();
    }
    bool Selectable() const override { return selectable_; }
    // Counts the selected children and is true for some but not all: 1 of 3 is partly selected, 0
    // or 3 is not, and a leaf with no children always gives false.
    bool PartlySelected() const override {
        int n = 0;
        for (Row* c : children_) n += c->Selected();
        return n > 0 && n < static_cast<int>(children_.size());
    }
    std::vector<TSelectRow*> ChildRows() const override {
        return {children_.begin(), children_.end()};
    }
    // The tree binds to the row itself as its object.
    opf::Object& RowObject() override { return *this; }
    std::vector<Row*> children_;

private:
    std::string description_;
    bool selectable_;
    bool selected_ = false;
};

TEST_F(ListBindingsTest, DoubleClicksSelectOnlySelectableRowsAndTheGroupFollows) {
    // The children live on the stack; only the group row is added to the list.
    Row wis("Wiskunde", true), fr("Frans", true), lo("LO", false);
    auto* group = new Row("1A", true);
    group->children_ = {&wis, &fr, &lo};
    opf::ObjectList owned;
    owned.Add(group);

    QTreeWidget tree;
    // The custom mediator shows nothing until it is switched on.
    auto m = TSelectVakkenMediator::CreateCustom(&owned, &tree);
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    m->SetActive(true);
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* top = tree.topLevelItem(0);
    ASSERT_EQ(top->childCount(), 3);
    EXPECT_TRUE(top->isExpanded());
    const auto image = [](QTreeWidgetItem* i) { return i->data(0, kSelectImageRole).toInt(); };
    EXPECT_EQ(image(top->child(2)), siNotSelectable);

    // A double-click toggles a selectable row, so the group becomes partly selected (1 of 3),
    // shown both by its image and by a partial check state.
    emit tree.itemDoubleClicked(top->child(0), 0);
    EXPECT_TRUE(wis.Selected());
    EXPECT_EQ(image(top->child(0)), siSelected);
    EXPECT_EQ(image(top), siPartly);
    EXPECT_EQ(top->checkState(0), Qt::PartiallyChecked);

    emit tree.itemDoubleClicked(top->child(2), 0);  // not selectable: nothing
    EXPECT_FALSE(lo.Selected());
    EXPECT_EQ(image(top->child(2)), siNotSelectable);

    // A second double-click turns Wiskunde off again, and with 0 of 3 selected the group shows as
    // not selected.
    emit tree.itemDoubleClicked(top->child(0), 0);
    EXPECT_FALSE(wis.Selected());
    EXPECT_EQ(image(top), siNotSelected);
}

TEST_F(ListBindingsTest, CheckListKeepsTheChosenObjects) {
    opf::ObjectList offered;
    model::TVak* wis = AddVak(offered, "Wiskunde");
    model::TVak* fr = AddVak(offered, "Frans");
    // The chosen list starts with Frans, the second offered subject, so only item 1 is checked.
    opf::ObjectList chosen(false);
    chosen.Add(fr);

    QListWidget list;
    TCheckListBoxMediator m("Naam");
    m.SetSourceList(&offered);
    m.SetSubject(&chosen);
    // Fills the list from the offered subjects in order, checking those found in the chosen list.
    m.SetView(&list);
    m.ObjectToGui();
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(0)->text(), "Wiskunde");
    EXPECT_EQ(list.item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list.item(1)->checkState(), Qt::Checked);

    // Checking an item adds its object to the chosen list and unchecking removes it, with no
    // GuiToObject call.
    list.item(0)->setCheckState(Qt::Checked);  // the user checks Wiskunde
    list.item(1)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(chosen.Contains(wis));
    EXPECT_FALSE(chosen.Contains(fr));
    EXPECT_EQ(offered.Count(), 2);  // the offered objects stay where they are

    // CheckAll(true) puts both offered subjects in the chosen list; CheckAll(false) empties it.
    m.CheckAll(true);
    EXPECT_EQ(chosen.Count(), 2);
    m.CheckAll(false);
    EXPECT_EQ(chosen.Count(), 0);
}

}  // namespace
}  // namespace gradesheet
