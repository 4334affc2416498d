/*
 * Keeps the cells in a map keyed by row then column, so setting a place again overwrites its cell
 * and iteration already runs in the order SortedCells and RowCount rely on.
 */
#include "gradesheet/export/sheetcells.h"

#include <algorithm>

namespace gradesheet {

// operator[] makes an empty cell for a new place; the place is copied into it so a cell copied out
// still knows where it goes.
SheetCell& Sheet::Place(int row, int column) {
    SheetCell& cell = cells_[{row, column}];
    cell.row = row;
    cell.column = column;
    return cell;
}

void Sheet::SetText(int row, int column, const std::string& text) {
    SheetCell& cell = Place(row, column);
    cell.kind = CellKind::Text;
    cell.text = text;
    cell.number = 0;
}

void Sheet::SetNumber(int row, int column, double number) {
    SheetCell& cell = Place(row, column);
    cell.kind = CellKind::Number;
    cell.text.clear();
    cell.number = number;
}

const SheetCell* Sheet::At(int row, int column) const {
    const auto found = cells_.find({row, column});
    return found == cells_.end() ? nullptr : &found->second;
}

std::vector<SheetCell> Sheet::SortedCells() const {
    std::vector<SheetCell> cells;
    cells.reserve(cells_.size());
    for (const auto& [place, cell] : cells_) cells.push_back(cell);
    return cells;
}

// The last key has the highest row; the column count needs the full scan below.
int Sheet::RowCount() const { return cells_.empty() ? 0 : cells_.rbegin()->first.first + 1; }

int Sheet::ColumnCount() const {
    int count = 0;
    for (const auto& [place, cell] : cells_) count = std::max(count, cell.column + 1);
    return count;
}

}  // namespace gradesheet
