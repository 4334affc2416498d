#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace model {

/// An in-memory copy of a settings file of sections ("[Name]") and "key=value"
/// lines. Section and key names are compared without regard to ASCII case.
///
/// Writes edit the copy in place: every other section, key, comment and blank
/// line keeps its text and its position; a new key goes after the last key of
/// its section, a new section at the end of the file. Nothing reaches the disk
/// until UpdateFile().
///
/// When a section or key occurs more than once, the first occurrence counts.
///
/// A line ends at LF; any run of CR right before it belongs to the line end,
/// so files written with CR LF (or a doubled CR CR LF) read like LF files.
/// Every line keeps its own line end when written back; new lines take the
/// line end of the first line of the file (LF for a new file).
class IniFile {
public:
    /// Loads fileName; a file that does not exist gives an empty copy.
    /// Throws opf::Exception when the file exists but cannot be read, so that a
    /// later UpdateFile() never replaces a file whose content was not seen.
    explicit IniFile(std::string fileName);

    const std::string& FileName() const { return fileName_; }

    /// The value (trimmed of blanks), or def when the key is absent. A key that
    /// is present with an empty value gives the empty text.
    std::string ReadString(std::string_view section, std::string_view key,
                           const std::string& def) const;
    /// def when the key is absent or its value is not a whole decimal number.
    int ReadInteger(std::string_view section, std::string_view key, int def) const;
    /// def when the key is absent or empty; otherwise true exactly when the
    /// value's first character is "1" (so "true" reads as false).
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;

    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    /// Written as "1" or "0".
    void WriteBool(std::string_view section, std::string_view key, bool value);

    /// Removes the key's line; nothing happens when it is absent.
    void DeleteKey(std::string_view section, std::string_view key);

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    /// The key names of the section, in file order (empty when it is absent).
    std::vector<std::string> ReadSection(std::string_view section) const;

    /// The whole file as it would be written.
    std::string Text() const;

    /// Writes the copy to FileName() atomically: a temporary file in the same
    /// folder is written, flushed to disk and renamed over the original. An
    /// existing file keeps its permissions; a new one is readable by its owner only.
    /// Throws opf::Exception ("Kon het bestand ... niet schrijven.") on any
    /// failure; the original file is then left as it was.
    void UpdateFile() const;

    /// Reads a whole decimal number with an optional sign and nothing else
    /// around it; false (value untouched) when text is not one or does not fit.
    static bool TryParseInt(std::string_view text, int& value);

private:
    enum class LineKind { kOther, kSection, kKey };
    struct Line {
        LineKind kind = LineKind::kOther;
        std::string text;           // the line as it stands in the file
        std::string name;           // section or key name (trimmed)
        std::string value;          // key value (trimmed)
        std::string eol;            // the line end as read: the CRs and the LF
        bool unterminated = false;  // the file's last line, read without an LF
    };

    void Parse(std::string_view content);
    /// A line that this copy adds, ended by newLineEnd_.
    Line NewLine(LineKind kind, std::string text, std::string name, std::string value) const;
    /// Index of the section header, or npos; the lines before the first
    /// header form no section.
    std::size_t FindSection(std::string_view section) const;
    /// One past the last line of the section that starts at header.
    std::size_t SectionEnd(std::size_t header) const;
    std::size_t FindKey(std::string_view section, std::string_view key) const;

    std::string fileName_;
    std::vector<Line> lines_;
    /// The line end of lines this copy adds.
    std::string newLineEnd_ = "\n";
};

}  // namespace model
