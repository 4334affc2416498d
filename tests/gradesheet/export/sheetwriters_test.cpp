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
#include "support/tempfolder.h"

#ifdef SCORELON_HAVE_FREEXL
#include <freexl.h>
#endif

namespace {

namespace fs = std::filesystem;
using gradesheet::Sheet;
using gradesheet::TExportFormat;
using Lines = std::vector<std::string>;

std::string Run(const std::string& command, int& status) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        status = -1;
        return out;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    status = ::pclose(pipe);
    return out;
}

// The python that has the three reader modules, or empty.
const std::string& Python() {
    static const std::string python = [] {
        for (const char* candidate : {"/usr/bin/python3", "python3"}) {
            int status = 0;
            Run(std::string(candidate) + " -c 'import openpyxl, odf, xlrd' 2>/dev/null", status);
            if (status == 0) return std::string(candidate);
        }
        return std::string();
    }();
    return python;
}

// The sheet's name and cells as the outside reader sees them.
Lines ReadBack(const std::string& reader, const fs::path& file) {
    int status = 0;
    const std::string out = Run(
        Python() + " '" READSHEET_SCRIPT "' " + reader + " '" + file.string() + "' 2>&1", status);
    EXPECT_EQ(status, 0) << out;
    Lines lines;
    std::size_t start = 0;
    while (start < out.size()) {
        const std::size_t end = out.find('\n', start);
        lines.push_back(out.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

Lines Expected(const Sheet& sheet, const std::string& first = {}) {
    Lines lines;
    if (!first.empty()) lines.push_back(first);
    lines.push_back("sheet:" + sheet.Name());
    for (const std::string& line : exporttest::Dump(sheet)) lines.push_back(line);
    return lines;
}

// Texts of Windows-1252 only, numbers, gaps of rows and columns.
Sheet SampleSheet() {
    Sheet sheet;
    sheet.SetText(0, 0, "Klas 1é");
    sheet.SetText(0, 3, "€ 5");
    sheet.SetNumber(1, 1, 15.5);
    sheet.SetNumber(1, 2, 20);
    sheet.SetText(2, 0, "Ç");
    sheet.SetNumber(3, 4, -0.25);
    sheet.SetText(5, 0, "a & <b> \"c\" 'd'");
    sheet.SetNumber(5, 1, 0);
    return sheet;
}

// Beyond Windows-1252, and enough distinct texts (one of them long) that the
// binary workbook's string table runs over several records.
Sheet WideSheet() {
    Sheet sheet;
    sheet.SetText(0, 0, "Łódź");
    for (int r = 1; r <= 700; ++r) {
        char text[64];
        std::snprintf(text, sizeof text, "Leerling nummer %03d ééé", r);
        sheet.SetText(r, 0, text);
        sheet.SetNumber(r, 1, r / 4.0);
    }
    std::string longText;
    for (int i = 0; i < 5000; ++i) longText += i % 2 ? "Ł" : "a";
    sheet.SetText(701, 2, longText);
    sheet.SetText(702, 2, "einde");
    return sheet;
}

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

struct FormatCase {
    TExportFormat format;
    const char* file;
    const char* reader;
    const char* first;  // the reader's first line, for the binary workbooks their version
    bool wide;          // holds characters beyond Windows-1252
};

const FormatCase kFormats[] = {
    {gradesheet::efOOXML, "blad.xlsx", "xlsx", "", true},
    {gradesheet::efOpenOffice, "blad.ods", "ods", "", true},
    {gradesheet::efExcel8, "blad8.xls", "xls", "biff:80", true},
    {gradesheet::efExcel5, "blad5.xls", "xls", "biff:50", false},
    {gradesheet::efUnknown, "onbekend.xls", "xls", "biff:50", false},
};

TEST_F(SheetWriterTest, EachFormatReadsBackAsWritten) {
    for (const FormatCase& c : kFormats) {
        const fs::path file = folder.File(c.file);
        const Sheet sheet = SampleSheet();
        gradesheet::WriteSheetFile(sheet, file.string(), c.format);
        EXPECT_EQ(ReadBack(c.reader, file), Expected(sheet, c.first)) << c.file;
    }
}

TEST_F(SheetWriterTest, WideTextsAndLargeStringTablesReadBack) {
    for (const FormatCase& c : kFormats) {
        if (!c.wide) continue;
        const fs::path file = folder.File(std::string("wide-") + c.file);
        const Sheet sheet = WideSheet();
        gradesheet::WriteSheetFile(sheet, file.string(), c.format);
        EXPECT_EQ(ReadBack(c.reader, file), Expected(sheet, c.first)) << c.file;
    }
}

TEST_F(SheetWriterTest, Excel5ReplacesWhatItsCodePageLacks) {
    Sheet sheet;
    sheet.SetText(0, 0, "Łódź €");
    const fs::path file = folder.File("oud.xls");
    gradesheet::WriteSheetFile(sheet, file.string(), gradesheet::efExcel5);
    EXPECT_EQ(ReadBack("xls", file), (Lines{"biff:50", "sheet:Werkblad 1", "0,0:T:?ód? €"}));
}

TEST_F(SheetWriterTest, AnEmptySheetIsAValidFile) {
    for (const FormatCase& c : kFormats) {
        const fs::path file = folder.File(std::string("leeg-") + c.file);
        gradesheet::WriteSheetFile(Sheet(), file.string(), c.format);
        EXPECT_EQ(ReadBack(c.reader, file), Expected(Sheet(), c.first)) << c.file;
    }
}

#ifdef SCORELON_HAVE_FREEXL
// The sheet's name and cells as libfreexl reads them, after the BIFF version.
Lines ReadWithFreeXL(const fs::path& file) {
    const void* handle = nullptr;
    if (freexl_open(file.c_str(), &handle) != FREEXL_OK) return {"not opened"};
    Lines lines;
    unsigned int version = 0;
    const char* name = nullptr;
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_VERSION, &version) != FREEXL_OK ||
        freexl_get_worksheet_name(handle, 0, &name) != FREEXL_OK ||
        freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
        freexl_close(handle);
        return {"not read"};
    }
    lines.push_back("biff:" + std::to_string(version * 10));
    lines.push_back(std::string("sheet:") + name);
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK) {
                lines.push_back("bad cell");
                continue;
            }
            gradesheet::Sheet one;
            if (value.type == FREEXL_CELL_DOUBLE) {
                one.SetNumber(static_cast<int>(r), c, value.value.double_value);
            } else if (value.type == FREEXL_CELL_INT) {
                one.SetNumber(static_cast<int>(r), c, value.value.int_value);
            } else if (value.type == FREEXL_CELL_TEXT || value.type == FREEXL_CELL_SST_TEXT) {
                one.SetText(static_cast<int>(r), c, value.value.text_value);
            }
            for (const std::string& line : exporttest::Dump(one)) lines.push_back(line);
        }
    }
    freexl_close(handle);
    return lines;
}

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
    void Write(const Sheet&, const std::string& path) const override {
        testsupport::WriteFile(path, "half");
        written = path;
        throw gradesheet::EExport("De schijf is vol.");
    }
    mutable std::string written;
};

Lines FolderContents(const fs::path& folder) {
    Lines names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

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
    EXPECT_EQ(fs::path(writer.written).parent_path(), folder.Path());
    EXPECT_EQ(testsupport::ReadFile(target), "the old export");
    EXPECT_EQ(FolderContents(folder.Path()), (Lines{"punten.xls"}));
}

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
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

TEST(SheetFileReplacement, ANameAsLongAsTheFileSystemAllowsIsWritten) {
    testsupport::TempFolder folder("export");
    const fs::path target = folder.File(std::string(250, 'p') + ".xlsx");
    gradesheet::WriteSheetFile(SampleSheet(), target.string(), gradesheet::efOOXML);
    EXPECT_EQ(FolderContents(folder.Path()), (Lines{target.filename().string()}));
}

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
