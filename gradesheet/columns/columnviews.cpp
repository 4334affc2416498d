/*
 * Binds a QPlainTextEdit to a text property, writing the plain text into the field on every
 * textChanged.
 */
#include "gradesheet/columns/columnviews.h"

#include <QPlainTextEdit>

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
    // Comparing first skips setPlainText when the text is equal; calling it would emit textChanged
    // again and reset the cursor.
    if (memo->toPlainText() != text) memo->setPlainText(text);
}

void TMediatorMemoView::DoGuiToObject() {
    SetFieldValue(opf::Value(static_cast<QPlainTextEdit*>(View())->toPlainText().toStdString()));
}

}  // namespace gradesheet

#include "moc_columnviews.cpp"
