#pragma once

// A year-size grade book built in memory: groups of pupils with subjects,
// entered columns with numeric marks and calculated columns whose formulas
// add ten entered columns each. Used by the benchmarks and the round-trip
// tests. The grade book becomes the current one.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/berekentoets.h"
#include "model/codetabel.h"
#include "model/groep.h"
#include "model/ingavetoets.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "model/punt.h"
#include "model/puntlist.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "model/vak.h"
#include "opf/datetime.h"
#include "opf/fixed.h"
#include "opf/objectlist.h"
#include "opf/visitor.h"

namespace testsupport {

struct YearBookShape {
    int groups = 12;
    int pupilsPerGroup = 28;
    int subjectsPerGroup = 3;
    int enteredPerSubject = 40;
    int calculatedPerSubject = 4;
    /// Entered columns each calculated column adds up.
    int termsPerFormula = 10;
    /// Every how many marks one is left empty (0: none).
    int emptyEvery = 17;
};

/// The code of entered column `c` of a subject ("T1" ...).
inline std::string EnteredCode(int c) { return "T" + std::to_string(c + 1); }

/// The formula of calculated column `k`: the sum of `terms` entered columns
/// starting at column k * terms, divided by `terms`.
inline std::string FormulaFor(int k, int terms, int entered) {
    std::string f = "(";
    for (int t = 0; t < terms; ++t) {
        if (t) f += " + ";
        f += "'" + EnteredCode((k * terms + t) % entered) + "'";
    }
    return f + ") / " + std::to_string(terms);
}

/// Builds the grade book and makes it current. IDs are given as OIDs so that
/// lookups by ID work without a website.
inline model::TScorelon* BuildYearBook(const YearBookShape& shape = {}) {
    using namespace model;
    model::SetScorelon(std::make_unique<TScorelon>());
    TScorelon& book = *model::GetScorelon();
    book.SetOID("1");
    book.SetName("Jaarboek");
    book.SetSchooljaar(2026);
    long nextId = 100;
    auto id = [&] { return std::to_string(nextId++); };

    TConfiguratie& config = *book.Configuratie();
    TTypeBeoordeling* type = config.TypeBeoordelingen().AddNew(false);
    type->SetOID(id());
    type->SetCode("TOETS");
    type->SetOmschrijving("Toets");

    const opf::DateTime start = opf::DateTime::EncodeDate(2026, 9, 7);
    long markCount = 0;
    for (int g = 0; g < shape.groups; ++g) {
        TGroep* groep = book.Groepen().AddNew(false);
        groep->SetOID(id());
        groep->SetOmschrijving("Klas " + std::to_string(g + 1));
        std::vector<TLeerling*> pupils;
        for (int p = 0; p < shape.pupilsPerGroup; ++p) {
            TLeerling* leerling = book.Leerlingen().AddNew(false);
            leerling->SetOID(id());
            leerling->SetNaam("Naam" + std::to_string(g) + "_" + std::to_string(p));
            leerling->SetVoornaam("Voornaam");
            leerling->SetLL_ID(static_cast<std::int32_t>(nextId));
            leerling->AddToGroep(groep, start);
            pupils.push_back(leerling);
        }
        for (int s = 0; s < shape.subjectsPerGroup; ++s) {
            TVak* vak = groep->Vakken().AddNew(false);
            vak->SetOID(id());
            vak->SetGroep(groep);
            vak->SetCode("V" + std::to_string(s + 1));
            vak->SetNaam("Vak " + std::to_string(s + 1));
            for (int c = 0; c < shape.enteredPerSubject; ++c) {
                auto* toets = new TIngaveToets;
                toets->SetOID(id());
                groep->Toetsen().Add(toets);
                toets->SetGroep(groep);
                toets->SetVak(vak);
                toets->SetTypeBeoordeling(type);
                toets->SetCode(EnteredCode(c));
                toets->SetDatum(start.AddDays(c * 5));
                toets->SetMaximum(opf::Fixed(20));
                toets->SetValueType(vtNumerical);
                for (TLeerling* leerling : pupils) {
                    ++markCount;
                    if (shape.emptyEvery && markCount % shape.emptyEvery == 0) continue;
                    TBasePunt* punt = book.Punten().CreatePunt(toets, false);
                    punt->SetOID(id());
                    punt->SetLeerling(leerling);
                    groep->Punten().Add(punt);
                    punt->GetValue()->SetAsFloat(
                        opf::Fixed::FromRaw(((markCount * 7919) % 200001)));
                }
            }
            for (int k = 0; k < shape.calculatedPerSubject; ++k) {
                auto* toets = new TBerekenToets;
                toets->SetOID(id());
                groep->Toetsen().Add(toets);
                toets->SetGroep(groep);
                toets->SetVak(vak);
                toets->SetTypeBeoordeling(type);
                toets->SetCode("B" + std::to_string(k + 1));
                toets->SetDatum(start.AddDays(200 + k));
                toets->SetMaximum(opf::Fixed(20));
                toets->SetFormule(FormulaFor(k, shape.termsPerFormula, shape.enteredPerSubject));
            }
        }
    }
    return &book;
}

/// One pupil's mark in a calculated column of the year book, with the marks
/// its formula adds (for a hand-written sum of the same terms).
struct CalcTarget {
    model::TBaseToets* toets;
    model::TLeerling* leerling;
    std::vector<model::TBasePunt*> terms;
};

/// Every pupil of every calculated column of the current (year) book, with
/// the marks its formula names.
inline std::vector<CalcTarget> CollectCalcTargets(const YearBookShape& shape) {
    std::vector<CalcTarget> targets;
    for (model::TGroep* groep : model::GetScorelon()->Groepen()) {
        for (model::TBaseToets* toets : groep->Toetsen()) {
            if (toets->PuntBron() != model::pbBerekend) continue;
            const int k = toets->Code()[1] - '1';
            for (model::TLid* lid : groep->Leden()) {
                CalcTarget t{toets, lid->Leerling(), {}};
                for (int i = 0; i < shape.termsPerFormula; ++i) {
                    const std::string code =
                        EnteredCode((k * shape.termsPerFormula + i) % shape.enteredPerSubject);
                    for (model::TBasePunt* punt : groep->Punten()) {
                        if (punt->Leerling() == t.leerling && punt->Toets()->Code() == code &&
                            punt->Toets()->Vak() == toets->Vak()) {
                            t.terms.push_back(punt);
                        }
                    }
                }
                targets.push_back(std::move(t));
            }
        }
    }
    return targets;
}

/// Makes a built grade book a first save: every object is new, except the
/// grade book itself (the website made its record when it was created) and
/// the pupils (persons come from the administration; the site already holds
/// them). Apply with `book.Iterate(visitor)`.
class FirstSaveStates : public opf::Visitor {
public:
    void Execute(opf::Object& object) override {
        if (dynamic_cast<opf::ObjectList*>(&object)) return;
        if (dynamic_cast<model::TScorelon*>(&object)) {
            object.SetObjectState(opf::posUpdate);
        } else if (dynamic_cast<model::TLeerling*>(&object)) {
            object.SetObjectState(opf::posClean);
        } else {
            object.SetObjectState(opf::posCreate);
        }
    }
};

}  // namespace testsupport
