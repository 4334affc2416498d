#pragma once

// The log lines a test causes, kept in memory.

#include <string>
#include <vector>

#include "opf/log.h"

namespace opf {
class MemoryLogWriter;
}

namespace testsupport {

/// Captures what is logged while it lives. Construction attaches a memory
/// writer (owned by the logger while attached) and enables the severities of
/// `level` (opf::SetLogLevel: 1 minimal, 2 medium, 3 every severity);
/// destruction detaches and frees the writer and puts back the severities
/// enabled before. Other writers are left as they are. Not copyable.
class LogCapture {
public:
    explicit LogCapture(int level = 3);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// What was captured, oldest first.
    std::vector<opf::LogEvent> Events() const;
    /// The same as formatted lines (opf::FormatLogLine).
    std::vector<std::string> Lines() const;
    /// The lines, each followed by "\n".
    std::string Text() const;
    /// Whether a captured line of the severity has `fragment` in its text.
    bool Contains(opf::LogSeverity severity, const std::string& fragment) const;
    /// Forgets what was captured so far.
    void Clear();

private:
    opf::LogSeverities previous_;
    opf::MemoryLogWriter* writer_ = nullptr;
};

}  // namespace testsupport
