#pragma once

// The cell mediators of the grade-sheet grid: each knows what one grid cell
// shows, in which colours and how wide it wants to be.

#include <string>

#include "gradesheet/sheet/displaylid.h"
#include "gradesheet/sheet/gridrules.h"
#include "model/punt.h"
#include "model/toets.h"

namespace gradesheet {

class TPuntenGridMediator;

enum class TCellAlign { Left, Center };

/// Base of every cell: its grid column and row and the grid it belongs to.
/// A cell that is switched on asks the grid to redraw it when its column or
/// row index changes.
class TGridCellMediator {
public:
    TGridCellMediator(TPuntenGridMediator& grid, int col, int row);
    virtual ~TGridCellMediator() = default;
    TGridCellMediator(const TGridCellMediator&) = delete;
    TGridCellMediator& operator=(const TGridCellMediator&) = delete;

    bool Active() const { return active_; }
    void SetActive(bool value) { active_ = value; }
    int Col() const { return col_; }
    void SetCol(int value);
    int Row() const { return row_; }
    void SetRow(int value);
    TPuntenGridMediator& Grid() const { return grid_; }

    /// The text shown; lines are separated by "\n". The base shows nothing.
    virtual std::string GetText() { return {}; }
    /// The background; the base: clWindow.
    virtual TColor GetColor() { return clWindow; }
    virtual TColor GetFontColor() const { return clBlack; }
    /// Horizontal alignment; text is always centred vertically.
    virtual TCellAlign GetAlignment() const { return TCellAlign::Center; }
    /// The rows list changed; the base does nothing.
    virtual void RowsChanged(TDisplayLidList* /*rows*/) {}
    /// The measured width of the longest line plus the grid's cell margin;
    /// 0 for an empty text.
    int GetWidth();
    /// Asks the grid to redraw this cell.
    void Redraw();

private:
    TPuntenGridMediator& grid_;
    int col_;
    int row_;
    bool active_ = false;
};

/// A fixed caption on the button face (the fixed columns' headers).
class TCaptionCellMediator : public TGridCellMediator {
public:
    using TGridCellMediator::TGridCellMediator;
    const std::string& Caption() const { return caption_; }
    /// Redraws the cell when the caption changes.
    void SetCaption(const std::string& value);
    std::string GetText() override { return caption_; }
    TColor GetColor() override { return clBtnFace; }

private:
    std::string caption_;
};

/// The pupil columns' kinds: the column shows the name, the class or the
/// class number.
enum class TLeerlingKolom { Naam = 0, Klas = 1, Nummer = 2 };

/// One pupil row's name, class or number. A row without membership or pupil
/// shows nothing.
class TPuntRowHeaderMediator : public TGridCellMediator {
public:
    TPuntRowHeaderMediator(TPuntenGridMediator& grid, int col, int row, TDisplayLid* lid,
                           TLeerlingKolom kind);
    TDisplayLid* Lid() const { return lid_; }
    std::string GetText() override;
    TColor GetColor() override { return clBtnFace; }
    TCellAlign GetAlignment() const override;
    /// Takes the row at index Row() - 1 of the new list, none when out of range.
    void RowsChanged(TDisplayLidList* rows) override;

private:
    TDisplayLid* lid_;
    TLeerlingKolom kind_;
};

/// The three-line header of a test column (code, maximum, average) in the
/// column's header colour. Its text is kept until the column is refreshed.
class TPuntColHeaderMediator : public TGridCellMediator {
public:
    TPuntColHeaderMediator(TPuntenGridMediator& grid, int col, model::TBaseToets* toets);
    model::TBaseToets* Toets() const { return toets_; }
    std::string GetText() override;
    TColor GetColor() override;
    /// The text is built again on the next GetText.
    void SetStale() { stale_ = true; }

private:
    model::TBaseToets* toets_;
    std::string text_;
    bool stale_ = true;
};

/// One pupil's mark in one test column. The mark is looked up when the cell
/// is made, on RefreshPunt, and whenever the marks' links may have changed
/// (TBasePunt::LinkGeneration), so the cell never holds a freed mark. The
/// text is cached and only built again when flagged stale.
class TPuntCellMediator : public TGridCellMediator {
public:
    TPuntCellMediator(TPuntenGridMediator& grid, int col, int row, TDisplayLid* lid,
                      model::TBaseToets* toets);
    TDisplayLid* Lid() const { return lid_; }
    model::TBaseToets* Toets() const { return toets_; }
    /// The mark shown, looked up again first when the links moved on.
    model::TBasePunt* Punt();
    /// Looks the mark up again; a different mark flags the text stale and
    /// redraws the cell.
    void RefreshPunt();
    void SetStale() { stale_ = true; }
    bool Stale() const { return stale_; }
    std::string GetText() override;
    TColor GetColor() override;
    void RowsChanged(TDisplayLidList* rows) override;

private:
    model::TLid* Membership() const { return lid_ ? lid_->Lid() : nullptr; }
    model::TBasePunt* FindPunt() const;
    void CheckLinks();

    TDisplayLid* lid_;
    model::TBaseToets* toets_;
    model::TBasePunt* punt_ = nullptr;
    std::uint64_t generation_ = 0;
    std::string text_;
    bool stale_ = true;
};

}  // namespace gradesheet
