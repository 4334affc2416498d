// The rules the column dialogs' controls carry: what may change once marks
// exist, and the date edits that never lose a date.

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>

#include "gradesheet/base/dateedit.h"
#include "gradesheet/views/modelmediator.h"
#include "model/ingavetoets.h"
#include "support/gradebook.h"

namespace gradesheet {
namespace {

using testsupport::AddGroep;
using testsupport::AddToets;
using testsupport::AddVak;

// Binds four controls to one numerical entry column, T1 with maximum 20, through one mediator;
// each control is registered under the name of the column property it shows and edits.
class ColumnViewsTest : public testsupport::GradeBookTest {
protected:
    void SetUp() override {
        GradeBookTest::SetUp();
        groep = AddGroep(*book, "1A");
        column = AddToets<model::TIngaveToets>(*groep, AddVak(*groep, "WIS"), "T1");
        column->SetValueType(model::vtNumerical);
        column->SetMaximum(opf::Fixed(20));
        mediator.AddProperty("ValueType", &valueType)
            .AddProperty("Maximum", &maximum)
            .AddProperty("Gewenst", &gewenst)
            .AddProperty("PublicatieDatum", &date);
        // The ranges are set before SetSubject and SetActive, so the first load of the column's
        // values already meets the final limits.
        maximum.setRange(0, 900);
        gewenst.setRange(0, 900);
        // Activation after the subject is set is what fills the controls: the first test reads
        // "Getal" and 20 without any further call.
        mediator.SetSubject(column);
        mediator.SetActive(true);
    }

    model::TGroep* groep = nullptr;
    model::TIngaveToets* column = nullptr;
    QComboBox valueType;
    QDoubleSpinBox maximum, gewenst;
    TDateEdit date;
    TModelMediator mediator;
};

TEST_F(ColumnViewsTest, ANumericalColumnWithoutMarksMayChangeEverything) {
    EXPECT_EQ(valueType.currentText(), "Getal");
    EXPECT_TRUE(valueType.isEnabled());
    EXPECT_TRUE(maximum.isEnabled());
    EXPECT_EQ(maximum.value(), 20);
    EXPECT_TRUE(gewenst.isEnabled());

    // A new value in the spin box alone does not reach the column; emitting editingFinished is
    // what makes the mediator write 40 into Maximum.
    maximum.setValue(40);
    emit maximum.editingFinished();
    EXPECT_EQ(column->Maximum(), opf::Fixed(40));
}

TEST_F(ColumnViewsTest, OneMarkLocksTheValueTypeAndTheMaximum) {
    // Adding a mark and then notifying the column is what makes the controls re-check their
    // enabled state: the value type and maximum lock, the desired mark stays editable.
    testsupport::AddPunt(*book, testsupport::AddLeerling(*book, "Peeters"), *column);
    column->NotifyChanged();
    EXPECT_FALSE(valueType.isEnabled());
    EXPECT_FALSE(maximum.isEnabled());
    EXPECT_TRUE(gewenst.isEnabled());

    maximum.setValue(50);  // even a value that reaches the control is not written
    // GuiToObject writes every control back, yet the locked maximum keeps 20.
    mediator.GuiToObject();
    EXPECT_EQ(column->Maximum(), opf::Fixed(20));
}

TEST_F(ColumnViewsTest, ACharacterColumnHasNoMaximumOrDesiredMark) {
    valueType.setCurrentIndex(2);  // "Letter", chosen by the user
    EXPECT_EQ(column->ValueType(), model::vtCharacter);
    EXPECT_FALSE(maximum.isEnabled());
    EXPECT_FALSE(gewenst.isEnabled());
    EXPECT_EQ(gewenst.text(), "");
    // The disabled desired-mark control takes 7, but that value is not written even when
    // GuiToObject runs.
    gewenst.setValue(7);
    mediator.GuiToObject();
    EXPECT_EQ(column->Gewenst(), opf::Fixed(10));  // half the maximum, untouched

    valueType.setCurrentIndex(1);  // back to "Getal": the other views follow
    EXPECT_TRUE(maximum.isEnabled());
    EXPECT_TRUE(gewenst.isEnabled());
}

TEST_F(ColumnViewsTest, AnEmptiedDateEditKeepsAndShowsTheDate) {
    const opf::DateTime kept = opf::DateTime::EncodeDate(2026, 3, 5);
    // Setting the date on the column shows it in the edit as day/month/year.
    column->SetPublicatieDatum(kept);
    EXPECT_EQ(date.LineEdit()->text(), "05/03/2026");

    // Emptying the text and finishing the edit leaves the column's date as it was, and the edit
    // shows that date again.
    date.LineEdit()->setText("");
    emit date.LineEdit()->textEdited("");
    emit date.LineEdit()->editingFinished();
    EXPECT_EQ(column->PublicatieDatum(), kept);
    EXPECT_EQ(date.LineEdit()->text(), "05/03/2026");

    // textEdited alone is enough to write a valid date; no editingFinished is needed.
    date.LineEdit()->setText("12/03/2026");
    emit date.LineEdit()->textEdited("12/03/2026");
    EXPECT_EQ(column->PublicatieDatum(), opf::DateTime::EncodeDate(2026, 3, 12));
}

TEST_F(ColumnViewsTest, ADateEditShowsItsPropertysError) {
    // With Datum on 10/03, a publication date of 01/03 breaks the column's rule: the edit takes
    // the error colour and the property's message as its tooltip, and both clear once 20/03 is
    // typed.
    column->SetDatum(opf::DateTime::EncodeDate(2026, 3, 10));
    date.LineEdit()->setText("01/03/2026");
    emit date.LineEdit()->textEdited("01/03/2026");
    EXPECT_EQ(date.palette().color(QPalette::Base), QColor::fromRgb(kErrorColorRgb));
    EXPECT_EQ(date.toolTip(), "Publicatiedatum moet na datum liggen");

    date.LineEdit()->setText("20/03/2026");
    emit date.LineEdit()->textEdited("20/03/2026");
    EXPECT_NE(date.palette().color(QPalette::Base), QColor::fromRgb(kErrorColorRgb));
    EXPECT_EQ(date.toolTip(), "");
}

}  // namespace
}  // namespace gradesheet
