#pragma once

// Prompts for tests: answers come from a script written beforehand, and every
// message, question and input box is recorded in the order it was shown.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gradesheet/base/prompts.h"

namespace gradesheet {

class ScriptedPrompts : public Prompts {
public:
    /// The kind of thing shown.
    enum class Kind { Message, Ask, Choose, Input };

    /// One thing shown, as it was shown.
    struct Shown {
        Kind what = Kind::Message;
        MessageKind kind = MessageKind::Information;
        std::string caption;                      ///< Choose and Input only
        std::string text;                         ///< the message, question or input label
        std::vector<Button> buttons;              ///< Ask only
        Button defaultButton = Button::Ok;        ///< Ask only
        std::vector<std::string> buttonCaptions;  ///< Choose only
        int defaultIndex = -1;                    ///< Choose only
        std::string initial;                      ///< Input only
        bool secret = false;                      ///< Input only
    };

    /// Scripts the answer to the next Ask.
    ScriptedPrompts& AnswerAsk(Button answer);
    /// Scripts the answer to the next Choose (-1: closed with Escape).
    ScriptedPrompts& AnswerChoose(int index);
    /// Scripts the answer to the next Input (nothing: cancelled).
    ScriptedPrompts& AnswerInput(std::optional<std::string> text);
    /// Runs `look` with each thing shown from now on, while it is shown
    /// (before its answer is given back): a test looks at the windows then.
    /// An empty function looks no more.
    void WhileShown(std::function<void(const Shown&)> look) { look_ = std::move(look); }

    /// Messages need no scripted answer; each is recorded.
    void Message(MessageKind kind, const std::string& text) override;
    /// Ask, Choose and Input take the next scripted answer. They throw
    /// std::logic_error when no answer is left, when the next answer is of
    /// another kind, or when it is not among the offered buttons; the script
    /// then stays as it was.
    Button Ask(MessageKind kind, const std::string& text, const std::vector<Button>& buttons,
               Button defaultButton) override;
    int Choose(MessageKind kind, const std::string& caption, const std::string& text,
               const std::vector<std::string>& buttons, int defaultIndex) override;
    std::optional<std::string> Input(const std::string& caption, const std::string& label,
                                     const std::string& initial, bool secret = false) override;

    /// Everything shown, in order.
    const std::vector<Shown>& History() const { return shown_; }
    /// The texts of everything shown, in order.
    std::vector<std::string> Texts() const;
    /// The texts of the messages alone.
    std::vector<std::string> Messages() const;
    /// Scripted answers not used yet.
    std::size_t Pending() const { return answers_.size(); }

private:
    struct Answer {
        Kind what;
        Button button = Button::Ok;
        int index = -1;
        std::optional<std::string> text;
    };
    const Answer& Next(Kind what, const std::string& text) const;
    void Record(Shown shown);

    std::deque<Answer> answers_;
    std::vector<Shown> shown_;
    std::function<void(const Shown&)> look_;
};

/// The name of a kind ("Ask", ...), for messages.
const char* KindName(ScriptedPrompts::Kind kind);

}  // namespace gradesheet
