/*
 * Attaches a memory log writer for the capture's lifetime and reads events back from it.
 */
#include "support/logcapture.h"

#include <memory>

#include "opf/logwriters.h"

namespace testsupport {

// The severities are saved before SetLogLevel changes them, so the destructor can restore them.
LogCapture::LogCapture(int level) : previous_(opf::GetLogSeverities()) {
    opf::SetLogLevel(level);
    writer_ = static_cast<opf::MemoryLogWriter*>(
        opf::AddLogWriter(std::make_unique<opf::MemoryLogWriter>()));
}

LogCapture::~LogCapture() {
    opf::RemoveLogWriter(writer_);
    opf::SetLogSeverities(previous_);
}

std::vector<opf::LogEvent> LogCapture::Events() const { return writer_->Events(); }

std::vector<std::string> LogCapture::Lines() const { return writer_->Lines(); }

std::string LogCapture::Text() const {
    std::string text;
    for (const std::string& line : writer_->Lines()) text += line + "\n";
    return text;
}

// A match needs the exact severity and the fragment as a plain substring of the event text; an
// empty fragment matches any event of that severity.
bool LogCapture::Contains(opf::LogSeverity severity, const std::string& fragment) const {
    for (const opf::LogEvent& event : writer_->Events()) {
        if (event.severity == severity && event.text.find(fragment) != std::string::npos)
            return true;
    }
    return false;
}

void LogCapture::Clear() { writer_->Clear(); }

}  // namespace testsupport
