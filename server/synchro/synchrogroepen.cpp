/*
 * Plans and runs the creation of the lesson groups a teacher lacks. TCreateGroepen gathers the
 * administration's sources and proposed lesson groups and fills in sources that came without code
 * or description. It drops the proposals that a local group covers and plans a TAddGroepAction for
 * each remaining one, with a TAddBronAction per source beneath it. Each source step reaches the
 * model group through its owning group step, so the group step must create and record that group
 * before its source steps run.
 */
#include "server/synchro/synchrogroepen.h"

#include "model/groep.h"
#include "server/synchro/synchrobrontypes.h"

namespace server {

const opf::ClassInfo& TAddGroepAction::StaticClassInfo() {
    using C = TAddGroepAction;
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<C>("TAddGroepAction", &TGroepAction::StaticClassInfo())
            .Prop("Bronnen", &C::BronnenProp)
            .Prop("GroepNaam", &C::GroepNaam, &C::SetGroepNaam)
            .Build();
    return info;
}

TAddGroepAction::TAddGroepAction() : bronnen_(std::make_unique<TBronActionList>()) {
    bronnen_->SetOwner(this);
}

void TAddGroepAction::SetGroepNaam(const std::string& value) {
    if (groepNaam_ == value) return;
    groepNaam_ = value;
    NotifyChanged();
}

std::string TAddGroepAction::GetDescription() const { return "Groep toevoegen: " + groepNaam_; }

void TAddGroepAction::SetSelected(bool value) {
    TGroepAction::SetSelected(value);
    bronnen_->SetSelected(value);
}

bool TAddGroepAction::Execute() {
    try {
        model::TScorelon* scorelon = model::GetScorelon();
        // Raising here lands in the catch below, so a missing grade book becomes this step's
        // failure text rather than an exception for the caller.
        if (!scorelon) model::RaiseScorelonError("Er is geen scorelonje geopend.");
        model::TGroep* groep = scorelon->Groepen().AddNew(true);
        // The group is recorded before the source steps run, because each TAddBronAction finds the
        // new group through Groep()->Groep() of this step.
        SetGroep(groep);
        groep->SetOmschrijving(LeftText(groepNaam_, 100));
        if (TSynchronizeAction* failed = ExecuteActionList(Model(), *bronnen_, true)) {
            SetExecuteError(failed->ExecuteError());
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        RecordFailure(e);
        return false;
    }
}

void TAddGroepAction::ForEachOwned(const std::function<void(opf::Object&)>& fn) { fn(*bronnen_); }

const opf::ClassInfo& TAddBronAction::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TAddBronAction>("TAddBronAction", &TBronAction::StaticClassInfo())
            .Build();
    return info;
}

std::string TAddBronAction::GetDescription() const {
    if (!bronData_) return {};
    // For a type other than class, class group or teaching unit the name is empty, so the text
    // starts with the blank before the quote.
    return SourceTypeName(bronData_->BronDataType()) + " \"" + bronData_->Omschrijving() +
           "\" toevoegen";
}

bool TAddBronAction::Execute() {
    // Groep() is the owning group step, set in TCreateGroepen::Build, and its Groep() is the model
    // group that step created; the group step must therefore have run first.
    model::TBron* bron = AddNewBron(Groep()->Groep()->Bronnen());
    bron->SetBronID(bronData_->ID());
    // The cast gives null for another kind of group step. Without a proposal the record's own
    // lesson-group type applies; a proposal of type ltRapport gives every one of its sources
    // btRapport.
    auto* owner = dynamic_cast<TAddGroepAction*>(Groep());
    TLesgroepType type =
        owner && owner->LesGroep() ? owner->LesGroep()->LesgroepType() : bronData_->LesgroepType();
    bron->SetBronType(LesgroepTypeToBronType(type));
    bron->SetBronSubType(BronDataTypeToBronSubType(bronData_->BronDataType()));
    bron->SetOmschrijving(LeftText(bronData_->Omschrijving(), 100));
    bron->SetCode(LeftText(bronData_->Code(), 20));
    bron->SetInstellingID(bronData_->InstellingID());
    SetBron(bron);
    return true;
}

const opf::ClassInfo& TCreateGroepen::StaticClassInfo() {
    static const opf::ClassInfo info = opf::ClassInfo::Builder<TCreateGroepen>(
                                           "TCreateGroepen", &TSynchronizeModel::StaticClassInfo())
                                           .Build();
    return info;
}

void TCreateGroepen::AddBronnen(const TBronDataList& list) {
    for (TBronData* item : list) bronnen_.push_back(item);
}

void TCreateGroepen::AddLesGroepen(const TLesGroepList& list) {
    for (TLesGroep* item : list) lesGroepen_.push_back(item);
}

void TCreateGroepen::CompleteBronnen() {
    for (TLesGroep* lesGroep : lesGroepen_) {
        for (TBronData* bron : lesGroep->Bronnen()) {
            // Only a source whose code and description are both empty is completed; a source with
            // either one filled is kept as it stands.
            if (!bron->Code().empty() || !bron->Omschrijving().empty()) continue;
            const TBronData* found = nullptr;
            // Searching from the back makes the last listed record with the same ID and type win.
            for (auto it = bronnen_.rbegin(); it != bronnen_.rend() && !found; ++it) {
                if ((*it)->ID() == bron->ID() && (*it)->BronDataType() == bron->BronDataType()) {
                    found = *it;
                }
            }
            if (found) {
                bron->SetCode(found->Code());
                bron->SetOmschrijving(found->Omschrijving());
                continue;
            }
            // This is the fallback for a source that the list lacks: ID 42 gets the code "[42]"
            // and, for a class, the description "Klas met ID 42". Other types keep an empty
            // description.
            const std::string id = std::to_string(bron->ID());
            bron->SetCode("[" + id + "]");
            switch (bron->BronDataType()) {
                case bdtKlas: bron->SetOmschrijving("Klas met ID " + id); break;
                case bdtKlasGroep: bron->SetOmschrijving("Klasgroep met ID " + id); break;
                case bdtLesEenheid: bron->SetOmschrijving("Lesgroep met ID " + id); break;
                default: break;
            }
        }
    }
}

bool TCreateGroepen::Covers(model::TGroep& groep, const TLesGroep& lesGroep) {
    if (groep.Bronnen().Empty()) groep.Bronnen().Read();
    // The counts must match first. After that, each proposed source needs some local source with
    // the same ID and mapped type; this is a membership test, not a one-to-one pairing.
    if (groep.Bronnen().Count() != lesGroep.Bronnen().Count()) return false;
    for (const TBronData* proposed : lesGroep.Bronnen()) {
        bool present = false;
        for (const model::TBron* local : groep.Bronnen()) {
            if (SameBron(*local, *proposed)) {
                present = true;
                break;
            }
        }
        if (!present) return false;
    }
    return true;
}

void TCreateGroepen::Build() {
    CompleteBronnen();
    model::TScorelon* scorelon = model::GetScorelon();
    for (std::size_t i = 0; i < lesGroepen_.size(); ++i) {
        TLesGroep* lesGroep = lesGroepen_[i];
        bool covered = false;
        if (scorelon) {
            const model::TGlobalGroepList& groepen = scorelon->Groepen();
            // Groups are tried from last to first, and the scan stops at the first group that
            // covers the proposal.
            for (int g = groepen.Count() - 1; g >= 0 && !covered; --g) {
                covered = Covers(*groepen.Items(g), *lesGroep);
            }
        }
        if (covered) continue;

        auto step = std::make_unique<TAddGroepAction>();
        step->SetLesGroep(lesGroep);
        step->SetGroepNaam(lesGroep->Omschrijving());
        for (TBronData* bron : lesGroep->Bronnen()) {
            auto bronStep = std::make_unique<TAddBronAction>();
            bronStep->SetBronData(bron);
            bronStep->SetGroep(step.get());
            step->Bronnen().Add(bronStep.release());
        }
        const TBronActionList& bronnen = step->Bronnen();
        // The name is chosen in this order: the proposal's description; with one source, that
        // source's description; with several, their codes joined by '/', as "5A/5B". Otherwise it
        // is "Groep " and the index among all proposals, covered ones included, so the third
        // proposal gives "Groep 2".
        if (step->GroepNaam().empty() && bronnen.Count() == 1) {
            step->SetGroepNaam(lesGroep->Bronnen().Items(0)->Omschrijving());
        } else if (step->GroepNaam().empty() && bronnen.Count() > 1) {
            std::string naam;
            for (int b = 0; b < lesGroep->Bronnen().Count(); ++b) {
                if (b > 0) naam += '/';
                naam += lesGroep->Bronnen().Items(b)->Code();
            }
            step->SetGroepNaam(naam);
        }
        if (step->GroepNaam().empty()) step->SetGroepNaam("Groep " + std::to_string(i));
        Actions().Add(step.release());
    }
}

}  // namespace server
