// Every spreadsheet writer under a Dutch desktop's process locale, where the
// C library writes 7,5: each file still holds numbers with a point and reads
// back in the independent readers.

#include <gtest/gtest.h>

#include <string>

#include "export_fixture.h"
#include "gradesheet/export/exportpuntenblad.h"
#include "gradesheet/export/sheetwriter.h"
#include "readback.h"
#include "support/dutchlocale.h"
#include "support/tempfolder.h"

namespace {

using exporttest::Expected;
using exporttest::Lines;
using gradesheet::Sheet;
using gradesheet::TExportFormat;

// One writer per entry. file names the output, reader picks the independent reader, and first is
// the extra opening line that reader gives; it is empty when there is none.
struct FormatCase {
    TExportFormat format;
    const char* file;
    const char* reader;
    const char* first;
};

const FormatCase kFormats[] = {
    {gradesheet::efOOXML, "blad.xlsx", "xlsx", ""},
    {gradesheet::efOpenOffice, "blad.ods", "ods", ""},
    {gradesheet::efExcel8, "blad8.xls", "xls", "biff:80"},
    {gradesheet::efExcel5, "blad5.xls", "xls", "biff:50"},
};

// Numbers whose every form (shortest, "%.16G", fixed) has a decimal part.
Sheet Numbers() {
    Sheet sheet = exporttest::SampleSheet();
    sheet.SetNumber(6, 0, 7.5);
    sheet.SetNumber(6, 1, 1234567.125);
    sheet.SetNumber(6, 2, 0.1);
    sheet.SetNumber(6, 3, 1e-7);
    return sheet;
}

class DutchLocaleExport : public ::testing::Test {
protected:
    void SetUp() override {
        // Both skips happen before anything is written, so a machine without the Dutch locale or
        // without the Python readers reports a skipped test, not a failure.
        if (!dutch_.Available()) GTEST_SKIP() << testsupport::DutchLocale::SkipReason();
        if (exporttest::Python().empty())
            GTEST_SKIP() << "python3 with openpyxl, odf, xlrd missing";
    }
    testsupport::DutchLocale dutch_;
    testsupport::TempFolder folder_{"export-nl"};
};

TEST_F(DutchLocaleExport, EveryWriterWritesNumbersThatReadBack) {
    const Sheet sheet = Numbers();
    for (const FormatCase& c : kFormats) {
        const auto file = folder_.File(c.file);
        gradesheet::WriteSheetFile(sheet, file.string(), c.format);
        // The comparison needs the read-back numbers to equal the sheet's. A number written as 7,5
        // would read back as text or as a different value, and the test would fail.
        EXPECT_EQ(exporttest::ReadBack(c.reader, file), Expected(sheet, c.first)) << c.file;
#ifdef SCORELON_HAVE_FREEXL
        if (std::string(c.reader) == "xls") {
            // For xls files only, FreeXL reads the same file a second time when the build has it,
            // giving a second independent check.
            EXPECT_EQ(exporttest::ReadWithFreeXL(file), Expected(sheet, c.first)) << c.file;
        }
#endif
    }
}

TEST_F(DutchLocaleExport, TheGradeSheetsMarksAndMaximaStayNumbers) {
    exporttest::Book book;
    model::TBaseToets* toets = book.AddColumn("T1", 2026, 9, 15, 20);
    book.SetNumber(toets, 0, "7.5");
    book.SetNumber(toets, 1, "12.25");
    gradesheet::TExportPuntenBlad blad;
    blad.SetHeaderOptions({gradesheet::ehoMax, gradesheet::ehoNaam});
    blad.SetToetsen({toets});
    blad.SetGroep(book.groep);
    for (const FormatCase& c : kFormats) {
        const auto file = folder_.File(std::string("punten-") + c.file);
        blad.SetFileName(file.string());
        blad.SetFormat(c.format);
        blad.Export();
        // Because of ehoMax, row 0 holds the maximum 20 beside Naam. Maes has no mark, so row 3
        // has only her name.
        Lines expected = {"sheet:Werkblad 1", "0,0:T:Naam",     "0,1:N:20",    "1,0:T:Peeters",
                          "1,1:N:7.5",        "2,0:T:Janssens", "2,1:N:12.25", "3,0:T:Maes"};
        // The xls readers start with the BIFF version line. The xlsx and ods entries have an empty
        // first, so nothing is inserted for them.
        if (*c.first) expected.insert(expected.begin(), c.first);
        EXPECT_EQ(exporttest::ReadBack(c.reader, file), expected) << c.file;
    }
}

}  // namespace
