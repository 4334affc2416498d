// The calculated-column dialog bound to a column: terms added through the
// picker hook and weighted in the grid reach the column and its maximum,
// OK saves, Esc and Cancel put the column back, a kept formula is shown.

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <optional>
#include <vector>

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/columns/berekendetoetsform.h"
#include "gradesheet/columns/selectbeoordelingenform.h"
#include "model/toetsformule.h"
#include "support/grouprecorder.h"
#include "support/sheet_fixture.h"

namespace {

using Toetsen = std::vector<model::TBaseToets*>;

class CalcDialogTest : public testsupport::SheetFixture {
protected:
    void SetUp() override {
        SheetFixture::SetUp();
        model::SetFormuleEngine(nullptr);
        model::InstallFormuleEngine();
        model::SetRemoteMode(true);
        t1 = AddIngave("T1", 20);
        t2 = AddIngave("T2", 10);
        edited = AddBereken("TOT", "");
        edited->SetObjectState(opf::posCreate);
    }

    void Open(gradesheet::TBerekendeToetsForm& dialog) {
        dialog.SetPicker([this](const Toetsen&) {
            return std::optional<Toetsen>(Toetsen{t1, t2});
        });
        dialog.SetToets(edited, &groep->Toetsen());
    }

    model::TIngaveToets* t1 = nullptr;
    model::TIngaveToets* t2 = nullptr;
    model::TBerekenToets* edited = nullptr;
    gradesheet::ScriptedPrompts prompts;
};

TEST_F(CalcDialogTest, TermsAddedAndWeightedInTheGridReachTheColumn) {
    gradesheet::TBerekendeToetsForm dialog(prompts);
    Open(dialog);
    EXPECT_EQ(dialog.windowTitle(), "Nieuw berekend totaal");
    dialog.findChild<QToolButton*>("SBAddColumn")->click();
    QAbstractItemModel* grid = dialog.FormuleGrid()->model();
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->data(grid->index(1, 1)).toString(), "T2");
    EXPECT_EQ(grid->data(grid->index(0, 0), Qt::EditRole).toString(), "1");
    EXPECT_TRUE(grid->setData(grid->index(0, 0), "2", Qt::EditRole));
    EXPECT_EQ(edited->Formule(), "(2*'T1')+(1*'T2')");
    EXPECT_EQ(dialog.findChild<QDoubleSpinBox*>("SEMaximum")->value(), 50.0);

    dialog.FormuleGrid()->setCurrentIndex(grid->index(1, 0));
    dialog.findChild<QToolButton*>("SBDeleteColumn")->click();
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(edited->Formule(), "(2*'T1')");

    edited->SetCode("TOT");
    testsupport::GroupRecorder recorder;
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(recorder.runs, std::vector<std::string>{"SaveToets"});
}

TEST_F(CalcDialogTest, EscapePutsTheColumnBack) {
    edited->SetFormule("(1*'T1')");
    edited->SetObjectState(opf::posClean);
    gradesheet::TBerekendeToetsForm dialog(prompts);
    Open(dialog);
    EXPECT_EQ(dialog.windowTitle(), "Berekend totaal \"TOT\" bewerken");
    dialog.findChild<QToolButton*>("SBAddColumn")->click();
    EXPECT_EQ(edited->Formule(), "(1*'T1')+(1*'T2')");
    testsupport::GroupRecorder recorder;
    dialog.reject();
    EXPECT_EQ(edited->Formule(), "(1*'T1')");
    EXPECT_EQ(recorder.runs, std::vector<std::string>{});
}

TEST_F(CalcDialogTest, AMaximumAboveTheFieldsRangeIsShownAndRefusedNeverCut) {
    gradesheet::TBerekendeToetsForm dialog(prompts);
    Open(dialog);
    dialog.findChild<QToolButton*>("SBAddColumn")->click();
    QAbstractItemModel* grid = dialog.FormuleGrid()->model();
    ASSERT_TRUE(grid->setData(grid->index(0, 0), "50", Qt::EditRole));
    EXPECT_EQ(edited->Maximum(), opf::Fixed(1010));
    EXPECT_EQ(dialog.findChild<QDoubleSpinBox*>("SEMaximum")->value(), 1010.0);

    edited->SetCode("TOT");
    testsupport::GroupRecorder recorder;
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(edited->Maximum(), opf::Fixed(1010));
    EXPECT_EQ(recorder.runs, std::vector<std::string>{});
    ASSERT_FALSE(prompts.History().empty());
    EXPECT_NE(prompts.History().back().text.find("Het maximum kan niet groter zijn dan 900"),
              std::string::npos);
}

TEST_F(CalcDialogTest, AKeptFormulaIsShownAboveTheTerms) {
    edited->SetFormule("('T1' + 'T2') / 2");
    gradesheet::TBerekendeToetsForm dialog(prompts);
    Open(dialog);
    bool shown = false;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        shown = shown || (!label->isHidden() && label->text().contains("('T1' + 'T2') / 2"));
    }
    EXPECT_TRUE(shown);
}

TEST(FormulaPickerTest, SortsByDateOrTextAndTurnsRoundOnASecondClick) {
    using gradesheet::ComparePickerTexts;
    EXPECT_LT(ComparePickerTexts(0, "02/09/2024", "01/10/2024", false), 0);
    EXPECT_GT(ComparePickerTexts(0, "02/09/2024", "01/10/2024", true), 0);
    EXPECT_LT(ComparePickerTexts(0, "", "01/10/2024", false), 0);
    EXPECT_EQ(ComparePickerTexts(1, "toets", "TOETS", false), 0);
    EXPECT_LT(ComparePickerTexts(2, "appel", "Banaan", false), 0);

    gradesheet::TSelectBeoordelingenform picker;
    EXPECT_EQ(picker.SortColumn(), 0);
    picker.SortBy(0);
    EXPECT_TRUE(picker.Descending());
    picker.SortBy(2);
    EXPECT_EQ(picker.SortColumn(), 2);
    EXPECT_FALSE(picker.Descending());
}

}  // namespace
