// The export's targets, for every format: a read-only file is refused as the
// PDF writer refuses it, a replaced file keeps its mode, a file-size limit
// (a full disk) keeps the old file and is told, a name too long for the file
// system is refused and never cut into another place.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
// reported as written, 2 for anything else.
int InChildWithFileSizeLimit(rlim_t limit, const std::function<void()>& write) {
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(3);
        int code = 2;
        try {
            write();
            code = 1;
        } catch (const EExport&) {
            code = 0;
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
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
