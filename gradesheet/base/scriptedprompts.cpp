/*
 * Stands in for Prompts in tests: answers are queued in order with AnswerAsk, AnswerChoose and
 * AnswerInput, which return *this so calls can be chained. Each Ask, Choose or Input call takes
 * the front answer, checks that it is for that kind of prompt and is one of the offered buttons,
 * records what was shown, and only then removes the answer. Messages need no answer and are only
 * recorded. A missing or mismatched answer throws std::logic_error naming the prompt's text, so a
 * test fails at the first prompt that comes out of script. Texts and Messages read back what was
 * shown.
 */
#include "gradesheet/base/scriptedprompts.h"

#include <algorithm>
#include <stdexcept>

namespace gradesheet {

const char* KindName(ScriptedPrompts::Kind kind) {
    switch (kind) {
        case ScriptedPrompts::Kind::Message: return "Message";
        case ScriptedPrompts::Kind::Ask: return "Ask";
        case ScriptedPrompts::Kind::Choose: return "Choose";
        case ScriptedPrompts::Kind::Input: return "Input";
    }
    return "?";
}

ScriptedPrompts& ScriptedPrompts::AnswerAsk(Button answer) {
    // Only the button matters for an Ask answer; the index -1 and the empty text are unused.
    answers_.push_back({Kind::Ask, answer, -1, {}});
    return *this;
}

ScriptedPrompts& ScriptedPrompts::AnswerChoose(int index) {
    answers_.push_back({Kind::Choose, Button::Ok, index, {}});
    return *this;
}

ScriptedPrompts& ScriptedPrompts::AnswerInput(std::optional<std::string> text) {
    answers_.push_back({Kind::Input, Button::Ok, -1, std::move(text)});
    return *this;
}

// Does not remove the answer; a throw here or in the caller's own checks leaves the queue as it
// was.
const ScriptedPrompts::Answer& ScriptedPrompts::Next(Kind what, const std::string& text) const {
    if (answers_.empty()) {
        throw std::logic_error(std::string("ScriptedPrompts: no answer scripted for ") +
                               KindName(what) + " \"" + text + "\"");
    }
    const Answer& next = answers_.front();
    if (next.what != what) {
        throw std::logic_error(std::string("ScriptedPrompts: ") + KindName(what) + " \"" + text +
                               "\" asked, but the next scripted answer is for " +
                               KindName(next.what));
    }
    return next;
}

void ScriptedPrompts::Record(Shown shown) {
    shown_.push_back(std::move(shown));
    // The callback sees each prompt as it is recorded, before its answer is returned, so a test
    // can check the program's state at that moment.
    if (look_) look_(shown_.back());
}

void ScriptedPrompts::Message(MessageKind kind, const std::string& text) {
    Shown shown;
    shown.what = Kind::Message;
    shown.kind = kind;
    shown.text = text;
    Record(std::move(shown));
}

Button ScriptedPrompts::Ask(MessageKind kind, const std::string& text,
                            const std::vector<Button>& buttons, Button defaultButton) {
    const Answer& answer = Next(Kind::Ask, text);
    // The scripted button must be among those offered, so a script cannot answer with a button the
    // real dialog would not show.
    if (std::find(buttons.begin(), buttons.end(), answer.button) == buttons.end()) {
        throw std::logic_error("ScriptedPrompts: the scripted button is not offered by Ask \"" +
                               text + "\"");
    }
    Shown shown;
    shown.what = Kind::Ask;
    shown.kind = kind;
    shown.text = text;
    shown.buttons = buttons;
    shown.defaultButton = defaultButton;
    Record(std::move(shown));
    // Copied before pop_front, because `answer` refers to the queue's front element, which the pop
    // destroys.
    const Button result = answer.button;
    answers_.pop_front();
    return result;
}

int ScriptedPrompts::Choose(MessageKind kind, const std::string& caption, const std::string& text,
                            const std::vector<std::string>& buttons, int defaultIndex) {
    const Answer& answer = Next(Kind::Choose, text);
    // -1 is allowed because it is the "closed with Escape" answer; with three buttons, -1 through
    // 2 are accepted.
    if (answer.index < -1 || answer.index >= static_cast<int>(buttons.size())) {
        throw std::logic_error("ScriptedPrompts: the scripted button " +
                               std::to_string(answer.index) + " is not offered by Choose \"" +
                               text + "\"");
    }
    Shown shown;
    shown.what = Kind::Choose;
    shown.kind = kind;
    shown.caption = caption;
    shown.text = text;
    shown.buttonCaptions = buttons;
    shown.defaultIndex = defaultIndex;
    Record(std::move(shown));
    const int result = answer.index;
    answers_.pop_front();
    return result;
}

std::optional<std::string> ScriptedPrompts::Input(const std::string& caption,
                                                  const std::string& label,
                                                  const std::string& initial, bool secret) {
    // Input answers are matched and reported by their label, which is also what is recorded as the
    // shown text.
    const Answer& answer = Next(Kind::Input, label);
    Shown shown;
    shown.what = Kind::Input;
    shown.caption = caption;
    shown.text = label;
    shown.initial = initial;
    shown.secret = secret;
    Record(std::move(shown));
    // The optional is copied before pop_front for the same reason; a scripted nothing stands for a
    // cancelled box.
    std::optional<std::string> result = answer.text;
    answers_.pop_front();
    return result;
}

std::vector<std::string> ScriptedPrompts::Texts() const {
    std::vector<std::string> texts;
    // Covers every kind of prompt, including Ask and Choose texts and Input labels, in the order
    // they were shown.
    for (const auto& s : shown_) texts.push_back(s.text);
    return texts;
}

std::vector<std::string> ScriptedPrompts::Messages() const {
    std::vector<std::string> texts;
    // Only plain messages, leaving out questions and input boxes.
    for (const auto& s : shown_) {
        if (s.what == Kind::Message) texts.push_back(s.text);
    }
    return texts;
}

}  // namespace gradesheet
