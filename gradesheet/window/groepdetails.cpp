#include "gradesheet/window/groepdetails.h"

#include <exception>
#include <string>

#include "model/baseopf.h"
#include "model/berekentoets.h"
#include "model/bron.h"
#include "model/freshread.h"
#include "model/groep.h"
#include "model/punt.h"
#include "model/puntlist.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "model/vak.h"
#include "opf/log.h"
#include "opf/object.h"
#include "server/website/websitewords.h"

namespace gradesheet {

namespace {

/// Reads the list unless a read of it succeeded before. The website's read
/// only takes a list that was never read whole (a failed read leaves its
/// state alone) and finds the objects it holds already by ID.
void ReadUnlessClean(model::TBaseObjectList& list) {
    if (list.ObjectState() != opf::posClean) list.Read();
}

void ReadBerekenBronnen(model::TBerekenToets& toets) {
    // The report period follows the period source when the sources were
    // just read; a period the column already holds otherwise stays.
    const bool unread = toets.PeriodeBronnen().Empty();
    ReadUnlessClean(toets.PeriodeBronnen());
    model::TakeRapportPeriode(toets, unread);
    ReadUnlessClean(toets.VakOnderdeelBronnen());
}

void ReadMissing(model::TGroep& groep) {
    ReadUnlessClean(groep.Vakken());
    for (model::TVak* vak : groep.Vakken()) ReadUnlessClean(vak->Bronnen());
    ReadUnlessClean(groep.Leden());
    ReadUnlessClean(groep.Toetsen());
    for (model::TBaseToets* toets : groep.Toetsen())
        if (auto* bereken = dynamic_cast<model::TBerekenToets*>(toets))
            ReadBerekenBronnen(*bereken);
    ReadUnlessClean(groep.Punten());
}

}  // namespace

void ReadGroepDetails(model::TGroep& groep) {
    try {
        ReadMissing(groep);
    } catch (const std::exception& e) {
        opf::LogError("Reading the group \"" + groep.Omschrijving() + "\" failed: " + e.what());
        model::RaiseScorelonError("De gegevens van de groep \"" + groep.Omschrijving() +
                                  "\" konden niet gelezen worden:\n" + server::WhyNotRead(e));
    }
}

void DropDeletedPunten(model::TGroep& groep) {
    model::TBasePuntList& punten = groep.Punten();
    model::TScorelon* book = model::GetScorelon();
    for (int i = punten.Count() - 1; i >= 0; --i) {
        model::TBasePunt* punt = punten.Items(i);
        if (punt->ObjectState() != opf::posDeleted) continue;
        punten.Delete(i);
        if (book) book->Punten().Remove(punt);
    }
}

}  // namespace gradesheet
