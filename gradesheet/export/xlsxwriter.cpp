// The Office Open XML workbook through libxlsxwriter.

#include <xlsxwriter.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gradesheet/export/sheetwriter.h"
#include "gradesheet/export/writerfailure.h"
#include "gradesheet/export/zipcheck.h"
#include "model/util/clocale.h"

namespace gradesheet {

namespace {

class XlsxSheetWriter : public SheetWriter {
public:
    void Write(const Sheet& sheet, const std::string& path) const override {
        CheckSheetSize(sheet.RowCount(), sheet.ColumnCount(), LXW_ROW_MAX, LXW_COL_MAX);
        {
            // The library writes its numbers with the C library's formatting.
            const model::CNumericLocale numbers;
            WriteWorkbook(sheet, path);
        }
        // The library does not notice every failed write of its temporary
        // parts: only a package that reads back whole, each XML part to the
        // end of its document, counts as written.
        CheckZipArchive(path,
                        {"[Content_Types].xml", "xl/workbook.xml", "xl/worksheets/sheet1.xml"});
    }

private:
    static void WriteWorkbook(const Sheet& sheet, const std::string& path) {
        // The library's temporary parts go beside the file, not into a
        // temporary folder that may be small or full.
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        std::string folder = parent.empty() ? std::string(".") : parent.string();
        std::vector<char> tmpdir(folder.begin(), folder.end());
        tmpdir.push_back('\0');
        lxw_workbook_options options = {};
        options.constant_memory = LXW_FALSE;
        options.tmpdir = tmpdir.data();
        options.use_zip64 = LXW_FALSE;
        lxw_workbook* workbook = workbook_new_opt(path.c_str(), &options);
        if (!workbook) WriterFailed(path, "workbook_new_opt");
        lxw_worksheet* worksheet = workbook_add_worksheet(workbook, sheet.Name().c_str());
        if (!worksheet) Abandon(workbook, path, "workbook_add_worksheet");
        for (const SheetCell& cell : sheet.SortedCells()) {
            const auto row = static_cast<lxw_row_t>(cell.row);
            const auto column = static_cast<lxw_col_t>(cell.column);
            const lxw_error error =
                cell.kind == CellKind::Number
                    ? worksheet_write_number(worksheet, row, column, cell.number, nullptr)
                    : worksheet_write_string(worksheet, row, column, cell.text.c_str(), nullptr);
            if (error != LXW_NO_ERROR) Abandon(workbook, path, lxw_strerror(error));
        }
        const lxw_error error = workbook_close(workbook);
        if (error != LXW_NO_ERROR) WriterFailed(path, lxw_strerror(error));
    }

    // Frees the workbook; closing is the only way, and it writes what it has,
    // which the caller removes.
    [[noreturn]] static void Abandon(lxw_workbook* workbook, const std::string& path,
                                     const std::string& cause) {
        workbook_close(workbook);
        WriterFailed(path, cause);
    }
};

}  // namespace

std::unique_ptr<SheetWriter> MakeXlsxWriter() { return std::make_unique<XlsxSheetWriter>(); }

}  // namespace gradesheet
