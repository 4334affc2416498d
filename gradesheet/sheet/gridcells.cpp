/*
 * Implements the grid cells: each cell knows its column and row, builds its text and colour on
 * request, and asks the grid to redraw it. Header and mark cells cache their text and rebuild it
 * only when flagged stale, reporting each rebuild through CountTextBuild. A mark cell stores the
 * mark it shows together with TBasePunt::LinkGeneration at lookup time. Each read first compares
 * that generation with the current one and looks the mark up again when they differ. On a new rows
 * list, row cells take list item Row() - 1, since row 0 is the header.
 */
#include "gradesheet/sheet/gridcells.h"

#include <algorithm>

#include "gradesheet/sheet/puntengridmediator.h"
#include "model/groep.h"
#include "model/puntlist.h"

namespace gradesheet {

// TGridCellMediator ----------------------------------------------------------

TGridCellMediator::TGridCellMediator(TPuntenGridMediator& grid, int col, int row)
    : grid_(grid), col_(col), row_(row) {}

// An unchanged index does nothing; an inactive cell only records the new index without redrawing.
void TGridCellMediator::SetCol(int value) {
    if (col_ == value) return;
    col_ = value;
    if (active_) Redraw();
}

void TGridCellMediator::SetRow(int value) {
    if (row_ == value) return;
    row_ = value;
    if (active_) Redraw();
}

// Splits the text on '\n' and measures each line; for "7A\n20\n" the lines are "7A", "20" and a
// trailing empty one. A missing '\n' makes find return npos, which min turns into the text size.
// The loop ends once start passes the size.
int TGridCellMediator::GetWidth() {
    const std::string text = GetText();
    if (text.empty()) return 0;
    int widest = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        widest =
            std::max(widest, grid_.TextWidth(std::string_view(text).substr(start, end - start)));
        start = end + 1;
    }
    // The margin is added once, to the widest line only.
    return widest + TPuntenGridMediator::CellMargin();
}

void TGridCellMediator::Redraw() { grid_.RedrawCell(col_, row_); }

// TCaptionCellMediator -------------------------------------------------------

void TCaptionCellMediator::SetCaption(const std::string& value) {
    // A repeated caption neither stores nor redraws.
    if (caption_ == value) return;
    caption_ = value;
    Redraw();
}

// TPuntRowHeaderMediator -----------------------------------------------------

TPuntRowHeaderMediator::TPuntRowHeaderMediator(TPuntenGridMediator& grid, int col, int row,
                                               TDisplayLid* lid, TLeerlingKolom kind)
    : TGridCellMediator(grid, col, row), lid_(lid), kind_(kind) {}

// Without a pupil the cell is empty even when the membership exists.
std::string TPuntRowHeaderMediator::GetText() {
    if (!lid_ || !lid_->Leerling()) return {};
    switch (kind_) {
        case TLeerlingKolom::Naam: return lid_->Naam() + " " + lid_->Voornaam();
        case TLeerlingKolom::Klas: return lid_->KlasCode();
        case TLeerlingKolom::Nummer: return lid_->Klasnummer();
    }
    // Reached only for a kind value outside the three enumerators.
    return {};
}

TCellAlign TPuntRowHeaderMediator::GetAlignment() const {
    return kind_ == TLeerlingKolom::Nummer ? TCellAlign::Center : TCellAlign::Left;
}

// Grid row 3 takes list item 2; row 0 or a row past the list end gets no membership. This cell
// always redraws.
void TPuntRowHeaderMediator::RowsChanged(TDisplayLidList* rows) {
    const int index = Row() - 1;
    lid_ = rows && index >= 0 && index < rows->Count() ? rows->Items(index) : nullptr;
    Redraw();
}

// TPuntColHeaderMediator -----------------------------------------------------

TPuntColHeaderMediator::TPuntColHeaderMediator(TPuntenGridMediator& grid, int col,
                                               model::TBaseToets* toets)
    : TGridCellMediator(grid, col, 0), toets_(toets) {}

// Without a column nothing is cached or counted.
std::string TPuntColHeaderMediator::GetText() {
    if (!toets_) return {};
    if (stale_) {
        text_ = ColumnHeaderText(*toets_);
        stale_ = false;
        Grid().CountTextBuild();
    }
    return text_;
}

TColor TPuntColHeaderMediator::GetColor() { return toets_ ? ToetsHeaderColor(*toets_) : clWindow; }

// TPuntCellMediator ----------------------------------------------------------

TPuntCellMediator::TPuntCellMediator(TPuntenGridMediator& grid, int col, int row, TDisplayLid* lid,
                                     model::TBaseToets* toets)
    : TGridCellMediator(grid, col, row), lid_(lid), toets_(toets) {
    // Looks the mark up at once, so a new cell starts with a mark and the current generation, and
    // its text is stale.
    RefreshPunt();
}

model::TBasePunt* TPuntCellMediator::FindPunt() const {
    const model::TLid* lid = Membership();
    model::TLeerling* leerling = lid ? lid->Leerling() : nullptr;
    if (!leerling || !toets_) return nullptr;
    // Looks for an existing mark first. Only a calculated column whose membership has a group then
    // creates one through FindOrCreatePunt. A deleted mark counts as none.
    model::TBasePunt* punt = model::TBasePunt::FindLive(*toets_, *leerling);
    if (!punt && toets_->PuntBron() == model::pbBerekend && lid->Groep()) {
        // A calculated column shows its computed mark, which needs a mark object.
        punt = lid->Groep()->Punten().FindOrCreatePunt(leerling, toets_);
    }
    return punt && !punt->Deleted() ? punt : nullptr;
}

void TPuntCellMediator::RefreshPunt() {
    model::TBasePunt* punt = FindPunt();
    // The generation is recorded even when the mark is unchanged, so CheckLinks does not look up
    // again until the generation moves.
    generation_ = model::TBasePunt::LinkGeneration();
    // The same mark keeps its cached text and causes no redraw.
    if (punt == punt_) return;
    punt_ = punt;
    stale_ = true;
    Redraw();
}

void TPuntCellMediator::CheckLinks() {
    if (generation_ != model::TBasePunt::LinkGeneration()) RefreshPunt();
}

model::TBasePunt* TPuntCellMediator::Punt() {
    CheckLinks();
    return punt_;
}

std::string TPuntCellMediator::GetText() {
    CheckLinks();
    // With no mark the text is emptied but the stale flag is left as it is.
    if (!punt_) {
        text_.clear();
        return text_;
    }
    if (stale_) {
        // Without a column the value type is vtUnknown, which PuntCellText shows only as an
        // absence code.
        text_ = PuntCellText(punt_, toets_ ? toets_->ValueType() : model::vtUnknown);
        stale_ = false;
        Grid().CountTextBuild();
    }
    return text_;
}

TColor TPuntCellMediator::GetColor() {
    CheckLinks();
    return PuntCellColor(Membership(), toets_, punt_);
}

void TPuntCellMediator::RowsChanged(TDisplayLidList* rows) {
    const int index = Row() - 1;
    lid_ = rows && index >= 0 && index < rows->Count() ? rows->Items(index) : nullptr;
    // Unlike the row header, this redraws only when the new row's lookup finds a different mark.
    RefreshPunt();
}

}  // namespace gradesheet
