/*
 * Keeps one grid column's cells in a vector whose index is the grid row, with the header at row 0.
 * SetRows discards the old cells and builds a header plus one cell per item of the rows list. Each
 * added cell takes the column's active state, and SetCol and SetActive pass on to every cell.
 * AutoWidth measures every cell and sets the grid column's width.
 */
#include "gradesheet/sheet/gridcolumns.h"

#include <algorithm>

#include "gradesheet/sheet/puntengridmediator.h"

namespace gradesheet {

// TColumnMediators -----------------------------------------------------------

TColumnMediators::TColumnMediators(TPuntenGridMediator& grid, int col) : grid_(grid), col_(col) {}

// The state is stored so that cells added later by SetRows start in the same state.
void TColumnMediators::SetActive(bool value) {
    active_ = value;
    for (auto& cell : cells_) cell->SetActive(value);
}

// Each cell's own SetCol redraws it if it is active.
void TColumnMediators::SetCol(int value) {
    if (col_ == value) return;
    col_ = value;
    for (auto& cell : cells_) cell->SetCol(value);
}

TGridCellMediator* TColumnMediators::Cell(int row) const {
    return row >= 0 && row < CellCount() ? cells_[static_cast<std::size_t>(row)].get() : nullptr;
}

// Cell widths 12 and 45 give 45; all widths below 30, empty cells measuring 0, give 30.
void TColumnMediators::AutoWidth() {
    int width = kMinWidth;
    for (auto& cell : cells_) width = std::max(width, cell->GetWidth());
    grid_.SetColWidth(col_, width);
}

void TColumnMediators::AddCell(std::unique_ptr<TGridCellMediator> cell) {
    cell->SetActive(active_);
    cells_.push_back(std::move(cell));
}

// TLeerlingColumnMediator ----------------------------------------------------

TLeerlingColumnMediator::TLeerlingColumnMediator(TPuntenGridMediator& grid, int col,
                                                 TLeerlingKolom kind)
    : TColumnMediators(grid, col), kind_(kind) {}

// Naam falls through to the default caption.
std::string TLeerlingColumnMediator::CaptionOf(TLeerlingKolom kind) {
    switch (kind) {
        case TLeerlingKolom::Klas: return "Klas";
        case TLeerlingKolom::Nummer: return "Nr.";
        case TLeerlingKolom::Naam: break;
    }
    return "Leerling";
}

// ClearCells destroys the old cells first, so pointers to them become invalid. A null rows list
// leaves only the caption at row 0.
void TLeerlingColumnMediator::SetRows(TDisplayLidList* rows) {
    ClearCells();
    auto caption = std::make_unique<TCaptionCellMediator>(Grid(), Col(), 0);
    caption->SetCaption(CaptionOf(kind_));
    AddCell(std::move(caption));
    if (!rows) return;
    for (int i = 0; i < rows->Count(); ++i) {
        AddCell(
            std::make_unique<TPuntRowHeaderMediator>(Grid(), Col(), i + 1, rows->Items(i), kind_));
    }
}

// TPuntColumnMediator --------------------------------------------------------

TPuntColumnMediator::TPuntColumnMediator(TPuntenGridMediator& grid, int col,
                                         model::TBaseToets* toets)
    : TColumnMediators(grid, col), toets_(toets), subject_(toets) {}

// The header cell always exists, even with a null rows list.
void TPuntColumnMediator::SetRows(TDisplayLidList* rows) {
    ClearCells();
    AddCell(std::make_unique<TPuntColHeaderMediator>(Grid(), Col(), toets_));
    if (!rows) return;
    for (int i = 0; i < rows->Count(); ++i) {
        AddCell(std::make_unique<TPuntCellMediator>(Grid(), Col(), i + 1, rows->Items(i), toets_));
    }
}

// The cast relies on SetRows placing a header cell at row 0; before SetRows, Cell(0) is null and
// so is this.
TPuntColHeaderMediator* TPuntColumnMediator::Header() const {
    return static_cast<TPuntColHeaderMediator*>(Cell(0));
}

// Row 0 is excluded because it holds the header, not a mark cell.
TPuntCellMediator* TPuntColumnMediator::PuntCell(int row) const {
    return row >= 1 ? static_cast<TPuntCellMediator*>(Cell(row)) : nullptr;
}

// Starts at row 1 to skip the header; every cell after it was made by SetRows as a mark cell.
void TPuntColumnMediator::RefreshPunten() {
    for (int row = 1; row < CellCount(); ++row) PuntCell(row)->RefreshPunt();
}

void TPuntColumnMediator::SetStale() {
    if (TPuntColHeaderMediator* header = Header()) header->SetStale();
    for (int row = 1; row < CellCount(); ++row) PuntCell(row)->SetStale();
}

}  // namespace gradesheet
