/*
 * Completes report columns with the period sources they lack. HasPeriodeBron tests for one period
 * source and AddPeriodeBron creates one. TAddPeriodeBronnenAction::Execute applies both to each
 * period of the step and saves the column's source list. When the save throws, it removes from the
 * list every source still in posCreate.
 */
#include "server/synchro/synchroperiodebronnen.h"

#include <exception>
#include <set>
#include <string>
#include <vector>

#include "model/berekentoets.h"
#include "model/bron.h"
#include "server/synchro/synchrobrontypes.h"

namespace server {

// Sources being deleted count as absent, so a period whose source is being deleted gets a new one.
bool HasPeriodeBron(const model::TBerekenToets& column, std::int32_t periodeId) {
    for (const model::TBron* bron : column.PeriodeBronnen())
        if (bron->BronID() == periodeId && !bron->Deleted()) return true;
    return false;
}

model::TBron& AddPeriodeBron(model::TBerekenToets& column, const TRapportPeriodeData& periode) {
    // AddNewBron creates the source in the column's list; the fields set below describe it as a
    // report period.
    model::TBron* bron = AddNewBron(column.PeriodeBronnen());
    bron->SetBronID(periode.ID());
    bron->SetBronSubType(model::bstPeriode);
    bron->SetBronType(model::btRapport);
    bron->SetInstellingID(periode.InstellingID());
    bron->SetCode(periode.Code());
    bron->SetOmschrijving(periode.Omschrijving());
    return *bron;
}

const opf::ClassInfo& TAddPeriodeBronnenAction::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TAddPeriodeBronnenAction>("TAddPeriodeBronnenAction",
                                                          &TToetsAction::StaticClassInfo())
            .Build();
    return info;
}

// The code is copied at construction, so the step's line shows the code the plan found.
TAddPeriodeBronnenAction::TAddPeriodeBronnenAction(model::TBerekenToets* column) {
    SetToets(column);
    if (column) code_ = column->Code();
}

std::string TAddPeriodeBronnenAction::GetDescription() const {
    // Only the first period names the step; without one the description is empty.
    if (PeriodeCount() == 0 || !Periode(0)) return {};
    return "Rapport punt " + code_ + " aanvullen met periode " + Periode(0)->Code() + ": " +
           Periode(0)->Omschrijving();
}

bool TAddPeriodeBronnenAction::Execute() {
    // Toets may hold a column of another kind; anything that is not a report column fails.
    auto* column = dynamic_cast<model::TBerekenToets*>(Toets());
    if (!column) {
        SetExecuteError("Er is geen kolom om aan te vullen.");
        return false;
    }
    model::TBronList& bronnen = column->PeriodeBronnen();
    std::set<std::int32_t> added;
    for (int i = 0; i < PeriodeCount(); ++i) {
        const TRapportPeriodeData& p = *Periode(i);
        // `added` keeps a period listed twice in the step from getting two sources.
        if (HasPeriodeBron(*column, p.ID()) || !added.insert(p.ID()).second) continue;
        AddPeriodeBron(*column, p);
    }
    try {
        bronnen.Save();
    } catch (const std::exception& e) {
        RecordFailure(e);
        // The column keeps what the website holds: a source it never took
        // is not the column's, and the next opening offers it again.
        std::vector<model::TBron*> weg;
        // Collected first so that removing does not disturb the loop over the same list. After the
        // failed save, every source still in posCreate is removed.
        for (model::TBron* bron : bronnen)
            if (bron->ObjectState() == opf::posCreate) weg.push_back(bron);
        for (model::TBron* bron : weg) bronnen.Remove(bron);
        return false;
    }
    return true;
}

}  // namespace server
