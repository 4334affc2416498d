#pragma once

// What happens to an exception that reaches the event loop: it is logged and,
// when the user allows error reports, the outside program "sendcrashreport"
// beside the program is started with the log, a cleaned copy of the settings
// and the open grade book's file, at most once per MinReportInterval.

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "opf/datetime.h"

namespace model {
class TDatabank;
class TEnvironment;
}  // namespace model

namespace app {

/// Starts a program detached with the arguments, each passed as it is (never
/// through a shell); answers false when it could not be started.
using ProgramLauncher =
    std::function<bool(const std::string& program, const std::vector<std::string>& arguments)>;

/// The launcher of the running program (QProcess::startDetached).
ProgramLauncher DetachedLauncher();

/// Facts about the open windows for the crash log; each text is one line
/// after "Open scherm: " etc. Supplied by the windowing side.
struct WindowFacts {
    /// "caption, (class, name)" of each open window.
    std::vector<std::string> openWindows;
    /// The same for the active window and control; empty when there is none.
    std::string activeWindow;
    std::string activeControl;
};

class TExceptionHandler {
public:
    TExceptionHandler();
    virtual ~TExceptionHandler();
    TExceptionHandler(const TExceptionHandler&) = delete;
    TExceptionHandler& operator=(const TExceptionHandler&) = delete;

    /// The current definition's source; may stay unset.
    void SetGetDatabank(std::function<model::TDatabank*()> getDatabank);
    void SetLauncher(ProgramLauncher launcher);
    /// The window facts for the crash log (none when unset).
    void SetWindowFacts(std::function<WindowFacts()> facts);
    /// The folder where "sendcrashreport" is looked for (the program's
    /// folder by default) and the program file described in the log.
    void SetProgramPath(const std::string& programPath);
    /// Where the cleaned copy of the settings file goes (by default a new
    /// folder of its own, mode 0700, in the temporary folder).
    void SetReportDir(const std::string& dir);
    /// The settings file that was read (SettingsFileRead); the reporter gets
    /// a copy of it. Empty: the per-user "scorelon.ini".
    void SetSettingsFile(const std::string& file);

    /// Logs the exception and, when the settings exist, SendErrorReport is on
    /// and more than MinReportInterval whole seconds passed since the last
    /// report (opf::Now()), starts a report. Never throws.
    void OnApplicationException(const std::exception& e) noexcept;
    /// The same for an exception that is no std::exception.
    void OnUnknownException() noexcept;

    /// Logs "Handled exception type "...", message "..."" and one line
    /// "Backtrace: " per frame of the handling thread's stack (CurrentBacktrace),
    /// at error severity.
    virtual void LogException(const std::string& className, const std::string& message);
    /// The program file, its version, size and date, the allowed environment
    /// variables and the window facts, at error severity.
    void LogProgramInfo();
    /// Starts the reporter when it exists beside the program; logs "Cannot find
    /// crash handler "..."" otherwise. Answers whether it was started.
    bool RunCrashHandler(const model::TEnvironment& settings);
    /// The current definition's Filename, or empty.
    std::string GetDatabankFilename() const;
    /// The reporter's arguments: -l log, -c settings copy, -p data file (when
    /// not empty), -i client ID (letters and digits only, when not empty), -u
    /// URL (when not empty).
    static std::vector<std::string> ReportArguments(const model::TEnvironment& settings,
                                                    const std::string& logFile,
                                                    const std::string& settingsCopy,
                                                    const std::string& dataFile);
    /// Copies the settings file to `copyFile` without any key whose name holds
    /// "password" (any case). Answers false when there was nothing to copy.
    static bool CopySettingsWithoutPasswords(const std::string& settingsFile,
                                             const std::string& copyFile);

    opf::DateTime LastReport() const { return lastReport_; }
    /// Reports started by this handler.
    int ReportsStarted() const { return reportsStarted_; }

private:
    std::function<model::TDatabank*()> getDatabank_;
    ProgramLauncher launcher_;
    std::function<WindowFacts()> windowFacts_;
    std::string programPath_;
    std::string reportDir_;
    std::string settingsFile_;
    opf::DateTime lastReport_;
    int reportsStarted_ = 0;
};

/// Creates the process-wide handler (replacing one), hands it CurrentDatabank
/// and answers it.
TExceptionHandler& InstallExceptionHandler();
/// The process-wide handler, or nullptr.
TExceptionHandler* GetExceptionHandler();
void FreeExceptionHandler();

/// The calling thread's stack, innermost frame first, without this function
/// and the `skip` frames above it: glibc's backtrace, names demangled (the
/// program exports its own names for this). Empty when none can be taken.
std::vector<std::string> CurrentBacktrace(int skip = 0);

/// The settings file a start with `args` reads last: the one named by
/// "-c FILE" or "--config=FILE", else the per-user "scorelon.ini".
std::string SettingsFileRead(const std::vector<std::string>& args);

/// The version text of the program as built ("0.1.0.0"); empty when unknown.
std::string ProgramVersion();

}  // namespace app
