/*
 * Keeps a settings file as a list of parsed lines, so that it can be written back unchanged except
 * where values change. The constructor reads the whole file, and Parse splits it into Line records
 * marked as section header, key or other text; Parse also records the first line end it meets.
 * Lookups go through FindSection, SectionEnd and FindKey, which scan lines_ in order and stop at
 * the first match, so reads and writes always see the same occurrence. Writes edit lines_ only.
 * Text joins the lines again, and UpdateFile puts that text on disk through a temporary file and a
 * rename.
 */
#include "model/settings/inifile.h"
#include "opf/text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>

#include "opf/exceptions.h"

namespace model {

namespace {

/// A line break inside a value would split it into lines of its own and could
/// plant keys the user never wrote, so breaks are written as blanks.
std::string OneLine(std::string_view value) {
    std::string result(value);
    for (char& c : result) {
        // Each CR and each LF becomes its own blank, so "a\r\nb" gives "a  b" and the length stays
        // the same.
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return result;
}

// Shared by every failure path of UpdateFile, so the message is the same whichever step failed;
// the code after its calls relies on it never returning.
[[noreturn]] void ThrowWriteError(const std::string& fileName) {
    throw opf::Exception("Kon het bestand \"" + fileName + "\" niet schrijven.");
}

}  // namespace

IniFile::IniFile(std::string fileName) : fileName_(std::move(fileName)) {
    const int fd = ::open(fileName_.c_str(), O_RDONLY | O_CLOEXEC);
    // A missing file is not an error: the copy stays empty and newLineEnd_ keeps its LF default.
    // Any other open failure leaves ok false and ends in the read error, so an existing file that
    // could not be opened is never replaced by an empty copy later.
    if (fd < 0 && errno == ENOENT) {
        return;
    }
    std::string content;
    bool ok = fd >= 0;
    char buffer[8192];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried rather than taken as a failure.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n >= 0;
        // Zero bytes means end of file and ends the loop with ok still true; a negative count ends
        // it with ok false.
        if (n <= 0) {
            break;
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
    // The descriptor is closed before the throw, so a failed read does not leak it.
    if (fd >= 0) {
        ::close(fd);
    }
    if (!ok) {
        throw opf::Exception("Kon het bestand \"" + fileName_ + "\" niet lezen.");
    }
    Parse(content);
}

void IniFile::Parse(std::string_view content) {
    // Only the first line that really ends in LF decides newLineEnd_; later line ends, and an
    // unterminated last line, do not change it.
    bool lineEndSeen = false;
    // Content that ends in LF stops the loop right after that line, so "a=1\n" gives one line and
    // no trailing empty one.
    while (!content.empty()) {
        const auto lf = content.find('\n');
        std::string_view raw = content.substr(0, lf);
        content = lf == std::string_view::npos ? std::string_view{} : content.substr(lf + 1);
        // Every CR right before the LF belongs to the line end: a file that
        // went through two CR LF conversions ends its lines in CR CR LF.
        const auto lastKept = raw.find_last_not_of('\r');
        // Example: raw "a=1\r\r" has its last non-CR at index 2, so keep is 3, eol starts as
        // "\r\r" and text is "a=1". A line of CRs only keeps no text at all.
        const std::size_t keep = lastKept == std::string_view::npos ? 0 : lastKept + 1;
        Line line;
        line.eol = std::string(raw.substr(keep));
        raw = raw.substr(0, keep);
        // A last line without LF keeps only its CRs, which may be none, as eol; Text decides
        // whether it needs a line end.
        if (lf == std::string_view::npos) {
            line.unterminated = true;
        } else {
            line.eol += '\n';
            if (!lineEndSeen) {
                newLineEnd_ = line.eol;
                lineEndSeen = true;
            }
        }
        line.text = std::string(raw);
        const std::string_view trimmed = opf::TrimBlanks(raw);
        // A header needs brackets at both ends after trimming, and the name is trimmed again
        // inside, so "[ Foo ]" is named "Foo" and "[]" is a header with an empty name.
        if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
            line.kind = LineKind::kSection;
            line.name = std::string(opf::TrimBlanks(trimmed.substr(1, trimmed.size() - 2)));
        } else if (!trimmed.empty() && trimmed.front() != ';' && trimmed.front() != '#') {
            // The first '=' splits name from value, so "a=b=c" gives key "a" with value "b=c". A
            // line with no '=' or with an empty name stays kOther.
            const auto equals = trimmed.find('=');
            if (equals != std::string_view::npos &&
                !opf::TrimBlanks(trimmed.substr(0, equals)).empty()) {
                line.kind = LineKind::kKey;
                line.name = std::string(opf::TrimBlanks(trimmed.substr(0, equals)));
                line.value = std::string(opf::TrimBlanks(trimmed.substr(equals + 1)));
            }
        }
        // Every line is kept whatever its kind, so Text can reproduce it.
        lines_.push_back(std::move(line));
    }
}

IniFile::Line IniFile::NewLine(LineKind kind, std::string text, std::string name,
                               std::string value) const {
    Line line;
    line.kind = kind;
    line.text = std::move(text);
    line.name = std::move(name);
    line.value = std::move(value);
    // Added lines use the file's own line end, for example CR LF in a file whose first line ended
    // that way.
    line.eol = newLineEnd_;
    return line;
}

std::size_t IniFile::FindSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == LineKind::kSection && opf::SameText(lines_[i].name, section)) {
            return i;
        }
    }
    return std::string::npos;
}

std::size_t IniFile::SectionEnd(std::size_t header) const {
    // Stops at the next header of any name, or at lines_.size() for the last section; blank lines
    // and comments before the next header count as part of this section.
    std::size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != LineKind::kSection) {
        ++i;
    }
    return i;
}

std::size_t IniFile::FindKey(std::string_view section, std::string_view key) const {
    // Only the first section with this name is searched, so a key that appears only in a later
    // duplicate section reads as absent.
    const std::size_t header = FindSection(section);
    if (header == std::string::npos) {
        return std::string::npos;
    }
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (lines_[i].kind == LineKind::kKey && opf::SameText(lines_[i].name, key)) {
            return i;
        }
    }
    return std::string::npos;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                const std::string& def) const {
    const std::size_t i = FindKey(section, key);
    return i == std::string::npos ? def : lines_[i].value;
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
    int value = def;
    const std::size_t i = FindKey(section, key);
    if (i != std::string::npos) {
        // TryParseInt changes value only on success, so text such as "12x", or a number too large
        // for int, leaves def in place.
        TryParseInt(lines_[i].value, value);
    }
    return value;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    const std::size_t i = FindKey(section, key);
    if (i == std::string::npos || lines_[i].value.empty()) {
        return def;
    }
    // Only the first character counts: "1", "10" and "1abc" read true, while "0", "yes" and "true"
    // read false.
    return lines_[i].value.front() == '1';
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    // Line breaks are removed before the value lands in a line, so the stored text stays one line.
    const std::string text = OneLine(value);
    const std::size_t existing = FindKey(section, key);
    if (existing != std::string::npos) {
        Line& line = lines_[existing];
        // The file's own spelling of the key name is kept, and only the part after '=' is rebuilt;
        // any spacing around the '=' is lost. value is trimmed to match what Parse would read
        // back.
        line.value = std::string(opf::TrimBlanks(text));
        line.text = line.name + "=" + text;
        return;
    }
    // A new key is spelled as the caller gave it; text keeps the value's blanks, while value is
    // trimmed as Parse would trim it.
    Line line = NewLine(LineKind::kKey, std::string(key) + "=" + text, std::string(key),
                        std::string(opf::TrimBlanks(text)));
    std::size_t header = FindSection(section);
    if (header == std::string::npos) {
        // A blank line separates the new section from earlier text, unless the file is empty or
        // already ends in a blank line.
        if (!lines_.empty() && !opf::TrimBlanks(lines_.back().text).empty()) {
            lines_.push_back(NewLine(LineKind::kOther, {}, {}, {}));
        }
        // The new header and then the key go at the very end, so FindKey finds the key at once.
        lines_.push_back(NewLine(LineKind::kSection, "[" + std::string(section) + "]",
                                 std::string(section), {}));
        lines_.push_back(std::move(line));
        return;
    }
    // After the section's last key, so that blank lines and comments that
    // lead into the next section stay where they are.
    std::size_t insertAt = header + 1;
    const std::size_t end = SectionEnd(header);
    // Example: header at 3, keys at 4 and 5, a comment at 6 and the next header at 7 give insertAt
    // 6, before the comment. With no keys, the key goes straight after the header.
    for (std::size_t i = header + 1; i < end; ++i) {
        if (lines_[i].kind == LineKind::kKey) {
            insertAt = i + 1;
        }
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(line));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
    const std::size_t i = FindKey(section, key);
    if (i != std::string::npos) {
        // Only the first matching line goes, so a second line with the same key in that section
        // becomes the one that reads return.
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

bool IniFile::SectionExists(std::string_view section) const {
    return FindSection(section) != std::string::npos;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
    return FindKey(section, key) != std::string::npos;
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
    std::vector<std::string> keys;
    const std::size_t header = FindSection(section);
    if (header == std::string::npos) {
        return keys;
    }
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        // Only kKey lines count, so comments and blank lines are skipped; a name that occurs twice
        // is listed twice.
        if (lines_[i].kind == LineKind::kKey) {
            keys.push_back(lines_[i].name);
        }
    }
    return keys;
}

std::string IniFile::Text() const {
    std::string text;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        text += line.text;
        // A last line without LF stays so; once lines follow it, it gets one.
        text += line.unterminated && i + 1 < lines_.size() ? newLineEnd_ : line.eol;
    }
    return text;
}

void IniFile::UpdateFile() const {
    const std::string content = Text();
    // The temporary name sits next to the file, so the rename stays within one file system.
    // mkstemp replaces the X's and creates the file readable and writable by its owner only.
    std::string tempName = fileName_ + ".XXXXXX";
    const int fd = ::mkstemp(tempName.data());
    if (fd < 0) {
        ThrowWriteError(fileName_);
    }
    struct stat original {};
    // When stat fails, as it does for a file not yet made, the temporary file keeps mkstemp's
    // mode. Otherwise the original's permission bits are copied, including setuid, setgid and
    // sticky.
    bool ok =
        ::stat(fileName_.c_str(), &original) != 0 || ::fchmod(fd, original.st_mode & 07777) == 0;
    std::size_t written = 0;
    while (ok && written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A write that returns 0 counts as a failure, so the loop cannot spin without progress; a
        // short write just continues from written.
        ok = n > 0;
        written += ok ? static_cast<std::size_t>(n) : 0;
    }
    // fsync runs before the rename, so the new content is on disk before it replaces the old file.
    ok = ok && ::fsync(fd) == 0;
    // close comes first in this expression so that it runs even after an earlier failure; its own
    // error also counts, since close can report a failed write.
    ok = (::close(fd) == 0) && ok;
    // rename replaces the original in one step on POSIX, so readers see either the old file or the
    // new one.
    ok = ok && std::rename(tempName.c_str(), fileName_.c_str()) == 0;
    if (!ok) {
        ::unlink(tempName.c_str());
        ThrowWriteError(fileName_);
    }
}

bool IniFile::TryParseInt(std::string_view text, int& value) {
    // std::from_chars takes a leading '-' but not '+', so the '+' is stripped here. "+-5" is then
    // refused, because from_chars would otherwise read it as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return false;
        }
    }
    int parsed = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, parsed);
    // False for empty text (a lone "+" included), for a non-number, for a value outside int range,
    // and for anything after the digits, such as "12 " or "1.5".
    if (text.empty() || result.ec != std::errc{} || result.ptr != end) {
        return false;
    }
    value = parsed;
    return true;
}

}  // namespace model
