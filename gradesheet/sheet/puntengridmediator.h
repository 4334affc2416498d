#pragma once

// The grade-sheet grid without widgets: the pupils of one group by the test
// columns of one subject. It holds the grid's layout (column and row counts,
// widths, heights, the current cell) and one column mediator per grid column;
// a view (PuntenGridView) draws what it answers.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "gradesheet/sheet/displaylid.h"
#include "gradesheet/sheet/gridcolumns.h"
#include "gradesheet/sheet/gridlistener.h"
#include "model/buildtoetslist.h"
#include "model/toetslist.h"
#include "opf/observer.h"

namespace gradesheet {

/// Layout: row 0 is the header row (three default rows high); row i shows
/// pupil row i - 1. Columns 0, 1 and 2 show class, number and name; columns
/// from 3 on the displayed test columns in date and code order.
///
/// Ownership: the mediator owns its column builder, the displayed list and
/// the column mediators; the rows list and the source column list are the
/// caller's and must outlive the mediator or be set to nullptr first (a
/// freed list is also dropped by itself). The listener is not owned.
///
/// Observer rules, only while active: a change of a shown column flags it
/// and the calculated columns that use it stale; a column added to the
/// source list is appended, a removed or freed one taken out; a change of
/// the builder's filters, or a reset of either list, rebuilds. A pupil row
/// added to or removed from the rows list throws EScorelon ("Kan nog geen
/// leerling toevoegen" / "Kan nog geen leerling verwijderen"): switch the
/// grid off while refilling the rows.
class TPuntenGridMediator : public opf::Observer {
public:
    static constexpr int kFixedCols = 3;
    static constexpr int kDefaultRowHeight = 28;

    /// Switched off, without lists; sets the process-wide cell margin.
    TPuntenGridMediator();
    ~TPuntenGridMediator() override;

    bool Active() const { return active_; }
    /// Switches every column to the same state; switching on rebuilds.
    void SetActive(bool value);
    void SetListener(PuntenGridListener* listener) { listener_ = listener; }
    /// How wide a line of text is drawn (the view's font); the default
    /// counts 7 pixels a character.
    void SetTextMeasure(std::function<int(std::string_view)> measure);
    int TextWidth(std::string_view line) const;
    /// DesignScaleX(16), set whenever a grid mediator is made.
    static int CellMargin();

    TDisplayLidList* Leden() const { return leden_; }
    /// Observes the new list; rebuilds when active.
    void SetLeden(TDisplayLidList* leden);
    model::TBaseToetsList* Toetsen() const { return builder_->Toetsen(); }
    /// Hands the list to the builder and observes it; rebuilds when active.
    void SetToetsen(model::TBaseToetsList* toetsen);
    /// The filters; a change of them rebuilds while active.
    model::TBuildToetsList& Builder() const { return *builder_; }
    const model::TBaseToetsList& DisplayedToetsen() const { return *displayed_; }

    /// Builds the columns anew from the builder and selects `select` when it
    /// is shown. The listener hears of it even when a step throws.
    void Rebuild(model::TBaseToets* select = nullptr);

    // Layout ---------------------------------------------------------------
    int ColCount() const { return static_cast<int>(widths_.size()); }
    int RowCount() const { return rowCount_; }
    int ColWidth(int col) const;
    void SetColWidth(int col, int width);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int height);
    int RowHeight(int row) const;
    /// The current (highlighted) cell; column -1 before any is chosen.
    int CurrentCol() const { return currentCol_; }
    int CurrentRow() const { return currentRow_; }
    /// Makes the cell current and redraws the old and the new current column.
    void SetCurrentCell(int col, int row);

    // Columns --------------------------------------------------------------
    int ColumnMediatorCount() const { return static_cast<int>(columns_.size()); }
    TColumnMediators* GetColumn(int index) const;
    TGridCellMediator* GetCell(int col, int row) const;
    /// The test column of a grid column; nullptr for a fixed column or an
    /// index outside the columns.
    model::TBaseToets* GetColumnToets(int index) const;
    model::TBaseToets* GetSelectedToets() const { return GetColumnToets(currentCol_); }
    int IndexOfToets(const model::TBaseToets* toets) const;
    /// Makes the column's grid column current when it is shown; otherwise
    /// no column is current (and none is outlined).
    void SelectToets(const model::TBaseToets* toets);
    /// The pupil row of the current row, or nullptr.
    TDisplayLid* SelectedLid() const;
    /// The column's cells look their marks up again.
    void RefreshToets(const model::TBaseToets* toets);
    /// Flags the column and each shown calculated column that uses it
    /// stale and redraws them.
    void RefreshToetsAndDependents(const model::TBaseToets* toets);
    /// After one mark changed: flags its cell, its column's header and, in
    /// each shown calculated column that uses the column, the same pupil's
    /// cell and the header stale, and redraws them.
    void RefreshPunt(const model::TBasePunt* punt);
    /// Every shown column's cells look their marks up again, every mark and
    /// header text is built anew and the columns are sized to their texts:
    /// the grid shows what the grade book holds now.
    void RefreshAll();

    virtual void AddToetsColumn(int index, model::TBaseToets* toets);
    virtual void RemoveToetsColumn(model::TBaseToets* toets);
    /// Throw EScorelon: rows cannot be added or removed one at a time.
    virtual void AddLid(TDisplayLid* lid);
    virtual void RemoveLid(TDisplayLid* lid);

    /// Asks the listener to repaint one cell (-1: every column or row).
    void RedrawCell(int col, int row);
    void Redraw() { RedrawCell(-1, -1); }

    /// How many cell and header texts were built since the last reset.
    std::int64_t TextBuilds() const { return textBuilds_; }
    void CountTextBuild() { ++textBuilds_; }
    void ResetTextBuilds() { textBuilds_ = 0; }

    void ObjectNotify(const opf::Notification& notification) override;

private:
    void ClearColumns();
    void WatchToets(model::TBaseToets* toets, bool watch);
    /// Takes out the column of the object, which may be a column being freed.
    void RemoveColumnOf(opf::Object* subject);
    void SourceNotify(const opf::Notification& n);
    void RowsNotify(const opf::Notification& n);
    void LayoutChanged();
    TPuntColumnMediator* ColumnOf(const model::TBaseToets* toets) const;

    std::unique_ptr<model::TBuildToetsList> builder_;
    std::unique_ptr<model::TBaseToetsList> displayed_;
    std::vector<std::unique_ptr<TColumnMediators>> columns_;
    std::vector<int> widths_;
    std::function<int(std::string_view)> measure_;
    TDisplayLidList* leden_ = nullptr;
    const opf::Object* ledenSubject_ = nullptr;  // leden_ as a plain object
    PuntenGridListener* listener_ = nullptr;
    std::int64_t textBuilds_ = 0;
    int rowCount_ = 1;
    int defaultRowHeight_;
    int currentCol_ = -1;
    int quiet_ = 0;
    int currentRow_ = 1;
    bool active_ = false;
};

}  // namespace gradesheet
