#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/codetabel.h"

namespace model {

struct TRapportPeriodeMemento;

/// The order in which pupils are listed.
enum class TLeerlingSort { lsNaam, lsNummer };
using enum TLeerlingSort;

/// A grade book's own settings: its three code tables, the grade sheet's row
/// height, the pupil order and the named colours of the grade sheet.
///
/// The code tables are created with the configuration and owned by it; they
/// own their entries.
///
/// The named colours are entries of `Colors`, found by code through an index:
/// 1 "TRIM1" (KleurTrimester1 and KleurBerekend), 2 "TRIM2" (KleurTrimester2
/// and KleurDoorgestuurd), 3 "TRIM3", 4 "RAPPU", 5 "VERGR", 6 "NIETG",
/// 7 "TEKO", 8 "INGG". Reading a colour adds its entry (colour -1) when the
/// table lacks it.
class TConfiguratie : public TBaseObject {
    OPF_CLASS(TConfiguratie)
public:
    /// The first and last colour index.
    static constexpr int kEersteKleur = 1;
    static constexpr int kLaatsteKleur = 8;

    TConfiguratie();
    ~TConfiguratie() override;

    TAfwezigCodeList& AfwezigCodes() const { return *afwezigCodes_; }
    TKleurList& Colors() const { return *colors_; }
    TTypeBeoordelingList& TypeBeoordelingen() const { return *typeBeoordelingen_; }

    TLeerlingSort LeerlingSort() const { return leerlingSort_; }
    void SetLeerlingSort(TLeerlingSort value);
    std::int32_t RowHeight() const { return rowHeight_; }
    void SetRowHeight(std::int32_t value);

    /// The code of a colour index; empty outside 1..8.
    static const std::string& KleurCode(int index);
    /// The colour of the index's entry (added when missing); -1 for an index
    /// outside 1..8.
    std::int32_t GetKleur(int index) const;
    /// Sets the colour of the index's entry (the entry marks itself dirty
    /// when it changes), then marks the configuration dirty. An index outside
    /// 1..8 changes nothing.
    void SetKleur(int index, std::int32_t colour);
    /// Gives the index's entry `colour` when it has no colour (-1), as a
    /// default of the program's own, not a change of the teacher's: the
    /// entry (added when missing) and the configuration keep their states,
    /// so no save writes it, and no record is kept of what they were before.
    void SetDefaultKleur(int index, std::int32_t colour);
    /// The colour entry with the code (ignoring case); a missing one is added
    /// (new in local mode, plain in remote mode) with the code as code and
    /// description and colour -1.
    TCodeKleur* FindOrAddKleur(const std::string& code) const;

    std::int32_t KleurTrimester1() const { return GetKleur(1); }
    void SetKleurTrimester1(std::int32_t v) { SetKleur(1, v); }
    std::int32_t KleurBerekend() const { return GetKleur(1); }
    void SetKleurBerekend(std::int32_t v) { SetKleur(1, v); }
    std::int32_t KleurTrimester2() const { return GetKleur(2); }
    void SetKleurTrimester2(std::int32_t v) { SetKleur(2, v); }
    std::int32_t KleurDoorgestuurd() const { return GetKleur(2); }
    void SetKleurDoorgestuurd(std::int32_t v) { SetKleur(2, v); }
    std::int32_t KleurTrimester3() const { return GetKleur(3); }
    void SetKleurTrimester3(std::int32_t v) { SetKleur(3, v); }
    std::int32_t KleurRapportPunt() const { return GetKleur(4); }
    void SetKleurRapportPunt(std::int32_t v) { SetKleur(4, v); }
    std::int32_t KleurVergrendeld() const { return GetKleur(5); }
    void SetKleurVergrendeld(std::int32_t v) { SetKleur(5, v); }
    std::int32_t KleurNietInGroep() const { return GetKleur(6); }
    void SetKleurNietInGroep(std::int32_t v) { SetKleur(6, v); }
    std::int32_t KleurTekort() const { return GetKleur(7); }
    void SetKleurTekort(std::int32_t v) { SetKleur(7, v); }
    std::int32_t KleurTochIngegeven() const { return GetKleur(8); }
    void SetKleurTochIngegeven(std::int32_t v) { SetKleur(8, v); }

    using TBaseObject::ReadThis;
    /// Remote mode runs "LoadConfiguratie".
    void ReadThis(const std::string& connectionName, const std::string& layerName) override;
    using TBaseObject::Save;
    /// Runs "SaveConfiguratie" in both modes.
    void Save(const std::string& connectionName, const std::string& layerName) override;
    /// Runs "SaveAllConfiguratie" (the configuration with its three code
    /// tables in one pass) in both modes.
    void SaveAllConfiguratie();

    /// The three code tables, in field order.
    void ForEachOwned(const std::function<void(opf::Object&)>& fn) override;

private:
    TAfwezigCodeList* AfwezigCodesProp() const { return afwezigCodes_.get(); }
    TKleurList* ColorsProp() const { return colors_.get(); }
    TTypeBeoordelingList* TypeBeoordelingenProp() const { return typeBeoordelingen_.get(); }

    std::unique_ptr<TAfwezigCodeList> afwezigCodes_;
    std::unique_ptr<TKleurList> colors_;
    TLeerlingSort leerlingSort_ = lsNaam;
    std::int32_t rowHeight_ = 20;
    std::unique_ptr<TTypeBeoordelingList> typeBeoordelingen_;
};

/// A report period of the administration that a report column is tied to.
class TRapportPeriode : public TBaseObject {
    OPF_CLASS(TRapportPeriode)
public:
    const std::string& Code() const { return code_; }
    void SetCode(const std::string& value);
    const std::string& Omschrijving() const { return omschrijving_; }
    void SetOmschrijving(const std::string& value);
    std::int32_t PE_ID() const { return peID_; }
    void SetPE_ID(std::int32_t value);

    /// An undo snapshot of `Code`, `Omschrijving` and `PE_ID`; the caller owns it.
    std::unique_ptr<TRapportPeriodeMemento> CreateMemento() const;
    /// Writes the held fields back directly, marking nothing dirty.
    void RestoreMemento(const TRapportPeriodeMemento& memento);

    /// Adds its texts to `errors` without clearing it first, so a column can
    /// gather them with its own; answers whether the list is then empty.
    bool IsValid(opf::ErrorList& errors) const override;
    using TBaseObject::IsValid;

private:
    std::string code_;
    std::string omschrijving_;
    std::int32_t peID_ = -1;
};

/// A symbol a mark could hold. Nothing creates symbols yet; the classes keep
/// the places the website's symbol references point at.
class TSymbool : public TBaseWithIDObject {
    OPF_CLASS(TSymbool)
};

class TSymboolList : public TIDObjectList<TSymbool> {
    OPF_CLASS(TSymboolList)
public:
    using TIDObjectList::TIDObjectList;
};

class TSymboolReferences : public TReferenceCount {
    OPF_CLASS(TSymboolReferences)
};

}  // namespace model
