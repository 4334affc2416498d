/*
 * Reads one pupil's mark in one column into a MarkReading without creating marks. ReadMark looks
 * the mark up with FindLive on every call. ColumnMarkIndex walks each column's marks once and
 * answers from its maps until the mark links' generation moves on, then falls back to FindLive.
 * Both paths end in ReadFound, which copies the absence code and comment and takes the value
 * through TakeValue.
 */
#include "gradesheet/sheet/markreading.h"

#include <memory>

#include "model/punt.h"
#include "model/toets.h"

namespace gradesheet {

namespace {

void TakeValue(MarkReading& mark, const model::TPuntValue* value) {
    if (!value) return;
    mark.hasValue = true;
    mark.type = value->GetValueType();
    // A numeric value fills only number and any other kind fills only text; type tells the reader
    // which one to use.
    if (mark.type == model::vtNumerical) {
        mark.number = value->GetAsFloat();
    } else {
        mark.text = value->GetAsString();
    }
}

MarkReading ReadFound(model::TBaseToets& toets, model::TLeerling& leerling,
                      const model::TBasePunt* punt) {
    MarkReading mark;
    if (punt) {
        mark.found = true;
        mark.afwezig = punt->AfwezigheidsCode();
        mark.commentaar = punt->Commentaar();
        // An entered mark's GetValue would make a value object: read what is
        // there. A calculated mark's GetValue computes it now.
        const bool berekend = dynamic_cast<const model::TBerekenPunt*>(punt) != nullptr;
        TakeValue(mark, berekend ? punt->GetValue() : punt->Value());
    } else if (toets.PuntBron() == model::pbBerekend) {
        std::unique_ptr<model::TPuntValue> value;
        if (toets.CalculatePunt(&leerling, value)) TakeValue(mark, value.get());
    }
    return mark;
}

}  // namespace

ColumnMarkIndex::ColumnMarkIndex(const std::vector<model::TBaseToets*>& toetsen)
    : generation_(model::TBasePunt::LinkGeneration()) {
    for (const model::TBaseToets* toets : toetsen) {
        // Null columns and columns listed twice are skipped, so each column is walked once.
        if (!toets || marks_.contains(toets)) continue;
        Marks& marks = marks_[toets];
        // The one linked last comes first and wins, as with FindLive.
        model::TBasePunt::ForEachOfToets(*toets, [&marks](model::TBasePunt& punt) {
            // emplace keeps the first mark seen for a pupil; deleted marks and marks without a
            // pupil are left out.
            if (!punt.Deleted() && punt.Leerling()) marks.emplace(punt.Leerling(), &punt);
        });
    }
}

model::TBasePunt* ColumnMarkIndex::Find(const model::TBaseToets& toets,
                                        const model::TLeerling& leerling) const {
    const auto column = marks_.find(&toets);
    // A column that is not in the index, or any link change since construction, falls back to
    // FindLive.
    if (column == marks_.end() || generation_ != model::TBasePunt::LinkGeneration())
        return model::TBasePunt::FindLive(toets, leerling);
    const auto mark = column->second.find(&leerling);
    return mark == column->second.end() ? nullptr : mark->second;
}

MarkReading ColumnMarkIndex::Read(model::TBaseToets* toets, model::TLeerling* leerling) const {
    if (!toets || !leerling) return {};
    return ReadFound(*toets, *leerling, Find(*toets, *leerling));
}

MarkReading ReadMark(model::TBaseToets* toets, model::TLeerling* leerling) {
    if (!toets || !leerling) return {};
    return ReadFound(*toets, *leerling, model::TBasePunt::FindLive(*toets, *leerling));
}

}  // namespace gradesheet
