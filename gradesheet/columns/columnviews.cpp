#include "gradesheet/columns/columnviews.h"

#include <QDoubleSpinBox>
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include "opf/value.h"

namespace gradesheet {

const QMetaObject& TMediatorMemoView::ControlClass() const {
    return QPlainTextEdit::staticMetaObject;
}

void TMediatorMemoView::SetupGui() {
    connect(static_cast<QPlainTextEdit*>(View()), &QPlainTextEdit::textChanged, this,
            &TMediatorMemoView::ControlChanged);
}

void TMediatorMemoView::DoObjectToGui() {
    auto* memo = static_cast<QPlainTextEdit*>(View());
    const QString text = QString::fromStdString(opf::ValueToText(FieldValue()));
    if (memo->toPlainText() != text) memo->setPlainText(text);
}

void TMediatorMemoView::DoGuiToObject() {
    SetFieldValue(opf::Value(static_cast<QPlainTextEdit*>(View())->toPlainText().toStdString()));
}

void TMaximumSpinEditView::DoObjectToGui() {
    TMaxPuntSpinEditView::DoObjectToGui();
    auto* spin = static_cast<QDoubleSpinBox*>(View());
    if (spin->isEnabled()) return;
    const opf::Value value = opf::ConvertValue(FieldValue(), opf::PropKind::Float);
    const QSignalBlocker block(spin);
    spin->setValue(std::get<double>(value));
}

}  // namespace gradesheet
