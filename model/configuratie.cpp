/*
 * Implements a grade book's configuration: its class info, its three owned code tables, and the
 * indexed named colours stored as entries of the colour table. A colour index from 1 to 8 maps
 * through a fixed code array to an entry looked up by code. GetKleur and SetKleur create a missing
 * entry through FindOrAddKleur, while SetDefaultKleur fills an unset colour and then restores the
 * entry's earlier object state. Read and save choose their visitor groups by remote mode. Report
 * periods check their two texts, and symbols and their lists only register class info.
 */
#include "model/configuratie.h"

#include <array>

#include "opf/object.h"

namespace model {

namespace {

// The codes of the colour entries by index 1..8 (index 0 unused).
const std::array<std::string, TConfiguratie::kLaatsteKleur + 1>& KleurCodes() {
    // Position must match the index: 4 gives "RAPPU". Slot 0 holds the empty string returned for
    // invalid indexes. Reordering would tie stored colours to other indexes.
    static const std::array<std::string, TConfiguratie::kLaatsteKleur + 1> codes = {
        "", "TRIM1", "TRIM2", "TRIM3", "RAPPU", "VERGR", "NIETG", "TEKO", "INGG"};
    return codes;
}

// Bounds are inclusive: 1 and 8 pass, while 0, 9 and negative values fail.
bool ValidKleurIndex(int index) {
    return index >= TConfiguratie::kEersteKleur && index <= TConfiguratie::kLaatsteKleur;
}

}  // namespace

// TConfiguratie ------------------------------------------------------------

const opf::ClassInfo& TConfiguratie::StaticClassInfo() {
    using C = TConfiguratie;
    // Property pairs such as KleurTrimester1 and KleurBerekend read and write the same index. The
    // enum names follow the order of the enum's values.
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<C>("TConfiguratie", &TBaseObject::StaticClassInfo())
            .Prop("AfwezigCodes", &C::AfwezigCodesProp)
            .Prop("Colors", &C::ColorsProp)
            .Enum("LeerlingSort", &C::LeerlingSort, &C::SetLeerlingSort, {"lsNaam", "lsNummer"})
            .Prop("RowHeight", &C::RowHeight, &C::SetRowHeight)
            .Prop("TypeBeoordelingen", &C::TypeBeoordelingenProp)
            .Prop("KleurTrimester1", &C::KleurTrimester1, &C::SetKleurTrimester1)
            .Prop("KleurBerekend", &C::KleurBerekend, &C::SetKleurBerekend)
            .Prop("KleurTrimester2", &C::KleurTrimester2, &C::SetKleurTrimester2)
            .Prop("KleurDoorgestuurd", &C::KleurDoorgestuurd, &C::SetKleurDoorgestuurd)
            .Prop("KleurTrimester3", &C::KleurTrimester3, &C::SetKleurTrimester3)
            .Prop("KleurRapportPunt", &C::KleurRapportPunt, &C::SetKleurRapportPunt)
            .Prop("KleurVergrendeld", &C::KleurVergrendeld, &C::SetKleurVergrendeld)
            .Prop("KleurNietInGroep", &C::KleurNietInGroep, &C::SetKleurNietInGroep)
            .Prop("KleurTekort", &C::KleurTekort, &C::SetKleurTekort)
            .Prop("KleurTochIngegeven", &C::KleurTochIngegeven, &C::SetKleurTochIngegeven)
            .Build();
    return info;
}

// All three tables exist from construction on; the getters dereference them without a check.
TConfiguratie::TConfiguratie()
    : afwezigCodes_(std::make_unique<TAfwezigCodeList>()),
      colors_(std::make_unique<TKleurList>()),
      typeBeoordelingen_(std::make_unique<TTypeBeoordelingList>()) {}

TConfiguratie::~TConfiguratie() = default;

void TConfiguratie::SetLeerlingSort(TLeerlingSort value) {
    StoreIfChanged(*this, leerlingSort_, value);
}
void TConfiguratie::SetRowHeight(std::int32_t value) { StoreIfChanged(*this, rowHeight_, value); }

const std::string& TConfiguratie::KleurCode(int index) {
    // The returned reference points into static storage, so it outlives the call even for an
    // invalid index.
    return KleurCodes()[ValidKleurIndex(index) ? index : 0];
}

// Although const, this call can add an entry. With an empty table, GetKleur(3) adds "TRIM3" and
// returns -1.
std::int32_t TConfiguratie::GetKleur(int index) const {
    if (!ValidKleurIndex(index)) return TCodeKleur::kGeenKleur;
    return FindOrAddKleur(KleurCode(index))->Kleur();
}

// The configuration is marked dirty even when the entry's colour was already equal.
void TConfiguratie::SetKleur(int index, std::int32_t colour) {
    if (!ValidKleurIndex(index)) return;
    BeforeChange();
    FindOrAddKleur(KleurCode(index))->SetKleur(colour);
    MarkDirty();
}

// An entry that already has a colour is left alone, so the teacher's choice wins. When an existing
// clean entry has colour -1, SetKleur changes its colour and SetObjectState(was) then puts back
// the clean state. For a new entry, the state is captured right after AddNew.
void TConfiguratie::SetDefaultKleur(int index, std::int32_t colour) {
    if (!ValidKleurIndex(index)) return;
    const std::string& code = KleurCode(index);
    TCodeKleur* entry = colors_->FindByCode(code);
    if (entry && !entry->KleurNotSet()) return;
    opf::QuietChanges quiet;
    const bool added = entry == nullptr;
    if (added) entry = colors_->AddNew(!RemoteMode());
    const opf::TPerObjectState was = entry->ObjectState();
    if (added) {
        entry->SetCode(code);
        entry->SetOmschrijving(code);
    }
    entry->SetKleur(colour);
    entry->SetObjectState(was);
}

// The lookup ignores case, so "trim1" finds "TRIM1". A new entry keeps the default colour -1.
TCodeKleur* TConfiguratie::FindOrAddKleur(const std::string& code) const {
    if (TCodeKleur* found = colors_->FindByCode(code)) return found;
    TKleur* kleur = colors_->AddNew(!RemoteMode());
    kleur->SetCode(code);
    kleur->SetOmschrijving(code);
    return kleur;
}

void TConfiguratie::ReadThis(const std::string& connectionName, const std::string& layerName) {
    if (RemoteMode()) {
        ExecuteVisitorGroup("LoadConfiguratie", *this);
    } else {
        TBaseObject::ReadThis(connectionName, layerName);
    }
}

// Both modes run the same group. Only local mode passes the connection and layer names.
void TConfiguratie::Save(const std::string& connectionName, const std::string& layerName) {
    if (RemoteMode()) {
        ExecuteVisitorGroup("SaveConfiguratie", *this);
    } else {
        ExecuteVisitorGroup("SaveConfiguratie", *this, connectionName, layerName);
    }
}

void TConfiguratie::SaveAllConfiguratie() { ExecuteVisitorGroup("SaveAllConfiguratie", *this); }

void TConfiguratie::ForEachOwned(const std::function<void(opf::Object&)>& fn) {
    fn(*afwezigCodes_);
    fn(*colors_);
    fn(*typeBeoordelingen_);
}

// TRapportPeriode ----------------------------------------------------------

const opf::ClassInfo& TRapportPeriode::StaticClassInfo() {
    using C = TRapportPeriode;
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<C>("TRapportPeriode", &TBaseObject::StaticClassInfo())
            .Prop("Code", &C::Code, &C::SetCode)
            .Prop("Omschrijving", &C::Omschrijving, &C::SetOmschrijving)
            .Prop("PE_ID", &C::PE_ID, &C::SetPE_ID)
            .Build();
    return info;
}

void TRapportPeriode::SetCode(const std::string& value) { StoreIfChanged(*this, code_, value); }
void TRapportPeriode::SetOmschrijving(const std::string& value) {
    StoreIfChanged(*this, omschrijving_, value);
}
void TRapportPeriode::SetPE_ID(std::int32_t value) { StoreIfChanged(*this, peID_, value); }

// Unlike the code-table entries, this calls no base check and caps the description at 50
// characters, not 255.
bool TRapportPeriode::IsValid(opf::ErrorList& errors) const {
    CheckNotEmpty("Code", code_, errors);
    CheckNotEmpty("Omschrijving", omschrijving_, errors);
    CheckMaxLength("Code", code_, errors, 10);
    CheckMaxLength("Omschrijving", omschrijving_, errors, 50);
    return errors.Empty();
}

// Symbols ------------------------------------------------------------------

const opf::ClassInfo& TSymbool::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TSymbool>("TSymbool", &TBaseWithIDObject::StaticClassInfo())
            .Build();
    return info;
}

const opf::ClassInfo& TSymboolList::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TSymboolList>("TSymboolList", &TBaseObjectList::StaticClassInfo())
            .Build();
    return info;
}

const opf::ClassInfo& TSymboolReferences::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TSymboolReferences>("TSymboolReferences",
                                                    &TReferenceCount::StaticClassInfo())
            .Build();
    return info;
}

}  // namespace model
