// The calculated-column dialog bound to a column: terms added through the
// picker hook and weighted in the grid reach the column and its maximum,
// OK saves, Esc and Cancel put the column back, a kept formula is shown.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/columns/berekendetoetsform.h"
#include "gradesheet/columns/selectbeoordelingenform.h"
#include "model/toetsformule.h"
#include "support/grouprecorder.h"
#include "support/sheet_fixture.h"

namespace {

using Toetsen = std::vector<model::TBaseToets*>;

// The fixture sets up two input columns, T1 with maximum 20 and T2 with maximum 10, and a
// calculated column TOT with an empty formula, marked posCreate. The formula engine is reset to
// nullptr before it is installed again.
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
        // The picker hook stands in for the selection dialog: whatever is already chosen, it
        // returns T1 and T2, so SBAddColumn adds both terms.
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
    // One row per term: column 0 holds the weight, which starts at 1, and column 1 holds the
    // term's code.
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->data(grid->index(1, 1)).toString(), "T2");
    EXPECT_EQ(grid->data(grid->index(0, 0), Qt::EditRole).toString(), "1");
    EXPECT_TRUE(grid->setData(grid->index(0, 0), "2", Qt::EditRole));
    // The weight reaches the formula and the maximum: 2*20 + 1*10 = 50.
    EXPECT_EQ(edited->Formule(), "(2*'T1')+(1*'T2')");
    EXPECT_EQ(dialog.findChild<QDoubleSpinBox*>("SEMaximum")->value(), 50.0);

    dialog.FormuleGrid()->setCurrentIndex(grid->index(1, 0));
    dialog.findChild<QToolButton*>("SBDeleteColumn")->click();
    EXPECT_EQ(grid->rowCount(), 1);
    // Deleting the current row, T2, leaves only T1's term.
    EXPECT_EQ(edited->Formule(), "(2*'T1')");

    edited->SetCode("TOT");
    testsupport::GroupRecorder recorder;
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Accepting saves the column once through SaveToets, which GroupRecorder records.
    EXPECT_EQ(recorder.runs, std::vector<std::string>{"SaveToets"});
}

// A weight is typed into the grid as it stands: a decimal reaches the
// weight's rule and is refused in words, the weight staying, never taken as
// another number (1,5 as 15).
TEST_F(CalcDialogTest, AWeightTypedWithADecimalIsRefusedNeverReadAsAnotherNumber) {
    gradesheet::TBerekendeToetsForm dialog(prompts);
    Open(dialog);
    dialog.findChild<QToolButton*>("SBAddColumn")->click();
    dialog.show();
    QTableView* grid = dialog.FormuleGrid();
    struct Case {
        const char* typed;
        const char* formule;
        double maximum;
        bool refused;
    };
    // The weight "2" is accepted first; the comma and point decimals that follow are refused,
    // leaving formula and maximum unchanged. " 3 " is accepted with its blanks, giving 3*20 + 10 =
    // 70.
    for (const Case& c :
         {Case{"2", "(2*'T1')+(1*'T2')", 50, false}, Case{"1,5", "(2*'T1')+(1*'T2')", 50, true},
          Case{"1.5", "(2*'T1')+(1*'T2')", 50, true},
          Case{" 3 ", "(3*'T1')+(1*'T2')", 70, false}}) {
        SCOPED_TRACE(c.typed);
        const std::size_t told = prompts.History().size();
        const QModelIndex weight = grid->model()->index(0, 0);
        const auto openEditor = [grid] {
            QLineEdit* editor = nullptr;
            for (QLineEdit* open : grid->viewport()->findChildren<QLineEdit*>())
                if (open->isVisible()) editor = open;
            return editor;
        };
        grid->setCurrentIndex(weight);  // opens the cell's editor when it moves there
        // If moving to the cell did not open an editor, edit opens one directly.
        if (!openEditor()) grid->edit(weight);
        QLineEdit* editor = openEditor();
        ASSERT_NE(editor, nullptr) << "no editor opened on the weight";
        editor->selectAll();
        QTest::keyClicks(editor, c.typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();  // the grid commits the typed text
        EXPECT_EQ(edited->Formule(), c.formule);
        EXPECT_EQ(dialog.findChild<QDoubleSpinBox*>("SEMaximum")->value(), c.maximum);
        // The cell shows the one-digit weight at position 1 of the expected formula, for example
        // "2" from "(2*'T1')...".
        EXPECT_EQ(grid->model()->data(weight).toString(), QString(c.formule).mid(1, 1));
        // Each refusal adds exactly one prompt; an accepted weight adds none.
        ASSERT_EQ(prompts.History().size(), told + (c.refused ? 1 : 0));
        if (c.refused) {
            EXPECT_EQ(prompts.History().back().kind, gradesheet::MessageKind::Warning);
            EXPECT_EQ(prompts.History().back().text,
                      "De weging \"" + std::string(c.typed) +
                          "\" werd niet overgenomen: een weging is een geheel getal (zonder "
                          "komma) van 0 tot 999. De weging blijft 2.");
        }
    }
    // Set without the editor, the refusal is told at once.
    EXPECT_FALSE(grid->model()->setData(grid->model()->index(0, 0), "2,5", Qt::EditRole));
    EXPECT_EQ(edited->Formule(), "(3*'T1')+(1*'T2')");
    ASSERT_FALSE(prompts.History().empty());
    EXPECT_NE(prompts.History().back().text.find("\"2,5\" werd niet overgenomen"),
              std::string::npos);
}

// While a term is selected the grid's headers are bold: each caption fits
// its column whole ("Maximum", never cut to "Maximun").
TEST_F(CalcDialogTest, EveryHeaderFitsItsColumnAlsoInBold) {
    gradesheet::TBerekendeToetsForm dialog(prompts);
    Open(dialog);
    dialog.findChild<QToolButton*>("SBAddColumn")->click();
    dialog.show();
    QTableView* grid = dialog.FormuleGrid();
    grid->selectRow(1);
    QHeaderView* header = grid->horizontalHeader();
    QFont bold = header->font();
    bold.setBold(true);
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int column = 0; column < header->count(); ++column) {
        const QString caption = grid->model()->headerData(column, Qt::Horizontal).toString();
        // The section must fit the caption in bold plus a header margin on each side.
        EXPECT_GE(header->sectionSize(column),
                  QFontMetrics(bold).horizontalAdvance(caption) + margins)
            << caption.toStdString();
    }
}

// A clean, saved column opened for editing: rejecting the dialog restores its formula and saves
// nothing.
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
    // A weight of 50 gives 50*20 + 1*10 = 1010, which the spin box shows as is.
    EXPECT_EQ(edited->Maximum(), opf::Fixed(1010));
    EXPECT_EQ(dialog.findChild<QDoubleSpinBox*>("SEMaximum")->value(), 1010.0);

    edited->SetCode("TOT");
    testsupport::GroupRecorder recorder;
    dialog.accept();
    // Accepting with this maximum is refused with a warning about 900: the dialog stays
    // unaccepted, the maximum stays 1010 and nothing is saved.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(edited->Maximum(), opf::Fixed(1010));
    EXPECT_EQ(recorder.runs, std::vector<std::string>{});
    ASSERT_FALSE(prompts.History().empty());
    EXPECT_NE(prompts.History().back().text.find("Het maximum kan niet groter zijn dan 900"),
              std::string::npos);
}

TEST_F(CalcDialogTest, AKeptFormulaIsShownAboveTheTerms) {
    // A formula that is not a list of weighted terms is shown whole in a visible label.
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
    // Column 0 compares day/month/year dates: 2 September comes before 1 October, although "02"
    // sorts after "01" as plain text. The last argument reverses the order, and an empty date
    // sorts first.
    EXPECT_LT(ComparePickerTexts(0, "02/09/2024", "01/10/2024", false), 0);
    EXPECT_GT(ComparePickerTexts(0, "02/09/2024", "01/10/2024", true), 0);
    EXPECT_LT(ComparePickerTexts(0, "", "01/10/2024", false), 0);
    EXPECT_EQ(ComparePickerTexts(1, "toets", "TOETS", false), 0);
    // Columns 1 and 2 compare text without case, so "appel" sorts before "Banaan".
    EXPECT_LT(ComparePickerTexts(2, "appel", "Banaan", false), 0);

    gradesheet::TSelectBeoordelingenform picker;
    EXPECT_EQ(picker.SortColumn(), 0);
    // Sorting again on the current column turns it to descending; switching to another column
    // starts ascending.
    picker.SortBy(0);
    EXPECT_TRUE(picker.Descending());
    picker.SortBy(2);
    EXPECT_EQ(picker.SortColumn(), 2);
    EXPECT_FALSE(picker.Descending());
}

}  // namespace
