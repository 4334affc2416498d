/*
 * Holds the steps that bring an existing group in line with the administration. A
 * TUpdateGroepAction owns lists of source, pupil and report-column steps. It runs the source steps
 * as one list, then each pupil and column step on its own. Pupil steps add a pupil to the group,
 * possibly after creating it through a held TAddLeerlingAction, change or end a membership, or
 * create the pupil. TDeleteBronAction marks a source for deletion with its pupil steps and, once
 * it is deleted, lets go of it while keeping its description.
 */
#include "server/synchro/synchroleerlingacties.h"

#include "model/bron.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/toets.h"
#include "opf/object.h"

namespace server {

namespace {

// Registers a step class under its name and parent, with no extra properties.
template <class T>
opf::ClassInfo StepInfo(const char* name, const opf::ClassInfo& parent) {
    return opf::ClassInfo::Builder<T>(name, &parent).Build();
}

/// "<first name> <name>" of the pupil, "? ?" without one.
std::string Namen(const model::TLeerling* leerling) {
    if (!leerling) return "? ?";
    return leerling->Voornaam() + " " + leerling->Naam();
}

/// The pupil's membership of the group, or nullptr.
model::TLid* LidVan(const model::TLeerling* leerling, const model::TGroep* groep) {
    if (!leerling || !groep) return nullptr;
    return groep->Leden().FindByLeerling(leerling);
}

/// Runs one child step directly, outside the plan's counters, for the plan
/// of `owner` (which passes it over after a request the website did not
/// answer in time, and counts it then); on failure the first failure text is
/// kept in `owner`.
bool RunDirect(TSynchronizeAction& owner, TSynchronizeAction& child) {
    // The child takes the owner's model, so the pass-over check and the execution work in the same
    // plan.
    child.SetModel(owner.Model());
    // A child that is passed over is not executed and counts as failed. The owner keeps only the
    // first failure text; later failures leave it unchanged.
    if (!PassOverAfterNoAnswer(child.Model(), child) && child.Execute()) return true;
    if (owner.ExecuteError().empty()) owner.SetExecuteError(child.ExecuteError());
    return false;
}

}  // namespace

const opf::ClassInfo& TUpdateGroepAction::StaticClassInfo() {
    static const opf::ClassInfo info =
        StepInfo<TUpdateGroepAction>("TUpdateGroepAction", TGroepAction::StaticClassInfo());
    return info;
}

TUpdateGroepAction::TUpdateGroepAction(model::TGroep* groep)
    : bronActies_(std::make_unique<TBronActionList>()),
      leerlingActies_(std::make_unique<TLeerlingActionList>()),
      toetsActies_(std::make_unique<TToetsActionList>()) {
    SetGroep(groep);
    bronActies_->SetOwner(this);
    leerlingActies_->SetOwner(this);
    toetsActies_->SetOwner(this);
}

std::string TUpdateGroepAction::GetDescription() const {
    return "Groep " + (Groep() ? Groep()->Omschrijving() : std::string("?")) + " aanpassen";
}

void TUpdateGroepAction::SetSelected(bool value) {
    TGroepAction::SetSelected(value);
    leerlingActies_->SetSelected(value);
    bronActies_->SetSelected(value);
    toetsActies_->SetSelected(value);
}

bool TUpdateGroepAction::Execute() {
    bool result = true;
    // A failing source step does not stop the pupil and column steps below; it only makes the
    // result false.
    if (TSynchronizeAction* failed = ExecuteActionList(Model(), *bronActies_, true)) {
        SetExecuteError(failed->ExecuteError());
        result = false;
    }
    // Each line of the tree shows how its own step went: a pupil or report
    // column that failed shows as failed, not only its group.
    const auto runEach = [this, &result](auto& steps) {
        for (auto* step : steps) {
            if (!step->Selected()) continue;
            // RunDirect is called before result is combined, so an earlier failure never keeps a
            // later step from running. Every selected step is marked executed, whether it failed
            // or not.
            const bool ok = RunDirect(*this, *step);
            step->MarkExecuted();
            result = result && ok;
        }
    };
    runEach(*leerlingActies_);
    runEach(*toetsActies_);
    return result;
}

void TUpdateGroepAction::ForEachOwned(const std::function<void(opf::Object&)>& fn) {
    fn(*bronActies_);
    fn(*leerlingActies_);
    fn(*toetsActies_);
}

const opf::ClassInfo& TDeleteBronAction::StaticClassInfo() {
    static const opf::ClassInfo info =
        StepInfo<TDeleteBronAction>("TDeleteBronAction", TBronAction::StaticClassInfo());
    return info;
}

TDeleteBronAction::TDeleteBronAction(model::TBron* bron)
    : leerlingActies_(std::make_unique<TLeerlingActionList>()) {
    SetBron(bron);
    leerlingActies_->SetOwner(this);
}

std::string TDeleteBronAction::GetDescription() const {
    // After LetGoBron has dropped the source, the description kept at that moment stands in.
    if (!Bron()) return description_;
    return "Bron \"" + Bron()->Omschrijving() + "\" (" + Bron()->Code() + ") verwijderen";
}

void TDeleteBronAction::SetSelected(bool value) {
    TBronAction::SetSelected(value);
    leerlingActies_->SetSelected(value);
}

bool TDeleteBronAction::Execute() {
    // The source is marked first, then the selected pupil steps run in order. The first failure
    // stops the rest, and its text becomes this step's.
    Bron()->MarkForDeletion();
    for (TLeerlingAction* step : *leerlingActies_) {
        if (!step->Selected()) continue;
        if (!step->Execute()) {
            SetExecuteError(step->ExecuteError());
            return false;
        }
    }
    return true;
}

void TDeleteBronAction::LetGoBron(model::TBronList& bronnen) {
    model::TBron* bron = Bron();
    // Nothing happens until the source's object state is posDeleted.
    if (!bron || bron->ObjectState() != opf::posDeleted) return;
    // The description is kept before the pointer is cleared, since GetDescription needs the source
    // to build it.
    description_ = GetDescription();
    SetBron(nullptr);
    bronnen.Remove(bron);
}

void TDeleteBronAction::ForEachOwned(const std::function<void(opf::Object&)>& fn) {
    fn(*leerlingActies_);
}

const opf::ClassInfo& TLeerlingInGroepAction::StaticClassInfo() {
    static const opf::ClassInfo info = StepInfo<TLeerlingInGroepAction>(
        "TLeerlingInGroepAction", TLeerlingAction::StaticClassInfo());
    return info;
}

TLeerlingInGroepAction::TLeerlingInGroepAction(model::TLeerling* leerling) {
    SetLeerling(leerling);
}

TLeerlingInGroepAction::TLeerlingInGroepAction(TAddLeerlingAction* addAction)
    : addAction_(addAction) {}

std::string TLeerlingInGroepAction::GetDescription() const {
    // The name comes from the pupil once one is set, else from the add step's record, else it
    // stays "? ?". A date is added only when van_ is later than the default DateTime, and a
    // chained add step prefixes "Nieuwe ".
    std::string namen = "? ?";
    if (Leerling()) {
        namen = Namen(Leerling());
    } else if (addAction_ && addAction_->BronLeerling()) {
        namen = addAction_->BronLeerling()->Voornaam() + " " + addAction_->BronLeerling()->Naam();
    }
    std::string text = "Leerling " + namen + " in groep opnemen";
    if (van_ > opf::DateTime()) text += " op datum " + ShortDateText(van_);
    text += ".";
    return addAction_ ? "Nieuwe " + text : text;
}

void TLeerlingInGroepAction::SetSelected(bool value) {
    TLeerlingAction::SetSelected(value);
    // Switching this step also switches its add step, so the two are chosen or skipped together.
    if (addAction_) addAction_->SetSelected(value);
}

bool TLeerlingInGroepAction::Execute() {
    try {
        if (addAction_) {
            // The add step runs first and its pupil becomes this step's, so the membership below
            // has a pupil even for one created in this run.
            if (!addAction_->Execute()) {
                SetExecuteError(addAction_->ExecuteError());
                return false;
            }
            SetLeerling(addAction_->Leerling());
        }
        Leerling()->AddToGroep(groep_, van_);
        model::TLid* lid = Leerling()->Leden().FindByGroep(groep_);
        const TBronLeerling* record = BronLeerling();
        // This step's own record is preferred, and the add step's record serves when it has none;
        // the class code is cut to 10 characters.
        if (!record && addAction_) record = addAction_->BronLeerling();
        if (record) {
            lid->SetLB_ID(record->LBID());
            lid->SetKlas(LeftText(record->KlasCode(), 10));
            lid->SetKlasNummer(record->KlasNummer());
            lid->SetKL_ID(record->KlasID());
        }
        lid->SetInstellingID(instellingId_);
        // Empty dates leave whatever AddToGroep set; only a filled van_ or tot_ overrides it.
        if (!van_.IsEmpty()) lid->SetVan(van_);
        if (!tot_.IsEmpty()) lid->SetTot(tot_);
        return true;
    } catch (const std::exception& e) {
        RecordFailure(e);
        return false;
    }
}

const opf::ClassInfo& TLeerlingUpdateDatumsAction::StaticClassInfo() {
    static const opf::ClassInfo info = StepInfo<TLeerlingUpdateDatumsAction>(
        "TLeerlingUpdateDatumsAction", TLeerlingAction::StaticClassInfo());
    return info;
}

TLeerlingUpdateDatumsAction::TLeerlingUpdateDatumsAction(model::TLeerling* leerling,
                                                         model::TGroep* groep)
    : groep_(groep) {
    SetLeerling(leerling);
}

std::string TLeerlingUpdateDatumsAction::GetDescription() const {
    std::string text = "Leerling " + Namen(Leerling()) + " aanpassing";
    const model::TLid* lid = LidVan(Leerling(), groep_);
    if (!lid) return text;
    // Only a date that differs from the membership's is mentioned. An empty start reads "begin
    // schooljaar" and an empty end reads "einde schooljaar".
    if (van_ != lid->Van()) {
        text += " in groep op " +
                (van_.IsEmpty() ? std::string("begin schooljaar") : ShortDateText(van_));
    }
    if (tot_ != lid->Tot()) {
        text += " uit groep op " +
                (tot_.IsEmpty() ? std::string("einde schooljaar") : ShortDateText(tot_));
    }
    return text;
}

bool TLeerlingUpdateDatumsAction::Execute() {
    model::TLid* lid = LidVan(Leerling(), groep_);
    if (!lid) {
        SetExecuteError("Leerling zit niet in deze groep");
        return false;
    }
    // Both dates are written even when empty, so an empty value clears the membership's date,
    // unlike in TLeerlingInGroepAction.
    lid->SetTot(tot_);
    lid->SetVan(van_);
    if (const TBronLeerling* record = BronLeerling()) {
        lid->SetKlas(record->KlasCode());
        lid->SetKlasNummer(record->KlasNummer());
        lid->SetLB_ID(record->LBID());
        lid->SetKL_ID(record->KlasID());
    }
    lid->SetInstellingID(instellingId_);
    return true;
}

const opf::ClassInfo& TLeerlingUitGroepAction::StaticClassInfo() {
    static const opf::ClassInfo info = StepInfo<TLeerlingUitGroepAction>(
        "TLeerlingUitGroepAction", TLeerlingAction::StaticClassInfo());
    return info;
}

TLeerlingUitGroepAction::TLeerlingUitGroepAction(model::TLeerling* leerling, opf::DateTime datum,
                                                 model::TGroep* groep)
    : groep_(groep), datum_(datum) {
    SetLeerling(leerling);
}

std::string TLeerlingUitGroepAction::GetDescription() const {
    return "Leerling " + Namen(Leerling()) + " uit groep op " + ShortDateText(datum_);
}

bool TLeerlingUitGroepAction::Execute() {
    model::TLid* lid = LidVan(Leerling(), groep_);
    if (!lid) {
        SetExecuteError("Leerling zit niet in deze groep");
        return false;
    }
    // Only the end date changes; the start and the class data stay as they are.
    lid->SetTot(datum_);
    return true;
}

const opf::ClassInfo& TAddLeerlingAction::StaticClassInfo() {
    static const opf::ClassInfo info =
        StepInfo<TAddLeerlingAction>("TAddLeerlingAction", TLeerlingAction::StaticClassInfo());
    return info;
}

std::string TAddLeerlingAction::GetDescription() const {
    // Without a record, the text ends on the blank after the colon.
    if (!BronLeerling()) return "Leerling toevoegen: ";
    return "Leerling toevoegen: " + BronLeerling()->Voornaam() + " " + BronLeerling()->Naam();
}

bool TAddLeerlingAction::Execute() {
    try {
        const TBronLeerling& record = *BronLeerling();
        model::TLeerling* leerling = nullptr;
        // idList_ maps a pupil's LL_ID to a pupil already found or created, so two steps for the
        // same pupil share one object instead of creating it twice.
        if (idList_) {
            const int index = idList_->IndexOf(record.LLID());
            if (index >= 0) leerling = static_cast<model::TLeerling*>(idList_->Data(index));
        }
        if (!leerling) {
            model::TScorelon* scorelon = model::GetScorelon();
            if (!scorelon) model::RaiseScorelonError("Er is geen scorelonje geopend.");
            leerling = scorelon->Leerlingen().AddNew(true);
            leerling->SetStamboekNummer(record.StamboekNummer());
            // The name and first name are cut to 50 and 30 characters. Only gVrouw maps to vrouw;
            // every other gender value maps to man.
            leerling->SetNaam(LeftText(record.Naam(), 50));
            leerling->SetVoornaam(LeftText(record.Voornaam(), 30));
            leerling->SetLL_ID(record.LLID());
            leerling->SetGeslacht(record.Geslacht() == gVrouw ? model::vrouw : model::man);
            leerling->SetGeboortedatum(record.GeboorteDatum());
            // The new pupil is registered, so later steps for the same LL_ID reuse it.
            if (idList_) idList_->Add(record.LLID(), leerling);
        }
        SetLeerling(leerling);
        return true;
    } catch (const std::exception& e) {
        RecordFailure(e);
        return false;
    }
}

}  // namespace server
