#pragma once

// The one way the program's rules talk to the person at the keyboard:
// messages, questions with the usual or own buttons, and input boxes. The
// windows' presenters take a Prompts& and never open a dialog themselves, so
// every rule that asks something runs in tests with scripted answers
// (ScriptedPrompts) and in the program with real dialogs (QtPrompts).

#include <optional>
#include <string>
#include <vector>

namespace gradesheet {

/// What a message is about; chooses the icon and the caption's tone.
enum class MessageKind { Information, Warning, Error, Confirmation };

/// The standard buttons of a question. `Custom` stands for an own button,
/// see Prompts::Choose.
enum class Button { Ok, Cancel, Yes, No, Abort, Retry, Ignore, All, NoToAll, YesToAll, Close };

class Prompts {
public:
    virtual ~Prompts() = default;

    /// Shows `text` and waits until it is acknowledged.
    virtual void Message(MessageKind kind, const std::string& text) = 0;

    /// Asks `text` with the given standard buttons; returns the one pressed.
    /// Escape or closing the box returns Cancel when it is offered, else No,
    /// else the last button. `defaultButton` is the one Enter presses.
    virtual Button Ask(MessageKind kind, const std::string& text,
                       const std::vector<Button>& buttons, Button defaultButton) = 0;

    /// Asks `text` with own buttons (captions with "&" mnemonics); returns the
    /// index of the one pressed, or -1 when the box was closed with Escape.
    virtual int Choose(MessageKind kind, const std::string& caption, const std::string& text,
                       const std::vector<std::string>& buttons, int defaultIndex) = 0;

    /// An input box: returns the text typed, or nothing when cancelled.
    /// `secret` hides what is typed.
    virtual std::optional<std::string> Input(const std::string& caption, const std::string& label,
                                             const std::string& initial, bool secret = false) = 0;
};

}  // namespace gradesheet
