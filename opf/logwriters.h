#pragma once

#include <cstdio>
#include <iosfwd>
#include <mutex>
#include <string>
#include <vector>

#include "opf/log.h"

namespace opf {

/// Appends each line to a text file, flushing after every line so that the
/// file is complete when the program stops abruptly (the crash report sends it).
class FileLogWriter final : public LogWriter {
public:
    /// Opens (creating the folder and the file when missing) the file for
    /// appending and makes it readable and writable by the user alone (mode
    /// 0600, also when the file already existed). Throws opf::Exception when
    /// the file cannot be opened or made private.
    explicit FileLogWriter(std::string fileName);
    ~FileLogWriter() override;
    FileLogWriter(const FileLogWriter&) = delete;
    FileLogWriter& operator=(const FileLogWriter&) = delete;

    const std::string& FileName() const { return fileName_; }
    void Write(const LogEvent& event) override;

private:
    std::string fileName_;
    std::FILE* file_ = nullptr;
};

/// Writes each line to a stream, standard error unless another is given. The
/// stream is not owned and must outlive the writer.
class ConsoleLogWriter final : public LogWriter {
public:
    ConsoleLogWriter();
    explicit ConsoleLogWriter(std::ostream& out);
    void Write(const LogEvent& event) override;

private:
    std::ostream& out_;
};

/// Keeps every line in memory; for tests and for a window that shows the log.
/// Safe to read from another thread while the logger writes.
class MemoryLogWriter final : public LogWriter {
public:
    void Write(const LogEvent& event) override;

    /// Copies of the events received so far, oldest first.
    std::vector<LogEvent> Events() const;
    /// The same events as formatted lines (FormatLogLine).
    std::vector<std::string> Lines() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogEvent> events_;
};

}  // namespace opf
