/*
 * Takes test-column snapshots and writes them back. CreateMemento lets the virtual MementoClass
 * pick the factory that matches the column's class. The virtual FillMemento then fills the base
 * fields, and each subclass adds its own. Each RestoreMemento calls BeforeChange and writes the
 * held fields straight into the members through RestoreField. It calls MarkDirty once, and only
 * when some field differed. A calculated column's report period travels as a separate copy that
 * the memento owns.
 */
#include "model/undo/toetsmemento.h"

#include "model/codetabel.h"
#include "model/toets.h"
#include "model/toetsexpression.h"

namespace model {

// Column mementos ----------------------------------------------------------

TBaseToetsMemento::TBaseToetsMemento() = default;
TBaseToetsMemento::~TBaseToetsMemento() = default;

// Each memento class has its own New, and MementoClass hands one of them out. Its result decides
// which subclass fields FillMemento and RestoreMemento can reach.
std::unique_ptr<TBaseToetsMemento> TBaseToetsMemento::New() {
    return std::make_unique<TBaseToetsMemento>();
}

TTypeBeoordeling* TBaseToetsMemento::TypeBeoordeling() const {
    // Only SetTypeBeoordeling fills the reference, always with a TTypeBeoordeling*. So the
    // static_cast gives that pointer back, or nullptr once the type has been freed.
    return static_cast<TTypeBeoordeling*>(typeBeoordeling_.Get());
}

void TBaseToetsMemento::SetTypeBeoordeling(TTypeBeoordeling* value) { typeBeoordeling_.Set(value); }

std::unique_ptr<TBaseToetsMemento> TIngaveToetsMemento::New() {
    return std::make_unique<TIngaveToetsMemento>();
}

TBerekenToetsMemento::TBerekenToetsMemento() = default;
TBerekenToetsMemento::~TBerekenToetsMemento() = default;

std::unique_ptr<TBaseToetsMemento> TBerekenToetsMemento::New() {
    return std::make_unique<TBerekenToetsMemento>();
}

namespace {

/// Gives `target` the published fields of `source` through its setters;
/// answers whether any differed.
bool AssignPeriode(TRapportPeriode& target, const TRapportPeriode& source) {
    // Compared before the setters run, since they overwrite the fields the comparison reads.
    const bool changed = target.Code() != source.Code() ||
                         target.Omschrijving() != source.Omschrijving() ||
                         target.PE_ID() != source.PE_ID();
    target.SetCode(source.Code());
    target.SetOmschrijving(source.Omschrijving());
    target.SetPE_ID(source.PE_ID());
    return changed;
}

/// Brings a column's owned report period back to the memento's copy: made
/// (owner `owner`) when missing and given the copy's fields, or freed when
/// there is no copy. Answers whether anything changed.
bool RestorePeriode(std::unique_ptr<TRapportPeriode>& periode, const TRapportPeriode* copy,
                    opf::Object& owner) {
    // No copy means the column had no period when the memento was filled, so an existing one is
    // freed.
    if (!copy) {
        if (!periode) return false;
        periode.reset();
        return true;
    }
    bool changed = false;
    if (!periode) {
        // Making a period counts as a change even when the copy's fields then match a fresh
        // period's.
        periode = std::make_unique<TRapportPeriode>();
        periode->SetOwner(&owner);
        changed = true;
    }
    changed |= AssignPeriode(*periode, *copy);
    return changed;
}

}  // namespace

// TBaseToets ---------------------------------------------------------------

std::unique_ptr<TBaseToetsMemento> TBaseToets::CreateMemento() const {
    std::unique_ptr<TBaseToetsMemento> memento = MementoClass()();
    FillMemento(*memento);
    return memento;
}

TToetsMementoClass TBaseToets::MementoClass() const { return &TBaseToetsMemento::New; }

void TBaseToets::FillMemento(TBaseToetsMemento& memento) const {
    memento.DoorgestuurdFlags = doorgestuurdFlags_;
    memento.Code = code_;
    memento.Genormeerd = genormeerd_;
    memento.Omschrijving = omschrijving_;
    memento.Datum = datum_;
    memento.Maximum = maximum_;
    memento.SetTypeBeoordeling(typeBeoordeling_);
    memento.PublicatieDatum = publicatieDatum_;
    memento.AangemaaktDoor = aangemaaktDoor_;
}

bool TBaseToets::RestoreToetsFields(const TBaseToetsMemento& memento) {
    bool changed = RestoreField(doorgestuurdFlags_, memento.DoorgestuurdFlags);
    changed |= RestoreField(code_, memento.Code);
    changed |= RestoreField(genormeerd_, memento.Genormeerd);
    changed |= RestoreField(omschrijving_, memento.Omschrijving);
    changed |= RestoreField(datum_, memento.Datum);
    // A different maximum counts as a change and is also reported to NoteColumnMaximumChange; an
    // equal one is not reported.
    if (RestoreField(maximum_, memento.Maximum)) {
        NoteColumnMaximumChange();
        changed = true;
    }
    // The old type is kept so Rewatch can move the watch from it to the restored one. A type freed
    // since the fill comes back as nullptr.
    TTypeBeoordeling* previous = typeBeoordeling_;
    if (RestoreField(typeBeoordeling_, memento.TypeBeoordeling())) {
        // The column watches what it refers to; keep that in step.
        Rewatch(previous, typeBeoordeling_);
        changed = true;
    }
    changed |= RestoreField(publicatieDatum_, memento.PublicatieDatum);
    changed |= RestoreField(aangemaaktDoor_, memento.AangemaaktDoor);
    return changed;
}

void TBaseToets::RestoreMemento(const TBaseToetsMemento& memento) {
    // BeforeChange runs even when nothing will differ. MarkDirty follows only when a field did, so
    // cancelling an untouched dialog notifies no observer.
    BeforeChange();
    if (RestoreToetsFields(memento)) MarkDirty();
}

// TIngaveToets -------------------------------------------------------------

TToetsMementoClass TIngaveToets::MementoClass() const { return &TIngaveToetsMemento::New; }

void TIngaveToets::FillMemento(TBaseToetsMemento& memento) const {
    TBaseToets::FillMemento(memento);
    // A memento of another class gets only the base fields, without an error.
    if (auto* own = dynamic_cast<TIngaveToetsMemento*>(&memento)) {
        own->Gewenst = gewenst_;
        own->ValueType = valueType_;
        own->Competenties = competenties_;
    }
}

void TIngaveToets::RestoreMemento(const TBaseToetsMemento& memento) {
    BeforeChange();
    bool changed = RestoreToetsFields(memento);
    // Same rule as FillMemento: without a TIngaveToetsMemento, only the base fields come back.
    if (const auto* own = dynamic_cast<const TIngaveToetsMemento*>(&memento)) {
        changed |= RestoreField(gewenst_, own->Gewenst);
        changed |= RestoreField(valueType_, own->ValueType);
        changed |= RestoreField(competenties_, own->Competenties);
    }
    if (changed) MarkDirty();
}

// TBerekenToets ------------------------------------------------------------

TToetsMementoClass TBerekenToets::MementoClass() const { return &TBerekenToetsMemento::New; }

void TBerekenToets::FillMemento(TBaseToetsMemento& memento) const {
    TBaseToets::FillMemento(memento);
    auto* own = dynamic_cast<TBerekenToetsMemento*>(&memento);
    if (!own) return;
    own->Formule = formule_;
    // Cleared first, so a memento filled a second time holds no period the column no longer has.
    own->RapportPeriode.reset();
    if (rapportPeriode_) {
        // The copy is a new period with only the published fields; AssignPeriode's answer is not
        // needed here.
        own->RapportPeriode = std::make_unique<TRapportPeriode>();
        AssignPeriode(*own->RapportPeriode, *rapportPeriode_);
    }
}

void TBerekenToets::RestoreMemento(const TBaseToetsMemento& memento) {
    BeforeChange();
    bool changed = RestoreToetsFields(memento);
    if (const auto* own = dynamic_cast<const TBerekenToetsMemento*>(&memento)) {
        changed |= RestoreField(formule_, own->Formule);
        // The expressions were made from the text as it was edited; they are
        // made again from the restored text on next use.
        if (formula_) {
            // Dropped on every restore with a TBerekenToetsMemento, whether or not Formule
            // differed.
            formula_->DropMaximumExpressions();
            formula_->DropPuntExpression();
        }
        // The column passes itself as owner of any period that has to be made.
        changed |= RestorePeriode(rapportPeriode_, own->RapportPeriode.get(), *this);
    }
    if (changed) MarkDirty();
}

}  // namespace model
