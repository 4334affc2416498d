#pragma once

// A year-size grade book built in memory: groups of pupils with subjects,
// entered columns with numeric marks and calculated columns whose formulas
// add ten entered columns each. Used by the benchmarks and the round-trip
// tests. The grade book becomes the current one.

#include <memory>
#include <string>

#include "model/berekentoets.h"
#include "model/codetabel.h"
#include "model/groep.h"
#include "model/ingavetoets.h"
#include "model/leerling.h"
#include "model/punt.h"
#include "model/puntlist.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "model/vak.h"
#include "opf/datetime.h"
#include "opf/fixed.h"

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

}  // namespace testsupport
