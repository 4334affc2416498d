/*
 * Decides the colours and texts of the grade-sheet cells from the model. Colours come from the
 * configuration's colour table by fixed index, or from an entered column's assessment type. An
 * entry with no colour becomes clWindow, as does every colour when no book or configuration
 * exists. ColumnHeaderText and PuntCellText build the texts that the cell mediators cache.
 */
#include "gradesheet/sheet/gridrules.h"

#include "model/codetabel.h"
#include "model/configuratie.h"
#include "model/groep.h"
#include "model/puntlist.h"
#include "model/scorelon.h"

namespace gradesheet {

namespace {

// Indices into the configuration colour table, passed to ConfigKleur.
constexpr int kBerekend = 1;
constexpr int kDoorgestuurd = 2;
constexpr int kRapportPunt = 4;
constexpr int kNietInGroep = 6;
constexpr int kTekort = 7;
constexpr int kTochIngegeven = 8;

// Null when there is no book, so every caller falls back to clWindow or its base colour.
const model::TConfiguratie* Config() {
    const model::TScorelon* book = model::GetScorelon();
    return book ? book->Configuratie() : nullptr;
}

TColor OrWindow(TColor color) { return color == kGeenKleur ? clWindow : color; }

TColor TypeKleur(const model::TBaseToets& toets) {
    const model::TTypeBeoordeling* type = toets.TypeBeoordeling();
    return type ? OrWindow(type->Kleur()) : clWindow;
}

/// Whether the membership did not yet or no longer exist on the column's date.
bool NietInGroep(const model::TLid& lid, const model::TBaseToets& toets) {
    // An undated column never counts as outside the group, and an empty Van or Tot leaves that
    // side open.
    const opf::DateTime datum = toets.Datum();
    if (datum.IsEmpty()) return false;
    return (!lid.Van().IsEmpty() && lid.Van() > datum) ||
           (!lid.Tot().IsEmpty() && lid.Tot() < datum);
}

// An empty code, a missing configuration or an unknown code keeps the base colour.
TColor AfwezigKleur(const std::string& code, TColor base) {
    if (code.empty()) return base;
    const model::TConfiguratie* config = Config();
    if (!config) return base;
    const model::TCodeKleur* entry = config->AfwezigCodes().FindByCode(code);
    return entry ? OrWindow(entry->Kleur()) : base;
}

}  // namespace

TColor ConfigKleur(int index) {
    const model::TConfiguratie* config = Config();
    return config ? OrWindow(config->GetKleur(index)) : clWindow;
}

// An entered column uses its type's colour. A calculated column without a report period uses
// kBerekend; otherwise a forwarded one uses kDoorgestuurd and the rest use kRapportPunt.
TColor ToetsHeaderColor(const model::TBaseToets& toets) {
    if (dynamic_cast<const model::TIngaveToets*>(&toets)) return TypeKleur(toets);
    if (const auto* bereken = dynamic_cast<const model::TBerekenToets*>(&toets)) {
        if (!bereken->HasRapportPeriode()) return ConfigKleur(kBerekend);
        return ConfigKleur(bereken->Doorgestuurd() ? kDoorgestuurd : kRapportPunt);
    }
    return clWindow;
}

// The checks run in order and the first match wins. A missing membership gives the out-of-group
// colour even without a column.
TColor PuntCellColor(const model::TLid* lid, const model::TBaseToets* toets,
                     const model::TBasePunt* punt) {
    if (!lid) return ConfigKleur(kNietInGroep);
    if (!toets) return clWindow;
    const auto* ingave = dynamic_cast<const model::TIngaveToets*>(toets);
    const auto* bereken = dynamic_cast<const model::TBerekenToets*>(toets);
    TColor base = clWindow;
    if (ingave) {
        base = TypeKleur(*toets);
    } else if (bereken) {
        // Unlike the header, a cell of a report-period column ignores Doorgestuurd.
        base = ConfigKleur(bereken->HasRapportPeriode() ? kRapportPunt : kBerekend);
    } else {
        return clWindow;
    }
    // The out-of-group colour overrides both an entered-anyway mark and an absence colour.
    if (NietInGroep(*lid, *toets)) return ConfigKleur(kNietInGroep);
    if (!punt) return base;
    const auto* berekenPunt = dynamic_cast<const model::TBerekenPunt*>(punt);
    if (berekenPunt && berekenPunt->TochIngegeven()) return ConfigKleur(kTochIngegeven);
    if (punt->IsEmpty()) return AfwezigKleur(punt->AfwezigheidsCode(), base);
    if (toets->ValueType() != model::vtNumerical) return base;
    const model::TPuntValue* value = punt->GetValue();
    if (!value) return base;
    const opf::Fixed punten = value->GetAsFloat();
    if (ingave) return punten < ingave->Gewenst() ? ConfigKleur(kTekort) : base;
    // Marks below half the maximum are short: with maximum 20, a mark of 9 gives 20 > 18 and is
    // short, while 10 gives 20 > 20 and is not.
    if (berekenPunt && toets->Maximum() > punten + punten) return ConfigKleur(kTekort);
    return base;
}

// Builds up to three lines: the code, the maximum when numeric and positive, and the average. For
// code "T1", maximum 20 and marks 12 and 15, the lines are "T1", PuntToStr(20) and
// PuntToStr(13.5).
std::string ColumnHeaderText(const model::TBaseToets& toets) {
    std::string text = toets.Code();
    const bool numeric = toets.ValueType() == model::vtNumerical;
    if (numeric && toets.Maximum() > opf::Fixed()) text += "\n" + model::PuntToStr(toets.Maximum());
    text += "\n";
    const model::TGroep* groep = toets.Groep();
    // The trailing "\n" is always added, so without group or numeric values the third line is
    // empty.
    if (!groep || !numeric) return text;
    opf::Fixed som;
    int count = 0;
    for (const model::TBasePunt* punt : groep->Punten()) {
        // Only this column's marks count, leaving out deleted and empty ones.
        if (punt->Toets() != &toets || punt->Deleted() || punt->IsEmpty()) continue;
        const model::TPuntValue* value = punt->GetValue();
        if (!value || value->GetValueType() != model::vtNumerical) continue;
        som += value->GetAsFloat();
        ++count;
    }
    // With no counted marks there is no average, which also avoids dividing by zero.
    if (count > 0) text += model::PuntToStr(som / opf::Fixed(count));
    return text;
}

std::string PuntCellText(const model::TBasePunt* punt, model::TValueType valueType) {
    if (!punt) return {};
    if (punt->IsEmpty()) return punt->AfwezigheidsCode();
    // Only numeric and character columns show a value; an empty mark shows its absence code even
    // in other columns.
    if (valueType != model::vtNumerical && valueType != model::vtCharacter) return {};
    const model::TPuntValue* value = punt->GetValue();
    if (!value) return punt->AfwezigheidsCode();
    // Numbers as the header shows its maximum and average: at most two
    // decimals, the user's separator.
    if (value->GetValueType() == model::vtNumerical) return model::PuntToStr(value->GetAsFloat());
    return value->GetAsString();
}

// Insets the rectangle 2 on each side, then shifts it 1 left: left 10 and right 50 become 11 and
// 47. A header cell is inset 1 vertically and a last-row cell 3; if both flags hold, only the
// header inset applies. Both vertical lines are always drawn, the top line only for a header and
// the bottom line only for the last row.
std::vector<GridLine> FocusLines(GridRect r, bool header, bool lastRow) {
    r.left += 2;
    r.right -= 2;
    if (header) {
        r.top += 1;
        r.bottom -= 1;
    } else if (lastRow) {
        r.top += 3;
        r.bottom -= 3;
    }
    r.left -= 1;
    r.right -= 1;
    std::vector<GridLine> lines{{r.left, r.top, r.left, r.bottom},
                                {r.right, r.top, r.right, r.bottom}};
    if (header) lines.push_back({r.left, r.top, r.right, r.top});
    if (lastRow) lines.push_back({r.left, r.bottom, r.right, r.bottom});
    return lines;
}

}  // namespace gradesheet
