#pragma once

// The rules of the mark-entry grid, without widgets: its columns, what each
// cell shows and offers for editing, which keys a mark cell takes, and how a
// typed text becomes a mark, an absence code or a comment.

#include <optional>
#include <string>
#include <vector>

#include "gradesheet/sheet/displaypunteningave.h"
#include "model/modelfwd.h"

namespace gradesheet {

/// One column of the mark-entry grid.
struct IngaveKolom {
    enum class Align { Left, Center };
    std::string title;
    int width = 0;
    Align align = Align::Left;
    bool readOnly = false;
    /// The absence column: a drop-down of the configured codes.
    bool pickList = false;
    /// The comment column: a button that opens the comment editor.
    bool ellipsis = false;
};

/// The grid over the rows of one column's marks. Rows are counted from 0
/// (the header line is the view's own). It keeps the pending edit: the text
/// last handed over by the cell editor with its row and column.
///
/// Neither the rows nor the column are owned; both must outlive the grid.
class MediatorIngavePuntenPresenter {
public:
    static constexpr int kKlas = 0;
    static constexpr int kNr = 1;
    static constexpr int kLeerling = 2;
    static constexpr int kPunt = 3;
    static constexpr int kAfwezig = 4;
    static constexpr int kOpmerking = 5;
    static constexpr int kColumnCount = 6;
    /// The longest comment.
    static constexpr int kMaxOpmerking = 255;

    MediatorIngavePuntenPresenter(TDisplayPuntenIngaveList& rows, model::TBaseToets& toets);

    /// The six columns; the comment column takes the width left of
    /// `gridWidth` after the others (350), at least 200.
    static std::vector<IngaveKolom> Columns(int gridWidth);
    /// The number of rows, or 1 when there are none (the grid keeps one).
    int RowCount() const;
    /// The row, or nullptr for the empty line of a grid without rows.
    TDisplayPuntenIngave* Row(int row) const;
    /// The codes of the current grade book's absence codes, in list order.
    static std::vector<std::string> AfwezigCodes();

    /// What a cell shows: class, number, pupil, the mark's text (empty
    /// without value; a symbol column shows nothing here), the absence code,
    /// the comment.
    std::string CellText(int row, int column) const;
    /// What the cell editor starts with: the pending text of that cell when
    /// there is one; a numeric mark with at most two decimals and the user's
    /// decimal separator; a text mark as it stands; codes and comments.
    std::string EditText(int row, int column) const;
    /// Whether the column can be edited at all.
    bool Editable(int column) const;
    /// The longest text the cell's editor takes; 0 for no bound.
    int MaxLength(int column) const;
    /// Whether a typed key reaches the cell: in the mark cell of a numeric
    /// column only control keys, blank, comma, point and digits (no minus).
    bool AcceptsKey(char32_t key, int column) const;

    /// Keeps the editor's text as the pending edit. In the absence column it
    /// is validated at once (a code chosen applies without leaving the cell).
    void SetEditText(int row, int column, const std::string& text);
    /// Drops the pending edit (another cell was selected).
    void DropPending();
    bool HasPending() const { return pendingRow_ >= 0; }

    /// Validates the pending edit and clears it. Answers the Dutch message of
    /// a refused mark (the mark and the cell keep the old value), else empty:
    /// - comment: stored;
    /// - absence: stored when empty or a configured code (case ignored),
    ///   any other text ignored;
    /// - mark: empty clears it; a numeric column reads "7,5" and "7.5" alike
    ///   and refuses text that is no number ("\"%s\" is geen correct punt."),
    ///   a negative number and a number above the column's maximum ("%s is
    ///   meer dan het maximum."; a maximum of 0 takes no number above 0); the
    ///   value the row already has, or the text the editor was offered for
    ///   it, changes nothing; a text column stores the text; a symbol column
    ///   nothing.
    std::string ValidateTypedMark();

    /// A cell of the grid.
    struct Cell {
        int row = -1;
        int column = -1;
        friend bool operator==(const Cell&, const Cell&) = default;
    };
    /// The cell of the last entry validated when it was refused, until the
    /// next entry: the cursor belongs there, so that the correction typed
    /// next reaches the pupil it was meant for.
    const std::optional<Cell>& RefusedCell() const { return refused_; }
    /// The row the cursor goes to when typing in `row` ends with a step down
    /// (1) or up (-1): that row itself when its entry was just refused, else
    /// the next row that way, or the same row at either end of the grid.
    int RowAfterEntry(int row, int column, int step) const;

private:
    std::string ValidateMark(TDisplayPuntenIngave& row, const std::string& text);

    TDisplayPuntenIngaveList& rows_;
    model::TBaseToets& toets_;
    std::string pendingText_;
    int pendingRow_ = -1;
    int pendingColumn_ = -1;
    std::optional<Cell> refused_;
};

}  // namespace gradesheet
