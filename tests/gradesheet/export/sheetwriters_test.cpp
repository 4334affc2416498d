// Each writer's file read back by an independent reader (python3 with
// openpyxl, odfpy and xlrd), and the safe replacement of the target file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "export_fixture.h"
#include "gradesheet/export/sheetwriter.h"
#include "readback.h"
#include "support/tempfolder.h"

namespace {

namespace fs = std::filesystem;
using exporttest::Expected;
using exporttest::Lines;
using exporttest::Python;
using exporttest::ReadBack;
using exporttest::SampleSheet;
using exporttest::WideSheet;
using gradesheet::Sheet;
using gradesheet::TExportFormat;
#ifdef SCORELON_HAVE_FREEXL
using exporttest::ReadWithFreeXL;
#endif

// Each test skips unless the outside python readers are available, and gets its own temporary
// folder.
class SheetWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (Python().empty()) {
            GTEST_SKIP() << "python3 with openpyxl, odf (odfpy) and xlrd is not installed: "
                            "the files cannot be read back";
        }
    }
    testsupport::TempFolder folder{"export"};
};

struct WriterCase {
    TExportFormat format;
    const char* file;
    const char* reader;
    // For the binary workbooks the reader reports the BIFF version first, and Expected puts it
    // before the sheet's own lines.
    const char* first;  // the reader's first line, for the binary workbooks their version
    // Only the formats marked wide are tried with WideSheet.
    bool wide;          // holds characters beyond Windows-1252
};

// efUnknown is written as an Excel 5 workbook, as its "biff:50" line shows.
const WriterCase kWriterCases[] = {
    {gradesheet::efOOXML, "blad.xlsx", "xlsx", "", true},
    {gradesheet::efOpenOffice, "blad.ods", "ods", "", true},
    {gradesheet::efExcel8, "blad8.xls", "xls", "biff:80", true},
    {gradesheet::efExcel5, "blad5.xls", "xls", "biff:50", false},
    {gradesheet::efUnknown, "onbekend.xls", "xls", "biff:50", false},
};

TEST_F(SheetWriterTest, EachFormatReadsBackAsWritten) {
    for (const WriterCase& c : kWriterCases) {
        const fs::path file = folder.File(c.file);
        const Sheet sheet = SampleSheet();
        gradesheet::WriteSheetFile(sheet, file.string(), c.format);
        // Expected adds the reader's first line, then "sheet:" with the sheet name, then the Dump
        // lines, so the sheet name is checked as well.
        EXPECT_EQ(ReadBack(c.reader, file), Expected(sheet, c.first)) << c.file;
    }
}

TEST_F(SheetWriterTest, WideTextsAndLargeStringTablesReadBack) {
    for (const WriterCase& c : kWriterCases) {
        if (!c.wide) continue;
        const fs::path file = folder.File(std::string("wide-") + c.file);
        const Sheet sheet = WideSheet();
        gradesheet::WriteSheetFile(sheet, file.string(), c.format);
        EXPECT_EQ(ReadBack(c.reader, file), Expected(sheet, c.first)) << c.file;
    }
}

// Excel 5 texts use a single-byte code page. Ł and ź are not in it and come back as "?", while ó
// and € survive. The unnamed sheet gets the name "Werkblad 1".
TEST_F(SheetWriterTest, Excel5ReplacesWhatItsCodePageLacks) {
    Sheet sheet;
    sheet.SetText(0, 0, "Łódź €");
    const fs::path file = folder.File("oud.xls");
    gradesheet::WriteSheetFile(sheet, file.string(), gradesheet::efExcel5);
    EXPECT_EQ(ReadBack("xls", file), (Lines{"biff:50", "sheet:Werkblad 1", "0,0:T:?ód? €"}));
}

// A sheet with no cells must still give a file each reader opens, holding only the sheet name.
TEST_F(SheetWriterTest, AnEmptySheetIsAValidFile) {
    for (const WriterCase& c : kWriterCases) {
        const fs::path file = folder.File(std::string("leeg-") + c.file);
        gradesheet::WriteSheetFile(Sheet(), file.string(), c.format);
        EXPECT_EQ(ReadBack(c.reader, file), Expected(Sheet(), c.first)) << c.file;
    }
}

#ifdef SCORELON_HAVE_FREEXL
// libfreexl gives a second independent reading of the binary workbooks. The wide sheet is tried
// only with Excel 8, because Excel 5 would replace its characters.
TEST(SheetWriterFreeXL, BinaryWorkbooksReadBack) {
    testsupport::TempFolder folder("export");
    const struct {
        TExportFormat format;
        Sheet sheet;
        const char* first;
    } cases[] = {
        {gradesheet::efExcel8, SampleSheet(), "biff:80"},
        {gradesheet::efExcel8, WideSheet(), "biff:80"},
        {gradesheet::efExcel5, SampleSheet(), "biff:50"},
    };
    // i gives each case its own file name.
    int i = 0;
    for (const auto& c : cases) {
        const fs::path file = folder.File("blad" + std::to_string(i++) + ".xls");
        gradesheet::WriteSheetFile(c.sheet, file.string(), c.format);
        EXPECT_EQ(ReadWithFreeXL(file), Expected(c.sheet, c.first)) << file;
    }
}
#endif

// Writes part of a file and then gives up, as a full disk would.
class BreakingWriter : public gradesheet::SheetWriter {
public:
    // Write is const in the base class, so the path it was given is kept in a mutable member for
    // the test to inspect.
    void Write(const Sheet&, const std::string& path) const override {
        testsupport::WriteFile(path, "half");
        written = path;
        throw gradesheet::EExport("De schijf is vol.");
    }
    mutable std::string written;
};

// Sorting makes the comparison independent of the order directory_iterator returns entries in.
Lines FolderContents(const fs::path& folder) {
    Lines names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The writer fails after writing part of a file. The exception must name the target and keep the
// writer's text, the target must still hold its old contents, and the partial file must be gone.
TEST(SheetFileReplacement, AFailedWriteLeavesTheOldFileAsItWas) {
    testsupport::TempFolder folder("export");
    const fs::path target = folder.File("punten.xls");
    testsupport::WriteFile(target, "the old export");
    BreakingWriter writer;
    try {
        gradesheet::WriteSheetFile(SampleSheet(), target.string(), writer);
        FAIL() << "a failed write was reported as success";
    } catch (const gradesheet::EExport& e) {
        EXPECT_NE(std::string(e.what()).find("punten.xls"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("De schijf is vol."), std::string::npos);
    }
    // The writer was handed a path in the target's own folder. Since the target still holds the
    // old text, that path was not the target itself.
    EXPECT_EQ(fs::path(writer.written).parent_path(), folder.Path());
    EXPECT_EQ(testsupport::ReadFile(target), "the old export");
    EXPECT_EQ(FolderContents(folder.Path()), (Lines{"punten.xls"}));
}

// A successful write replaces the old contents and leaves no other file in the folder.
TEST(SheetFileReplacement, ASuccessfulWriteReplacesTheFileAndLeavesNothingElse) {
    testsupport::TempFolder folder("export");
    const fs::path target = folder.File("punten.ods");
    testsupport::WriteFile(target, "the old export");
    gradesheet::WriteSheetFile(SampleSheet(), target.string(), gradesheet::efOpenOffice);
    EXPECT_NE(testsupport::ReadFile(target), "the old export");
    EXPECT_EQ(FolderContents(folder.Path()), (Lines{"punten.ods"}));
    // The file is made as any new file of the user's, not private as a temporary one.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // New files get 0666 minus the umask; with mask 022 that is 0644.
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

// The name is 250 characters plus ".xlsx", 255 in all. It must be written under exactly that name
// with nothing else left beside it.
TEST(SheetFileReplacement, ANameAsLongAsTheFileSystemAllowsIsWritten) {
    testsupport::TempFolder folder("export");
    const fs::path target = folder.File(std::string(250, 'p') + ".xlsx");
    gradesheet::WriteSheetFile(SampleSheet(), target.string(), gradesheet::efOOXML);
    EXPECT_EQ(FolderContents(folder.Path()), (Lines{target.filename().string()}));
}

// An empty name and a path in a missing folder both throw EExport, and neither leaves anything in
// the folder.
TEST(SheetFileReplacement, UnwritablePlacesAndEmptyNamesAreRefused) {
    testsupport::TempFolder folder("export");
    const std::string missing = folder.File("bestaat-niet/punten.xlsx").string();
    for (const std::string& name : {std::string(), missing}) {
        EXPECT_THROW(gradesheet::WriteSheetFile(SampleSheet(), name, gradesheet::efOOXML),
                     gradesheet::EExport)
            << name;
    }
    EXPECT_TRUE(FolderContents(folder.Path()).empty());
}

}  // namespace
