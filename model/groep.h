#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/bron.h"
#include "model/lid.h"
#include "model/scorelon.h"
#include "model/vak.h"

namespace model {

struct TGroepMemento;

/// A group of pupils graded together (a class, class group or teaching unit),
/// with its members, sources, subjects, test columns and their marks.
///
/// Ownership: `Bronnen`, `Vakken` and `Toetsen` own their items (owner the
/// group). `Leden` and `Punten` are views: the memberships and marks belong
/// to the grade book's lists and stay there when the group is freed.
class TGroep : public TBaseWithIDObject {
    OPF_CLASS(TGroep)
public:
    TGroep();
    /// Clears the group reference of every member, then frees `Leden`,
    /// `Bronnen`, `Vakken`, `Punten` and `Toetsen` in this order.
    ~TGroep() override;

    /// The group's memberships (a view).
    TLidList& Leden() const { return *leden_; }
    const std::string& Omschrijving() const { return omschrijving_; }
    void SetOmschrijving(std::string value);

    /// An undo snapshot of `Omschrijving`; the caller owns it.
    std::unique_ptr<TGroepMemento> CreateMemento() const;
    /// Writes `Omschrijving` back directly within one update bracket and
    /// marks the group dirty when it differed.
    void RestoreMemento(const TGroepMemento& memento);
    /// Accepts [bstKlas, bstKlasgroep, bstLesEenheid] when read.
    TBronList& Bronnen() const { return *bronnen_; }
    /// The marks of the group's columns (a view).
    TBasePuntList& Punten() const { return *punten_; }
    TVakList& Vakken() const { return *vakken_; }
    TBaseToetsList& Toetsen() const { return *toetsen_; }

    /// Adds the membership to `Leden` once and points it at this group,
    /// without marking it dirty. Used by TLid::SetGroep.
    void AddLid(TLid* lid);
    /// Takes the membership out of `Leden` (not freed) when it is there, and
    /// clears its group reference in any case, without marking it dirty.
    void RemoveLid(TLid* lid);

    bool IsValid(opf::ErrorList& errors) const override;
    using TBaseObject::IsValid;

    /// Remote mode: "SaveGroep"; local mode: the base layer.
    using TBaseObject::Save;
    void Save(const std::string& connectionName, const std::string& layerName) override;

    void ForEachOwned(const std::function<void(opf::Object&)>& fn) override;

private:
    TBronList* BronnenProp() const { return bronnen_.get(); }
    TVakList* VakkenProp() const { return vakken_.get(); }
    TBaseToetsList* ToetsenProp() const { return toetsen_.get(); }

    std::unique_ptr<TLidList> leden_;
    std::string omschrijving_;
    std::unique_ptr<TBronList> bronnen_;
    std::unique_ptr<TBasePuntList> punten_;
    std::unique_ptr<TVakList> vakken_;
    std::unique_ptr<TBaseToetsList> toetsen_;
};

class TGroepList : public TIDObjectList<TGroep> {
    OPF_CLASS(TGroepList)
public:
    using TIDObjectList::TIDObjectList;

    /// The first column, groups and their `Toetsen` in list order, whose
    /// GetID is `toetsId`; nullptr when none.
    TBaseToets* FindToetsByID(std::int64_t toetsId) const;
    /// The column with that ID among the columns of the group whose OID is
    /// the decimal text of `groepId`; nullptr otherwise.
    TBaseToets* FindToetsInGroep(std::int64_t toetsId, std::int64_t groepId) const;

    /// Remote mode: "ReadGroepList"; local mode: the base layer.
    using TBaseObjectList::Read;
    void Read(const std::string& connectionName, const std::string& layerName) override;

protected:
    /// FindOrAddByID adds new items in local mode, plain ones in remote mode.
    bool AddsAsNew() const override { return !RemoteMode(); }
};

/// The grade book's group list (owning).
class TGlobalGroepList : public TGroepList {
    OPF_CLASS(TGlobalGroepList)
public:
    using TGroepList::TGroepList;
};

}  // namespace model
