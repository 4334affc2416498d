// The export's targets, for every format: a read-only file is refused as the
// PDF writer refuses it, a replaced file keeps its mode, a file-size limit
// (a full disk) keeps the old file and is told, also when it cuts a part of a
// package that is then written whole, a name too long for the file system is
// refused and never cut into another place.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "gradesheet/export/exportoptions.h"
#include "gradesheet/export/sheetwriter.h"
#include "readback.h"
#include "support/tempfolder.h"

namespace {

namespace fs = std::filesystem;
using exporttest::Lines;
using gradesheet::EExport;
using gradesheet::Sheet;
using gradesheet::TExportFormat;

struct TargetCase {
    TExportFormat format;
    const char* extension;
    const char* reader;
    const char* first;
};

const TargetCase kTargetCases[] = {
    {gradesheet::efOOXML, ".xlsx", "xlsx", ""},
    {gradesheet::efOpenOffice, ".ods", "ods", ""},
    {gradesheet::efExcel8, ".xls", "xls", "biff:80"},
    {gradesheet::efExcel5, ".xls", "xls", "biff:50"},
};

constexpr const char* kOld = "the old export";

mode_t ModeOf(const fs::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

Lines Contents(const fs::path& folder) {
    Lines names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The Dutch text of the refusal, or "" when the write succeeded.
std::string Refusal(const std::function<void()>& write) {
    try {
        write();
    } catch (const EExport& e) {
        return e.what();
    }
    return {};
}

// Runs the write in a child process whose files may not grow beyond `limit`
// bytes (SIGXFSZ ignored, so writes fail with EFBIG as on a full disk).
// Answers 0 when the child's write was refused with EExport, 1 when it was
// reported as written, 2 for anything else; `refusal` gets the refusal's text.
int InChildWithFileSizeLimit(rlim_t limit, const std::function<void()>& write,
                             std::string* refusal = nullptr) {
    int text[2];
    if (::pipe(text) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(text[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(3);
        int code = 2;
        try {
            write();
            code = 1;
        } catch (const EExport& e) {
            const std::string what = e.what();
            code = ::write(text[1], what.data(), what.size()) == static_cast<ssize_t>(what.size())
                       ? 0
                       : 2;
        } catch (...) {
        }
        ::_exit(code);
    }
    ::close(text[1]);
    std::string said;
    char buffer[512];
    ssize_t n = 0;
    while (child > 0 && (n = ::read(text[0], buffer, sizeof buffer)) > 0) said.append(buffer, n);
    ::close(text[0]);
    if (refusal) *refusal = said;
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

/// A class's marks: pupils by columns of numbers under a row of codes, with
/// names enough that the worksheet and the string table of an xlsx package
/// run far beyond 16 KiB.
Sheet ClassSheet(int pupils, int columns) {
    Sheet sheet;
    sheet.SetText(0, 0, "Naam");
    sheet.SetText(0, 1, "Voornaam");
    for (int c = 0; c < columns; ++c) sheet.SetText(0, 2 + c, "T" + std::to_string(c + 1));
    for (int p = 1; p <= pupils; ++p) {
        sheet.SetText(p, 0, "Achternaam van leerling " + std::to_string(p));
        sheet.SetText(p, 1, "Voornaam " + std::to_string(p) + " é");
        for (int c = 0; c < columns; ++c) sheet.SetNumber(p, 2 + c, ((p * 7 + c * 3) % 41) / 2.0);
    }
    return sheet;
}

class ExportTargets : public ::testing::Test {
protected:
    testsupport::TempFolder folder_{"export-targets"};
};

TEST_F(ExportTargets, ReadOnlyFilesAreRefusedAndModesKept) {
    if (exporttest::Python().empty()) GTEST_SKIP() << "python3 with openpyxl, odf, xlrd missing";
    const Sheet sheet = exporttest::SampleSheet();
    for (const TargetCase& c : kTargetCases) {
        SCOPED_TRACE(std::string(c.reader) + c.first);
        const fs::path readOnly = folder_.File(std::string("alleen-lezen") + c.first + c.extension);
        testsupport::WriteFile(readOnly, kOld);
        ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
        const std::string refusal =
            Refusal([&] { gradesheet::WriteSheetFile(sheet, readOnly.string(), c.format); });
        EXPECT_NE(refusal.find("is alleen-lezen en wordt niet vervangen"), std::string::npos)
            << refusal;
        EXPECT_EQ(testsupport::ReadFile(readOnly), kOld);
        EXPECT_EQ(ModeOf(readOnly), 0444u);

        const fs::path grades = folder_.File(std::string("punten640") + c.first + c.extension);
        testsupport::WriteFile(grades, kOld);
        ASSERT_EQ(::chmod(grades.c_str(), 0640), 0);
        gradesheet::WriteSheetFile(sheet, grades.string(), c.format);
        EXPECT_EQ(ModeOf(grades), 0640u) << "a file of grades kept from others stays so";
        EXPECT_EQ(exporttest::ReadBack(c.reader, grades), exporttest::Expected(sheet, c.first));
    }
}

TEST_F(ExportTargets, AFileSizeLimitKeepsTheOldFileAndIsTold) {
    const Sheet sheet = exporttest::WideSheet();
    for (const TargetCase& c : kTargetCases) {
        SCOPED_TRACE(std::string(c.reader) + c.first);
        testsupport::TempFolder folder("export-full");
        const fs::path target = folder.File(std::string("punten") + c.extension);
        testsupport::WriteFile(target, kOld);
        const int outcome = InChildWithFileSizeLimit(
            2048, [&] { gradesheet::WriteSheetFile(sheet, target.string(), c.format); });
        EXPECT_EQ(outcome, 0) << "0: refused, 1: reported as written, 2: another failure";
        EXPECT_EQ(testsupport::ReadFile(target), kOld);
        EXPECT_EQ(Contents(folder.Path()), Lines{target.filename().string()})
            << "no temporary file stays behind";
    }
}

// A full disk may cut a part of the package while the archive around it,
// small for being cut, is written whole: no format may report such a file as
// written, and the teacher's old file still opens.
TEST_F(ExportTargets, PartsCutByAFileSizeLimitKeepTheOldFileAndAreTold) {
    if (exporttest::Python().empty()) GTEST_SKIP() << "python3 with openpyxl, odf, xlrd missing";
    constexpr rlim_t kLimit = 16 * 1024;
    const Sheet old = exporttest::SampleSheet();
    const Sheet sheet = ClassSheet(300, 60);
    for (const TargetCase& c : kTargetCases) {
        SCOPED_TRACE(std::string(c.reader) + c.first);
        testsupport::TempFolder folder("export-cut");
        const fs::path whole = folder.File(std::string("heel") + c.extension);
        gradesheet::WriteSheetFile(sheet, whole.string(), c.format);
        ASSERT_GT(fs::file_size(whole), kLimit) << "the whole file does not fit the limit";
        fs::remove(whole);
        const fs::path target = folder.File(std::string("punten") + c.extension);
        gradesheet::WriteSheetFile(old, target.string(), c.format);
        std::string refusal;
        const int outcome = InChildWithFileSizeLimit(
            kLimit, [&] { gradesheet::WriteSheetFile(sheet, target.string(), c.format); },
            &refusal);
        EXPECT_EQ(outcome, 0) << "0: refused, 1: reported as written, 2: another failure";
        EXPECT_NE(refusal.find("Kon het bestand \"" + target.string() + "\" niet schrijven."),
                  std::string::npos)
            << refusal;
        if (c.format == gradesheet::efOOXML) {
            EXPECT_NE(refusal.find("is onvolledig weggeschreven, misschien is de schijf vol"),
                      std::string::npos)
                << refusal;
        }
        EXPECT_EQ(exporttest::ReadBack(c.reader, target), exporttest::Expected(old, c.first));
        EXPECT_EQ(Contents(folder.Path()), Lines{target.filename().string()})
            << "no temporary file stays behind";
    }
}

TEST_F(ExportTargets, ANameTooLongForTheFileSystemIsRefusedNeverCut) {
    const fs::path sub = folder_.File("map");
    fs::create_directory(sub);
    std::string longName;
    for (int i = 0; i < 150; ++i) longName += "é";  // 300 bytes
    for (const TargetCase& c : kTargetCases) {
        SCOPED_TRACE(std::string(c.reader) + c.first);
        const fs::path target = sub / (longName + c.extension);
        const std::string refusal = Refusal([&] {
            gradesheet::WriteSheetFile(exporttest::SampleSheet(), target.string(), c.format);
        });
        EXPECT_NE(refusal.find("is te lang voor het bestandssysteem"), std::string::npos)
            << refusal;
        EXPECT_TRUE(Contents(sub).empty());
        EXPECT_EQ(Contents(folder_.Path()), Lines{"map"});
    }
    // A path beyond what the system takes at all.
    std::string deep = sub.string();
    while (deep.size() < 5000) deep += "/" + std::string(200, 'm');
    EXPECT_NE(Refusal([&] {
                  gradesheet::WriteSheetFile(exporttest::SampleSheet(), deep + "/p.ods",
                                             gradesheet::efOpenOffice);
              }).find("te lang"),
              std::string::npos);
}

}  // namespace
