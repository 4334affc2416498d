// The plan tree: node texts and images, child order, and that a change of
// one step redraws only that step's node.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "gradesheet/synchro/updateactionmediator.h"
#include "server/synchro/synchrogroepen.h"
#include "server/synchro/synchroleerlingacties.h"

namespace {

using gradesheet::TSyncImage;
using gradesheet::TUpdateActionMediator;

// Reads an image role as the int the model returns, so each test can compare it with a TSyncImage
// cast to int.
int Image(const TUpdateActionMediator& model, const QModelIndex& index, int role) {
    return model.data(index, role).toInt();
}

/// A step of a fixed description.
class NamedStep : public server::TSynchronizeAction {
public:
    // A fixed description makes the expected text depend only on the error: with "Geen groep" the
    // node reads "Stap Fout : Geen groep", and with an empty error it reads just "Stap".
    std::string GetDescription() const override { return "Stap"; }
};

// Each case builds a one-step list, sets the switch, the executed mark and the error, then checks
// the text, the node image and the state image twice: first with result images off, then on.
TEST(UpdateActionMediator, ImagesAndTextFollowSwitchAndResult) {
    const struct {
        bool selected;
        bool executed;
        const char* error;
        TSyncImage node;
        TSyncImage state;
        const char* text;
    } cases[] = {
        {true, false, "", TSyncImage::StepOn, TSyncImage::None, "Stap"},
        {true, true, "", TSyncImage::StepOn, TSyncImage::RunOk, "Stap"},
        {true, true, "Geen groep", TSyncImage::StepOn, TSyncImage::RunFailed,
         "Stap Fout : Geen groep"},
        {false, false, "", TSyncImage::StepOff, TSyncImage::None, "Stap"},
        // Switched off: never a result, also when a run left its marks.
        {false, true, "Geen groep", TSyncImage::StepOff, TSyncImage::None, "Stap"},
    };
    // A fresh list and model per case, so no step, switch or mark carries over into the next case.
    for (const auto& c : cases) {
        server::TSynchronizeActionList list;
        // Handed to the list with Add; the test never deletes it.
        auto* step = new NamedStep();
        list.Add(step);
        step->SetSelected(c.selected);
        if (c.executed) step->MarkExecuted();
        // The empty error is set too: with executed true it gives RunOk, and with executed false
        // it gives None.
        step->SetExecuteError(c.error);
        TUpdateActionMediator model(&list);
        const QModelIndex index = model.index(0, 0);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(model.data(index, Qt::DisplayRole).toString().toStdString(), c.text);
        EXPECT_EQ(Image(model, index, gradesheet::NodeImageRole), static_cast<int>(c.node));
        EXPECT_EQ(Image(model, index, gradesheet::StateImageRole),
                  static_cast<int>(TSyncImage::None))
            << "no result images before the run starts";
        // Only after this switch does the state role show results; before it, every case reads
        // None.
        model.SetShowStateImages(true);
        EXPECT_EQ(Image(model, index, gradesheet::StateImageRole), static_cast<int>(c.state));
    }
}

TEST(UpdateActionMediator, ChildStepsUnderTheirCompositeStepInOrder) {
    server::TSynchronizeActionList list;
    auto* add = new server::TAddGroepAction();
    add->SetGroepNaam("5A");
    auto* bron = new server::TAddBronAction();
    add->Bronnen().Add(bron);
    auto* update = new server::TUpdateGroepAction();
    auto* toets = new server::TToetsAction();
    auto* pupil = new server::TLeerlingInGroepAction();
    auto* removal = new server::TDeleteBronAction();
    // Added out of order: the tree shows sources, pupils, report columns.
    update->ToetsActies().Add(toets);
    update->LeerlingActies().Add(pupil);
    update->BronActies().Add(removal);
    list.Add(add);
    list.Add(update);

    TUpdateActionMediator model(&list);
    ASSERT_EQ(model.rowCount(), 2);
    const QModelIndex addIndex = model.index(0, 0);
    const QModelIndex updateIndex = model.index(1, 0);
    EXPECT_EQ(model.ActionFromIndex(addIndex), add);
    EXPECT_EQ(model.data(addIndex, Qt::DisplayRole).toString(), "Groep toevoegen: 5A");
    ASSERT_EQ(model.rowCount(addIndex), 1);
    EXPECT_EQ(model.ActionFromIndex(model.index(0, 0, addIndex)), bron);
    EXPECT_EQ(model.parent(model.index(0, 0, addIndex)), addIndex);
    // The update step's three children come out as the removal (a source step), the pupil step,
    // then the test step, though they were added in the reverse order.
    ASSERT_EQ(model.rowCount(updateIndex), 3);
    EXPECT_EQ(model.ActionFromIndex(model.index(0, 0, updateIndex)), removal);
    EXPECT_EQ(model.ActionFromIndex(model.index(1, 0, updateIndex)), pupil);
    EXPECT_EQ(model.ActionFromIndex(model.index(2, 0, updateIndex)), toets);
    // IndexOf is the inverse of ActionFromIndex, also for a nested step.
    EXPECT_EQ(model.IndexOf(toets), model.index(2, 0, updateIndex));
    // The invalid root index maps to no action.
    EXPECT_EQ(model.ActionFromIndex(QModelIndex()), nullptr);
}

TEST(UpdateActionMediator, AChangeOfOneStepRedrawsOnlyItsNode) {
    server::TSynchronizeActionList list;
    auto* first = new server::TAddGroepAction();
    first->SetGroepNaam("5A");
    first->Bronnen().Add(new server::TAddBronAction());
    auto* second = new server::TAddGroepAction();
    second->SetGroepNaam("5B");
    auto* bron = new server::TAddBronAction();
    second->Bronnen().Add(bron);
    list.Add(first);
    list.Add(second);
    TUpdateActionMediator model(&list);
    // Each dataChanged entry holds its arguments in order: [0] is the top-left index and [1] is
    // the bottom-right one.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    // Switching one child step off gives one dataChanged whose two corners are that child's index,
    // not its group's or the other group's.
    bron->SetSelected(false);
    ASSERT_EQ(changed.count(), 1);
    const QModelIndex bronIndex = model.IndexOf(bron);
    EXPECT_EQ(changed[0][0].value<QModelIndex>(), bronIndex);
    EXPECT_EQ(changed[0][1].value<QModelIndex>(), bronIndex);
    EXPECT_EQ(Image(model, bronIndex, gradesheet::NodeImageRole),
              static_cast<int>(TSyncImage::StepOff));

    changed.clear();
    // A rename changes the group's own text and reports only the group's node.
    first->SetGroepNaam("5A wiskunde");
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>(), model.IndexOf(first));
    EXPECT_EQ(model.data(model.IndexOf(first), Qt::DisplayRole).toString(),
              "Groep toevoegen: 5A wiskunde");

    changed.clear();
    // A new execute error is also reported as a change of that one node.
    bron->SetExecuteError("Geen bron");
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>(), bronIndex);
    EXPECT_EQ(reset.count(), 0) << "a step's change never rebuilds the tree";
}

TEST(UpdateActionMediator, AFreedStepLeavesAnEmptyNodeAndNoDanglingObserver) {
    server::TSynchronizeActionList list;
    auto* groep = new server::TAddGroepAction();
    auto* bron = new server::TAddBronAction();
    groep->Bronnen().Add(bron);
    list.Add(groep);
    TUpdateActionMediator model(&list);
    // The index is taken while the step exists. After Delete(0) the same index still answers, but
    // with no action and no display data.
    const QModelIndex bronIndex = model.IndexOf(bron);
    groep->Bronnen().Delete(0);
    EXPECT_EQ(model.ActionFromIndex(bronIndex), nullptr);
    EXPECT_FALSE(model.data(bronIndex, Qt::DisplayRole).isValid());
    // Rebuild reads the list again, after which the group has no child rows.
    model.Rebuild();
    EXPECT_EQ(model.rowCount(model.IndexOf(groep)), 0);
}

}  // namespace
