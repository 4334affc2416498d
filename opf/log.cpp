/*
 * Process-wide logger. Log first checks, without locking, the per-thread flag, the writer count
 * and the enabled severity set. It then stamps the event and hands it to each attached writer
 * while holding the mutex. Adding and removing writers takes the same mutex, and each change
 * republishes the count in an atomic. The severity set lives in an atomic word and is set either
 * directly or through one of three levels. FormatLogLine builds the text form that writers use.
 */
#include "opf/log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>

namespace opf {

namespace {

// The level whose set is in force until SetLogLevel or SetLogSeverities is called.
constexpr int kMediumLevel = 2;

/// The process-wide logger. Created on first use and never destroyed, so that
/// code running during static destruction (pools disconnecting, ...) can still
/// log safely.
struct Logger {
    std::mutex mutex;
    std::vector<std::unique_ptr<LogWriter>> writers;
    // Mirrors writers.size() and is written only under the mutex, so Log and IsLogging can test
    // for zero writers without taking the lock.
    std::atomic<std::size_t> writerCount{0};
    // The enabled bitset is kept as unsigned long so it can sit in an atomic; its 11 bits fit
    // easily.
    std::atomic<unsigned long> severities{LogLevelSeverities(kMediumLevel).to_ulong()};
};

Logger& TheLogger() {
    static Logger* logger = new Logger;
    return *logger;
}

/// Set while this thread is inside Log; a writer that logs does not recurse.
thread_local bool tInsideLog = false;

bool IsEnabled(const Logger& logger, LogSeverity severity) {
    const LogSeverities enabled(logger.severities.load(std::memory_order_relaxed));
    return enabled.test(static_cast<std::size_t>(severity));
}

}  // namespace

const char* LogSeverityName(LogSeverity severity) {
    switch (severity) {
        case lsNormal: return "Normal";
        case lsUserInfo: return "UserInfo";
        case lsObjCreate: return "ObjCreate";
        case lsVisitor: return "Visitor";
        case lsConnectionPool: return "ConnPool";
        case lsAcceptVisitor: return "AcceptVisitor";
        case lsQueryTiming: return "QueryTiming";
        case lsDebug: return "Debug";
        case lsWarning: return "Warning";
        case lsError: return "Error";
        case lsSQL: return "SQL";
    }
    return "?";
}

std::string FormatLogLine(const LogEvent& event) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
    event.time.DecodeDate(year, month, day);
    event.time.DecodeTime(hour, minute, second, ms);
    char stamp[40];
    // Fixed width: 23 characters of time, a space, the name left-aligned in 13 (the length of
    // "AcceptVisitor") and a space. That is 38 in all plus the terminator, inside the 40-byte
    // buffer.
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d %-13s ", year, month,
                  day, hour, minute, second, ms, LogSeverityName(event.severity));
    return stamp + event.text;
}

void Log(LogSeverity severity, const std::string& text) noexcept {
    Logger& logger = TheLogger();
    if (tInsideLog || logger.writerCount.load() == 0 || !IsEnabled(logger, severity)) return;
    // Set before taking the mutex, so a writer that calls Log returns at the check above instead
    // of locking the mutex this thread already holds.
    tInsideLog = true;
    try {
        // The time is read before waiting for the lock, so it records when Log was called.
        const LogEvent event{Now(), severity, text};
        std::lock_guard lock(logger.mutex);
        for (const auto& writer : logger.writers) {
            try {
                writer->Write(event);
            } catch (...) {
                // A failing writer must not stop the others nor the caller.
            }
        }
    } catch (...) {
        // Out of memory or a failing clock: the line is lost, the caller goes on.
    }
    tInsideLog = false;
}

bool IsLogging(LogSeverity severity) noexcept {
    const Logger& logger = TheLogger();
    return logger.writerCount.load() > 0 && IsEnabled(logger, severity);
}

LogSeverities LogLevelSeverities(int level) {
    LogSeverities result;
    for (LogSeverity s : {lsNormal, lsUserInfo, lsWarning, lsError})
        result.set(static_cast<std::size_t>(s));
    // Level 1 stops at the minimal four and level 3 sets every bit. Any other value, 2 included,
    // adds Debug and SQL, giving bits 0, 1, 7, 8, 9 and 10.
    if (level == 1) return result;
    if (level == 3) return result.set();
    result.set(static_cast<std::size_t>(lsDebug));
    result.set(static_cast<std::size_t>(lsSQL));
    return result;
}

void SetLogLevel(int level) { SetLogSeverities(LogLevelSeverities(level)); }

void SetLogSeverities(LogSeverities severities) {
    TheLogger().severities.store(severities.to_ulong());
}

LogSeverities GetLogSeverities() { return LogSeverities(TheLogger().severities.load()); }

LogWriter* AddLogWriter(std::unique_ptr<LogWriter> writer) {
    if (!writer) return nullptr;
    Logger& logger = TheLogger();
    std::lock_guard lock(logger.mutex);
    LogWriter* handle = writer.get();
    logger.writers.push_back(std::move(writer));
    // Republished under the lock after each change, so the lock-free check in Log sees the current
    // number.
    logger.writerCount.store(logger.writers.size());
    return handle;
}

std::unique_ptr<LogWriter> RemoveLogWriter(LogWriter* writer) {
    Logger& logger = TheLogger();
    std::lock_guard lock(logger.mutex);
    auto it = std::find_if(logger.writers.begin(), logger.writers.end(),
                           [writer](const auto& w) { return w.get() == writer; });
    if (it == logger.writers.end()) return nullptr;
    std::unique_ptr<LogWriter> result = std::move(*it);
    logger.writers.erase(it);
    logger.writerCount.store(logger.writers.size());
    return result;
}

void RemoveAllLogWriters() {
    std::vector<std::unique_ptr<LogWriter>> removed;
    {
        Logger& logger = TheLogger();
        std::lock_guard lock(logger.mutex);
        removed.swap(logger.writers);
        logger.writerCount.store(0);
    }
    // Destroyed outside the lock: a writer's destructor may take time (flush).
}

std::size_t LogWriterCount() { return TheLogger().writerCount.load(); }

std::string DefaultLogFileName(const std::string& programPath) {
    namespace fs = std::filesystem;
    const fs::path program(programPath);
    // stem drops the extension, so a program "app.exe" still gives "app.Log" in the folder Log
    // beside it.
    fs::path file = program.parent_path() / "Log" / program.stem();
    file += ".Log";
    return file.string();
}

}  // namespace opf
