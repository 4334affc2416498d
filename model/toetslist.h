#pragma once

#include <cstdint>
#include <string_view>

#include "model/toets.h"

namespace model {

/// A list of test columns. A group's `Toetsen` owns its columns (owner the
/// group); other lists made from it are views.
class TBaseToetsList : public TIDObjectList<TBaseToets> {
    OPF_CLASS(TBaseToetsList)
public:
    explicit TBaseToetsList(bool ownsObjects = true) : TIDObjectList(ownsObjects) {}

    /// The column whose OID is the decimal text of `id`, or nullptr.
    TBaseToets* FindByID(std::int64_t id) const;
    /// Adds every column of the group's `Toetsen` with that subject, in the
    /// group's order.
    void AddToetsenVanVak(const TGroep* groep, const TVak* vak);
    /// From the last column to the first: a column with the subject whose
    /// code equals `code` ignoring case, other than `except` and not marked
    /// deleted; nullptr when none.
    TBaseToets* FindDuplicateCode(const TVak* vak, std::string_view code,
                                  const TBaseToets* except) const;
    /// From the last column to the first: a calculated column whose
    /// `PeriodeBronnen` hold a source with that BronID.
    TBerekenToets* FindByPeriodeBronID(std::int32_t bronId) const;

    using TBaseObjectList::Read;
    /// Remote mode runs "ReadToetsList".
    void Read(const std::string& connectionName, const std::string& layerName) override;
};

class TIngaveToetsList : public TBaseToetsList {
    OPF_CLASS(TIngaveToetsList)
public:
    using TBaseToetsList::TBaseToetsList;
};

class TBerekenToetsList : public TBaseToetsList {
    OPF_CLASS(TBerekenToetsList)
public:
    using TBaseToetsList::TBaseToetsList;
};

}  // namespace model
