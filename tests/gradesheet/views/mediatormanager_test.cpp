/*
 * Checks that the mediator manager picks the right view class for a subject's property shown in a
 * given control, or no view when nothing fits. The first test runs the program's own registrations
 * from GetMediatorManager through a table of subject, property and control cases. The second
 * builds a fresh manager with two rival registrations per block to show the ranking: a property
 * name over kinds, then the nearer subject class, then the nearer control class, then registration
 * order. ViewClass turns each CreateView result into a class name, so every case compares as a
 * string.
 */
#include "gradesheet/views/mediatormanager.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "gradesheet/base/colorbutton.h"
#include "gradesheet/base/dateedit.h"
#include "gradesheet/base/directoryedit.h"
#include "gradesheet/views/ownviews.h"
#include "model/berekentoets.h"
#include "model/codetabel.h"
#include "model/configuratie.h"
#include "model/ingavetoets.h"
#include "model/leerling.h"
#include "model/vak.h"

namespace gradesheet {
namespace {

// Returns the Qt meta-object class name of the view CreateView builds, or "(none)" when it gives
// back nothing, so a missing view shows in the failure text instead of being dereferenced.
std::string ViewClass(const TMediatorManager& m, const opf::Object& subject, const char* property,
                      const QWidget& control) {
    const auto view = m.CreateView(subject, property, control);
    return view ? view->metaObject()->className() : "(none)";
}

TEST(MediatorManager, TheProgramsRegistrationsPickTheirViews) {
    const TMediatorManager& m = GetMediatorManager();
    model::TIngaveToets entered;
    model::TBerekenToets calculated;
    model::TLeerling pupil;
    model::TConfiguratie config;
    model::TCodeKleur colour;
    model::TVak vak;
    QCheckBox check;
    QComboBox combo;
    QDoubleSpinBox spin;
    QLineEdit edit;
    QLabel label;
    TDateEdit date;
    TDirectoryEdit folder;
    TColorButton button;

    // The fields are references to the locals above, so the table is only valid inside this test
    // body.
    struct Case {
        const opf::Object& subject;
        const char* property;
        const QWidget& control;
        const char* view;
    };
    // Maximum on entered and on calculated shows that the subject class decides, and vak's Code in
    // folder, edit and label shows that the control class decides. The last three rows are a
    // Boolean in a text field, a string in a check box and an unknown property name, and none of
    // them gets a view.
    const Case cases[] = {
        {entered, "Genormeerd", check, "gradesheet::TCheckBoxMediatorView"},
        {pupil, "Geslacht", check, "gradesheet::TCheckBoxMediatorView"},
        {config, "LeerlingSort", combo, "gradesheet::TMediatorComboBoxView"},
        {entered, "ValueType", combo, "gradesheet::TValueTypeEditView"},
        {entered, "TypeBeoordeling", combo, "gradesheet::TMediatorDynamicComboBoxView"},
        {entered, "Gewenst", spin, "gradesheet::TGewenstPuntSpinEditView"},
        {entered, "Maximum", spin, "gradesheet::TMaxPuntSpinEditView"},
        {calculated, "Maximum", spin, "gradesheet::TMediatorFloatSpinEditView"},
        {vak, "Code", folder, "gradesheet::TMediatorDirectoryEditView"},
        {vak, "Code", edit, "gradesheet::TMediatorEditView"},
        {vak, "Code", label, "gradesheet::TMediatorStaticTextView"},
        {entered, "Datum", date, "gradesheet::TMediatorDateEditView"},
        {colour, "Kleur", button, "gradesheet::TMediatorColorbuttonView"},
        {entered, "Genormeerd", edit, "(none)"},  // no text field for a Boolean
        {vak, "Code", check, "(none)"},
        {vak, "GeenEigenschap", edit, "(none)"},
    };
    for (const auto& c : cases) {
        // The streamed text names the subject class, property and control class, so a failing row
        // of the loop can be found.
        EXPECT_EQ(ViewClass(m, c.subject, c.property, c.control), c.view)
            << c.subject.ClassName() << "." << c.property << " in "
            << c.control.metaObject()->className();
    }
}

// Wraps a view class in a factory lambda that builds a new default-constructed View on each call,
// which is the form RegisterMediator takes.
template <class View>
TMediatorViewFactory Make() {
    return [] { return std::unique_ptr<TMediatorView>(new View()); };
}

TEST(MediatorManager, BestMatchNameThenSubjectThenControlThenFirst) {
    using K = opf::PropKind;
    // any is the root object's class info, and toets is an ancestor of TIngaveToets, so toets is
    // the nearer class for entered.
    const auto& any = opf::Object::StaticClassInfo();
    const auto& toets = model::TBaseToets::StaticClassInfo();
    model::TIngaveToets entered;
    QDoubleSpinBox spin;
    QLineEdit edit;

    {  // a name beats a kind, even on a farther class
        TMediatorManager m;
        m.RegisterMediator(Make<TMediatorEditView>(), QDoubleSpinBox::staticMetaObject, toets,
                           std::vector{K::Fixed});
        m.RegisterMediator(Make<TMediatorStaticTextView>(), QDoubleSpinBox::staticMetaObject, any,
                           "Maximum");
        // The registration says "Maximum" but the lookup uses "maximum", so name matching ignores
        // case, and it still beats the Fixed-kind registration on the nearer class.
        EXPECT_EQ(ViewClass(m, entered, "maximum", spin), "gradesheet::TMediatorStaticTextView");
    }
    {  // the nearer subject class wins, whatever the order
        // The farther class is registered first, so the result comes from class distance and not
        // from order.
        TMediatorManager m;
        m.RegisterMediator(Make<TMediatorEditView>(), QLineEdit::staticMetaObject, any, "Code");
        m.RegisterMediator(Make<TMediatorStaticTextView>(), QLineEdit::staticMetaObject, toets,
                           "Code");
        EXPECT_EQ(ViewClass(m, entered, "Code", edit), "gradesheet::TMediatorStaticTextView");
    }
    {  // then the nearer control class
        TMediatorManager m;
        // QAbstractSpinBox is a base of QDoubleSpinBox, so both registrations fit the spin box,
        // and entered's Maximum has to be of kind Fixed for either to match.
        m.RegisterMediator(Make<TMediatorEditView>(), QAbstractSpinBox::staticMetaObject, any,
                           std::vector{K::Fixed});
        m.RegisterMediator(Make<TMediatorStaticTextView>(), QDoubleSpinBox::staticMetaObject, any,
                           std::vector{K::Fixed});
        EXPECT_EQ(ViewClass(m, entered, "Maximum", spin), "gradesheet::TMediatorStaticTextView");
    }
    {  // a full tie goes to the first registration
        // Control, subject class and kind are identical here, so only the order of registration
        // separates them.
        TMediatorManager m;
        m.RegisterMediator(Make<TMediatorEditView>(), QLineEdit::staticMetaObject, any,
                           std::vector{K::String});
        m.RegisterMediator(Make<TMediatorStaticTextView>(), QLineEdit::staticMetaObject, any,
                           std::vector{K::String});
        EXPECT_EQ(ViewClass(m, entered, "Code", edit), "gradesheet::TMediatorEditView");
    }
}

}  // namespace
}  // namespace gradesheet
