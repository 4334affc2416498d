#pragma once

// Files for tests that need the file system: a temporary folder that cleans
// up after itself, and whole-file reads and writes.

#include <filesystem>
#include <string>

namespace testsupport {

/// A new, empty folder of its own under the system's temporary folder,
/// removed with everything in it when the object goes. Not copyable.
class TempFolder {
public:
    /// Makes the folder "<prefix>-XXXXXX" (the X's chosen so that the name is
    /// new). Throws std::runtime_error when the folder cannot be made.
    explicit TempFolder(const std::string& prefix = "scorelon");
    /// Removes the folder and its contents, parts a test made read-only
    /// included. Never throws; what cannot be removed stays behind.
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    /// Path() / name. Makes nothing; name may hold sub-folders ("a/b.ini").
    std::filesystem::path File(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

/// The bytes of the file; empty when it does not exist or cannot be read.
std::string ReadFile(const std::filesystem::path& file);

/// Replaces the file's content with `text` (bytes as given), making missing
/// parent folders first. Throws std::runtime_error when it cannot be written.
void WriteFile(const std::filesystem::path& file, const std::string& text);

}  // namespace testsupport
