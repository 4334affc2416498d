#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/baseopf.h"
#include "model/scorelon.h"

namespace model {

struct TCodeKleurMemento;

/// One entry of a grade book's code tables: a code with a description and a
/// colour. The three kinds (assessment types, colours, absence codes) live on
/// the website in one resource, told apart by their table key.
class TCodeKleur : public TBaseWithIDObject {
    OPF_CLASS(TCodeKleur)
public:
    /// The colour value that stands for "no colour".
    static constexpr std::int32_t kGeenKleur = -1;

    const std::string& Code() const { return code_; }
    void SetCode(const std::string& value);
    std::int32_t Kleur() const { return kleur_; }
    void SetKleur(std::int32_t value);
    const std::string& Omschrijving() const { return omschrijving_; }
    void SetOmschrijving(const std::string& value);
    /// Code, " - " and description.
    virtual std::string Caption() const;

    /// The key of this kind's code table on the website ("TPBEO", "KLEUR",
    /// "AFWCO"); empty for the base class.
    virtual std::string TableKey() const { return {}; }

    bool KleurNotSet() const { return kleur_ == kGeenKleur; }
    /// Sets the colour to "no colour" and marks the entry dirty.
    void ClearKleur();

    /// An undo snapshot of `Code`, `Kleur` and `Omschrijving`; the caller owns it.
    std::unique_ptr<TCodeKleurMemento> CreateMemento() const;
    /// Writes the held fields back directly within one update bracket and
    /// marks the entry dirty once when any of them differed.
    void RestoreMemento(const TCodeKleurMemento& memento);

    /// The longest text an edit control may take for the property (name
    /// compared without regard to case): "Code" 10, "Omschrijving" 255; 0
    /// (no bound) for any other property.
    static int MaxLength(std::string_view propertyName);

    using TBaseWithIDObject::IsValid;
    bool IsValid(opf::ErrorList& errors) const override;

    using TBaseWithIDObject::Save;
    /// Remote mode runs "SaveKleur" for every kind of entry.
    void Save(const std::string& connectionName, const std::string& layerName) override;

private:
    std::string code_;
    std::string omschrijving_;
    std::int32_t kleur_ = kGeenKleur;
};

/// An assessment type: the kind of a test column.
class TTypeBeoordeling : public TCodeKleur {
    OPF_CLASS(TTypeBeoordeling)
public:
    static constexpr const char* kTableKey = "TPBEO";
    std::string TableKey() const override { return kTableKey; }

    /// True unless an entered column of any group of the current grade book
    /// has this type (calculated columns do not hold a type back).
    virtual bool CanDelete() const;

protected:
    /// Deleting the type, through MarkForDeletion or by setting the state,
    /// throws EScorelon ('Code "%s" wordt nog gebruikt in beoordelingen en kan
    /// niet verwijderd worden.') and keeps the state when CanDelete says no.
    void BeforeObjectStateChange(opf::TPerObjectState state) override;
};

/// A named colour of the grade sheet.
class TKleur : public TCodeKleur {
    OPF_CLASS(TKleur)
public:
    static constexpr const char* kTableKey = "KLEUR";
    std::string TableKey() const override { return kTableKey; }
};

/// An absence code that a mark can carry.
class TAfwezigCode : public TCodeKleur {
    OPF_CLASS(TAfwezigCode)
public:
    static constexpr const char* kTableKey = "AFWCO";
    std::string TableKey() const override { return kTableKey; }
};

/// How often an assessment type is used, as the website counts it. Kept for
/// its read-this group; deleting a type does not ask it.
class TTypeBeoordelingReferences : public TReferenceCount {
    OPF_CLASS(TTypeBeoordelingReferences)
};

/// Base of the code-table lists; owns its entries unless told otherwise.
/// Offers GetItems, SetItems, FindByID and AddNew (see TIDObjectList).
class TCodeKleurList : public TIDObjectList<TCodeKleur> {
    OPF_CLASS(TCodeKleurList)
public:
    explicit TCodeKleurList(bool ownsObjects = true) : TIDObjectList(ownsObjects) {}

    virtual std::string TableKey() const { return {}; }
    /// The class of the entries this list holds.
    virtual const opf::ClassInfo& ItemClass() const { return TCodeKleur::StaticClassInfo(); }

    /// The first entry, from the start, whose code equals `code` ignoring case.
    TCodeKleur* FindByCode(std::string_view code) const;

    using TBaseObjectList::Read;
    /// Remote mode runs the list's group ("ReadKleurList" unless a list
    /// says otherwise); local mode the base layer.
    void Read(const std::string& connectionName, const std::string& layerName) override;

protected:
    virtual const char* ReadGroup() const { return "ReadKleurList"; }
};

/// The assessment types of a grade book.
class TTypeBeoordelingList : public TIDObjectList<TTypeBeoordeling, TCodeKleurList> {
    OPF_CLASS(TTypeBeoordelingList)
public:
    using TIDObjectList::TIDObjectList;
    std::string TableKey() const override { return TTypeBeoordeling::kTableKey; }
    const opf::ClassInfo& ItemClass() const override { return TTypeBeoordeling::StaticClassInfo(); }
    /// Unlike the other code tables: the last entry whose code equals `code`
    /// exactly (case counts).
    TTypeBeoordeling* FindByCode(std::string_view code) const;

protected:
    const char* ReadGroup() const override { return "ReadTypeBeoordelingList"; }
};

/// The named colours of a grade book.
class TKleurList : public TIDObjectList<TKleur, TCodeKleurList> {
    OPF_CLASS(TKleurList)
public:
    using TIDObjectList::TIDObjectList;
    std::string TableKey() const override { return TKleur::kTableKey; }
    const opf::ClassInfo& ItemClass() const override { return TKleur::StaticClassInfo(); }

protected:
    /// FindOrAddByID adds new entries in local mode, plain ones in remote mode.
    bool AddsAsNew() const override { return !RemoteMode(); }
};

/// The absence codes of a grade book.
class TAfwezigCodeList : public TIDObjectList<TAfwezigCode, TCodeKleurList> {
    OPF_CLASS(TAfwezigCodeList)
public:
    using TIDObjectList::TIDObjectList;
    std::string TableKey() const override { return TAfwezigCode::kTableKey; }
    const opf::ClassInfo& ItemClass() const override { return TAfwezigCode::StaticClassInfo(); }

protected:
    const char* ReadGroup() const override { return "ReadAfwezigCodeList"; }
};

}  // namespace model

#include "model/configuratie.h"
