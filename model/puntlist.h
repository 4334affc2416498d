#pragma once

#include <cstdint>

#include "model/punt.h"

namespace model {

/// A list of marks. The grade book's `Punten` owns its marks; a group's
/// `Punten` is a view.
class TBasePuntList : public TIDObjectList<TBasePunt> {
    OPF_CLASS(TBasePuntList)
public:
    explicit TBasePuntList(bool ownsObjects = true) : TIDObjectList(ownsObjects) {}

    /// The first mark whose GetID equals `id`, or nullptr.
    TBasePunt* FindByID(std::int64_t id) const;
    /// Whether some mark of the list belongs to the column.
    bool HasToets(const TBaseToets* toets) const;
    /// Creates a mark of the column's kind (TIngavePunt for typed-in
    /// columns, TBerekenPunt for calculated ones; as new with a fresh OID or
    /// plain), sets its column without marking it dirty, adds it and
    /// answers it. Throws EScorelon without a column ("Kan geen punt aanmaken
    /// zonder toets") or for another source ("Kan geen punt aanmaken voor
    /// onbekend brontype").
    TBasePunt* CreatePunt(TBaseToets* toets, bool asNew);
    /// The pupil's live mark in the column (searched from the end, marks to
    /// be deleted skipped). When there is none and the column is calculated,
    /// and this is not the current grade book's own list, a plain posEmpty
    /// mark is made in the grade book's list and added here too; without a
    /// current grade book it is made in this list when this list owns its
    /// marks. Entered marks are never made here: nullptr.
    TBasePunt* FindOrCreatePunt(TLeerling* leerling, TBaseToets* toets);

    using TBaseObjectList::Read;
    /// Remote mode runs "ReadPuntList".
    void Read(const std::string& connectionName, const std::string& layerName) override;
};

class TIngavePuntList : public TBasePuntList {
    OPF_CLASS(TIngavePuntList)
public:
    using TBasePuntList::TBasePuntList;
};

class TBerekenPuntList : public TBasePuntList {
    OPF_CLASS(TBerekenPuntList)
public:
    using TBasePuntList::TBasePuntList;
};

/// The grade book's own mark list; owns every mark.
class TGlobalPuntList : public TBasePuntList {
    OPF_CLASS(TGlobalPuntList)
public:
    TGlobalPuntList() : TBasePuntList(true) {}
};

}  // namespace model
