#pragma once

// One worksheet as plain cells, built by the export's layout rules and
// written by a writer per file format.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace gradesheet {

/// What a cell holds. A cell that is not in the sheet is empty.
enum class CellKind { Text, Number };

struct SheetCell {
    int row = 0;
    int column = 0;
    CellKind kind = CellKind::Text;
    /// UTF-8; for a text cell.
    std::string text;
    /// For a number cell.
    double number = 0;
};

/// One named worksheet; setting a cell again replaces it.
class Sheet {
public:
    explicit Sheet(std::string name = "Werkblad 1") : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    void SetText(int row, int column, const std::string& text);
    void SetNumber(int row, int column, double number);

    /// The cell at the place, or nullptr when it is empty.
    const SheetCell* At(int row, int column) const;
    /// The cells sorted by row, then column (the order the file formats
    /// want them in).
    std::vector<SheetCell> SortedCells() const;
    /// One past the last row and column that hold a cell (0 for an empty sheet).
    int RowCount() const;
    int ColumnCount() const;
    bool Empty() const { return cells_.empty(); }

private:
    SheetCell& Place(int row, int column);

    std::string name_;
    std::map<std::pair<int, int>, SheetCell> cells_;
};

}  // namespace gradesheet
