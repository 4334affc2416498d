#include "server/synchro/synchrotoetsperiodes.h"

#include <exception>
#include <set>
#include <string>
#include <vector>

#include "model/berekentoets.h"
#include "model/bron.h"
#include "model/codetabel.h"
#include "model/groep.h"
#include "model/refusedcolumns.h"
#include "model/settings/config.h"
#include "model/toets.h"
#include "model/vak.h"
#include "opf/log.h"
#include "opf/oid.h"
#include "server/synchro/synchroperiodebronnen.h"
#include "server/website/websitewords.h"

namespace server {

const opf::ClassInfo& TBronWithPeriode::StaticClassInfo() {
    using C = TBronWithPeriode;
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<C>("TBronWithPeriode", &model::TBaseObject::StaticClassInfo())
            .Prop("Bron", &C::Bron, &C::SetBron)
            .Prop("Periode", &C::Periode, &C::SetPeriode)
            .Build();
    return info;
}

const opf::ClassInfo& TBronWithPeriodeList::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TBronWithPeriodeList>("TBronWithPeriodeList",
                                                      &model::TBaseObjectList::StaticClassInfo())
            .Build();
    return info;
}

TBronWithPeriode* TBronWithPeriodeList::AddBron(model::TBron* bron,
                                                TRapportPeriodeDataList* periodes) {
    auto* entry = new TBronWithPeriode();
    entry->SetBron(bron);
    entry->SetPeriode(periodes);
    Add(entry);
    return entry;
}

std::string RapportToetsCode(const std::string& periodeCode) {
    if (!periodeCode.empty() && periodeCode[0] >= '0' && periodeCode[0] <= '9')
        return "P" + periodeCode;
    return periodeCode;
}

const opf::ClassInfo& TAddToetsAction::StaticClassInfo() {
    static const opf::ClassInfo info = opf::ClassInfo::Builder<TAddToetsAction>(
                                           "TAddToetsAction", &TToetsAction::StaticClassInfo())
                                           .Build();
    return info;
}

std::string TAddToetsAction::GetDescription() const {
    if (PeriodeCount() == 0 || !Periode(0)) return {};
    return "Rapport punt toevoegen voor periode " + Periode(0)->Code() + ": " +
           Periode(0)->Omschrijving();
}

bool TAddToetsAction::Execute() {
    model::TScorelon* scorelon = model::GetScorelon();
    if (!scorelon) model::RaiseScorelonError("Er is geen scorelonje geopend.");
    const TRapportPeriodeData& eerste = *Periode(0);
    model::TGroep* groep = Groep()->Groep();

    auto toets = std::make_unique<model::TBerekenToets>();
    toets->SetOID(opf::DefaultOIDGenerator().NextOIDAsString());
    toets->SetObjectState(opf::posCreate);
    toets->SetGroep(groep);
    toets->SetVak(vak_);
    if (const model::TEnvironment* env = model::GetEnvironment()) {
        toets->SetAangemaaktDoor(env->SyncUserID());
    }
    toets->SetCode(RapportToetsCode(eerste.Code()));
    toets->SetOmschrijving(LeftText(eerste.Omschrijving(), 50));
    toets->SetMaximum(opf::Fixed(eerste.Maximum()));

    auto periode = std::make_unique<model::TRapportPeriode>();
    periode->SetCode(LeftText(eerste.Code(), 10));
    periode->SetOmschrijving(LeftText(eerste.Omschrijving(), 50));
    toets->SetRapportPeriode(periode.release());

    model::TBronList& bronnen = toets->PeriodeBronnen();
    for (int i = 0; i < PeriodeCount(); ++i) {
        const TRapportPeriodeData& p = *Periode(i);
        if (bronnen.FindByBronID(p.ID())) continue;
        AddPeriodeBron(*toets, p);
        if (toets->Datum().IsEmpty()) toets->SetDatum(p.Datum());
    }
    if (toets->Datum().IsEmpty())
        toets->SetDatum(opf::DateTime::EncodeDate(scorelon->Schooljaar(), 9, 1));

    model::TTypeBeoordelingList& types = scorelon->Configuratie()->TypeBeoordelingen();
    model::TTypeBeoordeling* type = types.FindByCode("TOTAAL");
    toets->SetTypeBeoordeling(type ? type : types.First());

    SetToets(toets.get());
    model::TBerekenToets* column = toets.get();
    groep->Toetsen().Add(toets.release());
    try {
        // A code another computer gave a column meanwhile stops no other
        // column: this one is left out, and let go and told after the run.
        model::TRefusedColumnsLeftOut leftOut;
        column->Save();
    } catch (const std::exception& e) {
        // The run stops here; this step's line still tells why.
        RecordFailure(e);
        MarkExecuted();
        throw;
    }
    if (column->ObjectState() == opf::posDeleted) {
        SetToets(nullptr);
        SetExecuteError("De kolom " + column->Code() +
                        " werd niet bewaard: de code komt reeds voor bij deze groep en dit vak.");
        return false;
    }
    // The sources name the column as their owner: they go once it has its
    // website ID. A column without them could never send a report mark, so
    // it does not stay when they fail.
    try {
        bronnen.Save();
    } catch (const std::exception& e) {
        RecordFailure(e);
        // A website that did not answer in time would keep each delete
        // waiting as long again: the column stays, told as one whose
        // deletion was not tried (LeftUndeleted).
        TakeBack(*column, !NoAnswerInTime(e));
        return false;
    }
    return true;
}

void TAddToetsAction::DeleteFromWebsite(model::TBerekenToets& column) {
    // The website deletes nothing along with a column: the sources it holds
    // go first, then the column.
    for (model::TBron* bron : column.PeriodeBronnen()) {
        if (bron->ObjectState() != opf::posClean) continue;
        bron->MarkForDeletion();
        try {
            bron->Save();
        } catch (const std::exception& e) {
            bron->SetObjectState(opf::posClean);
            opf::LogError("Report column " + column.Code() +
                          ": a saved period source could not be deleted: " + ExceptionText(e));
        }
    }
    column.MarkForDeletion();
    try {
        column.Save();
    } catch (const std::exception& e) {
        column.SetObjectState(opf::posClean);
        incomplete_ = true;
        opf::LogError("Report column " + column.Code() +
                      ": the column could not be deleted: " + ExceptionText(e));
        SetExecuteError(ExecuteError() + "; de kolom " + column.Code() +
                        " kon niet verwijderd worden: " + StepErrorText(e));
    }
}

void TAddToetsAction::TakeBack(model::TBerekenToets& column, bool deletes) {
    model::TBronList& bronnen = column.PeriodeBronnen();
    if (deletes) {
        DeleteFromWebsite(column);
    } else {
        incomplete_ = true;
        undeleted_ = true;
        SetExecuteError(ExecuteError() + "; de kolom " + column.Code() + " werd niet verwijderd");
    }
    if (!incomplete_) {
        // Gone from the website: gone from the group, with its sources.
        SetToets(nullptr);
        Groep()->Groep()->Toetsen().Remove(&column);
        return;
    }
    // The column stays as the website holds it: with the sources the website
    // has, without those it never got or no longer has.
    std::vector<model::TBron*> weg;
    for (model::TBron* bron : bronnen)
        if (bron->ObjectState() != opf::posClean) weg.push_back(bron);
    for (model::TBron* bron : weg) bronnen.Remove(bron);
}

const opf::ClassInfo& TUpdateToetsPeriodes::StaticClassInfo() {
    using C = TUpdateToetsPeriodes;
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<C>("TUpdateToetsPeriodes", &TSynchronizeModel::StaticClassInfo())
            .Prop("Groep", &C::Groep, &C::SetGroep)
            .Prop("PeriodeData", &C::PeriodeDataProp)
            .Prop("Vak", &C::Vak, &C::SetVak)
            .Build();
    return info;
}

TUpdateToetsPeriodes::TUpdateToetsPeriodes()
    : periodeData_(std::make_unique<TBronWithPeriodeList>()) {
    periodeData_->SetOwner(this);
}

void TUpdateToetsPeriodes::ForEachOwned(const std::function<void(opf::Object&)>& fn) {
    TSynchronizeModel::ForEachOwned(fn);
    fn(*periodeData_);
}

void TUpdateToetsPeriodes::Build() {
    if (!groep_) return;
    model::TBaseToetsList toetsen(false);
    toetsen.AddToetsenVanVak(groep_, vak_);

    std::set<std::string> codes;
    for (const TBronWithPeriode* entry : *periodeData_) {
        if (!entry->Periode()) continue;
        for (const TRapportPeriodeData* p : *entry->Periode()) codes.insert(p->Code());
    }

    // The periods with exactly that code, in entry order, each ID once.
    const auto periodesVan = [this](const std::string& code) {
        std::vector<TRapportPeriodeData*> found;
        std::set<std::int32_t> ids;
        for (const TBronWithPeriode* entry : *periodeData_) {
            if (!entry->Periode()) continue;
            for (TRapportPeriodeData* p : *entry->Periode())
                if (p->Code() == code && ids.insert(p->ID()).second) found.push_back(p);
        }
        return found;
    };

    auto step = std::make_unique<TUpdateGroepAction>(groep_);
    for (const std::string& code : codes) {
        model::TBaseToets* found = toetsen.FindDuplicateCode(vak_, RapportToetsCode(code), nullptr);
        if (found) {
            auto* bestaand = dynamic_cast<model::TBerekenToets*>(found);
            if (!bestaand || !bestaand->HasRapportPeriode()) {
                dubbeleCodes_.push_back(code);
                continue;
            }
            // A report column covers its code; one the website kept without
            // a period source of it gets that source, never a second column.
            auto aanvulling = std::make_unique<TAddPeriodeBronnenAction>(bestaand);
            aanvulling->SetGroep(step.get());
            for (TRapportPeriodeData* p : periodesVan(code))
                if (!HasPeriodeBron(*bestaand, p->ID())) aanvulling->AddPeriode(p);
            if (aanvulling->PeriodeCount() > 0) step->ToetsActies().Add(aanvulling.release());
            continue;
        }
        auto toetsStep = std::make_unique<TAddToetsAction>();
        toetsStep->SetGroep(step.get());
        toetsStep->SetVak(vak_);
        for (TRapportPeriodeData* p : periodesVan(code)) toetsStep->AddPeriode(p);
        step->ToetsActies().Add(toetsStep.release());
    }
    if (!step->ToetsActies().Empty()) Actions().Add(step.release());
}

std::string PeriodIDText(const TRapportPeriodeDataList& periodes) {
    model::TIDList ids(periodes.Count());
    for (const TRapportPeriodeData* p : periodes) ids.Add(p->ID());
    return ids.GetCommaText();
}

}  // namespace server
