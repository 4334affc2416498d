#pragma once

// The program's log: which writers are attached at start-up, where the log
// file goes, and whether it is removed at exit.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "opf/log.h"

namespace app {

/// The log level in force for the settings: Verbose gives 3; a Level of 1, 2
/// or 3 gives that level; any other value gives 2 (medium).
int EffectiveLogLevel(bool verbose, int level);

/// Where the log file goes. An empty `fileName` means the default file beside
/// the program (opf::DefaultLogFileName of `programPath`). When the folder of
/// that file cannot be made or written, the file of the same name in the
/// per-user data folder (`userDataDir`, see UserLogDir) is used instead.
std::string ResolveLogFileName(const std::string& fileName, const std::string& programPath,
                               const std::string& userDataDir);

/// The per-user folder for log files: $XDG_DATA_HOME/scorelon/Log/ or
/// ~/.local/share/scorelon/Log/ (trailing "/").
std::string UserLogDir();

/// Attaches the log writers and sets the level: a console writer (standard
/// error) with `toConsole`, a file writer with `toFile` (appending to the file
/// that ResolveLogFileName gives), a writer that keeps the lines in memory
/// for the log window with `toGUI` (WindowLogWriter). A log file that cannot
/// be opened gives way to the file of the same name in UserLogDir(); when
/// that fails too there is no file writer. Answers the file that could not
/// be opened: a non-empty `fileName` whenever the log does not go there (its
/// folder cannot be made, say under a regular file), the default file only
/// when no file opened at all; empty otherwise and without `toFile`. Why is
/// logged at error severity after every writer is attached, so the file used
/// instead and the log window hold it.
std::string SetupLogging(bool verbose, bool toConsole, bool toFile, const std::string& fileName,
                         int level, bool toGUI);

/// The window writer: keeps the last kMaxLines lines (FormatLogLine) for
/// the log window and hands each new line to the listener, on the thread
/// that logs (the window passes it to its own thread).
class WindowLogWriter final : public opf::LogWriter {
public:
    static constexpr std::size_t kMaxLines = 5000;
    using Listener = std::function<void(const std::string& line)>;

    void Write(const opf::LogEvent& event) override;
    /// The lines kept, oldest first.
    std::vector<std::string> Lines() const;
    /// Receives every later line; an empty function stops that.
    void SetListener(Listener listener);

private:
    mutable std::mutex mutex_;
    std::deque<std::string> lines_;
    Listener listener_;
};

/// The file the file writer of SetupLogging writes to; empty without one.
const std::string& LogFileName();
/// The lines kept for the log window; nullptr without the window writer.
WindowLogWriter* GuiLogWriter();

/// Asks that the log file stays at exit (a failed start-up or shut-down, a
/// crash report started in this run); the reason is logged.
void KeepLogFile(const std::string& reason);
/// A reason to keep the log was given in this run.
bool LogFileKept();

/// At exit: when logging is on, KeepLogs is off, no reason to keep it was
/// given and a file writer exists, the writers SetupLogging attached are
/// detached and the file is deleted. Otherwise those writers are only detached.
void RemoveLogFile(bool logging, bool keepLogs);

/// Detaches the writers of SetupLogging and forgets the file name and the
/// keep reason (tests).
void ResetLogSetup();

/// The variables of `environment` ("NAME=value" texts) that the log and the
/// crash report may show: LANG, LC_*, QT_*, XDG_SESSION_TYPE and DISPLAY.
/// Everything else (paths, tokens, passwords) stays out.
std::vector<std::string> AllowedEnvironment(const std::vector<std::string>& environment);
/// The process's own environment as "NAME=value" texts.
std::vector<std::string> ProcessEnvironment();

}  // namespace app
