// The column and subject dialogs as windows: what they show, and that their
// buttons, Enter, Esc and the close box take the presenters' roads.

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "columnsite_fixture.h"
#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/columns/copykolomdialog.h"
#include "gradesheet/columns/filtertypebeoordelingform.h"
#include "gradesheet/columns/ingavetoetsform.h"
#include "gradesheet/columns/selecttestsform.h"
#include "gradesheet/columns/vakform.h"

namespace {

using gradesheet::TPuntenTeDoen;

// Each test has T1 in WI with maximum 20 and the first pupil's mark 15. Everything is saved, so
// the request log starts empty.
class ColumnDialogTest : public columnstest::ColumnSiteTest {
protected:
    void SetUp() override {
        ColumnSiteTest::SetUp();
        toets = AddIngave(*groep, wi, "T1", 20);
        punt = AddPunt(toets, leerlingen[0], "15");
        SaveAll();
    }

    model::TIngaveToets* toets = nullptr;
    model::TBasePunt* punt = nullptr;
    gradesheet::ScriptedPrompts prompts;
};

TEST_F(ColumnDialogTest, ColumnDialogShowsTheColumnAndKeepsTheMaximumForTheChangeButton) {
    gradesheet::TIngaveToetsForm dialog(prompts);
    dialog.SetToets(toets);
    EXPECT_EQ(dialog.windowTitle(), "Beoordeling \"T1\" bewerken");
    EXPECT_EQ(dialog.CodeEdit()->text(), "T1");
    EXPECT_EQ(dialog.OmschrijvingEdit()->text(), "Kolom T1");
    EXPECT_EQ(dialog.ToetsCombo()->currentText(), "Toets");
    EXPECT_EQ(dialog.MaximumEdit()->value(), 20.0);
    EXPECT_EQ(dialog.MaximumEdit()->maximum(), 900.0);
    // The field shows 20 and is capped at 900, but it stays disabled.
    EXPECT_FALSE(dialog.MaximumEdit()->isEnabled()) << "marks exist: only through Wijzigen";
    EXPECT_TRUE(dialog.MaxWijzigenButton()->isEnabled());
}

// Esc and the close box both take the Cancel road: the column is restored.
TEST_F(ColumnDialogTest, AMaximumAboveTheUsualBoundIsShownUncut) {
    // 1200 is above the 900 cap of the field, yet it shows uncut. OK writes back 1200 rather than
    // a clipped value.
    model::TIngaveToets* groot = AddIngave(*groep, fr, "G1", 10);
    groot->SetMaximum(opf::Fixed(1200));
    SaveAll();
    gradesheet::TIngaveToetsForm dialog(prompts);
    dialog.SetToets(groot);
    EXPECT_EQ(dialog.MaximumEdit()->value(), 1200.0);
    dialog.accept();
    EXPECT_EQ(groot->Maximum(), opf::Fixed(1200));
}

TEST_F(ColumnDialogTest, EscapeAndTheCloseBoxRestoreTheColumn) {
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Esc");
        gradesheet::TIngaveToetsForm dialog(prompts);
        dialog.SetToets(toets);
        dialog.show();
        dialog.OmschrijvingEdit()->setText("Gewijzigd");
        // setText alone does not emit editingFinished, so it is emitted here. The presenter then
        // writes the description into the column at once.
        emit dialog.OmschrijvingEdit()->editingFinished();
        EXPECT_EQ(toets->Omschrijving(), "Gewijzigd");
        if (closeBox)
            dialog.close();
        else
            QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(toets->Omschrijving(), "Kolom T1");
        EXPECT_FALSE(dialog.Presenter().Accepted());
    }
    // Neither Esc nor the close box sends anything to the site.
    EXPECT_TRUE(RESTCalls().empty());
}

TEST_F(ColumnDialogTest, ChangingTheMaximumThenOkSavesTheColumnAndTheRecalculatedMark) {
    gradesheet::TIngaveToetsForm dialog(prompts);
    dialog.SetToets(toets);
    // The callback stands in for the new-maximum dialog. It answers a maximum of 10 and
    // recalculation.
    dialog.SetAskNieuwMaximum([](gradesheet::NieuwMaximumPresenter& presenter) {
        presenter.nieuwMaximum = 10;
        presenter.teDoen = TPuntenTeDoen::Herberekenen;
        return true;
    });
    QTest::mouseClick(dialog.MaxWijzigenButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.MaximumEdit()->value(), 10.0) << "the bound field follows at once";
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Recalculating 15 of 20 to a maximum of 10 gives 15*10/20 = 7.5.
    EXPECT_EQ(punt->Value()->GetAsFloat(), opf::Fixed::Parse("7.5"));
    // The mark is written before the column.
    EXPECT_EQ(WriteCalls(), (std::vector<std::string>{"PUT ScorelonPunt/" + punt->OID(),
                                                      "PUT scorelontoets/" + toets->OID()}));
}

// Button 0 is checked at first, and with a new maximum of 10 OK is refused with one message.
// Checking button 1 lets OK pass with Herberekenen and 10.
TEST_F(ColumnDialogTest, NewMaximumDialogOffersTheThreeTreatmentsAndRefusesKeepingTooLow) {
    gradesheet::NieuwMaximumPresenter presenter(opf::Fixed(20), opf::Fixed(15), opf::Fixed(20));
    gradesheet::TNieuwMaximumForm dialog(presenter, prompts);
    EXPECT_EQ(dialog.TeDoenGroup()->buttons().size(), 3);
    EXPECT_EQ(dialog.TeDoenGroup()->checkedId(), 0);
    EXPECT_EQ(dialog.NieuwMaxEdit()->value(), 20.0);
    EXPECT_EQ(dialog.NieuwMaxEdit()->maximum(), 900.0);
    dialog.NieuwMaxEdit()->setValue(10);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << "stays open";
    EXPECT_EQ(prompts.Messages().size(), 1u);
    dialog.TeDoenGroup()->button(1)->click();
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(presenter.teDoen, TPuntenTeDoen::Herberekenen);
    EXPECT_EQ(presenter.nieuwMaximum, 10.0);
}

TEST_F(ColumnDialogTest, SubjectDialogSavesOnEnterAndRestoresOnEscape) {
    {
        gradesheet::TVakForm dialog(prompts);
        dialog.SetVak(wi);
        dialog.show();
        EXPECT_EQ(dialog.NaamEdit()->text(), "Wiskunde");
        dialog.NaamEdit()->setText("Wiskunde B");
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(wi->Naam(), "Wiskunde");
    }
    EXPECT_TRUE(RESTCalls().empty());
    gradesheet::TVakForm dialog(prompts);
    dialog.SetVak(wi);
    dialog.show();
    dialog.NaamEdit()->setFocus();
    dialog.NaamEdit()->setText("Wiskunde B");
    // Return in the name field accepts the dialog and sends one PUT for the subject.
    QTest::keyClick(dialog.NaamEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(WriteCalls(), (std::vector<std::string>{"PUT scorelonvak/" + wi->OID()}));
}

// The filter holds only TAAK, which is item 1 and checked, while TOETS, item 0, is unchecked.
// Selecting all leaves the filter empty, which means no filter.
TEST_F(ColumnDialogTest, FilterDialogSelectAllLeavesNoFilter) {
    model::TTypeBeoordeling* taak = Scorelon().Configuratie()->TypeBeoordelingen().AddNew(false);
    taak->SetCode("TAAK");
    taak->SetOmschrijving("Taak");
    model::TTypeBeoordelingList filter(false);
    filter.Add(taak);
    gradesheet::FilterTypeBeoordelingPresenter presenter(
        Scorelon().Configuratie()->TypeBeoordelingen(), filter);
    gradesheet::TFilterTypeBeoordelingForm dialog(presenter);
    ASSERT_EQ(dialog.Beoordelingen()->count(), 2);
    EXPECT_EQ(dialog.Beoordelingen()->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(dialog.Beoordelingen()->item(0)->checkState(), Qt::Unchecked);
    dialog.SelectAllBox()->setChecked(true);
    dialog.accept();
    EXPECT_TRUE(filter.Empty());
}

TEST_F(ColumnDialogTest, ChooserAndCopyDialogCopyTheCheckedColumnIntoTheCheckedSubject) {
    model::TBaseToetsList shown(false);
    shown.Add(toets);
    gradesheet::TSelectTestsForm chooser;
    chooser.SetToetsen(&shown);
    ASSERT_EQ(chooser.Toetsen()->count(), 1);
    // T1 was given no date, so its line starts with "(geen datum)".
    EXPECT_EQ(chooser.Toetsen()->item(0)->text(), "(geen datum) : Kolom T1 (T1)");
    chooser.SelectAllBox()->setChecked(true);
    model::TBaseToetsList chosen(false);
    chooser.GetSelectedToetsen(chosen);
    ASSERT_EQ(chosen.Count(), 1);

    gradesheet::CopyKolomPresenter presenter({toets});
    presenter.BuildTree(Scorelon());
    gradesheet::TCopyKolomDialog dialog(presenter);
    QTreeWidget* tree = dialog.Tree();
    // The tree has the two groups at top level, and NE is the first child of the second one. A
    // double-click checks it, and copying T1 there yields one copied column.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* neItem = tree->topLevelItem(1)->child(0);
    ASSERT_NE(neItem, nullptr);
    EXPECT_EQ(neItem->text(0), "Nederlands");
    emit tree->itemDoubleClicked(neItem, 0);
    EXPECT_EQ(neItem->checkState(0), Qt::Checked);
    EXPECT_EQ(presenter.Copy(prompts, 7), 1);
}

}  // namespace
