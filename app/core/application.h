#pragma once

// The application object: every exception that reaches the event loop ends
// here, in one place, instead of escaping through Qt.

#include <QApplication>
#include <exception>
#include <functional>
#include <string>

namespace gradesheet {
class Prompts;
}

namespace app {

/// Shows the exception in an error box (through `prompts` when given), then
/// hands it to the process-wide exception handler when there is one. Never
/// throws. The one place every caught exception of the windows goes.
void ReportException(const std::exception& e, gradesheet::Prompts* prompts) noexcept;
/// The same for an exception that is no std::exception.
void ReportUnknownException(gradesheet::Prompts* prompts) noexcept;

/// The prompts ReportException uses when given none (the program's own).
void SetExceptionPrompts(gradesheet::Prompts* prompts);

/// Runs `action`; an exception does not leave it but goes to ReportException.
/// Slots and event handlers wrap their work in this.
void Guarded(const std::function<void()>& action) noexcept;

/// QApplication whose notify catches every exception of an event handler and
/// reports it (ReportException) instead of letting it through Qt.
class ScorelonApplication final : public QApplication {
public:
    ScorelonApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace app
