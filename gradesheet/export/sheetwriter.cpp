#include "gradesheet/export/sheetwriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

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
    // A short name of its own: the target's name may already be as long as
    // the file system allows.
    std::string pattern = (folder / ".scorelon-export-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = ::mkstemp(buffer.data());
    if (fd < 0) Fail(fileName, std::string("tijdelijk bestand: ") + std::strerror(errno));
    // A file that stays private is still a good export: only log it.
    if (::fchmod(fd, NewFileMode()) != 0) {
        opf::LogWarning("Export naar \"" + fileName + "\": rechten: " + std::strerror(errno));
    }
    if (::close(fd) != 0) {
        opf::LogWarning("Export naar \"" + fileName + "\": sluiten: " + std::strerror(errno));
    }
    const std::string temporary(buffer.data());
    try {
        writer.Write(sheet, temporary);
    } catch (const EExport& e) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw EExport("Kon het bestand \"" + fileName + "\" niet schrijven. " + e.what());
    } catch (...) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw;
    }
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        Fail(fileName, "hernoemen: " + error.message());
    }
}

}  // namespace gradesheet
