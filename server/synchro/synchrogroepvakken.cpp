/*
 * Creates in a group the subjects the administration lists but the group lacks. ImportGroepVakken
 * copies each record into a TVakSource that the plan owns. Build groups these copies by code into
 * TAddVakAction steps that point at them and renames the copies in place. Executing a step then
 * creates one subject with its sources.
 */
#include "server/synchro/synchrogroepvakken.h"

#include <set>

#include "model/groep.h"
#include "model/vak.h"
#include "server/synchro/synchrobrontypes.h"

namespace server {

const opf::ClassInfo& TAddVakAction::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TAddVakAction>("TAddVakAction", &TGroepAction::StaticClassInfo())
            .Build();
    return info;
}

bool TAddVakAction::Execute() {
    if (sources_.empty()) return false;
    model::TVak* vak = Groep()->Vakken().AddNew(true);
    vak->SetCode(sources_.front()->Code);
    vak->SetNaam(sources_.front()->Omschrijving);
    vak->SetIV_ID(-1);
    vak->SetGroep(Groep());
    vak_ = vak;
    // Every source of the subject is recorded as a btLesverdeling source of sub type
    // bstIngerichtVak, whatever its record says.
    for (const TVakSource* source : sources_) {
        model::TBron* bron = AddNewBron(vak->Bronnen());
        bron->SetBronID(source->ID);
        bron->SetCode(source->Code);
        bron->SetOmschrijving(source->Omschrijving);
        bron->SetInstellingID(source->InstellingID);
        bron->SetBronType(model::btLesverdeling);
        bron->SetBronSubType(model::bstIngerichtVak);
    }
    return true;
}

const opf::ClassInfo& TUpdateGroepVakken::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TUpdateGroepVakken>("TUpdateGroepVakken",
                                                    &TSynchronizeModel::StaticClassInfo())
            .Build();
    return info;
}

void TUpdateGroepVakken::AddGroepVakken(const TGroepVakList& list) {
    for (const TGroepVak* vak : list) vakSources_.push_back(std::make_unique<TVakSource>(*vak));
}

void TUpdateGroepVakken::Build() {
    if (!groep_ || vakSources_.empty()) return;
    std::set<std::string> codes;
    for (const auto& source : vakSources_) codes.insert(source->Code);

    std::vector<TAddVakAction*> steps;
    for (const std::string& code : codes) {
        if (groep_->Vakken().FindByCode(code)) continue;
        auto step = std::make_unique<TAddVakAction>(groep_);
        std::set<std::int32_t> ids;
        // IDs already taken by this step are skipped: the records (WIS,7), (WIS,7) and (WIS,9)
        // give one step with sources 7 and 9. Every code came from at least one source, so each
        // step has a first source for front() below.
        for (const auto& source : vakSources_) {
            if (source->Code == code && ids.insert(source->ID).second)
                step->Sources().push_back(source.get());
        }
        steps.push_back(step.get());
        Actions().Add(step.release());
    }

    // Subjects with the same name would be told apart by nobody: name each
    // of them after its code as well.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        TVakSource& first = *steps[i]->Sources().front();
        const std::string naam = first.Omschrijving;
        bool matched = false;
        // Every later step with the same first description is renamed here, while the first step
        // is renamed after the loop, so the comparisons use the text before renaming. Two steps
        // "Wiskunde" with codes WIS1 and WIS2 become "Wiskunde (WIS1)" and "Wiskunde (WIS2)".
        for (std::size_t j = i + 1; j < steps.size(); ++j) {
            TVakSource& other = *steps[j]->Sources().front();
            if (other.Omschrijving != naam) continue;
            other.Omschrijving = naam + " (" + other.Code + ")";
            matched = true;
        }
        if (matched) first.Omschrijving = naam + " (" + first.Code + ")";
    }
}

TVakImport ImportGroepVakken(model::TGroep& groep, const TGroepVakList& vakken) {
    TVakImport result;
    {
        TUpdateGroepVakken plan;
        plan.SetGroep(&groep);
        plan.AddGroepVakken(vakken);
        result.ServerVakken = plan.VakSourceCount();
        if (result.ServerVakken > 0) {
            plan.Build();
            if (!plan.Actions().Empty()) {
                plan.Execute();
                // This counts every planned step, whatever Execute reports.
                result.NieuweVakken = plan.Actions().Count();
            }
        }
    }
    groep.Vakken().Save();
    groep.Bronnen().Save();
    return result;
}

}  // namespace server
