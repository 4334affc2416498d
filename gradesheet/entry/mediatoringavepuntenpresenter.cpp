/*
 * Turns the grid's rows and one column's mark type into cell texts and edit rules, and turns typed
 * text into marks, absence codes and comments. The cell editor hands its text to SetEditText,
 * which keeps it as the pending edit. ValidateTypedMark later takes and clears that edit, writes
 * to the row or answers a refusal message, and records the refused cell. RowAfterEntry reads that
 * record so the cursor stays on a refused cell. EditText prefers the pending text, so a reopened
 * editor shows what was typed rather than the stored value.
 */
#include "gradesheet/entry/mediatoringavepuntenpresenter.h"

#include <algorithm>
#include <optional>

#include "model/codetabel.h"
#include "model/configuratie.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "model/util/decimalseparator.h"
#include "model/util/wautils.h"
#include "opf/text.h"

namespace gradesheet {

namespace {

/// The typed number with the user's decimal separator in place of the other.
std::string ToUserSeparator(std::string text) {
    // The other separator is swapped in, so with a user separator ',' the text "7.5" becomes "7,5"
    // before it is parsed.
    const char separator = model::DecimalSeparator();
    const char other = separator == '.' ? ',' : '.';
    std::replace(text.begin(), text.end(), other, separator);
    return text;
}

}  // namespace

MediatorIngavePuntenPresenter::MediatorIngavePuntenPresenter(TDisplayPuntenIngaveList& rows,
                                                             model::TBaseToets& toets)
    : rows_(rows), toets_(toets) {}

std::vector<IngaveKolom> MediatorIngavePuntenPresenter::Columns(int gridWidth) {
    using Align = IngaveKolom::Align;
    // The comment column grows with the grid: a width of 800 gives it 450, and a width of 500
    // gives it the floor of 200.
    return {
        {"Klas", 60, Align::Left, true, false, false},
        {"Nr.", 30, Align::Left, true, false, false},
        {"Leerling", 200, Align::Left, true, false, false},
        {"Punt", 75, Align::Center, false, false, false},
        {"Afwezig", 75, Align::Center, false, true, false},
        {"Opmerking", std::max(200, gridWidth - 350), Align::Left, false, false, true},
    };
}

// An empty list still reports one row so the view has a line to show; Row answers nullptr for it,
// and every cell of it reads empty.
int MediatorIngavePuntenPresenter::RowCount() const { return std::max(1, rows_.Count()); }

TDisplayPuntenIngave* MediatorIngavePuntenPresenter::Row(int row) const {
    if (row < 0 || row >= rows_.Count()) return nullptr;
    return rows_.Items(row);
}

std::vector<std::string> MediatorIngavePuntenPresenter::AfwezigCodes() {
    std::vector<std::string> codes;
    const model::TScorelon* scorelon = model::GetScorelon();
    if (!scorelon || !scorelon->Configuratie()) return codes;
    const model::TAfwezigCodeList& list = scorelon->Configuratie()->AfwezigCodes();
    for (int i = 0; i < list.Count(); ++i) codes.push_back(list.Items(i)->Code());
    return codes;
}

std::string MediatorIngavePuntenPresenter::CellText(int row, int column) const {
    const TDisplayPuntenIngave* r = Row(row);
    if (!r) return {};
    switch (column) {
        case kKlas: return r->Klascode();
        // A negative class number shows as an empty cell.
        case kNr: return r->KlasNr() < 0 ? std::string() : std::to_string(r->KlasNr());
        case kLeerling: return r->LeerlingOmschrijving();
        case kPunt:
            // A symbol column and an empty row show no mark text; the value is not even looked up
            // then.
            if (toets_.ValueType() == model::vtSymbol || r->IsEmpty()) return {};
            if (const model::TPuntValue* value = r->Punt()->GetValue()) return value->GetAsString();
            return {};
        case kAfwezig: return r->Afwezigheid();
        case kOpmerking: return r->Opmerking();
        default: return {};
    }
}

std::string MediatorIngavePuntenPresenter::EditText(int row, int column) const {
    // The pending text wins over the stored value, so a cell reopened before validation shows what
    // was typed.
    if (row == pendingRow_ && column == pendingColumn_) return pendingText_;
    const TDisplayPuntenIngave* r = Row(row);
    if (!r) return {};
    switch (column) {
        case kOpmerking: return r->Opmerking();
        case kAfwezig: return r->Afwezigheid();
        case kPunt:
            if (r->IsEmpty()) return {};
            // A numeric mark is offered through PuntToStr; ValidateMark compares against that same
            // text to notice an entry left as it was offered.
            if (toets_.ValueType() == model::vtNumerical) return model::PuntToStr(r->PuntAsFloat());
            if (toets_.ValueType() == model::vtCharacter) return r->PuntAsString();
            return {};
        default: return CellText(row, column);
    }
}

bool MediatorIngavePuntenPresenter::Editable(int column) const {
    // The mark cell is editable unless the column holds symbols; besides it, only the absence and
    // comment columns are editable.
    if (column == kPunt) return toets_.ValueType() != model::vtSymbol;
    return column == kAfwezig || column == kOpmerking;
}

int MediatorIngavePuntenPresenter::MaxLength(int column) const {
    return column == kOpmerking ? kMaxOpmerking : 0;
}

bool MediatorIngavePuntenPresenter::AcceptsKey(char32_t key, int column) const {
    // Only the mark side of a numeric column is filtered: from the absence column on, and in every
    // non-numeric column, each key passes. The listed control codes, blank and both decimal
    // separators pass; minus does not, so a negative mark cannot be typed.
    if (toets_.ValueType() != model::vtNumerical || column >= kAfwezig) return true;
    switch (key) {
        case 8:
        case 9:
        case 10:
        case 11:
        case 13:
        case 27:
        case U' ':
        case U',':
        case U'.': return true;
        default: return key >= U'0' && key <= U'9';
    }
}

void MediatorIngavePuntenPresenter::SetEditText(int row, int column, const std::string& text) {
    // Only one edit is pending at a time; a new text replaces the previous one, even one from
    // another cell.
    pendingText_ = text;
    pendingRow_ = row;
    pendingColumn_ = column;
    // The drop-down applies a chosen code at once, and that validation also clears the pending
    // edit.
    if (column == kAfwezig) ValidateTypedMark();
}

void MediatorIngavePuntenPresenter::DropPending() {
    pendingText_.clear();
    pendingRow_ = -1;
    pendingColumn_ = -1;
}

std::string MediatorIngavePuntenPresenter::ValidateTypedMark() {
    if (!HasPending()) return {};
    // The pending edit is copied and dropped before anything is written, so it is gone whether the
    // entry is stored, ignored or refused.
    const std::string text = std::string(opf::TrimWhiteSpace(pendingText_));
    const int row = pendingRow_;
    const int column = pendingColumn_;
    DropPending();
    // Only the most recent entry can be marked refused; any earlier refusal is forgotten here.
    refused_.reset();
    TDisplayPuntenIngave* r = Row(row);
    if (!r) return {};
    if (column == kOpmerking) {
        // Comments are cut to 255 UTF-8 characters, the same bound the editor gets from MaxLength.
        r->SetOpmerking(model::UTF8Left(text, kMaxOpmerking));
    } else if (column == kAfwezig) {
        // An empty absence text clears the code; a text that matches no configured code leaves the
        // old code in place.
        if (text.empty()) {
            r->SetAfwezigheid(text);
            return {};
        }
        // Only a configured code is taken, in its configured spelling.
        for (const std::string& code : AfwezigCodes())
            if (opf::SameText(code, text)) r->SetAfwezigheid(code);
    } else if (column >= 1 && column < kAfwezig) {
        // A non-empty message marks this cell as refused, which RowAfterEntry uses to keep the
        // cursor here.
        std::string refused = ValidateMark(*r, text);
        if (!refused.empty()) refused_ = Cell{row, column};
        return refused;
    }
    return {};
}

int MediatorIngavePuntenPresenter::RowAfterEntry(int row, int column, int step) const {
    // Example: with four rows, an accepted entry in row 3 with step 1 gives 4, which is out of
    // range, so the cursor stays on row 3. After a refusal it stays on row 3 whatever the step.
    if (refused_ == Cell{row, column}) return row;
    const int next = row + step;
    return next < 0 || next >= RowCount() ? row : next;
}

std::string MediatorIngavePuntenPresenter::ValidateMark(TDisplayPuntenIngave& row,
                                                        const std::string& text) {
    // An empty text clears the mark in every column type.
    if (text.empty()) {
        row.ClearPunt();
        return {};
    }
    switch (toets_.ValueType()) {
        case model::vtNumerical: {
            const std::string typed = ToUserSeparator(text);
            const std::optional<opf::Fixed> number = model::TryUserTextToFixed(typed);
            // Refused texts never reach the mark: the cell shows the mark's
            // own value again.
            if (!number) return opf::Format("\"%s\" is geen correct punt.", typed.c_str());
            // Zero is allowed; anything below it is refused.
            if (*number < opf::Fixed())
                return opf::Format("%s is geen correct punt: een punt kan niet negatief zijn.",
                                   typed.c_str());
            // Both no-change checks come before the maximum check, so a stored mark above the
            // current maximum is not refused when its cell is merely opened and left.
            if (*number == row.PuntAsFloat()) return {};
            // A cell opened and left as it was offered keeps every decimal.
            if (!row.IsEmpty() && typed == model::PuntToStr(row.PuntAsFloat())) return {};
            if (*number > toets_.Maximum()) {
                // A maximum of 0 or less refuses any positive number, with a hint on where to set
                // a maximum.
                if (toets_.Maximum() <= opf::Fixed())
                    return opf::Format(
                        "%s is meer dan het maximum. Stel eerst een maximum in voor deze kolom "
                        "(Eigenschappen beoordeling wijzigen).",
                        typed.c_str());
                return opf::Format("%s is meer dan het maximum.", typed.c_str());
            }
            // Only here does a numeric mark change; every refusal above leaves it as it was.
            row.SetPuntAsFloat(*number);
            return {};
        }
        // A text mark is stored trimmed, without further checks.
        case model::vtCharacter: row.SetPuntAsString(text); return {};
        default: return {};
    }
}

}  // namespace gradesheet
