/*
 * Composite folder field: a line edit and a "..." button in a margin-free row, with the focus
 * forwarded to the edit. DirectoryChanged fires when the user types (textEdited ignores setText)
 * and when a folder is chosen in the dialog, never on SetDirectory.
 */
#include "gradesheet/base/directoryedit.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace gradesheet {

TDirectoryEdit::TDirectoryEdit(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    edit_ = new QLineEdit(this);
    button_ = new QToolButton(this);
    button_->setText(QStringLiteral("..."));
    button_->setToolTip(QStringLiteral("Map kiezen"));
    layout->addWidget(edit_, 1);
    layout->addWidget(button_);
    setFocusProxy(edit_);
    connect(edit_, &QLineEdit::textEdited, this, &TDirectoryEdit::DirectoryChanged);
    connect(button_, &QToolButton::clicked, this, &TDirectoryEdit::Browse);
}

QString TDirectoryEdit::Directory() const { return edit_->text(); }

void TDirectoryEdit::SetDirectory(const QString& directory) { edit_->setText(directory); }

void TDirectoryEdit::Browse() {
    const QString chosen =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Kies een map"), Directory());
    // A cancelled dialog returns an empty string; choosing the same folder again emits nothing.
    if (chosen.isEmpty() || chosen == Directory()) return;
    SetDirectory(chosen);
    emit DirectoryChanged();
}

}  // namespace gradesheet

#include "moc_directoryedit.cpp"
