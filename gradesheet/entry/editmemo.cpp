/*
 * Runs the comment editor as a plain dialog built on the spot: a multi-line edit that cuts its
 * text to the comment's maximum length, with OK and Cancel buttons. The caller's text is
 * overwritten only when the dialog is accepted.
 */
#include "gradesheet/entry/editmemo.h"
#include "gradesheet/base/dialogbuttons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gradesheet/base/initform.h"
#include "gradesheet/entry/mediatoringavepuntenpresenter.h"
#include "model/util/wautils.h"

namespace gradesheet {

namespace {

/// A plain text edit that holds at most the comment's length.
class MemoEdit : public QPlainTextEdit {
public:
    explicit MemoEdit(QWidget* parent) : QPlainTextEdit(parent) {
        connect(this, &QPlainTextEdit::textChanged, this, [this] { Limit(); });
    }

private:
    // Characters are counted on the UTF-8 text, not bytes; a typed or pasted text with five
    // characters more than kMaxOpmerking keeps only its first kMaxOpmerking.
    void Limit() {
        const QString text = toPlainText();
        const std::string utf8 = text.toStdString();
        if (model::UTF8Length(utf8) <= MediatorIngavePuntenPresenter::kMaxOpmerking) return;
        const QString cut = QString::fromStdString(
            model::UTF8Left(utf8, MediatorIngavePuntenPresenter::kMaxOpmerking));
        // Blocks textChanged while the cut text is set, so Limit is not entered again; the cursor
        // is moved to the end because setPlainText resets it.
        QSignalBlocker block(this);
        setPlainText(cut);
        moveCursor(QTextCursor::End);
    }
};

}  // namespace

bool EditMemoText(std::string& text, QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("EditMemoForm"));
    dialog.setWindowTitle(QStringLiteral("Tekst bewerken"));
    auto* memo = new MemoEdit(&dialog);
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setPlainText(QString::fromStdString(text));
    memo->setTabChangesFocus(true);
    QDialogButtonBox* buttons = OkCancelButtons(&dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(memo, 1);
    layout->addWidget(buttons);
    dialog.resize(320, 240);
    InitForm(dialog);
    if (dialog.exec() != QDialog::Accepted) return false;
    text = memo->toPlainText().toStdString();
    return true;
}

}  // namespace gradesheet
