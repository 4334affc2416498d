/*
 * The program's own mediator views, each copying one property into a control in DoObjectToGui and
 * back in DoGuiToObject. The check box view handles an enumeration as ordinal 0 or 1 and otherwise
 * falls back to its Boolean base. The three entered-column views each look up the subject as a
 * TIngaveToets. When it is one, they enable their control only while the column's value type and
 * marks allow it, and a disabled control writes nothing. The directory, date and colour views
 * serve custom controls: each names its control class, connects its signals in SetupGui to
 * ControlChanged (and, except the colour button, ControlLeft), and sends errors to PaintError.
 */
#include "gradesheet/views/ownviews.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>

#include "gradesheet/base/colorbutton.h"
#include "gradesheet/base/dateedit.h"
#include "gradesheet/base/directoryedit.h"
#include "model/groep.h"
#include "model/ingavetoets.h"
#include "model/puntlist.h"

namespace gradesheet {

// Check box for a Boolean or a two-valued enumeration -------------------------

void TCheckBoxMediatorView::DoObjectToGui() {
    // Only an enumeration takes this path; for any other kind the Boolean handling of the base
    // view applies unchanged.
    if (Field().kind != opf::PropKind::Enum) {
        TMediatorCheckBoxView::DoObjectToGui();
        return;
    }
    const opf::Value v = FieldValue();
    const auto* ordinal = std::get_if<std::int64_t>(&v);
    // A value that holds no int64, or any ordinal other than 1 (for example 0 or 2), shows
    // unchecked.
    static_cast<QCheckBox*>(View())->setChecked(ordinal && *ordinal == 1);
}

void TCheckBoxMediatorView::DoGuiToObject() {
    if (Field().kind != opf::PropKind::Enum) {
        TMediatorCheckBoxView::DoGuiToObject();
        return;
    }
    const bool checked = static_cast<QCheckBox*>(View())->isChecked();
    // Checked writes ordinal 1 and unchecked ordinal 0, so the box toggles between the
    // enumeration's first two values.
    SetFieldValue(opf::Value(std::int64_t{checked ? 1 : 0}));
}

// The rules of an entered column ----------------------------------------------

namespace {

// Yields nullptr when the subject is null or is not an entered column; the views below then leave
// their controls enabled.
model::TIngaveToets* EnteredColumn(opf::Object* subject) {
    return dynamic_cast<model::TIngaveToets*>(subject);
}

}  // namespace

TValueTypeEditView::TValueTypeEditView(QObject* parent) : TMediatorComboBoxView(parent) {
    SetItemTexts({QStringLiteral("(geen)"), QStringLiteral("Getal"), QStringLiteral("Letter")});
}

void TValueTypeEditView::DoObjectToGui() {
    // The base fills the items and the current index first, so the enabled state set next never
    // affects what is shown.
    TMediatorComboBoxView::DoObjectToGui();
    const model::TIngaveToets* column = EnteredColumn(Subject());
    Combo()->setEnabled(!column || column->HasNoPunten());
}

void TGewenstPuntSpinEditView::DoObjectToGui() {
    auto* spin = static_cast<QDoubleSpinBox*>(View());
    const model::TIngaveToets* column = EnteredColumn(Subject());
    // A vtNumerical column enables the box; any other value type disables it.
    const bool enabled = !column || column->ValueType() == model::vtNumerical;
    spin->setEnabled(enabled);
    if (enabled) {
        TMediatorFloatSpinEditView::DoObjectToGui();
    } else {
        // Setting 0 and then clearing leaves the box empty rather than showing a stale number from
        // an earlier column.
        spin->setValue(0);
        spin->clear();
    }
}

void TGewenstPuntSpinEditView::DoGuiToObject() {
    // A disabled box writes nothing, so the 0 put in by DoObjectToGui never reaches the object.
    if (View()->isEnabled()) TMediatorFloatSpinEditView::DoGuiToObject();
}

void TMaxPuntSpinEditView::DoObjectToGui() {
    auto* spin = static_cast<QDoubleSpinBox*>(View());
    const model::TIngaveToets* column = EnteredColumn(Subject());
    // Both conditions must hold: a numerical column that already has marks keeps the box disabled.
    spin->setEnabled(!column ||
                     (column->ValueType() == model::vtNumerical && column->HasNoPunten()));
    // A locked field still shows the column's maximum; only typing is barred.
    TMediatorFloatSpinEditView::DoObjectToGui();
}

void TMaxPuntSpinEditView::DoGuiToObject() {
    // The locked box still shows the real maximum, but that value is never written back.
    if (View()->isEnabled()) TMediatorFloatSpinEditView::DoGuiToObject();
}

// Folder field ----------------------------------------------------------------

const QMetaObject& TMediatorDirectoryEditView::ControlClass() const {
    return TDirectoryEdit::staticMetaObject;
}

void TMediatorDirectoryEditView::SetupGui() {
    auto* edit = static_cast<TDirectoryEdit*>(View());
    connect(edit, &TDirectoryEdit::DirectoryChanged, this,
            &TMediatorDirectoryEditView::ControlChanged);
    connect(edit->LineEdit(), &QLineEdit::editingFinished, this,
            &TMediatorDirectoryEditView::ControlLeft);
}

void TMediatorDirectoryEditView::DoObjectToGui() {
    auto* edit = static_cast<TDirectoryEdit*>(View());
    // The property value is turned into text whatever its kind, so any value a folder edit can
    // show is accepted.
    const QString text = QString::fromStdString(opf::ValueToText(FieldValue()));
    // An unchanged text leaves the edit alone rather than setting the same folder again.
    if (edit->Directory() != text) edit->SetDirectory(text);
}

void TMediatorDirectoryEditView::DoGuiToObject() {
    SetFieldValue(opf::Value(static_cast<TDirectoryEdit*>(View())->Directory().toStdString()));
}

void TMediatorDirectoryEditView::ShowError(const QString& error) { PaintError(error); }

// Date edit -------------------------------------------------------------------

const QMetaObject& TMediatorDateEditView::ControlClass() const {
    return TDateEdit::staticMetaObject;
}

void TMediatorDateEditView::SetupGui() {
    auto* edit = static_cast<TDateEdit*>(View());
    connect(edit, &TDateEdit::DateChanged, this, &TMediatorDateEditView::ControlChanged);
    connect(edit, &TDateEdit::EditingFinished, this, &TMediatorDateEditView::ControlLeft);
}

void TMediatorDateEditView::DoObjectToGui() {
    // The value is converted to a date-time first, so a property held in another kind can still be
    // shown.
    const opf::Value v = opf::ConvertValue(FieldValue(), opf::PropKind::DateTime);
    static_cast<TDateEdit*>(View())->SetDate(std::get<opf::DateTime>(v));
}

void TMediatorDateEditView::DoGuiToObject() {
    const auto* edit = static_cast<TDateEdit*>(View());
    // An emptied edit never clears the date; leaving it shows the date again.
    if (edit->IsEmpty()) return;
    // Only a non-empty edit writes, which keeps the object's date when the user clears the field.
    SetFieldValue(opf::Value(edit->Date()));
}

void TMediatorDateEditView::ShowError(const QString& error) { PaintError(error); }

// Colour button ---------------------------------------------------------------

const QMetaObject& TMediatorColorbuttonView::ControlClass() const {
    return TColorButton::staticMetaObject;
}

void TMediatorColorbuttonView::SetupGui() {
    connect(static_cast<TColorButton*>(View()), &TColorButton::ColorChanged, this,
            &TMediatorColorbuttonView::ControlChanged);
}

void TMediatorColorbuttonView::DoObjectToGui() {
    const opf::Value v = opf::ConvertValue(FieldValue(), opf::PropKind::Integer);
    // The colour number is held as int64 and narrowed to int for the button.
    static_cast<TColorButton*>(View())->SetButtonColor(static_cast<int>(std::get<std::int64_t>(v)));
}

void TMediatorColorbuttonView::DoGuiToObject() {
    // The button's colour number is widened to int64, the integer kind the value holds.
    SetFieldValue(opf::Value(std::int64_t{static_cast<TColorButton*>(View())->ButtonColor()}));
}

void TMediatorColorbuttonView::ShowError(const QString& error) { PaintError(error, true); }

}  // namespace gradesheet

#include "moc_ownviews.cpp"
