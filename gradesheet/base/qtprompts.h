#pragma once

// Prompts shown with real dialogs: message boxes with Dutch captions and
// buttons, and input boxes.

#include <QString>

#include "gradesheet/base/prompts.h"

class QWidget;

namespace gradesheet {

/// The Dutch caption of a message box of the kind ("Informatie", ...).
QString KindCaption(MessageKind kind);
/// The Dutch text of a standard button, with its "&" mnemonic ("&Ja", ...).
QString ButtonCaption(Button button);
/// The answer of a question closed with Escape or the window's close button:
/// Cancel when offered, else No when offered, else the last button.
Button EscapeAnswer(const std::vector<Button>& buttons);

/// The window a dialog asked for now belongs to: the active modal dialog,
/// else the active window, else `fallback` (may be nullptr). When the dialog
/// closes, that window is active again.
QWidget* WindowInUse(QWidget* fallback);

class QtPrompts : public Prompts {
public:
    /// Dialogs are shown modal over the window in use (WindowInUse), parent
    /// when none is active (not owned; may be nullptr).
    explicit QtPrompts(QWidget* parent = nullptr) : parent_(parent) {}

    void SetParent(QWidget* parent) { parent_ = parent; }
    /// The window dialogs open over when no window is in use.
    QWidget* Fallback() const { return parent_; }
    /// The parent of the next dialog: WindowInUse(parent).
    QWidget* Parent() const { return WindowInUse(parent_); }

    void Message(MessageKind kind, const std::string& text) override;
    Button Ask(MessageKind kind, const std::string& text, const std::vector<Button>& buttons,
               Button defaultButton) override;
    int Choose(MessageKind kind, const std::string& caption, const std::string& text,
               const std::vector<std::string>& buttons, int defaultIndex) override;
    std::optional<std::string> Input(const std::string& caption, const std::string& label,
                                     const std::string& initial, bool secret = false) override;

private:
    QWidget* parent_;
};

/// While it lives, `prompts` (when it is a QtPrompts) opens its dialogs over
/// `window` whenever no window is in use: a window's messages stay over that
/// window, also right after the busy window went away and left no window
/// active (a dialog without a parent may bring another window of the program
/// in front). The previous fallback comes back at its end. A null `window`
/// changes nothing.
class PromptsOver {
public:
    PromptsOver(Prompts& prompts, QWidget* window);
    ~PromptsOver();
    PromptsOver(const PromptsOver&) = delete;
    PromptsOver& operator=(const PromptsOver&) = delete;

private:
    QtPrompts* prompts_ = nullptr;
    QWidget* previous_ = nullptr;
};

}  // namespace gradesheet
