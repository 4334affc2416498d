#include "gradesheet/export/sheetwriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "gradesheet/export/writerfailure.h"
#include "opf/log.h"

namespace gradesheet {

namespace fs = std::filesystem;

namespace {

// The mode a new file gets from the process's umask (mkstemp makes 0600).
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

[[noreturn]] void Fail(const std::string& fileName, const std::string& cause) {
    opf::LogError("Export naar \"" + fileName + "\": " + cause);
    throw EExport("Kon het bestand \"" + fileName + "\" niet schrijven.");
}

[[noreturn]] void TooLong(const std::string& fileName) {
    opf::LogError("Export naar \"" + fileName + "\": naam te lang voor het bestandssysteem");
    throw EExport("De naam \"" + fileName +
                  "\" is te lang voor het bestandssysteem. Kies een kortere naam of een andere "
                  "map.");
}

// Refuses a name the file system cannot hold, before anything is written: a
// name is never cut, so the file can never land under another name.
void CheckNameLength(const std::string& fileName, const fs::path& folder, const fs::path& target) {
    long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (nameMax <= 0) nameMax = 255;
    long pathMax = ::pathconf(folder.c_str(), _PC_PATH_MAX);
    if (pathMax <= 0) pathMax = 4096;
    const std::string name = target.filename().string();
    if (static_cast<long>(name.size()) > nameMax) TooLong(fileName);
    std::error_code ignored;
    const std::string full = fs::absolute(target, ignored).string();
    if (static_cast<long>(full.size()) >= pathMax) TooLong(fileName);
}

// What an existing target allows: nothing is written over a read-only file
// or a folder; a replaced file keeps its mode. Nothing when it does not exist.
std::optional<mode_t> ExistingMode(const std::string& fileName, const fs::path& target) {
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) {
        if (errno == ENAMETOOLONG) TooLong(fileName);
        return std::nullopt;
    }
    if (S_ISDIR(info.st_mode)) {
        opf::LogError("Export naar \"" + fileName + "\": een map");
        throw EExport("\"" + fileName + "\" is een map, geen bestand.");
    }
    // Marked read-only (no write bit at all: refused even for root) or not
    // writable for this user.
    if ((info.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) {
        opf::LogError("Export naar \"" + fileName + "\": alleen-lezen");
        throw EExport("Het bestand \"" + fileName +
                      "\" is alleen-lezen en wordt niet vervangen. Kies een andere naam.");
    }
    return info.st_mode & 07777;
}

// Makes the written file durable before it replaces the old one, so a full
// disk shows now and not after the rename.
void Flush(const std::string& temporary) {
    const int fd = ::open(temporary.c_str(), O_RDONLY);
    if (fd < 0) WriterFailed(temporary, std::string("openen: ") + std::strerror(errno));
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!synced) WriterFailed(temporary, std::string("wegschrijven: ") + std::strerror(error));
}

}  // namespace

std::unique_ptr<SheetWriter> MakeSheetWriter(TExportFormat format) {
    switch (format) {
        case efExcel8: return MakeXlsWriter(true);
        case efOpenOffice: return MakeOdsWriter();
        case efOOXML: return MakeXlsxWriter();
        case efUnknown:
        case efExcel5: break;
    }
    return MakeXlsWriter(false);
}

void WriteSheetFile(const Sheet& sheet, const std::string& fileName, TExportFormat format) {
    WriteSheetFile(sheet, fileName, *MakeSheetWriter(format));
}

void WriteSheetFile(const Sheet& sheet, const std::string& fileName, const SheetWriter& writer) {
    if (fileName.empty()) throw EExport("Geef een bestandsnaam op om naar te exporteren.");
    const fs::path target(fileName);
    if (target.filename().empty()) Fail(fileName, "geen bestandsnaam in het pad");
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    CheckNameLength(fileName, folder, target);
    const std::optional<mode_t> existing = ExistingMode(fileName, target);
    // A short name of its own: the target's name may already be as long as
    // the file system allows.
    std::string pattern = (folder / ".scorelon-export-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = ::mkstemp(buffer.data());
    if (fd < 0) {
        if (errno == ENAMETOOLONG) TooLong(fileName);
        Fail(fileName, std::string("tijdelijk bestand: ") + std::strerror(errno));
    }
    if (::close(fd) != 0) {
        opf::LogWarning("Export naar \"" + fileName + "\": sluiten: " + std::strerror(errno));
    }
    const std::string temporary(buffer.data());
    auto removeTemporary = [&temporary] {
        std::error_code ignored;
        fs::remove(temporary, ignored);
    };
    try {
        writer.Write(sheet, temporary);
        Flush(temporary);
    } catch (const EExport& e) {
        removeTemporary();
        throw EExport("Kon het bestand \"" + fileName + "\" niet schrijven. " + e.what());
    } catch (...) {
        removeTemporary();
        throw;
    }
    // The old file's mode (a file of grades kept from others stays so), else
    // the mode of any new file of the user's. Set after writing: a writer may
    // have made the file anew.
    if (::chmod(temporary.c_str(), existing.value_or(NewFileMode())) != 0) {
        const std::string cause = std::strerror(errno);
        removeTemporary();
        Fail(fileName, "rechten: " + cause);
    }
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error) {
        removeTemporary();
        if (error == std::errc::filename_too_long) TooLong(fileName);
        Fail(fileName, "hernoemen: " + error.message());
    }
}

}  // namespace gradesheet
