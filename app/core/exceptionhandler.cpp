/*
 * Turns an exception that reaches the handler into error-level log lines and, when the settings
 * allow it, starts the separate "sendcrashreport" program found beside the executable.
 * OnApplicationException logs the type, message and stack, then checks the settings and the time
 * since lastReport_. RunCrashHandler then logs program facts, writes a password-free copy of the
 * settings into a private folder, builds the argument list and hands it to the launcher. The
 * launcher, data-file getter, window facts and paths are set from outside; the launcher defaults
 * to a detached start. One process-wide handler lives in gHandler between InstallExceptionHandler
 * and FreeExceptionHandler.
 */
#include "app/core/exceptionhandler.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <typeinfo>

#include "app/core/databank.h"
#include "app/core/logsetup.h"
#include "app/core/startup.h"
#include "gradesheet/base/version.h"
#include "model/settings/config.h"
#include "opf/text.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// The single handler of the process. InstallExceptionHandler replaces it, which destroys the
// earlier one; FreeExceptionHandler empties it, after which GetExceptionHandler answers nullptr.
std::unique_ptr<TExceptionHandler> gHandler;

// Answers the readable form of a mangled type name, or the name unchanged when demangling fails.
// __cxa_demangle allocates with malloc, so the buffer is released with free, which also accepts
// the nullptr of a failure.
std::string Demangle(const char* name) {
    int status = 0;
    char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = (status == 0 && plain) ? plain : name;
    std::free(plain);
    return result;
}

// Works on unsigned char because tolower is undefined for negative char values; only single-byte
// letters change.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The file's modification time in local time as "YYYY-MM-DD HH:MM:SS", or empty when stat fails.
std::string FileTimeText(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return "";
    const std::time_t seconds = info.st_mtime;
    char text[64] = {};
    std::tm local{};
    ::localtime_r(&seconds, &local);
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

/// A new folder only this user can enter, for what the reporter is given;
/// never a fixed name in the shared temporary folder.
fs::path PrivateReportDir() {
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder with mode 0700. On
    // failure the empty path makes RunCrashHandler pass no settings copy.
    std::string pattern = (fs::temp_directory_path() / "scorelon-report-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

}  // namespace

ProgramLauncher DetachedLauncher() {
    // Each argument is converted on its own and handed over as a list, so spaces or quotes in a
    // path never split it.
    return [](const std::string& program, const std::vector<std::string>& arguments) {
        QStringList list;
        for (const std::string& argument : arguments) list << QString::fromStdString(argument);
        return QProcess::startDetached(QString::fromStdString(program), list);
    };
}

// GetVersionString fills the text through its parameter; a false answer gives the empty text.
std::string ProgramVersion() {
    std::string version;
    return gradesheet::GetVersionString(version) ? version : "";
}

TExceptionHandler::TExceptionHandler()
    : launcher_(DetachedLauncher()), programPath_(ProgramPath()) {}

TExceptionHandler::~TExceptionHandler() = default;

void TExceptionHandler::SetGetDatabank(std::function<model::TDatabank*()> getDatabank) {
    getDatabank_ = std::move(getDatabank);
}

void TExceptionHandler::SetLauncher(ProgramLauncher launcher) { launcher_ = std::move(launcher); }

void TExceptionHandler::SetWindowFacts(std::function<WindowFacts()> facts) {
    windowFacts_ = std::move(facts);
}

void TExceptionHandler::SetProgramPath(const std::string& programPath) {
    programPath_ = programPath;
}

void TExceptionHandler::SetReportDir(const std::string& dir) { reportDir_ = dir; }

void TExceptionHandler::SetSettingsFile(const std::string& file) { settingsFile_ = file; }

// The first usable option wins, scanning left to right. A "-c" followed by an empty argument skips
// that argument and goes on; a "-c" as the last argument is ignored. The 9 is the length of
// "--config=", so "--config=" alone is ignored and "--config=a.ini" gives "a.ini". Without either
// option, the default per-user file name is answered.
std::string SettingsFileRead(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-c" && i + 1 < args.size()) {
            if (!args[i + 1].empty()) return args[i + 1];
            ++i;
        } else if (args[i].rfind("--config=", 0) == 0 && args[i].size() > 9) {
            return args[i].substr(9);
        }
    }
    return model::TEnvironment::ConfigFileName(false);
}

void TExceptionHandler::OnApplicationException(const std::exception& e) noexcept {
    try {
        // Logged before any check, so every exception reaches the log even when reports are off or
        // too recent.
        LogException(Demangle(typeid(e).name()), e.what());
        const model::TEnvironment* settings = model::GetEnvironment();
        if (!settings || !settings->SendErrorReport()) return;
        const opf::DateTime now = opf::Now();
        // The Days() difference times 86400 gives seconds: a difference of 0.001 day is 86.4
        // seconds. The 1e-6 keeps a whole-second difference from rounding down below itself. With
        // MinReportInterval 60, a gap of 60.0 seconds still returns here and 61 starts a report.
        const double seconds = (now.Days() - lastReport_.Days()) * 86400.0;
        if (std::floor(seconds + 1e-6) <= settings->MinReportInterval()) return;
        // Set before the reporter is tried, so a failed start also holds back the next report for
        // the interval.
        lastReport_ = now;
        RunCrashHandler(*settings);
    } catch (...) {
        // Reporting a failure must not fail in turn; what could be logged is.
    }
}

void TExceptionHandler::OnUnknownException() noexcept {
    // A local std::exception type with a fixed message, so unknown exceptions take the same
    // logging and report path. Its demangled local type name is what the log shows as the class.
    struct Unknown : std::exception {
        const char* what() const noexcept override { return "Onbekende fout"; }
    };
    OnApplicationException(Unknown());
}

void TExceptionHandler::LogException(const std::string& className, const std::string& message) {
    opf::LogError(opf::Format("Handled exception type \"%s\", message \"%s\"", className.c_str(),
                              message.c_str()));
    // A C++ exception keeps no record of where it was thrown: the stack of
    // the thread where it is handled tells which event and handler failed.
    const std::vector<std::string> frames = CurrentBacktrace(1);
    // The skip of 1 keeps LogException's own frame out of the list; an empty list means no symbol
    // texts could be taken.
    if (frames.empty()) opf::LogError("Geen backtrace functie beschikbaar\"");
    for (const std::string& frame : frames) opf::LogError("Backtrace: " + frame);
}

std::vector<std::string> CurrentBacktrace(int skip) {
    constexpr int kMaxFrames = 64;
    void* addresses[kMaxFrames];
    // backtrace fills at most 64 return addresses, innermost first; a deeper stack is cut off at
    // its outer end.
    const int count = ::backtrace(addresses, kMaxFrames);
    // backtrace_symbols answers one malloc'd block holding the array and its strings, so the
    // single free at the end releases all of them. A nullptr answer gives an empty list.
    char** symbols = ::backtrace_symbols(addresses, count);
    std::vector<std::string> frames;
    if (!symbols) return frames;
    // Starting at skip + 1 drops this function's own frame and then `skip` callers: with skip 1
    // the list starts at the caller's caller.
    for (int i = skip + 1; i < count; ++i) {
        // "module(mangled+0x1f) [0x...]": the name between "(" and "+" demangled.
        std::string frame = symbols[i];
        const std::size_t open = frame.find('(');
        const std::size_t plus = frame.find('+', open == std::string::npos ? 0 : open);
        // plus > open + 1 requires a non-empty name, so a frame such as "prog(+0x1f) [0x4010]"
        // stays as it is. A name that does not demangle is kept mangled.
        if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
            const std::string mangled = frame.substr(open + 1, plus - open - 1);
            int status = 0;
            char* name = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
            if (status == 0 && name) frame.replace(open + 1, mangled.size(), name);
            std::free(name);
        }
        frames.push_back(frame);
    }
    std::free(symbols);
    return frames;
}

void TExceptionHandler::LogProgramInfo() {
    opf::LogError("Program executable: " + programPath_);
    opf::LogError("Program version: " + ProgramVersion());
    std::error_code error;
    // The size and date lines are written only when the executable's size can be read; otherwise
    // only the path and version are logged.
    const auto size = fs::file_size(programPath_, error);
    if (!error) {
        opf::LogError(opf::Format("Program executable size: %lld", static_cast<long long>(size)));
        opf::LogError(
            opf::Format("Program executable date/time: %s", FileTimeText(programPath_).c_str()));
    }
    // Only the locale, display and Qt variables that AllowedEnvironment passes are logged.
    for (const std::string& entry : AllowedEnvironment(ProcessEnvironment()))
        opf::LogError("Program environment: " + entry);
    if (windowFacts_) {
        const WindowFacts facts = windowFacts_();
        opf::LogError(
            opf::Format("Aantal open schermen: %d", static_cast<int>(facts.openWindows.size())));
        for (const std::string& window : facts.openWindows) opf::LogError("Open scherm: " + window);
        if (!facts.activeWindow.empty()) opf::LogError("Actief scherm: " + facts.activeWindow);
        if (!facts.activeControl.empty()) opf::LogError("Actieve control: " + facts.activeControl);
    }
}

std::string TExceptionHandler::GetDatabankFilename() const {
    // Empty when no getter was set or the getter answers nullptr.
    if (!getDatabank_) return "";
    const model::TDatabank* definition = getDatabank_();
    return definition ? definition->Filename() : "";
}

std::vector<std::string> TExceptionHandler::ReportArguments(const model::TEnvironment& settings,
                                                            const std::string& logFile,
                                                            const std::string& settingsCopy,
                                                            const std::string& dataFile) {
    // "-l" and "-c" always come first, even when the settings copy is empty; the optional pairs
    // follow in the fixed order -p, -i, -u.
    std::vector<std::string> arguments = {"-l", logFile, "-c", settingsCopy};
    if (!dataFile.empty()) arguments.insert(arguments.end(), {"-p", dataFile});
    std::string clientID;
    // Keeps ASCII letters of either case, tested through toupper, and digits, each in its own
    // case: "ab-12 C" gives "ab12C".
    for (char c : settings.ErrorReportClientID()) {
        const unsigned char u = static_cast<unsigned char>(c);
        const char upper = static_cast<char>(std::toupper(u));
        if ((upper >= 'A' && upper <= 'Z') || (c >= '0' && c <= '9')) clientID += c;
    }
    if (!settings.ErrorReportClientID().empty())
        arguments.insert(arguments.end(), {"-i", clientID});
    if (!settings.ErrorReportURL().empty())
        arguments.insert(arguments.end(), {"-u", settings.ErrorReportURL()});
    return arguments;
}

bool TExceptionHandler::CopySettingsWithoutPasswords(const std::string& settingsFile,
                                                     const std::string& copyFile) {
    // Binary mode keeps line endings as read, so a "\r" before each newline stays with its line.
    std::ifstream in(settingsFile, std::ios::binary);
    if (!in) return false;
    std::ofstream out(copyFile, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t equals = line.find('=');
        // A comment line (";") or a section line ("[") is never a key, even when it holds "=".
        // Only the name before the first "=" is matched, lower-cased: "SmtpPassword=x" is dropped,
        // while "user=password" and "; password=x" are kept.
        const bool isKey =
            equals != std::string::npos && !line.empty() && line[0] != ';' && line[0] != '[';
        if (isKey && Lower(line.substr(0, equals)).find("password") != std::string::npos) continue;
        out << line << '\n';
    }
    // An empty settings file answers true and leaves an empty copy. A write error answers false,
    // which makes RunCrashHandler pass an empty copy name.
    return static_cast<bool>(out);
}

bool TExceptionHandler::RunCrashHandler(const model::TEnvironment& settings) {
    LogProgramInfo();
    // The reporter must sit in the folder of programPath_; a programPath_ without a folder part
    // makes this a relative name, looked up in the current folder.
    const std::string reporter =
        (fs::path(programPath_).parent_path() / "sendcrashreport").string();
    std::error_code error;
    if (!fs::is_regular_file(reporter, error)) {
        opf::LogError(opf::Format("Cannot find crash handler \"%s\"", reporter.c_str()));
        return false;
    }
    std::string dataFile = GetDatabankFilename();
    if (!dataFile.empty()) {
        // The data file name is taken as relative to the Boekenmap folder, with one "/" added when
        // missing: "/home/u/boeken" and "a.db" give "/home/u/boeken/a.db".
        std::string folder = settings.Boekenmap();
        if (!folder.empty() && folder.back() != '/') folder += '/';
        dataFile = folder + dataFile;
    }
    // The reporter gets the settings without any password; without a copy it
    // gets no settings at all.
    std::string copy;
    const fs::path dir = reportDir_.empty() ? PrivateReportDir() : fs::path(reportDir_);
    if (!dir.empty()) {
        // A folder set through reportDir_ may still be missing. For the private folder, mkdtemp
        // already made it. A failure here shows up as a failed copy.
        fs::create_directories(dir, error);
        copy = (dir / "scorelon.ini").string();
        // Falls back to the default per-user file name when SetSettingsFile was never called or
        // was given an empty name.
        const std::string read =
            settingsFile_.empty() ? model::TEnvironment::ConfigFileName(false) : settingsFile_;
        if (!CopySettingsWithoutPasswords(read, copy)) copy.clear();
    }
    const std::vector<std::string> arguments =
        ReportArguments(settings, LogFileName(), copy, dataFile);
    std::string options;
    // The arguments are logged one per line so that each one, an empty one included, can be told
    // apart.
    for (const std::string& argument : arguments) options += argument + "\n";
    opf::LogError(opf::Format("Executing  crash handler \"%s\" with options \"%s\"",
                              reporter.c_str(), options.c_str()));
    // Marks the log as kept before the launch, so RemoveLogFile at exit does not delete the file
    // the reporter is given with "-l".
    KeepLogFile("a crash report was started");
    if (!launcher_ || !launcher_(reporter, arguments)) {
        opf::LogError(opf::Format("Could not start crash handler \"%s\"", reporter.c_str()));
        return false;
    }
    // Counts only reporters that actually started.
    ++reportsStarted_;
    return true;
}

TExceptionHandler& InstallExceptionHandler() {
    gHandler = std::make_unique<TExceptionHandler>();
    // CurrentDatabank becomes the source of the data file name passed with "-p".
    gHandler->SetGetDatabank(&CurrentDatabank);
    return *gHandler;
}

TExceptionHandler* GetExceptionHandler() { return gHandler.get(); }

void FreeExceptionHandler() { gHandler.reset(); }

}  // namespace app
