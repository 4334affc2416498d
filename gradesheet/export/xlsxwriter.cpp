// The Office Open XML workbook through libxlsxwriter.

#include <xlsxwriter.h>

#include "gradesheet/export/sheetwriter.h"
#include "gradesheet/export/writerfailure.h"

namespace gradesheet {

namespace {

class XlsxSheetWriter : public SheetWriter {
public:
    void Write(const Sheet& sheet, const std::string& path) const override {
        CheckSheetSize(sheet.RowCount(), sheet.ColumnCount(), LXW_ROW_MAX, LXW_COL_MAX);
        lxw_workbook* workbook = workbook_new(path.c_str());
        if (!workbook) WriterFailed(path, "workbook_new");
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

private:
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
