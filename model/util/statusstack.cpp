/*
 * Keeps the status texts in one function-local StatusState shared by every function here.
 * PushStatus saves the current text on the saved list before showing a new one, and PopStatus
 * shows the last saved text again, so pushes and pops must pair up; StatusScope does the pairing
 * for a scope. Texts reach the display only through the OnStatus hook, and SetBusy forwards to the
 * OnBusy hook.
 */
#include "model/util/statusstack.h"
#include "opf/text.h"

#include <cstdarg>
#include <cstdio>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace model {

namespace {

struct StatusState {
    /// Null before InitStatusStack and after DoneStatusStack.
    std::unique_ptr<std::vector<std::string>> saved;
    std::string current;
    TStatusEvent onStatus;
    TBusyEvent onBusy;
};

StatusState& State() {
    // A function-local static is built on first use, so a status call made while other globals are
    // still being constructed finds the state ready.
    static StatusState state;
    return state;
}

}  // namespace

void InitStatusStack() {
    State().saved = std::make_unique<std::vector<std::string>>();
    State().current.clear();
}

void DoneStatusStack() {
    State().saved.reset();
    State().onStatus = nullptr;
}

void SetStatus(const std::string& text) {
    StatusState& state = State();
    if (!state.onStatus) return;
    state.current = text;
    // Call a copy: the hook may replace itself (a window closing in it).
    const TStatusEvent hook = state.onStatus;
    hook(text);
}

void SetStatusFmt(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = opf::FormatV(format, args);
    va_end(args);
    SetStatus(text);
}

void PushStatus(const std::string& text) {
    StatusState& state = State();
    if (state.saved) state.saved->push_back(state.current);
    SetStatus(text);
}

void PopStatus() {
    StatusState& state = State();
    std::string text;
    if (state.saved && !state.saved->empty()) {
        text = std::move(state.saved->back());
        state.saved->pop_back();
    }
    SetStatus(text);
}

void SetBusy(bool busy) {
    const TBusyEvent hook = State().onBusy;
    if (hook) hook(busy);
}

const TStatusEvent& GetOnStatus() { return State().onStatus; }

void SetOnStatus(TStatusEvent handler) { State().onStatus = std::move(handler); }

const TBusyEvent& GetOnBusy() { return State().onBusy; }

void SetOnBusy(TBusyEvent handler) { State().onBusy = std::move(handler); }

StatusScope::StatusScope(const std::string& text) : uncaughtOnEntry_(std::uncaught_exceptions()) {
    PushStatus(text);
}

StatusScope::~StatusScope() noexcept(false) {
    // Compared with the count taken at construction, not tested for zero, so a scope created
    // inside a destructor that runs during unwinding still pops normally and lets a hook's
    // exception through.
    if (std::uncaught_exceptions() == uncaughtOnEntry_) {
        PopStatus();
        return;
    }
    try {
        PopStatus();
    } catch (...) {
        // Unwinding already: throwing now would terminate the program.
    }
}

}  // namespace model
