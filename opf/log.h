#pragma once

#include <bitset>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "opf/datetime.h"

namespace opf {

/// Severities of log lines, in this order.
enum class LogSeverity {
    lsNormal,
    lsUserInfo,
    lsObjCreate,
    lsVisitor,
    lsConnectionPool,
    lsAcceptVisitor,
    lsQueryTiming,
    lsDebug,
    lsWarning,
    lsError,
    lsSQL,
};
using enum LogSeverity;

/// Number of severities.
inline constexpr std::size_t kLogSeverityCount = static_cast<std::size_t>(lsSQL) + 1;

/// A set of severities; bit i stands for the severity with ordinal i.
using LogSeverities = std::bitset<kLogSeverityCount>;

/// The short name written in each log line ("Debug", "Error", "SQL", ...).
const char* LogSeverityName(LogSeverity severity);

/// One line as handed to the writers.
struct LogEvent {
    DateTime time;
    LogSeverity severity = lsNormal;
    std::string text;
};

/// The line as writers put it in text form: time ("yyyy-mm-dd hh:nn:ss.zzz"),
/// the severity name padded to a fixed width, and the text.
std::string FormatLogLine(const LogEvent& event);

/// A destination of log lines. Write is called with the logger's lock held and
/// from whichever thread logs; a writer may throw, the logger then skips it for
/// that line. Lines a writer logs from inside Write are dropped (no recursion).
class LogWriter {
public:
    virtual ~LogWriter() = default;
    virtual void Write(const LogEvent& event) = 0;
};

/// Writes a line to every attached writer when the severity is enabled.
/// Never throws: a writer that fails is skipped. Nothing is written (and the
/// text is not formatted) while no writer is attached.
void Log(LogSeverity severity, const std::string& text) noexcept;
inline void LogDebug(const std::string& text) { Log(lsDebug, text); }
inline void LogWarning(const std::string& text) { Log(lsWarning, text); }
inline void LogError(const std::string& text) { Log(lsError, text); }

/// True when a line of this severity would reach at least one writer; lets a
/// caller skip building an expensive text.
bool IsLogging(LogSeverity severity) noexcept;

/// The severity sets of the three log levels:
/// - 1 minimal: normal, user info, warning, error;
/// - 2 medium: minimal plus debug and SQL;
/// - 3 verbose: every severity.
/// Any other value selects medium. Medium is in force until a level is set.
LogSeverities LogLevelSeverities(int level);
void SetLogLevel(int level);
/// Replaces the enabled set directly (for finer control than the levels).
void SetLogSeverities(LogSeverities severities);
LogSeverities GetLogSeverities();

/// Attaches a writer; the logger owns it from now on. Answers the writer as a
/// handle for RemoveLogWriter (valid while attached). A null writer is ignored
/// and answers nullptr.
LogWriter* AddLogWriter(std::unique_ptr<LogWriter> writer);
/// Detaches the writer and hands ownership back; nullptr when it is not attached.
std::unique_ptr<LogWriter> RemoveLogWriter(LogWriter* writer);
/// Detaches and destroys every writer: logging is off afterwards.
void RemoveAllLogWriters();
std::size_t LogWriterCount();

/// The log file used when none is configured: the folder "Log" beside the
/// program, the file named after the program with the extension ".Log"
/// ("/opt/scorelon/scorelon" gives "/opt/scorelon/Log/scorelon.Log").
std::string DefaultLogFileName(const std::string& programPath);

}  // namespace opf
