#pragma once

// The application object: every exception that reaches the event loop ends
// here, in one place, instead of escaping through Qt. The app layer's slots
// and event handlers stop their failures earlier, in Guarded, which tells
// them as the windows' Guard does; what reaches the event loop escaped every
// such boundary and gets the crash report.

#include <QApplication>
#include <exception>
#include <functional>
#include <string>

namespace gradesheet {
class Prompts;
}

namespace app {

/// Shows the exception in an error box (through `prompts` when given), then
/// hands it to the process-wide exception handler when there is one (which
/// logs it and may start a crash report). Never throws. For what escaped
/// every boundary: ScorelonApplication::notify.
void ReportException(const std::exception& e, gradesheet::Prompts* prompts) noexcept;
/// The same for an exception that is no std::exception.
void ReportUnknownException(gradesheet::Prompts* prompts) noexcept;

/// The prompts ReportException and Guarded use (the program's own); none:
/// failures are only logged.
void SetExceptionPrompts(gradesheet::Prompts* prompts);

/// The error boundary of the app layer's slots and event handlers: runs
/// `action`; a failure is logged and told through the exception prompts as
/// gradesheet::Guard tells it: `what` (a Dutch sentence saying what did not
/// happen), followed on a line of its own by the model's own text when the
/// failure carries one. Nothing escapes and no crash report is started.
/// Answers whether `action` ran to its end.
bool Guarded(const std::string& what, const std::function<void()>& action) noexcept;

/// QApplication whose notify catches every exception of an event handler and
/// reports it (ReportException) instead of letting it through Qt.
class ScorelonApplication final : public QApplication {
public:
    ScorelonApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace app
