#pragma once

// The program's fixed order from start to exit, as a function of steps so
// that the order, the error handling and the clean-up run in tests without a
// window. main() only fills in the steps.

#include <functional>
#include <string>
#include <vector>

namespace gradesheet {
class Prompts;
}
namespace model {
class SecretStore;
}

namespace app {

/// The product's name, the application title.
inline constexpr const char* kProductName = "Scorelon";

/// The steps of a run; an empty step is skipped.
struct ProgramSteps {
    /// Settings, remote-mode flag, logging, exception handler (AppStart).
    std::function<void()> appStart;
    /// Persistence and visitor registrations (RegisterAll).
    std::function<void()> registerAll;
    /// The windowing platform's own initialisation.
    std::function<void()> initialise;
    /// Called only when the setting DesignDPI is not 0.
    std::function<void()> adjustForDPI;
    std::function<void()> createMainWindow;
    /// Runs the event loop until the main window closes or ends the run;
    /// answers its exit code.
    std::function<int()> runEventLoop;
    /// Save and disconnect at exit (AppShutdown); runs only after a normal end
    /// of the event loop.
    std::function<void()> appShutdown;
    /// Closes the main window, which stays shown over the save at exit and
    /// what it tells; runs right after them.
    std::function<void()> closeMainWindow;
    /// Tells the user what went wrong; nullptr shows nothing.
    gradesheet::Prompts* prompts = nullptr;
};

/// Dutch texts of the failures RunProgram shows.
inline constexpr const char* kStartFailedText = "Het programma kon niet starten:";
inline constexpr const char* kRunFailedText = "Het programma is door een fout gestopt:";
inline constexpr const char* kShutdownFailedText =
    "Bij het afsluiten kon het scorelonje niet bewaard worden:";

/// The main program's order: InitStatusStack; then, protected: appStart,
/// registerAll, the log of the persistence layers, initialise, adjustForDPI
/// (DesignDPI not 0), createMainWindow, runEventLoop, appShutdown; then
/// closeMainWindow; finally DoneStatusStack and RemoveLogFile. A failure is
/// caught here: it is logged, shown through `prompts` in Dutch with its
/// message, the log is kept, and the answer is 1. Otherwise the event loop's
/// exit code.
int RunProgram(const ProgramSteps& steps);

/// RunProgram's first half: InitStatusStack, then, protected, appStart to
/// createMainWindow. A failure is handled as RunProgram handles it, the end
/// of the run included (status stack freed, log file removed or kept), and
/// the answer is false; the event loop must then not run.
bool BeginProgram(const ProgramSteps& steps);
/// RunProgram's second half, after the event loop ended with `exitCode`:
/// appShutdown, closeMainWindow, then DoneStatusStack and RemoveLogFile.
/// Answers the exit code. A failing appShutdown is logged with its own text
/// and keeps the log as RunProgram does, answers 1 and is shown as
/// kShutdownFailedText followed by what the website said (its own message,
/// or "de website gaf geen antwoord (...)." with the transport's words),
/// never the web client's own text; a grade book deleted on another
/// computer is told as model::ScorelonGoneText; a failure of anything else
/// than the web client keeps its own text. Records the save found deleted
/// on another computer are told afterwards, once
/// (gradesheet::TellGoneRecords).
int EndProgram(const ProgramSteps& steps, int exitCode);

/// Initialises the model (InitModel), creates the settings (defaults,
/// "scorelon.ini", command line `args`
/// without the program name) with `store` as the secret store, sets the
/// model's remote-mode flag once, attaches the loggers when Logging is on and
/// installs the exception handler. Throws what reading the settings throws.
/// A log file that cannot be opened does not stop the start: `prompts` (when
/// given) shows LogFileWarning once.
void AppStart(const std::vector<std::string>& args, model::SecretStore* store,
              gradesheet::Prompts* prompts = nullptr);

/// The Dutch warning about the log file `unopened`; `used` is the file the
/// log went to instead, empty when there is none.
std::string LogFileWarning(const std::string& unopened, const std::string& used);

/// "NullObject" as the default persistence layer (registered when missing),
/// a 64-bit integer OID generator as the default, the REST visitors, the
/// transport's tick that repaints the busy window during a long transfer,
/// then the edit views of the windows (own before general ones).
void RegisterAll();

/// Logs "The following tiOPF Persistence Layers are available:" and one line
/// "   * " + name per registered layer, at debug severity.
void LogPersistenceLayers();

/// The path of the running program (from /proc/self/exe).
std::string ProgramPath();

}  // namespace app
