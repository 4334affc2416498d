#pragma once

// Undo snapshots (mementos) of the objects that the edit dialogs change.
//
// A dialog asks the object for a memento before editing (`CreateMemento`)
// and hands it back on cancel (`RestoreMemento`). A memento is a plain
// object: the caller owns it (std::unique_ptr) and frees it; it holds copies
// of the editable fields only, so references, class data and synchronisation
// fields are never undone.
//
// Restoring writes the held fields back directly: no setter rule runs (no
// code check, no desired-mark rule, no formula maximum). When at least one
// field differed the object is then marked dirty once, which notifies its
// observers once; restoring an object that was not changed marks nothing.

#include <cstdint>
#include <sstream>
#include <string>

#include "model/leerling.h"
#include "model/modelfwd.h"
#include "opf/datetime.h"
#include "opf/observer.h"

namespace model {

/// Writes `value` into `field` when it differs; answers whether it did.
template <class V, class W>
bool RestoreField(V& field, const W& value) {
    if (field == value) return false;
    field = value;
    return true;
}

/// A reference held by a memento. It is not owned and becomes nullptr when
/// its object is freed while the memento lives, so a restore never brings
/// back a freed object.
class TMementoRef final : public opf::Observer {
public:
    TMementoRef() = default;
    explicit TMementoRef(opf::Object* target) { Set(target); }

    opf::Object* Get() const { return target_; }
    void Set(opf::Object* target);
    void ObjectNotify(const opf::Notification& notification) override;

private:
    opf::Object* target_ = nullptr;
};

/// Snapshot of a code-table entry of any kind (`TCodeKleur`).
struct TCodeKleurMemento {
    std::string Code;
    std::int32_t Kleur = -1;
    std::string Omschrijving;
};

/// Kept for the symbol table; nothing fills it. It owns its stream.
struct TSymboolMemento {
    std::stringstream Stream;
};

/// The person fields that the person's and the pupil's snapshots hold.
struct TPersoonMementoFields {
    opf::DateTime Geboortedatum;
    TGeslacht Geslacht = man;
    std::string Naam;
    std::string Voornaam;
    std::string StamboekNummer;
};

/// Snapshot of a `TPersoon`.
struct TPersoonMemento : TPersoonMementoFields {};

/// Snapshot of a `TLeerling`: its administration ID and its person fields.
struct TLeerlingMemento : TPersoonMementoFields {
    std::int32_t LL_ID = -1;
};

/// Snapshot of a membership (`TLid`); its group, pupil and class data are
/// not held.
struct TLidMemento {
    std::int32_t LB_ID = -1;
    bool Tonen = false;
    opf::DateTime Tot;
    opf::DateTime Van;
    bool Verbergen = false;
};

/// Snapshot of a subject (`TVak`); its group and sources are not held.
struct TVakMemento {
    std::string Code;
    std::int32_t IV_ID = -1;
    std::string Naam;
    std::string PubliekeOmschrijving;
};

/// Snapshot of a group (`TGroep`): its description only.
struct TGroepMemento {
    std::string Omschrijving;
};

/// Snapshot of a report period (`TRapportPeriode`).
struct TRapportPeriodeMemento {
    std::string Code;
    std::string Omschrijving;
    std::int32_t PE_ID = -1;
};

}  // namespace model

#include "model/undo/toetsmemento.h"
