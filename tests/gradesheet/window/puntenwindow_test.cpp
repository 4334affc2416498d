// The grade-sheet window shows what its rules hold: caption, groups, subject
// tabs, the grid's columns and the actions' states, and it asks before
// closing with unsent totals.

#include <QAction>
#include <QApplication>
#include <QTabBar>
#include <QTreeWidget>

#include "gradesheet/sheet/puntengridview.h"
#include "gradesheet/window/puntenwindow.h"
#include "puntenform_fixture.h"

namespace windowtest {
namespace {

class PuntenWindowTest : public PuntenFormTest {
protected:
    void SetUp() override {
        PuntenFormTest::SetUp();
        previous = model::ReplaceEnvironment(std::make_unique<model::TEnvironment>());
        model::GetEnvironment()->SetShowNotSentOnChange(true);
        wi->SetNaam("Wiskunde");
        fr->SetNaam("Frans");
    }

    void TearDown() override {
        form.reset();
        model::ReplaceEnvironment(std::move(previous));
        PuntenFormTest::TearDown();
    }

    std::unique_ptr<model::TEnvironment> previous;
};

TEST_F(PuntenWindowTest, ShowsTheGroupsSubjectsColumnsAndActionStates) {
    Dated("T1", 2024, 10, 4);
    Dated("T2", 2024, 10, 8);
    gradesheet::PuntenWindow window(prompts, dialogs);
    EXPECT_TRUE(window.Grid()->Mediator()->Active());
    window.show();
    QApplication::processEvents();

    EXPECT_TRUE(window.windowTitle().contains("Ingave beoordelingen en resultaten"));
    ASSERT_EQ(window.GroepList()->topLevelItemCount(), 1);
    EXPECT_EQ(window.GroepList()->topLevelItem(0)->text(0), "1A");
    ASSERT_EQ(window.VakTabs()->count(), 2);
    EXPECT_EQ(window.VakTabs()->tabText(0), "Wiskunde");
    const gradesheet::TPuntenGridMediator& grid = *window.Grid()->Mediator();
    EXPECT_TRUE(grid.Active());
    EXPECT_EQ(grid.ColCount(), gradesheet::TPuntenGridMediator::kFixedCols + 2);
    EXPECT_FALSE(window.Action(SheetAction::DeleteToets)->isEnabled());

    // A click on a column's header selects it for the actions.
    emit window.Grid()->headerClicked(gradesheet::TPuntenGridMediator::kFixedCols + 1);
    EXPECT_EQ(window.Form().SelectedToets()->Code(), "T2");
    EXPECT_TRUE(window.Action(SheetAction::DeleteToets)->isEnabled());

    // Another tab shows the other subject's sheet.
    window.VakTabs()->setCurrentIndex(1);
    EXPECT_EQ(window.Form().Vak(), fr);
    EXPECT_EQ(grid.ColCount(), gradesheet::TPuntenGridMediator::kFixedCols);
    EXPECT_FALSE(window.Action(SheetAction::DeleteToets)->isEnabled());
}

TEST_F(PuntenWindowTest, CloseIsRefusedWhileTheTeacherKeepsUnsentTotalsOpen) {
    Rapport("TOT", "T1");
    gradesheet::PuntenWindow window(prompts, dialogs);
    window.show();
    QApplication::processEvents();
    prompts.AnswerChoose(1);  // "Venster nog niet sluiten."
    EXPECT_FALSE(window.close());
    prompts.AnswerChoose(0);  // "Venster sluiten"
    EXPECT_TRUE(window.close());
}

}  // namespace
}  // namespace windowtest
