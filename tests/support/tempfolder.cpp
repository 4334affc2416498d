/*
 * Makes a uniquely named folder with mkdtemp. On destruction it first gives the owner full rights
 * on every subfolder, then removes the folder with everything in it. It also reads and writes
 * whole files as raw bytes.
 */
#include "support/tempfolder.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace testsupport {

namespace fs = std::filesystem;

namespace {

/// Gives the owner every right on the folder and the folders below it, so
/// that remove_all can empty them.
void MakeRemovable(const fs::path& folder) {
    std::error_code error;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
    // The error_code overloads keep a vanished or unreadable folder from throwing; the loop stops
    // at the first error. Symlinked folders are not entered, so rights never change outside the
    // tree.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_directory(error) && !it->is_symlink(error)) MakeRemovable(it->path());
    }
}

}  // namespace

TempFolder::TempFolder(const std::string& prefix) {
    // mkdtemp overwrites the six X's in place, so pattern holds the real name afterwards.
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder like " + pattern);
    path_ = pattern;
}

TempFolder::~TempFolder() {
    MakeRemovable(path_);
    std::error_code error;
    fs::remove_all(path_, error);
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    // When the file cannot be opened, nothing is copied and the result stays empty.
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& file, const std::string& text) {
    if (file.has_parent_path()) fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing first flushes the stream, so a failed flush also shows in the check below.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace testsupport
