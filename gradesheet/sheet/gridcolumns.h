#pragma once

// The column mediators of the grade-sheet grid: each owns the cells of one
// grid column, its header cell at row 0.

#include <memory>
#include <vector>

#include "gradesheet/sheet/gridcells.h"

namespace gradesheet {

/// Base of a grid column: owns its cells (cell i at row i).
class TColumnMediators {
public:
    /// The minimum width of a column.
    static constexpr int kMinWidth = 30;

    TColumnMediators(TPuntenGridMediator& grid, int col);
    virtual ~TColumnMediators() = default;
    TColumnMediators(const TColumnMediators&) = delete;
    TColumnMediators& operator=(const TColumnMediators&) = delete;

    bool Active() const { return active_; }
    /// Switches every cell to the same state.
    void SetActive(bool value);
    int Col() const { return col_; }
    /// Moves the column and each of its cells.
    void SetCol(int value);
    TPuntenGridMediator& Grid() const { return grid_; }

    int CellCount() const { return static_cast<int>(cells_.size()); }
    /// The cell at a row; nullptr outside the rows.
    TGridCellMediator* Cell(int row) const;

    /// Makes the cells for the rows list (may be null: the header only).
    virtual void SetRows(TDisplayLidList* rows) { (void)rows; }
    /// Sets the grid column's width: the widest cell, at least kMinWidth.
    virtual void AutoWidth();

protected:
    void ClearCells() { cells_.clear(); }
    void AddCell(std::unique_ptr<TGridCellMediator> cell);

private:
    TPuntenGridMediator& grid_;
    std::vector<std::unique_ptr<TGridCellMediator>> cells_;
    int col_;
    bool active_ = false;
};

/// One of the three fixed pupil columns.
class TLeerlingColumnMediator : public TColumnMediators {
public:
    TLeerlingColumnMediator(TPuntenGridMediator& grid, int col, TLeerlingKolom kind);
    TLeerlingKolom Kind() const { return kind_; }
    /// The caption "Leerling", "Klas" or "Nr." and one row header per row.
    void SetRows(TDisplayLidList* rows) override;
    static std::string CaptionOf(TLeerlingKolom kind);

private:
    TLeerlingKolom kind_;
};

/// One test column: its header and one mark cell per row.
class TPuntColumnMediator : public TColumnMediators {
public:
    TPuntColumnMediator(TPuntenGridMediator& grid, int col, model::TBaseToets* toets);
    model::TBaseToets* Toets() const { return toets_; }
    /// The column as a plain object, taken while it lived: compared with a
    /// column that is being freed, which may no longer be used as a column.
    const opf::Object* Subject() const { return subject_; }
    void SetRows(TDisplayLidList* rows) override;
    /// Every mark cell looks its mark up again.
    void RefreshPunten();
    /// Flags the header and every mark cell stale.
    void SetStale();
    TPuntColHeaderMediator* Header() const;
    TPuntCellMediator* PuntCell(int row) const;

private:
    model::TBaseToets* toets_;
    const opf::Object* subject_;
};

}  // namespace gradesheet
