/*
 * General mediator views, one per kind of Qt control: a text field, a label, a check box, a
 * drop-down list of an enumeration or of objects, and whole-number and decimal spin boxes. Each
 * names its control class. Each view with a SetupGui connects the control's signals to
 * ControlChanged (and, for the text field and spin boxes, ControlLeft). DoObjectToGui reads the
 * property description from Field() and the value from FieldValue(), converting the value to the
 * control's kind where needed. DoGuiToObject writes back through SetFieldValue. Enumerations
 * travel as int64 ordinals, and FieldText shows them by value name.
 */
#include "gradesheet/views/stockviews.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include "opf/objectlist.h"
#include "opf/text.h"

namespace gradesheet {

namespace {

/// The property's value as text; enumerations by their value name.
QString FieldText(const opf::PropertyInfo& info, const opf::Value& value) {
    // For example, with value names {"A","B"}, ordinal 1 shows "B", while ordinal 5 or -1 falls
    // through and shows the plain number text.
    if (info.kind == opf::PropKind::Enum) {
        if (const auto* ordinal = std::get_if<std::int64_t>(&value)) {
            if (*ordinal >= 0 && *ordinal < static_cast<std::int64_t>(info.enumNames.size())) {
                return QString::fromStdString(info.enumNames[static_cast<std::size_t>(*ordinal)]);
            }
        }
    }
    return QString::fromStdString(opf::ValueToText(value));
}

}  // namespace

// Text field ------------------------------------------------------------------

const QMetaObject& TMediatorEditView::ControlClass() const { return QLineEdit::staticMetaObject; }

void TMediatorEditView::SetupGui() {
    auto* edit = static_cast<QLineEdit*>(View());
    // The edit signal fires only on user typing, so the setText in DoObjectToGui is not reported
    // back as a change.
    connect(edit, &QLineEdit::textEdited, this, &TMediatorEditView::ControlChanged);
    connect(edit, &QLineEdit::editingFinished, this, &TMediatorEditView::ControlLeft);
}

void TMediatorEditView::DoObjectToGui() {
    auto* edit = static_cast<QLineEdit*>(View());
    const opf::PropertyInfo& info = Field();
    edit->setReadOnly(info.readOnly);
    const QString text = FieldText(info, FieldValue());
    // Setting the same text again would move the cursor while typing.
    if (edit->text() != text) edit->setText(text);
}

void TMediatorEditView::DoGuiToObject() {
    const opf::PropertyInfo& info = Field();
    // A read-only property is never written, whatever was typed.
    if (info.readOnly) return;
    const std::string text = static_cast<QLineEdit*>(View())->text().toStdString();
    if (info.kind == opf::PropKind::Enum) {
        for (std::size_t i = 0; i < info.enumNames.size(); ++i) {
            // Text matching the name at index 1 writes ordinal 1; text matching no name is written
            // as plain text.
            if (opf::SameText(info.enumNames[i], text)) {
                SetFieldValue(opf::Value(static_cast<std::int64_t>(i)));
                return;
            }
        }
    }
    SetFieldValue(opf::Value(text));
}

void TMediatorEditView::ShowError(const QString& error) { PaintError(error); }

// Label -----------------------------------------------------------------------

const QMetaObject& TMediatorStaticTextView::ControlClass() const {
    return QLabel::staticMetaObject;
}

void TMediatorStaticTextView::DoObjectToGui() {
    static_cast<QLabel*>(View())->setText(FieldText(Field(), FieldValue()));
}

// Check box -------------------------------------------------------------------

const QMetaObject& TMediatorCheckBoxView::ControlClass() const {
    return QCheckBox::staticMetaObject;
}

void TMediatorCheckBoxView::SetupGui() {
    connect(static_cast<QCheckBox*>(View()), &QCheckBox::toggled, this,
            &TMediatorCheckBoxView::ControlChanged);
}

void TMediatorCheckBoxView::DoObjectToGui() {
    const opf::Value v = opf::ConvertValue(FieldValue(), opf::PropKind::Boolean);
    auto* box = static_cast<QCheckBox*>(View());
    box->setChecked(std::get<bool>(v));
    // A read-only property leaves the box disabled, and DoGuiToObject writes nothing for it
    // either.
    box->setEnabled(!Field().readOnly);
}

void TMediatorCheckBoxView::DoGuiToObject() {
    if (Field().readOnly) return;
    SetFieldValue(opf::Value(static_cast<QCheckBox*>(View())->isChecked()));
}

// Drop-down list of an enumeration -------------------------------------------

const QMetaObject& TMediatorComboBoxView::ControlClass() const {
    return QComboBox::staticMetaObject;
}

QComboBox* TMediatorComboBoxView::Combo() const { return static_cast<QComboBox*>(View()); }

void TMediatorComboBoxView::SetupGui() {
    connect(Combo(), &QComboBox::currentIndexChanged, this, &TMediatorComboBoxView::ControlChanged);
}

void TMediatorComboBoxView::DoObjectToGui() {
    QComboBox* combo = Combo();
    // Texts from SetItemTexts take precedence; with none, the enumeration's value names are the
    // items.
    QStringList items = texts_;
    if (items.isEmpty()) {
        for (const auto& name : Field().enumNames) items << QString::fromStdString(name);
    }
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
    // The items are rebuilt only when they differ, since clearing and refilling resets the current
    // index.
    if (shown != items) {
        combo->clear();
        combo->addItems(items);
    }
    const opf::Value v = FieldValue();
    const auto* ordinal = std::get_if<std::int64_t>(&v);
    // An ordinal past the last item, such as 3 with three items, gives -1 and no selection.
    combo->setCurrentIndex(ordinal && *ordinal < combo->count() ? static_cast<int>(*ordinal) : -1);
}

void TMediatorComboBoxView::DoGuiToObject() {
    const int index = Combo()->currentIndex();
    // With no item selected (-1), nothing is written.
    if (index >= 0) SetFieldValue(opf::Value(static_cast<std::int64_t>(index)));
}

// Drop-down list of objects ---------------------------------------------------

const QMetaObject& TMediatorDynamicComboBoxView::ControlClass() const {
    return QComboBox::staticMetaObject;
}

void TMediatorDynamicComboBoxView::SetListObject(opf::ObjectList* list,
                                                 std::string displayProperty) {
    list_ = list;
    displayProperty_ = std::move(displayProperty);
    if (Active()) ObjectToGui();
}

void TMediatorDynamicComboBoxView::SetupGui() {
    connect(static_cast<QComboBox*>(View()), &QComboBox::currentIndexChanged, this,
            &TMediatorDynamicComboBoxView::ControlChanged);
}

void TMediatorDynamicComboBoxView::DoObjectToGui() {
    auto* combo = static_cast<QComboBox*>(View());
    // The list is refilled on every call, so objects added to or removed from the list show up the
    // next time.
    combo->clear();
    const opf::Value v = FieldValue();
    const auto* current = std::get_if<opf::Object*>(&v);
    int selected = -1;
    if (list_) {
        for (int i = 0; i < list_->Count(); ++i) {
            opf::Object* item = list_->Items(i);
            combo->addItem(
                QString::fromStdString(opf::ValueToText(item->GetPropValue(displayProperty_))));
            // The current object is matched by pointer, not by its displayed text.
            if (current && *current == item) selected = i;
        }
    }
    // A reference to no object, or to one not in the list, selects nothing.
    combo->setCurrentIndex(selected);
}

void TMediatorDynamicComboBoxView::DoGuiToObject() {
    const int index = static_cast<QComboBox*>(View())->currentIndex();
    // An index outside the list, including -1 for no selection, writes nothing.
    if (!list_ || index < 0 || index >= list_->Count()) return;
    SetFieldValue(opf::Value(list_->Items(index)));
}

// Spin boxes ------------------------------------------------------------------

const QMetaObject& TMediatorSpinBoxView::ControlClass() const { return QSpinBox::staticMetaObject; }

void TMediatorSpinBoxView::SetupGui() {
    auto* spin = static_cast<QSpinBox*>(View());
    connect(spin, &QSpinBox::valueChanged, this, &TMediatorSpinBoxView::ControlChanged);
    connect(spin, &QSpinBox::editingFinished, this, &TMediatorSpinBoxView::ControlLeft);
}

void TMediatorSpinBoxView::DoObjectToGui() {
    const opf::Value v = opf::ConvertValue(FieldValue(), opf::PropKind::Integer);
    // The int64 value is narrowed to int for the spin box.
    static_cast<QSpinBox*>(View())->setValue(static_cast<int>(std::get<std::int64_t>(v)));
}

void TMediatorSpinBoxView::DoGuiToObject() {
    SetFieldValue(opf::Value(std::int64_t{static_cast<QSpinBox*>(View())->value()}));
}

const QMetaObject& TMediatorFloatSpinEditView::ControlClass() const {
    return QDoubleSpinBox::staticMetaObject;
}

void TMediatorFloatSpinEditView::SetupGui() {
    auto* spin = static_cast<QDoubleSpinBox*>(View());
    {
        // Signals are blocked so no listener hears the reset to 0; the mediator's own connections
        // are made only afterwards.
        const QSignalBlocker block(spin);
        spin->setValue(0);
    }
    connect(spin, &QDoubleSpinBox::valueChanged, this, &TMediatorFloatSpinEditView::ControlChanged);
    connect(spin, &QDoubleSpinBox::editingFinished, this, &TMediatorFloatSpinEditView::ControlLeft);
}

void TMediatorFloatSpinEditView::DoObjectToGui() {
    const double value = std::get<double>(opf::ConvertValue(FieldValue(), opf::PropKind::Float));
    auto* spin = static_cast<QDoubleSpinBox*>(View());
    // A value outside the field's range is shown as it is and never cut to
    // the range, which would write the cut value back into the object
    // unseen; the object's own check then refuses it.
    if (value > spin->maximum()) spin->setMaximum(value);
    // For example, with a range of 0 to 10 and an object value of 12, the maximum is raised to 12
    // and 12 is shown.
    if (value < spin->minimum()) spin->setMinimum(value);
    spin->setValue(value);
}

void TMediatorFloatSpinEditView::DoGuiToObject() {
    SetFieldValue(opf::Value(static_cast<QDoubleSpinBox*>(View())->value()));
}

}  // namespace gradesheet

#include "moc_stockviews.cpp"
