#include "gradesheet/window/groepdetails.h"

#include <memory>

#include "model/configuratie.h"
#include "model/groep.h"
#include "model/punt.h"
#include "model/puntlist.h"
#include "model/toets.h"
#include "model/util/wautils.h"

namespace gradesheet {

namespace {

void ReadWhenEmpty(model::TBaseObjectList& list) {
    if (list.Empty()) list.Read();
}

void ReadBerekenBronnen(model::TBerekenToets& toets) {
    // The report period follows the period source when the sources were
    // just read; a period the column already holds otherwise stays.
    const bool unread = toets.PeriodeBronnen().Empty();
    ReadWhenEmpty(toets.PeriodeBronnen());
    if ((unread || !toets.HasRapportPeriode()) && toets.PeriodeBronnen().Count() == 1) {
        const model::TBron& bron = *toets.PeriodeBronnen().Items(0);
        auto periode = std::make_unique<model::TRapportPeriode>();
        periode->SetCode(model::UTF8Left(bron.Code(), 10));
        periode->SetOmschrijving(model::UTF8Left(bron.Omschrijving(), 50));
        periode->SetPE_ID(bron.BronID());
        toets.SetRapportPeriode(periode.release());
    }
    ReadWhenEmpty(toets.VakOnderdeelBronnen());
}

}  // namespace

void ReadGroepDetails(model::TGroep& groep) {
    if (groep.Vakken().ObjectState() != opf::posClean) groep.Vakken().Read();
    for (model::TVak* vak : groep.Vakken()) ReadWhenEmpty(vak->Bronnen());
    ReadWhenEmpty(groep.Leden());
    ReadWhenEmpty(groep.Toetsen());
    for (model::TBaseToets* toets : groep.Toetsen())
        if (auto* bereken = dynamic_cast<model::TBerekenToets*>(toets))
            ReadBerekenBronnen(*bereken);
    ReadWhenEmpty(groep.Punten());
}

}  // namespace gradesheet
