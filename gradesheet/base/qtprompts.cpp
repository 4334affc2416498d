/*
 * Shows the program's messages, questions, own-button choices and input boxes as modal Qt dialogs
 * with Dutch captions and button texts. Each call builds its box on the stack over Parent(), which
 * is the window in use or else the fallback, runs exec() and maps the clicked button back to the
 * answer the caller expects. For Ask and Choose, EscapeAnswer and a hidden cancel button give a
 * defined answer when the box is closed without a click. PromptsOver swaps a QtPrompts' fallback
 * window for a scope and puts the previous one back when it ends.
 */
#include "gradesheet/base/qtprompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

#include "gradesheet/base/qtext.h"

namespace gradesheet {

namespace {

// An out-of-range kind value falls through the switch and gets no icon.
QMessageBox::Icon IconOf(MessageKind kind) {
    switch (kind) {
        case MessageKind::Information: return QMessageBox::Information;
        case MessageKind::Warning: return QMessageBox::Warning;
        case MessageKind::Error: return QMessageBox::Critical;
        case MessageKind::Confirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

/// The role a button plays in the box, so that the platform orders the
/// buttons as users expect.
QMessageBox::ButtonRole RoleOf(Button button) {
    // Yes-like buttons accept, No-like ones say no, Cancel and Close reject, and the rest are
    // extra actions, so a box of {Yes, No, Cancel} is laid out as the platform lays out those
    // roles.
    switch (button) {
        case Button::Ok:
        case Button::Yes:
        case Button::YesToAll:
        case Button::All: return QMessageBox::AcceptRole;
        case Button::No:
        case Button::NoToAll: return QMessageBox::NoRole;
        case Button::Cancel:
        case Button::Close: return QMessageBox::RejectRole;
        case Button::Abort:
        case Button::Retry:
        case Button::Ignore: return QMessageBox::ActionRole;
    }
    return QMessageBox::ActionRole;
}

}  // namespace

QWidget* WindowInUse(QWidget* fallback) {
    // The active modal dialog comes first, so a question asked from inside another dialog opens
    // over it rather than behind it.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    return fallback;
}

PromptsOver::PromptsOver(Prompts& prompts, QWidget* window) {
    // Only a QtPrompts with a real window is redirected; otherwise prompts_ stays null and the
    // destructor does nothing.
    if (!window) return;
    prompts_ = dynamic_cast<QtPrompts*>(&prompts);
    if (!prompts_) return;
    previous_ = prompts_->Fallback();
    prompts_->SetParent(window);
}

PromptsOver::~PromptsOver() {
    // Puts back whatever fallback was there before, so nested PromptsOver scopes unwind in reverse
    // order.
    if (prompts_) prompts_->SetParent(previous_);
}

QString KindCaption(MessageKind kind) {
    switch (kind) {
        case MessageKind::Information: return QStringLiteral("Informatie");
        case MessageKind::Warning: return QStringLiteral("Waarschuwing");
        case MessageKind::Error: return QStringLiteral("Fout");
        case MessageKind::Confirmation: return QStringLiteral("Bevestiging");
    }
    return {};
}

QString ButtonCaption(Button button) {
    switch (button) {
        case Button::Ok: return QStringLiteral("&OK");
        case Button::Cancel: return QStringLiteral("&Annuleren");
        case Button::Yes: return QStringLiteral("&Ja");
        case Button::No: return QStringLiteral("&Nee");
        case Button::Abort: return QStringLiteral("A&fbreken");
        case Button::Retry: return QStringLiteral("&Opnieuw");
        case Button::Ignore: return QStringLiteral("Ne&geren");
        case Button::All: return QStringLiteral("A&lles");
        case Button::NoToAll: return QStringLiteral("N&ee voor alles");
        case Button::YesToAll: return QStringLiteral("Ja &voor alles");
        case Button::Close: return QStringLiteral("&Sluiten");
    }
    return {};
}

Button EscapeAnswer(const std::vector<Button>& buttons) {
    // Examples: {Yes, No, Cancel} gives Cancel, {Yes, No} gives No, {Ok, Retry} gives Retry, and
    // an empty list gives Cancel.
    for (Button b : {Button::Cancel, Button::No}) {
        if (std::find(buttons.begin(), buttons.end(), b) != buttons.end()) return b;
    }
    return buttons.empty() ? Button::Cancel : buttons.back();
}

void QtPrompts::Message(MessageKind kind, const std::string& text) {
    QMessageBox box(IconOf(kind), KindCaption(kind), Q(text), QMessageBox::NoButton, Parent());
    // The single OK is both the default and the escape button, so Enter, Escape and the close
    // button all just acknowledge.
    QPushButton* ok = box.addButton(ButtonCaption(Button::Ok), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

Button QtPrompts::Ask(MessageKind kind, const std::string& text, const std::vector<Button>& buttons,
                      Button defaultButton) {
    QMessageBox box(IconOf(kind), KindCaption(kind), Q(text), QMessageBox::NoButton, Parent());
    std::vector<std::pair<QAbstractButton*, Button>> made;
    for (Button b : buttons) {
        QPushButton* pb = box.addButton(ButtonCaption(b), RoleOf(b));
        made.emplace_back(pb, b);
        // A defaultButton that is not in the list leaves the box without a default.
        if (b == defaultButton) box.setDefaultButton(pb);
    }
    const Button escape = EscapeAnswer(buttons);
    for (auto& [pb, b] : made) {
        // The escape button is set only when that answer is among the offered buttons.
        if (b == escape) box.setEscapeButton(pb);
    }
    box.exec();
    for (auto& [pb, b] : made) {
        // No matching click, such as a box closed with no escape button set, falls back to the
        // Escape answer.
        if (box.clickedButton() == pb) return b;
    }
    return escape;
}

int QtPrompts::Choose(MessageKind kind, const std::string& caption, const std::string& text,
                      const std::vector<std::string>& buttons, int defaultIndex) {
    QMessageBox box(IconOf(kind), caption.empty() ? KindCaption(kind) : Q(caption), Q(text),
                    QMessageBox::NoButton, Parent());
    std::vector<QAbstractButton*> made;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // The indices stay tied to the captions through `made`, whatever order the platform lays
        // the buttons out in; a defaultIndex outside the list sets no default.
        QPushButton* pb = box.addButton(Q(buttons[i]), QMessageBox::ActionRole);
        made.push_back(pb);
        if (static_cast<int>(i) == defaultIndex) box.setDefaultButton(pb);
    }
    // Escape and the window's close button press a hidden button that
    // stands for "closed without choosing".
    QPushButton* escape = box.addButton(QMessageBox::Cancel);
    escape->hide();
    box.setEscapeButton(escape);
    box.exec();
    // The hidden cancel button is not in `made`, so pressing it, or anything else outside the
    // list, gives -1.
    const auto it = std::find(made.begin(), made.end(), box.clickedButton());
    return it == made.end() ? -1 : static_cast<int>(it - made.begin());
}

std::optional<std::string> QtPrompts::Input(const std::string& caption, const std::string& label,
                                            const std::string& initial, bool secret) {
    QInputDialog dialog(Parent());
    dialog.setWindowTitle(Q(caption));
    dialog.setLabelText(Q(label));
    dialog.setTextValue(Q(initial));
    dialog.setTextEchoMode(secret ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setOkButtonText(ButtonCaption(Button::Ok));
    dialog.setCancelButtonText(ButtonCaption(Button::Cancel));
    // Cancel, Escape or closing gives nothing, while an accepted empty field still gives an empty
    // string.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue().toStdString();
}

}  // namespace gradesheet
