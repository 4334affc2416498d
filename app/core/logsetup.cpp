/*
 * Sets up where log lines go at start-up and tidies up at exit, keeping the chosen file name, the
 * in-window writer and a keep flag in file-level state. SetupLogging attaches console, file and
 * window writers, choosing a writable log file with a per-user fallback. It records each writer it
 * attaches so that only those are detached later. KeepLogFile sets the flag that makes
 * RemoveLogFile leave the file on disk, and ResetLogSetup clears all of that state. The remaining
 * helpers pick the log level and folder and filter environment variables down to those allowed in
 * a log.
 */
#include "app/core/logsetup.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "opf/exceptions.h"
#include "opf/logwriters.h"

// The process's environment as "NAME=value" strings, ended by a null pointer; read by
// ProcessEnvironment.
extern char** environ;

namespace app {

namespace fs = std::filesystem;

namespace {

std::string gLogFileName;
WindowLogWriter* gGuiWriter = nullptr;
bool gKeep = false;
/// The writers SetupLogging attached; only these are detached at exit.
std::vector<opf::LogWriter*> gAttached;

void Attach(std::unique_ptr<opf::LogWriter> writer) {
    // AddLogWriter takes the writer and answers a pointer to it, which is the handle
    // RemoveLogWriter later needs.
    gAttached.push_back(opf::AddLogWriter(std::move(writer)));
}

void DetachOwnWriters() {
    for (opf::LogWriter* writer : gAttached) opf::RemoveLogWriter(writer);
    gAttached.clear();
}

/// The folder exists (made when missing) and a file can be created in it.
bool FolderWritable(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    // Fails when creation failed or the path exists but is not a folder.
    if (!fs::is_directory(folder, error)) return false;
    // Creating a file in a folder needs both write and search permission on it.
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

int EffectiveLogLevel(bool verbose, int level) {
    // Verbose forces level 3; a level outside 1..3, such as 0 or 5, becomes 2.
    if (verbose) return 3;
    return (level >= 1 && level <= 3) ? level : 2;
}

std::string UserLogDir() {
    std::string base;
    // An empty XDG_DATA_HOME or HOME counts as unset; without either, the temporary folder is
    // used. The answer always ends in "/".
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
        base = data;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.local/share";
    } else {
        base = fs::temp_directory_path().string();
    }
    return base + "/scorelon/Log/";
}

std::string ResolveLogFileName(const std::string& fileName, const std::string& programPath,
                               const std::string& userDataDir) {
    const fs::path wanted =
        fileName.empty() ? fs::path(opf::DefaultLogFileName(programPath)) : fs::path(fileName);
    // A bare file name lives in the current folder.
    const fs::path folder = wanted.has_parent_path() ? wanted.parent_path() : fs::path(".");
    if (FolderWritable(folder)) return wanted.string();
    // An unwritable folder keeps only the file name: "/opt/app/run.log" becomes
    // "<userDataDir>/run.log".
    return (fs::path(userDataDir) / wanted.filename()).string();
}

std::string SetupLogging(bool verbose, bool toConsole, bool toFile, const std::string& fileName,
                         int level, bool toGUI) {
    std::string unopened;
    // Logged once every writer is attached, so that the lines reach the file
    // the log went to instead and the log window.
    std::vector<std::string> problems;
    if (toConsole) Attach(std::make_unique<opf::ConsoleLogWriter>());
    if (toFile) {
        char path[4096] = {};
        // readlink adds no terminating zero, so the length it answers bounds the text; on failure
        // a fixed program name is passed on.
        const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
        const std::string program = length > 0 ? std::string(path, length) : "scorelon";
        const std::string file = ResolveLogFileName(fileName, program, UserLogDir());
        if (!fileName.empty() && file != fileName)
            problems.push_back("The folder of the log file " + fileName +
                               " cannot be made or written");
        // A log is a diagnostic aid: a file that cannot be opened gives way to
        // the per-user one, and when that fails too the program logs without.
        std::vector<std::string> tries = {file};
        // The per-user file of the same name is tried second, unless the first try already is that
        // file.
        const std::string fallback = (fs::path(UserLogDir()) / fs::path(file).filename()).string();
        if (fallback != file) tries.push_back(fallback);
        std::string opened;
        for (const std::string& candidate : tries) {
            try {
                Attach(std::make_unique<opf::FileLogWriter>(candidate));
                opened = candidate;
                break;
            } catch (const std::exception& e) {
                problems.push_back(std::string("Cannot open the log file: ") + e.what());
            }
        }
        // gLogFileName stays unchanged when no file opened.
        if (!opened.empty()) gLogFileName = opened;
        // A FileName of the settings that the log does not go to is told; the
        // default file beside the program gives way to the per-user one
        // without a word, unless no file opened at all.
        if (!fileName.empty() && opened != fileName) {
            unopened = fileName;
        } else if (opened.empty()) {
            unopened = file;
        }
        // The returned name is either the configured file the log did not go to or, when no file
        // opened at all, the one tried first; otherwise it is empty.
        if (!unopened.empty())
            problems.push_back("The log file " + unopened + " could not be opened; " +
                               (opened.empty() ? std::string("the program goes on without one")
                                               : "the log goes to " + opened));
    }
    opf::SetLogLevel(EffectiveLogLevel(verbose, level));
    if (toGUI) {
        auto writer = std::make_unique<WindowLogWriter>();
        gGuiWriter = writer.get();
        Attach(std::move(writer));
    }
    // Logged only after the level is set and every writer is attached, so the problems reach the
    // file actually opened and the log window.
    for (const std::string& problem : problems) opf::LogError(problem);
    return unopened;
}

void WindowLogWriter::Write(const opf::LogEvent& event) {
    // Formatted before locking, so the lock covers only the list and the listener.
    const std::string line = opf::FormatLogLine(event);
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
    // Keeps the newest kMaxLines lines, dropping the oldest.
    if (lines_.size() > kMaxLines) lines_.pop_front();
    // The listener runs in the writing thread while the lock is held.
    if (listener_) listener_(line);
}

std::vector<std::string> WindowLogWriter::Lines() const {
    std::lock_guard lock(mutex_);
    // Answers a copy, so the caller can read it while writing goes on.
    return {lines_.begin(), lines_.end()};
}

void WindowLogWriter::SetListener(Listener listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

const std::string& LogFileName() { return gLogFileName; }

WindowLogWriter* GuiLogWriter() { return gGuiWriter; }

void KeepLogFile(const std::string& reason) {
    gKeep = true;
    opf::LogError("The log file is kept: " + reason);
}

bool LogFileKept() { return gKeep; }

void RemoveLogFile(bool logging, bool keepLogs) {
    const std::string file = gLogFileName;
    // The file is deleted only when logging was on, keeping was not asked for, KeepLogFile was
    // never called and a file was opened. The name is taken before it is cleared.
    const bool remove = logging && !keepLogs && !gKeep && !file.empty();
    // Writers are detached before the file is deleted.
    DetachOwnWriters();
    gGuiWriter = nullptr;
    gLogFileName.clear();
    if (remove) std::remove(file.c_str());
}

void ResetLogSetup() {
    DetachOwnWriters();
    gLogFileName.clear();
    gGuiWriter = nullptr;
    // Unlike RemoveLogFile, this also clears the keep flag, so a later set-up starts fresh.
    gKeep = false;
}

std::vector<std::string> AllowedEnvironment(const std::vector<std::string>& environment) {
    std::vector<std::string> allowed;
    for (const std::string& entry : environment) {
        // The name is the text before the first "="; an entry without "=" is all name. Only LANG,
        // XDG_SESSION_TYPE, DISPLAY and names starting with LC_ or QT_ pass.
        const std::string name = entry.substr(0, entry.find('='));
        if (name == "LANG" || name == "XDG_SESSION_TYPE" || name == "DISPLAY" ||
            StartsWith(name, "LC_") || StartsWith(name, "QT_"))
            allowed.push_back(entry);
    }
    return allowed;
}

std::vector<std::string> ProcessEnvironment() {
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry) entries.emplace_back(*entry);
    return entries;
}

}  // namespace app
