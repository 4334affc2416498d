#pragma once

#include <vector>

#include "server/admin/scorelonsynchro.h"
#include "server/synchro/mdlsynchro.h"

namespace model {
class TBaseToets;
class TBron;
class TGroep;
class TLeerling;
}  // namespace model

namespace server {

/// Base of the steps on one local group.
class TGroepAction : public TSynchronizeAction {
    OPF_CLASS(TGroepAction)
public:
    /// The local group; not owned.
    model::TGroep* Groep() const { return groep_; }
    void SetGroep(model::TGroep* groep) { groep_ = groep; }

private:
    model::TGroep* groep_ = nullptr;
};

/// Base of the steps that attach or remove a source of a group.
class TBronAction : public TSynchronizeAction {
    OPF_CLASS(TBronAction)
public:
    /// The local source the step created or removes; not owned.
    model::TBron* Bron() const { return bron_; }
    void SetBron(model::TBron* bron) { bron_ = bron; }
    /// The group step that holds this step; not owned.
    TGroepAction* Groep() const { return groep_; }
    void SetGroep(TGroepAction* groep) { groep_ = groep; }

private:
    model::TBron* bron_ = nullptr;
    TGroepAction* groep_ = nullptr;
};

/// Base of the steps on one pupil.
class TLeerlingAction : public TSynchronizeAction {
    OPF_CLASS(TLeerlingAction)
public:
    /// The administration's record of the pupil in a source; may be nullptr.
    TBronLeerling* BronLeerling() const { return bronLeerling_; }
    void SetBronLeerling(TBronLeerling* record) { bronLeerling_ = record; }
    /// The local pupil; may be nullptr.
    model::TLeerling* Leerling() const { return leerling_; }
    void SetLeerling(model::TLeerling* leerling) { leerling_ = leerling; }

private:
    TBronLeerling* bronLeerling_ = nullptr;
    model::TLeerling* leerling_ = nullptr;
};

/// Base of the steps that make a column from report periods.
class TToetsAction : public TSynchronizeAction {
    OPF_CLASS(TToetsAction)
public:
    /// The report periods (references to records the caller keeps).
    TRapportPeriodeData* Periode(int index) const {
        return periodes_.at(static_cast<std::size_t>(index));
    }
    void SetPeriode(int index, TRapportPeriodeData* periode) {
        periodes_.at(static_cast<std::size_t>(index)) = periode;
    }
    int PeriodeCount() const { return static_cast<int>(periodes_.size()); }
    void AddPeriode(TRapportPeriodeData* periode) { periodes_.push_back(periode); }

    /// The column the step made; not owned (its group owns it).
    model::TBaseToets* Toets() const { return toets_; }
    void SetToets(model::TBaseToets* toets) { toets_ = toets; }
    /// The group step that holds this step; not owned.
    TGroepAction* Groep() const { return groep_; }
    void SetGroep(TGroepAction* groep) { groep_ = groep; }

    /// True: a report-column step saves what it makes at once.
    bool ContactsWebsite() const override { return true; }

private:
    std::vector<TRapportPeriodeData*> periodes_;
    model::TBaseToets* toets_ = nullptr;
    TGroepAction* groep_ = nullptr;
};

class TBronActionList : public TActionList<TBronAction> {
    OPF_CLASS(TBronActionList)
};

class TGroepActionList : public TActionList<TGroepAction> {
    OPF_CLASS(TGroepActionList)
};

class TLeerlingActionList : public TActionList<TLeerlingAction> {
    OPF_CLASS(TLeerlingActionList)
};

class TToetsActionList : public TActionList<TToetsAction> {
    OPF_CLASS(TToetsActionList)
};

}  // namespace server
