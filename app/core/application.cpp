/*
 * Collects the program's exception reporting in one place. SetExceptionPrompts sets the global
 * prompts. ShowError prefers the prompts passed in, then the global ones, and shows nothing when
 * there are neither. ReportException and ReportUnknownException show the error and then hand it to
 * the process exception handler, or log it when there is none. Guarded runs an action through
 * gradesheet::Guard with the global prompts, or with silent ones that log only.
 * ScorelonApplication::notify catches whatever an event handler throws and reports it with no
 * explicit prompts, which means the global prompts are used.
 */
#include "app/core/application.h"

#include <optional>
#include <vector>

#include "app/core/exceptionhandler.h"
#include "gradesheet/base/guard.h"
#include "gradesheet/base/prompts.h"
#include "opf/log.h"

namespace app {

namespace {

gradesheet::Prompts* gPrompts = nullptr;

// Being noexcept, a failure to show the box is logged together with its text and never thrown on.
void ShowError(const std::string& text, gradesheet::Prompts* prompts) noexcept {
    gradesheet::Prompts* shown = prompts ? prompts : gPrompts;
    if (!shown) return;
    try {
        shown->Message(gradesheet::MessageKind::Error, text);
    } catch (...) {
        opf::LogError("The error box could not be shown: " + text);
    }
}

/// Prompts that show nothing: without the program's own, Guarded only logs.
class SilentPrompts final : public gradesheet::Prompts {
public:
    void Message(gradesheet::MessageKind, const std::string&) override {}
    gradesheet::Button Ask(gradesheet::MessageKind, const std::string&,
                           const std::vector<gradesheet::Button>&,
                           gradesheet::Button defaultButton) override {
        return defaultButton;
    }
    int Choose(gradesheet::MessageKind, const std::string&, const std::string&,
               const std::vector<std::string>&, int) override {
        return -1;
    }
    std::optional<std::string> Input(const std::string&, const std::string&, const std::string&,
                                     bool) override {
        return std::nullopt;
    }
};

}  // namespace

void SetExceptionPrompts(gradesheet::Prompts* prompts) { gPrompts = prompts; }

void ReportException(const std::exception& e, gradesheet::Prompts* prompts) noexcept {
    ShowError(e.what(), prompts);
    if (TExceptionHandler* handler = GetExceptionHandler())
        handler->OnApplicationException(e);
    else
        opf::LogError(std::string("Unhandled exception: ") + e.what());
}

void ReportUnknownException(gradesheet::Prompts* prompts) noexcept {
    ShowError("Er is een onbekende fout opgetreden.", prompts);
    if (TExceptionHandler* handler = GetExceptionHandler())
        handler->OnUnknownException();
    else
        opf::LogError("Unhandled exception of an unknown type");
}

bool Guarded(const std::string& what, const std::function<void()>& action) noexcept {
    // A failure stopped here was foreseen as possible (a website that refuses,
    // a rule of the model): it is told, not reported as a crash.
    static SilentPrompts silent;
    return gradesheet::Guard(gPrompts ? *gPrompts : silent, what, action);
}

ScorelonApplication::ScorelonApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ScorelonApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        // With nullptr, ShowError falls back to the global prompts.
        ReportException(e, nullptr);
    } catch (...) {
        ReportUnknownException(nullptr);
    }
    // Reached only after a caught exception, so an event whose handler threw counts as not
    // handled.
    return false;
}

}  // namespace app
