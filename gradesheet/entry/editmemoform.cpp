/*
 * The comment editor as a dialog class: TEditMemoForm holds a length-limited multi-line edit built
 * in its constructor, and EditMemoText shows it over the parent and copies its text back only
 * after OK.
 */
#include "gradesheet/entry/editmemoform.h"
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
    // The length is measured in UTF-8 characters; over kMaxOpmerking, the text is replaced by its
    // first kMaxOpmerking characters.
    void Limit() {
        const QString text = toPlainText();
        const std::string utf8 = text.toStdString();
        if (model::UTF8Length(utf8) <= MediatorIngavePuntenPresenter::kMaxOpmerking) return;
        const QString cut = QString::fromStdString(
            model::UTF8Left(utf8, MediatorIngavePuntenPresenter::kMaxOpmerking));
        // Without the blocker, setPlainText would fire textChanged and call Limit again; moving to
        // the end puts the cursor after the kept text.
        QSignalBlocker block(this);
        setPlainText(cut);
        moveCursor(QTextCursor::End);
    }
};

}  // namespace

TEditMemoForm::TEditMemoForm(const std::string& text, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("EditMemoForm"));
    setWindowTitle(QStringLiteral("Tekst bewerken"));
    memo_ = new MemoEdit(this);
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setPlainText(QString::fromStdString(text));
    memo_->setTabChangesFocus(true);
    QDialogButtonBox* buttons = OkCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    // Stretch factor 1 gives the edit all the extra height when the dialog is resized, while the
    // button row keeps its own height.
    layout->addWidget(memo_, 1);
    layout->addWidget(buttons);
    resize(320, 240);
    InitForm(*this);
}

std::string TEditMemoForm::Text() const { return memo_->toPlainText().toStdString(); }

bool EditMemoText(std::string& text, QWidget* parent) {
    TEditMemoForm dialog(text, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    text = dialog.Text();
    return true;
}

}  // namespace gradesheet
