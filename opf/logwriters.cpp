#include "opf/logwriters.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <system_error>

#include "opf/exceptions.h"

namespace opf {

FileLogWriter::FileLogWriter(std::string fileName) : fileName_(std::move(fileName)) {
    const std::filesystem::path folder = std::filesystem::path(fileName_).parent_path();
    if (!folder.empty()) {
        std::error_code ignored;  // fopen below reports a folder that could not be made
        std::filesystem::create_directories(folder, ignored);
    }
    // Readable by the user alone: at the detailed levels the log holds the
    // website's replies, pupils' data included. The mode of open only
    // applies to a new file; one that already exists is made private too.
    const int fd = ::open(fileName_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) throw Exception("Cannot open log file \"" + fileName_ + "\"");
    if (::fchmod(fd, 0600) != 0 || (file_ = ::fdopen(fd, "a")) == nullptr) {
        ::close(fd);
        throw Exception("Cannot open log file \"" + fileName_ + "\" for the user alone");
    }
}

FileLogWriter::~FileLogWriter() { std::fclose(file_); }

void FileLogWriter::Write(const LogEvent& event) {
    const std::string line = FormatLogLine(event) + "\n";
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
}

ConsoleLogWriter::ConsoleLogWriter() : out_(std::cerr) {}

ConsoleLogWriter::ConsoleLogWriter(std::ostream& out) : out_(out) {}

void ConsoleLogWriter::Write(const LogEvent& event) { out_ << FormatLogLine(event) << '\n'; }

void MemoryLogWriter::Write(const LogEvent& event) {
    std::lock_guard lock(mutex_);
    events_.push_back(event);
}

std::vector<LogEvent> MemoryLogWriter::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<std::string> MemoryLogWriter::Lines() const {
    std::vector<std::string> lines;
    for (const LogEvent& event : Events()) lines.push_back(FormatLogLine(event));
    return lines;
}

void MemoryLogWriter::Clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
}

}  // namespace opf
