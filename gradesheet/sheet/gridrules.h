#pragma once

// The grade sheet's rules of what a cell shows: header texts, mark texts,
// colours and the outline of the current column. Widget-free, so tests ask
// them directly; the grid's cell mediators and the view only call them.

#include <cstdint>
#include <string>
#include <vector>

#include "model/lid.h"
#include "model/punt.h"
#include "model/toets.h"

namespace gradesheet {

/// A colour as the grade book stores it ($00BBGGRR), or one of the system
/// colours below (high bit set); -1 (no colour configured) shows as the
/// window colour.
using TColor = std::int32_t;
inline constexpr TColor kGeenKleur = -1;
inline constexpr TColor clWindow = static_cast<TColor>(0x80000005u);
inline constexpr TColor clBtnFace = static_cast<TColor>(0x8000000Fu);
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clRed = 0x0000FF;

/// The configuration colour of an index (1 KleurTrimester1/KleurBerekend,
/// 2 KleurTrimester2/KleurDoorgestuurd, 3 KleurTrimester3, 4
/// KleurRapportPunt, 5 KleurVergrendeld, 6 KleurNietInGroep, 7 KleurTekort,
/// 8 KleurTochIngegeven) of the current grade book; clWindow when none is
/// configured or no grade book is open.
TColor ConfigKleur(int index);

/// The header colour of a test column: an entered column its assessment
/// type's colour (clWindow without type); a calculated column with a report
/// period index 2 when sent to the report, else index 4; without a report
/// period index 1.
TColor ToetsHeaderColor(const model::TBaseToets& toets);

/// The colour of a mark cell for the membership, column and mark (each may
/// be null), by the rules in order: no membership: KleurNietInGroep; no
/// column or a column of another kind: clWindow; the membership starts after
/// or ends before the column's date: KleurNietInGroep; no mark: the base
/// colour; a calculated mark entered by hand: KleurTochIngegeven; a mark
/// without value: the colour of its absence code (case ignored; the base
/// colour when unknown or empty); a mark that is not numeric: the base
/// colour; an entered column below its desired mark, or a calculated mark
/// below half the maximum: KleurTekort; otherwise the base colour.
TColor PuntCellColor(const model::TLid* lid, const model::TBaseToets* toets,
                     const model::TBasePunt* punt);

/// The three header lines of a test column, joined by line ends: the code;
/// the maximum (only for a numeric column with a maximum above 0); the
/// average of the group's numeric marks of the column that have a value
/// (rounded to four decimals, shown with PuntToStr), empty without any.
std::string ColumnHeaderText(const model::TBaseToets& toets);

/// The text of a mark cell: empty without mark; the absence code for a mark
/// without value; a number as the header shows numbers (PuntToStr: at most
/// two decimals, the user's decimal separator); a text as it stands; nothing
/// for a symbol column.
std::string PuntCellText(const model::TBasePunt* punt, model::TValueType valueType);

/// A line of the current column's outline, in cell coordinates.
struct GridLine {
    int x1, y1, x2, y2;
    bool operator==(const GridLine&) const = default;
};
struct GridRect {
    int left, top, right, bottom;
    bool operator==(const GridRect&) const = default;
};
/// The red outline (pen width 2) of a cell in the current column: lines along
/// its left and right edges, the header cell also along the top and the last
/// row's cell also along the bottom. The rectangle is first shrunk by 2 at
/// left and right (the header also by 1 at top and bottom, the last row by 3)
/// and moved 1 pixel to the left.
std::vector<GridLine> FocusLines(GridRect cell, bool header, bool lastRow);

}  // namespace gradesheet
