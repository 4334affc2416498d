#include "app/core/application.h"

#include "app/core/exceptionhandler.h"
#include "gradesheet/base/prompts.h"
#include "opf/log.h"

namespace app {

namespace {

gradesheet::Prompts* gPrompts = nullptr;

void ShowError(const std::string& text, gradesheet::Prompts* prompts) noexcept {
    gradesheet::Prompts* shown = prompts ? prompts : gPrompts;
    if (!shown) return;
    try {
        shown->Message(gradesheet::MessageKind::Error, text);
    } catch (...) {
        opf::LogError("The error box could not be shown: " + text);
    }
}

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

void Guarded(const std::function<void()>& action) noexcept {
    try {
        action();
    } catch (const std::exception& e) {
        ReportException(e, nullptr);
    } catch (...) {
        ReportUnknownException(nullptr);
    }
}

ScorelonApplication::ScorelonApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ScorelonApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ReportException(e, nullptr);
    } catch (...) {
        ReportUnknownException(nullptr);
    }
    return false;
}

}  // namespace app
