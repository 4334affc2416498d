/*
 * Checks TModelMediator, which binds named properties of one subject object to Qt controls. Values
 * flow to the controls on activation and whenever the object changes. They flow back into the
 * object at each property's update moment, or on GuiToObject. The tests set things up with
 * AddProperty and SetSubject and then SetActive(true), and they play the user by emitting the
 * signals that typing and leaving raise. They cover refused setter values, validation colouring, a
 * subject freed while bound, controls no view serves, and the gender check box.
 */
#include "gradesheet/views/modelmediator.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>

#include "gradesheet/base/dateedit.h"
#include "gradesheet/views/stockviews.h"
#include "model/ingavetoets.h"
#include "model/leerling.h"
#include "model/vak.h"
#include "support/stateguard.h"

namespace gradesheet {
namespace {

using testsupport::IsolatedTest;

/// What the user does in a text field: type, then leave it.
void Type(QLineEdit& edit, const QString& text) {
    // setText alone does not raise textEdited, which Qt emits only for user edits, so the signal
    // is emitted by hand.
    edit.setText(text);
    emit edit.textEdited(text);
}
// Emits editingFinished directly, so no focus change or key press is needed.
void Leave(QLineEdit& edit) { emit edit.editingFinished(); }

// A control counts as marked when its palette's Base colour equals kErrorColorRgb.
bool Painted(const QWidget& w) {
    return w.palette().color(QPalette::Base) == QColor::fromRgb(kErrorColorRgb);
}

class ModelMediatorTest : public IsolatedTest {};

TEST_F(ModelMediatorTest, ControlsFollowTheObjectAndTheObjectTheControls) {
    model::TVak vak;
    vak.SetCode("WIS");
    vak.SetNaam("Wiskunde");
    QLineEdit code, naam;
    TModelMediator mediator;
    // AddProperty returns the mediator itself, so calls chain.
    mediator.AddProperty("Code", &code).AddProperty("Naam", &naam);
    mediator.SetSubject(&vak);
    mediator.SetActive(true);
    EXPECT_EQ(code.text(), "WIS");
    EXPECT_EQ(naam.text(), "Wiskunde");

    // Only the object's setter is called, so the control's update has to come from the mediator
    // listening to the object.
    vak.SetNaam("Wiskunde A");  // the object changes elsewhere
    EXPECT_EQ(naam.text(), "Wiskunde A");

    Type(code, "WISA");
    Leave(code);
    EXPECT_EQ(vak.Code(), "WISA");
    ASSERT_NE(mediator.FindByControl(&code), nullptr);
    // The lower-case "naam" finds the same entry as the control, so property lookup ignores case.
    EXPECT_EQ(mediator.FindByProperty("naam"), mediator.FindByControl(&naam));
}

TEST_F(ModelMediatorTest, TheUpdateMomentDecidesWhenATypedValueIsWritten) {
    struct Case {
        TObjectUpdateMoment moment;
        bool writesWhileTyping, writesOnLeaving;
    };
    // ouNone writes only through GuiToObject, ouOnChange and ouCustom write on each textEdited,
    // and ouDefault and ouOnExit wait for editingFinished.
    const Case cases[] = {
        {ouNone, false, false},  {ouDefault, false, true}, {ouOnChange, true, true},
        {ouOnExit, false, true}, {ouCustom, true, true},
    };
    for (const auto& c : cases) {
        model::TVak vak;
        vak.SetNaam("oud");
        QLineEdit naam;
        TModelMediator mediator;
        mediator.AddProperty("Naam", &naam, c.moment);
        mediator.SetSubject(&vak);
        mediator.SetActive(true);
        Type(naam, "nieuw");
        // The moment is streamed as an int so that a failing case can be told apart.
        EXPECT_EQ(vak.Naam() == "nieuw", c.writesWhileTyping) << static_cast<int>(c.moment);
        Leave(naam);
        EXPECT_EQ(vak.Naam() == "nieuw", c.writesOnLeaving) << static_cast<int>(c.moment);
        mediator.GuiToObject();  // the window's OK writes at every moment
        EXPECT_EQ(vak.Naam(), "nieuw");
    }
}

TEST_F(ModelMediatorTest, PassingThroughAControlChangesNothing) {
    model::TVak vak;
    vak.SetNaam("Frans");
    // Marking the object clean first lets the final check show that leaving an unchanged field and
    // calling GuiToObject do not dirty it.
    vak.SetObjectState(opf::posClean);
    QLineEdit naam;
    TModelMediator mediator;
    mediator.AddProperty("Naam", &naam);
    mediator.SetSubject(&vak);
    mediator.SetActive(true);
    Leave(naam);
    mediator.GuiToObject();
    EXPECT_EQ(vak.ObjectState(), opf::posClean);
}

TEST_F(ModelMediatorTest, ARefusedValueKeepsTheObjectAndIsShown) {
    model::TIngaveToets column;
    column.SetCode("T1");
    QLineEdit code;
    TModelMediator mediator;
    // The spy is attached before activation, so any signal raised by SetActive would also be
    // counted; exactly one is expected, from the refused edit.
    QSignalSpy failed(&mediator, &TModelMediator::SetterFailed);
    mediator.AddProperty("Code", &code);
    mediator.SetSubject(&column);
    mediator.SetActive(true);

    // The setter refuses the apostrophe, and SetterFailed then carries the property name and the
    // setter's message as its two arguments.
    Type(code, "T'2");
    Leave(code);
    EXPECT_EQ(column.Code(), "T1");
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed[0][0].toString(), "Code");
    EXPECT_TRUE(failed[0][1].toString().startsWith("De code bevat ongeldige karakters."));
    EXPECT_TRUE(Painted(code));
    EXPECT_EQ(code.text(), "T'2");  // what was typed stays to be corrected

    Type(code, "T2");
    Leave(code);
    EXPECT_EQ(column.Code(), "T2");
    EXPECT_FALSE(Painted(code));
}

TEST_F(ModelMediatorTest, ValidationErrorsColourTheControlWithTheTextAsTip) {
    model::TIngaveToets column;
    column.SetCode("T1");
    QLineEdit code;
    TModelMediator mediator;
    mediator.AddProperty("Code", &code);
    mediator.SetSubject(&column);
    mediator.SetActive(true);
    EXPECT_FALSE(Painted(code));
    // A space passes the setter but fails validation, unlike the apostrophe, so the value is
    // written and the control is coloured with the validation text as its tip.
    Type(code, "T 1");
    Leave(code);
    EXPECT_EQ(column.Code(), "T 1");
    EXPECT_TRUE(Painted(code));
    EXPECT_EQ(code.toolTip(), "Code mag geen spatie bevatten");
}

TEST_F(ModelMediatorTest, AnObjectFreedWhileShownIsDropped) {
    auto vak = std::make_unique<model::TVak>();
    QLineEdit naam;
    TModelMediator mediator;
    mediator.AddProperty("Naam", &naam, ouOnChange);
    mediator.SetSubject(vak.get());
    mediator.SetActive(true);
    // Freeing the object clears the mediator's subject, so the typing and GuiToObject below must
    // reach nothing.
    vak.reset();
    EXPECT_EQ(mediator.Subject(), nullptr);
    Type(naam, "niemand");  // writes nowhere, and does not crash
    mediator.GuiToObject();
}

TEST_F(ModelMediatorTest, AControlTheRegistryCannotServeIsRefused) {
    model::TVak vak;
    QCheckBox box;
    TModelMediator mediator;
    mediator.AddProperty("Code", &box);
    mediator.SetSubject(&vak);
    // AddProperty accepts the check box; the refusal only surfaces when SetActive needs a view for
    // it.
    EXPECT_THROW(mediator.SetActive(true), std::logic_error);

    // A view given a control of a class it cannot drive throws invalid_argument by itself.
    TMediatorEditView view;
    EXPECT_THROW(view.SetView(&box), std::invalid_argument);
}

TEST_F(ModelMediatorTest, GenderCheckBoxMeansTheSecondValue) {
    model::TLeerling pupil;
    QCheckBox vrouw;
    TModelMediator mediator;
    mediator.AddProperty("Geslacht", &vrouw);
    mediator.SetSubject(&pupil);
    mediator.SetActive(true);
    // Checked stands for vrouw, so a new pupil's box starts unchecked and setting man unchecks it
    // again.
    EXPECT_FALSE(vrouw.isChecked());
    vrouw.click();
    EXPECT_EQ(pupil.Geslacht(), model::TGeslacht::vrouw);
    pupil.SetGeslacht(model::TGeslacht::man);
    EXPECT_FALSE(vrouw.isChecked());
}

}  // namespace
}  // namespace gradesheet
