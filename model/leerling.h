#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "model/lid.h"
#include "model/scorelon.h"
#include "opf/datetime.h"

namespace model {

enum class TGeslacht { man, vrouw };
using enum TGeslacht;

struct TPersoonMemento;
struct TPersoonMementoFields;
struct TLeerlingMemento;

/// A person. Its three texts are kept by index: 0 `Naam`, 1 `Voornaam`,
/// 2 `StamboekNummer`.
class TPersoon : public TBaseWithIDObject {
    OPF_CLASS(TPersoon)
public:
    opf::DateTime Geboortedatum() const { return geboortedatum_; }
    void SetGeboortedatum(opf::DateTime value);
    TGeslacht Geslacht() const { return geslacht_; }
    void SetGeslacht(TGeslacht value);

    /// The text of the index (0..2); setting stores a different text and marks
    /// the person dirty.
    const std::string& GetText(int index) const {
        return texts_.at(static_cast<std::size_t>(index));
    }
    void SetText(int index, std::string value);

    const std::string& Naam() const { return GetText(0); }
    void SetNaam(std::string value) { SetText(0, std::move(value)); }
    const std::string& Voornaam() const { return GetText(1); }
    void SetVoornaam(std::string value) { SetText(1, std::move(value)); }
    const std::string& StamboekNummer() const { return GetText(2); }
    void SetStamboekNummer(std::string value) { SetText(2, std::move(value)); }

    bool IsValid(opf::ErrorList& errors) const override;
    using TBaseObject::IsValid;

    /// Pupils and persons are never sent to the website: in remote mode both
    /// saves do nothing at all (not even the before-save stamp).
    void Save() override;
    void Save(const std::string& connectionName, const std::string& layerName) override;

    /// An undo snapshot of the person's fields; the caller owns it.
    std::unique_ptr<TPersoonMemento> CreateMemento() const;
    /// Writes the held fields back directly within one update bracket and
    /// marks the person dirty once when any of them differed.
    void RestoreMemento(const TPersoonMemento& memento);

protected:
    void FillPersoonFields(TPersoonMementoFields& fields) const;
    /// Writes the fields back directly; answers whether any differed.
    bool RestorePersoonFields(const TPersoonMementoFields& fields);

private:
    opf::DateTime geboortedatum_;
    TGeslacht geslacht_ = man;
    std::array<std::string, 3> texts_;
};

/// A pupil: a person with an administration ID and memberships.
class TLeerling : public TPersoon {
    OPF_CLASS(TLeerling)
public:
    TLeerling();
    /// Clears the pupil reference of each of its memberships (they stay in the
    /// grade book's list otherwise untouched), then frees the view.
    ~TLeerling() override;

    /// The pupil's memberships: a view owned by the pupil.
    TLidList& Leden() const { return *leden_; }
    std::int32_t LL_ID() const { return llId_; }
    void SetLL_ID(std::int32_t value);

    /// Adds the membership to `Leden` once and points it at this pupil,
    /// without marking it dirty. Used by TLid::SetLeerling.
    void AddLid(TLid* lid);
    /// Takes the membership out of `Leden` (not freed) when it is there and
    /// clears its pupil reference, without marking it dirty.
    void RemoveLid(TLid* lid);

    /// Makes the pupil a member of `groep` unless it is already: a new
    /// membership is created plainly in the current grade book's `Leden`, gets
    /// a fresh OID and is linked to the pupil and the group. A `van` that is
    /// not day 0 after rounding to whole days becomes the membership's `Van`,
    /// new or not. Answers whether a membership was created. Throws EScorelon
    /// when a membership is needed and no grade book is current.
    bool AddToGroep(TGroep* groep, opf::DateTime van);

    /// An undo snapshot of `LL_ID` and the person's fields; the caller owns it.
    std::unique_ptr<TLeerlingMemento> CreateMemento() const;
    /// Writes the held fields back directly within one update bracket and
    /// marks the pupil dirty once when any of them differed.
    void RestoreMemento(const TLeerlingMemento& memento);

private:
    std::unique_ptr<TLidList> leden_;
    std::int32_t llId_ = -1;
};

class TPersoonList : public TIDObjectList<TPersoon> {
    OPF_CLASS(TPersoonList)
public:
    using TIDObjectList::TIDObjectList;
    /// Creates a plain person, appends it and answers it.
    TPersoon* AddPersoon();
};

class TLeerlingList : public TIDObjectList<TLeerling> {
    OPF_CLASS(TLeerlingList)
public:
    using TIDObjectList::TIDObjectList;
    /// From the last pupil to the first: the one whose `LL_ID` is `id`.
    TLeerling* FindByLL_ID(std::int64_t id) const;

    /// Remote mode: "ReadLeerlingList"; local mode: the base layer.
    using TBaseObjectList::Read;
    void Read(const std::string& connectionName, const std::string& layerName) override;
};

/// The grade book's pupil list (owning).
class TGlobalLeerlingList : public TLeerlingList {
    OPF_CLASS(TGlobalLeerlingList)
public:
    using TLeerlingList::TLeerlingList;
};

}  // namespace model
