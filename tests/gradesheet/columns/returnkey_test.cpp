// Return in the column dialog presses OK from the "Type beoordeling" list
// too: the list never gets the key, so no desktop opens the list instead.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QTest>

#include "columnsite_fixture.h"
#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/columns/ingavetoetsform.h"

namespace {

// The fixture adds a "TAAK" assessment type so the dialog's type list has an entry other than the
// current one to choose. The test needs at least two entries, which the assertion at its start
// checks.
class ReturnKeyTest : public columnstest::ColumnSiteTest {
protected:
    void SetUp() override {
        ColumnSiteTest::SetUp();
        model::TTypeBeoordeling* taak = Scorelon().Configuratie()->TypeBeoordelingen().AddNew(true);
        taak->SetCode("TAAK");
        taak->SetOmschrijving("Taak");
        toets = AddIngave(*groep, wi, "T1", 20);
        // Everything is saved first, so the only write expected after OK is the single PUT of this
        // column.
        SaveAll();
    }

    model::TIngaveToets* toets = nullptr;
    gradesheet::ScriptedPrompts prompts;
};

/// Counts the key presses that reach a control.
struct KeySpy : QObject {
    int presses = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) ++presses;
        return false;
    }
};

TEST_F(ReturnKeyTest, ReturnOnTheAssessmentTypeListPressesOk) {
    gradesheet::TIngaveToetsForm dialog(prompts);
    dialog.SetToets(toets);
    dialog.show();
    QComboBox* types = dialog.ToetsCombo();
    ASSERT_GE(types->count(), 2);
    types->setFocus();
    // Picks an entry that differs from the current one (entry 1 when entry 0 is current, else
    // entry 0), so OK has a real change to save.
    const QString chosen = types->itemText(types->currentIndex() == 0 ? 1 : 0);
    types->setCurrentText(chosen);
    KeySpy spy;
    // The spy is installed after focus and selection are set, so it counts only the Return below.
    types->installEventFilter(&spy);

    QTest::keyClick(types, Qt::Key_Return);

    // Zero means the Return press never reached the list, so the list's popup cannot open.
    EXPECT_EQ(spy.presses, 0);
    EXPECT_FALSE(types->view()->isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_NE(toets->TypeBeoordeling(), nullptr);
    EXPECT_EQ(QString::fromStdString(toets->TypeBeoordeling()->Omschrijving()), chosen);
    EXPECT_EQ(WriteCalls(), (std::vector<std::string>{"PUT scorelontoets/" + toets->OID()}));
}

}  // namespace
