/*
 * Snapshots and restores the editable fields of code tables, report periods, persons, pupils,
 * memberships, subjects and groups, and keeps TMementoRef pointing at a live object. Each
 * CreateMemento copies the fields into a new memento. Each RestoreMemento calls BeforeChange first
 * and then writes the fields back, most through RestoreField, whose results are combined so that
 * MarkDirty runs once, and only when some value differed. TMementoRef observes its target and
 * forgets it when that object is freed.
 */
#include "model/undo/memento.h"

#include "model/codetabel.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "model/vak.h"
#include "opf/objectlist.h"

namespace model {

// TMementoRef --------------------------------------------------------------

void TMementoRef::Set(opf::Object* target) {
    // Setting the current target again returns before detaching, which leaves the single
    // attachment in place.
    if (target == target_) return;
    // The old target is detached first, so its later notifications, including its free, no longer
    // reach this ref.
    if (target_) target_->DetachObserver(*this);
    target_ = target;
    if (target_) target_->AttachObserver(*this);
}

void TMementoRef::ObjectNotify(const opf::Notification& notification) {
    // Only the free of the object referred to now clears the ref; any other notice, or the free of
    // another object, is ignored.
    if (notification.operation == opf::noFree && notification.subject == target_) {
        target_ = nullptr;
    }
}

// Code tables --------------------------------------------------------------

std::unique_ptr<TCodeKleurMemento> TCodeKleur::CreateMemento() const {
    auto memento = std::make_unique<TCodeKleurMemento>();
    memento->Code = code_;
    memento->Kleur = kleur_;
    memento->Omschrijving = omschrijving_;
    return memento;
}

void TCodeKleur::RestoreMemento(const TCodeKleurMemento& memento) {
    BeforeChange();
    // The bracket lives until the function returns, so it spans every field write and the
    // MarkDirty call.
    opf::UpdateBracket bracket(*this);
    // Uses |= rather than ||, so every field is still written after an earlier one has already
    // changed.
    bool changed = RestoreField(code_, memento.Code);
    changed |= RestoreField(kleur_, memento.Kleur);
    changed |= RestoreField(omschrijving_, memento.Omschrijving);
    // Restoring values equal to the current ones leaves the object unmarked.
    if (changed) MarkDirty();
}

std::unique_ptr<TRapportPeriodeMemento> TRapportPeriode::CreateMemento() const {
    auto memento = std::make_unique<TRapportPeriodeMemento>();
    memento->Code = code_;
    memento->Omschrijving = omschrijving_;
    memento->PE_ID = peID_;
    return memento;
}

void TRapportPeriode::RestoreMemento(const TRapportPeriodeMemento& memento) {
    BeforeChange();
    code_ = memento.Code;
    omschrijving_ = memento.Omschrijving;
    peID_ = memento.PE_ID;
}

// Persons, pupils and memberships ------------------------------------------

void TPersoon::FillPersoonFields(TPersoonMementoFields& fields) const {
    fields.Geboortedatum = geboortedatum_;
    fields.Geslacht = geslacht_;
    fields.Naam = Naam();
    fields.Voornaam = Voornaam();
    fields.StamboekNummer = StamboekNummer();
}

// Reports whether any of the five fields differed and leaves BeforeChange, the bracket and
// MarkDirty to the caller, so TPersoon and TLeerling each mark only once.
bool TPersoon::RestorePersoonFields(const TPersoonMementoFields& fields) {
    bool changed = RestoreField(geboortedatum_, fields.Geboortedatum);
    changed |= RestoreField(geslacht_, fields.Geslacht);
    // texts_[0], [1] and [2] receive what FillPersoonFields took from Naam, Voornaam and
    // StamboekNummer.
    changed |= RestoreField(texts_[0], fields.Naam);
    changed |= RestoreField(texts_[1], fields.Voornaam);
    changed |= RestoreField(texts_[2], fields.StamboekNummer);
    return changed;
}

std::unique_ptr<TPersoonMemento> TPersoon::CreateMemento() const {
    auto memento = std::make_unique<TPersoonMemento>();
    FillPersoonFields(*memento);
    return memento;
}

void TPersoon::RestoreMemento(const TPersoonMemento& memento) {
    BeforeChange();
    opf::UpdateBracket bracket(*this);
    if (RestorePersoonFields(memento)) MarkDirty();
}

std::unique_ptr<TLeerlingMemento> TLeerling::CreateMemento() const {
    auto memento = std::make_unique<TLeerlingMemento>();
    memento->LL_ID = llId_;
    FillPersoonFields(*memento);
    return memento;
}

void TLeerling::RestoreMemento(const TLeerlingMemento& memento) {
    BeforeChange();
    opf::UpdateBracket bracket(*this);
    // The pupil's ID and the person fields count together, so there is one MarkDirty when either
    // one changed.
    bool changed = RestoreField(llId_, memento.LL_ID);
    changed |= RestorePersoonFields(memento);
    if (changed) MarkDirty();
}

std::unique_ptr<TLidMemento> TLid::CreateMemento() const {
    auto memento = std::make_unique<TLidMemento>();
    memento->LB_ID = lbId_;
    memento->Tonen = tonen_;
    memento->Tot = tot_;
    memento->Van = van_;
    memento->Verbergen = verbergen_;
    return memento;
}

void TLid::RestoreMemento(const TLidMemento& memento) {
    BeforeChange();
    bool changed = RestoreField(lbId_, memento.LB_ID);
    changed |= RestoreField(tonen_, memento.Tonen);
    changed |= RestoreField(tot_, memento.Tot);
    changed |= RestoreField(van_, memento.Van);
    changed |= RestoreField(verbergen_, memento.Verbergen);
    if (changed) MarkDirty();
}

// Groups and subjects ------------------------------------------------------

std::unique_ptr<TVakMemento> TVak::CreateMemento() const {
    auto memento = std::make_unique<TVakMemento>();
    memento->Code = code_;
    memento->IV_ID = ivId_;
    memento->Naam = naam_;
    memento->PubliekeOmschrijving = publiekeOmschrijving_;
    return memento;
}

void TVak::RestoreMemento(const TVakMemento& memento) {
    BeforeChange();
    bool changed = RestoreField(code_, memento.Code);
    changed |= RestoreField(ivId_, memento.IV_ID);
    changed |= RestoreField(naam_, memento.Naam);
    changed |= RestoreField(publiekeOmschrijving_, memento.PubliekeOmschrijving);
    if (changed) MarkDirty();
}

std::unique_ptr<TGroepMemento> TGroep::CreateMemento() const {
    auto memento = std::make_unique<TGroepMemento>();
    memento->Omschrijving = omschrijving_;
    return memento;
}

void TGroep::RestoreMemento(const TGroepMemento& memento) {
    BeforeChange();
    opf::UpdateBracket bracket(*this);
    if (RestoreField(omschrijving_, memento.Omschrijving)) MarkDirty();
}

}  // namespace model
