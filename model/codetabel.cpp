/*
 * Registers the persistence class info of the code-table entries and their lists, and implements
 * their setters, validation, deletion check, lookups by code and mode-dependent read and save.
 * Each StaticClassInfo builds its descriptor once and chains it to its base's descriptor, so the
 * entry kinds and lists share the base properties. Setters pass through StoreIfChanged, while
 * ClearKleur brackets its own write with BeforeChange and MarkDirty. Deleting an assessment type
 * is vetoed in BeforeObjectStateChange, which asks CanDelete to scan the current grade book's
 * columns. The base list searches codes from the start ignoring case; the assessment type list
 * searches from the end with case counting.
 */
#include "model/codetabel.h"

#include "model/groep.h"
#include "model/toets.h"
#include "opf/text.h"

namespace model {

// TCodeKleur ---------------------------------------------------------------

const opf::ClassInfo& TCodeKleur::StaticClassInfo() {
    // A function-local static, built on the first call and reused after. "Caption" is registered
    // with only a getter.
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TCodeKleur>("TCodeKleur", &TBaseWithIDObject::StaticClassInfo())
            .Prop("Code", &TCodeKleur::Code, &TCodeKleur::SetCode)
            .Prop("Kleur", &TCodeKleur::Kleur, &TCodeKleur::SetKleur)
            .Prop("Omschrijving", &TCodeKleur::Omschrijving, &TCodeKleur::SetOmschrijving)
            .Prop("Caption", &TCodeKleur::Caption)
            .Build();
    return info;
}

void TCodeKleur::SetCode(const std::string& value) { StoreIfChanged(*this, code_, value); }
void TCodeKleur::SetKleur(std::int32_t value) { StoreIfChanged(*this, kleur_, value); }
void TCodeKleur::SetOmschrijving(const std::string& value) {
    StoreIfChanged(*this, omschrijving_, value);
}

// A code "PR" with description "Proef" gives "PR - Proef". An empty description still keeps the
// separator: "PR - ".
std::string TCodeKleur::Caption() const { return code_ + " - " + omschrijving_; }

// Runs unconditionally, so an entry whose colour is already -1 is still marked dirty.
void TCodeKleur::ClearKleur() {
    BeforeChange();
    kleur_ = kGeenKleur;
    MarkDirty();
}

// Case is ignored, so "CODE" also yields 10. These bounds match the ones IsValid checks.
int TCodeKleur::MaxLength(std::string_view propertyName) {
    if (opf::SameText(propertyName, "code")) return 10;
    if (opf::SameText(propertyName, "omschrijving")) return 255;
    return 0;
}

// The base checks add to the same list first. The answer is whether the list ends empty, so errors
// already in it on entry also make it false.
bool TCodeKleur::IsValid(opf::ErrorList& errors) const {
    TBaseWithIDObject::IsValid(errors);
    CheckNotEmpty("Code", code_, errors);
    CheckNotEmpty("Omschrijving", omschrijving_, errors);
    CheckMaxLength("Code", code_, errors, 10);
    CheckMaxLength("Omschrijving", omschrijving_, errors, 255);
    return errors.Empty();
}

// The same group runs for every entry kind, and remote mode passes on neither the connection name
// nor the layer name.
void TCodeKleur::Save(const std::string& connectionName, const std::string& layerName) {
    if (RemoteMode()) {
        ExecuteVisitorGroup("SaveKleur", *this);
    } else {
        TBaseWithIDObject::Save(connectionName, layerName);
    }
}

// The three kinds ----------------------------------------------------------

const opf::ClassInfo& TTypeBeoordeling::StaticClassInfo() {
    static const opf::ClassInfo info = opf::ClassInfo::Builder<TTypeBeoordeling>(
                                           "TTypeBeoordeling", &TCodeKleur::StaticClassInfo())
                                           .Build();
    return info;
}

// With no grade book loaded, the type can always be deleted. Only entered columns count, matched
// by object identity, so another entry with the same code does not block the delete. The scan
// stops at the first hit.
bool TTypeBeoordeling::CanDelete() const {
    const TScorelon* scorelon = GetScorelon();
    if (!scorelon) return true;
    for (const TGroep* groep : scorelon->Groepen()) {
        for (const TBaseToets* toets : groep->Toetsen()) {
            if (dynamic_cast<const TIngaveToets*>(toets) && toets->TypeBeoordeling() == this) {
                return false;
            }
        }
    }
    return true;
}

// Only posDelete is checked. The check runs before the base hook, so a refused delete throws
// before the base sees the state change.
void TTypeBeoordeling::BeforeObjectStateChange(opf::TPerObjectState state) {
    if (state == opf::posDelete && !CanDelete()) {
        RaiseScorelonError("Code \"" + Code() +
                           "\" wordt nog gebruikt in beoordelingen en kan niet verwijderd worden.");
    }
    TCodeKleur::BeforeObjectStateChange(state);
}

const opf::ClassInfo& TKleur::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TKleur>("TKleur", &TCodeKleur::StaticClassInfo()).Build();
    return info;
}

const opf::ClassInfo& TAfwezigCode::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TAfwezigCode>("TAfwezigCode", &TCodeKleur::StaticClassInfo())
            .Build();
    return info;
}

const opf::ClassInfo& TTypeBeoordelingReferences::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TTypeBeoordelingReferences>("TTypeBeoordelingReferences",
                                                            &TReferenceCount::StaticClassInfo())
            .Build();
    return info;
}

// Lists --------------------------------------------------------------------

const opf::ClassInfo& TCodeKleurList::StaticClassInfo() {
    static const opf::ClassInfo info = opf::ClassInfo::Builder<TCodeKleurList>(
                                           "TCodeKleurList", &TBaseObjectList::StaticClassInfo())
                                           .Build();
    return info;
}

TCodeKleur* TCodeKleurList::FindByCode(std::string_view code) const {
    // Returns nullptr when no entry matches.
    return FindIf([&](const TCodeKleur& entry) { return opf::SameText(entry.Code(), code); });
}

// The group comes from ReadGroup, which the subclasses override. Only local mode uses the
// connection and layer names.
void TCodeKleurList::Read(const std::string& connectionName, const std::string& layerName) {
    if (RemoteMode()) {
        ExecuteVisitorGroup(ReadGroup(), *this);
    } else {
        TBaseObjectList::Read(connectionName, layerName);
    }
}

const opf::ClassInfo& TTypeBeoordelingList::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TTypeBeoordelingList>("TTypeBeoordelingList",
                                                      &TCodeKleurList::StaticClassInfo())
            .Build();
    return info;
}

TTypeBeoordeling* TTypeBeoordelingList::FindByCode(std::string_view code) const {
    // Walks backwards, so with duplicate codes the last entry wins. The comparison is exact: "pr"
    // does not find "PR". An empty list gives nullptr.
    for (int i = Count() - 1; i >= 0; --i) {
        if (Items(i)->Code() == code) return Items(i);
    }
    return nullptr;
}

const opf::ClassInfo& TKleurList::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TKleurList>("TKleurList", &TCodeKleurList::StaticClassInfo())
            .Build();
    return info;
}

const opf::ClassInfo& TAfwezigCodeList::StaticClassInfo() {
    static const opf::ClassInfo info = opf::ClassInfo::Builder<TAfwezigCodeList>(
                                           "TAfwezigCodeList", &TCodeKleurList::StaticClassInfo())
                                           .Build();
    return info;
}

}  // namespace model
