#include "gradesheet/window/groepdetails.h"

#include <exception>
#include <memory>
#include <string>

#include "model/baseopf.h"
#include "model/bron.h"
#include "model/configuratie.h"
#include "model/groep.h"
#include "model/punt.h"
#include "model/puntlist.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "model/util/wautils.h"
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
    if ((unread || !toets.HasRapportPeriode()) && toets.PeriodeBronnen().Count() == 1) {
        const model::TBron& bron = *toets.PeriodeBronnen().Items(0);
        auto periode = std::make_unique<model::TRapportPeriode>();
        periode->SetCode(model::UTF8Left(bron.Code(), 10));
        periode->SetOmschrijving(model::UTF8Left(bron.Omschrijving(), 50));
        periode->SetPE_ID(bron.BronID());
        periode->SetObjectState(opf::posClean);
        // The period comes from the website, not from the teacher: a column
        // that held nothing to save still holds nothing, so that looking at
        // the sheet never writes the column back over a newer one.
        const opf::TPerObjectState state = toets.ObjectState();
        toets.SetRapportPeriode(periode.release());
        if (state == opf::posClean) toets.SetObjectState(opf::posClean);
    }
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

/// Why the read failed, for the teacher: what the website said (its own
/// message, or why it gave no reply), else the failure's text.
std::string Reason(const std::exception& e) {
    if (std::string words = server::WebsiteWords(e); !words.empty()) return words;
    return e.what();
}

}  // namespace

void ReadGroepDetails(model::TGroep& groep) {
    try {
        ReadMissing(groep);
    } catch (const std::exception& e) {
        opf::LogError("Reading the group \"" + groep.Omschrijving() + "\" failed: " + e.what());
        model::RaiseScorelonError("De gegevens van de groep \"" + groep.Omschrijving() +
                                  "\" konden niet gelezen worden: " + Reason(e));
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
