#pragma once

#include <functional>
#include <string>

namespace model {

/// Process-wide status display. Any code announces what the program is doing
/// through SetStatus/PushStatus/PopStatus without knowing who shows the text;
/// whoever displays it (the main window, a busy window) installs the hook with
/// SetOnStatus. Main thread only.
///
/// The current text is recorded only while a hook is set, so a text pushed
/// before the hook exists is not remembered.
///
/// No function throws on its own; an exception thrown by a hook reaches the
/// caller of the function that called it.

/// Receives every status text shown.
using TStatusEvent = std::function<void(const std::string& text)>;
/// Receives busy on/off announcements.
using TBusyEvent = std::function<void(bool busy)>;

/// Creates the list of saved texts (dropping any earlier one); the current
/// text becomes empty.
void InitStatusStack();
/// Frees the list of saved texts and clears the OnStatus hook.
void DoneStatusStack();

/// Only while OnStatus is set: records text as the current text and calls the
/// hook with it.
void SetStatus(const std::string& text);
/// SetStatus with a printf-formatted text; nothing is saved on the stack.
[[gnu::format(printf, 1, 2)]] void SetStatusFmt(const char* format, ...);
/// Saves the current text (when the stack exists), then SetStatus(text).
void PushStatus(const std::string& text);
/// Shows the last saved text and drops it from the stack; shows the empty text
/// when nothing is saved or the stack does not exist.
void PopStatus();
/// Calls OnBusy with busy when it is set.
void SetBusy(bool busy);

/// The OnStatus hook. A window that takes over the display keeps the previous
/// hook from GetOnStatus and puts it back when it closes. An empty function
/// means no hook.
const TStatusEvent& GetOnStatus();
void SetOnStatus(TStatusEvent handler);
const TBusyEvent& GetOnBusy();
void SetOnBusy(TBusyEvent handler);

/// Shows a text for the lifetime of a scope: pushes it on construction and
/// pops on destruction, so the previous text comes back also when the scope is
/// left by an exception. An exception from the hook while popping propagates
/// from the destructor, except during unwinding, when it is dropped so the
/// original exception continues.
class StatusScope {
public:
    explicit StatusScope(const std::string& text);
    ~StatusScope() noexcept(false);
    StatusScope(const StatusScope&) = delete;
    StatusScope& operator=(const StatusScope&) = delete;

private:
    int uncaughtOnEntry_;
};

}  // namespace model
