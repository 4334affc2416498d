#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/scorelon.h"
#include "opf/datetime.h"

namespace model {

struct TLidMemento;

/// One membership of a pupil in a group, with its class data and dates.
///
/// Owned by the grade book's `Leden`; the pupil's and the group's `Leden`
/// only refer to it. The two references are kept in step with those views by
/// their setters, and a freed membership leaves both views first. A freed
/// pupil or group clears the reference here.
class TLid : public TBaseWithIDObject {
    OPF_CLASS(TLid)
public:
    TLid() = default;
    /// Leaves its pupil's and its group's member lists (marking nothing).
    ~TLid() override;

    TGroep* Groep() const { return groep_; }
    /// Nothing when it is the current group. Otherwise leaves the old group's
    /// member list, joins the new one's (when given) and marks the
    /// membership dirty.
    void SetGroep(TGroep* groep);
    TLeerling* Leerling() const { return leerling_; }
    /// As SetGroep, with the pupils' `Leden`.
    void SetLeerling(TLeerling* leerling);

    std::int32_t InstellingID() const { return instellingId_; }
    void SetInstellingID(std::int32_t value);
    const std::string& Klas() const { return klas_; }
    void SetKlas(std::string value);
    std::int32_t KlasNummer() const { return klasNummer_; }
    void SetKlasNummer(std::int32_t value);
    std::int32_t KL_ID() const { return klId_; }
    void SetKL_ID(std::int32_t value);
    std::int32_t LB_ID() const { return lbId_; }
    void SetLB_ID(std::int32_t value);
    bool Tonen() const { return tonen_; }
    void SetTonen(bool value);
    /// End date; 0 when none.
    opf::DateTime Tot() const { return tot_; }
    void SetTot(opf::DateTime value);
    /// Start date; 0 when none.
    opf::DateTime Van() const { return van_; }
    void SetVan(opf::DateTime value);
    bool Verbergen() const { return verbergen_; }
    void SetVerbergen(bool value);

    /// An undo snapshot of `LB_ID`, `Tonen`, `Tot`, `Van` and `Verbergen`
    /// (not the group, pupil or class data); the caller owns it.
    std::unique_ptr<TLidMemento> CreateMemento() const;
    /// Writes the held fields back directly and marks the membership dirty
    /// once when any of them differed.
    void RestoreMemento(const TLidMemento& memento);

    bool IsValid(opf::ErrorList& errors) const override;
    using TBaseObject::IsValid;

    /// Remote mode: "SaveLid"; local mode: the base layer.
    using TBaseObject::Save;
    void Save(const std::string& connectionName, const std::string& layerName) override;

private:
    friend class TGroep;
    friend class TLeerling;

    TGroep* groep_ = nullptr;
    std::int32_t instellingId_ = 0;
    std::string klas_;
    std::int32_t klasNummer_ = 0;
    std::int32_t klId_ = 0;
    std::int32_t lbId_ = -1;
    TLeerling* leerling_ = nullptr;
    bool tonen_ = false;
    opf::DateTime tot_;
    opf::DateTime van_;
    bool verbergen_ = false;
};

/// A list of memberships. The grade book's own list owns them; a pupil's and
/// a group's `Leden` are views (constructed with ownsObjects false).
class TLidList : public TIDObjectList<TLid> {
    OPF_CLASS(TLidList)
public:
    using TIDObjectList::TIDObjectList;

    /// From the last membership to the first: the one of that group / pupil,
    /// or nullptr.
    TLid* FindByGroep(const TGroep* groep) const;
    TLid* FindByLeerling(const TLeerling* leerling) const;
    /// From the last to the first: the membership whose pupil has that
    /// `LL_ID`; memberships without a pupil are passed over.
    TLid* FindByLL_ID(std::int32_t id) const;

    /// Remote mode: "ReadLidList"; local mode: the base layer.
    using TBaseObjectList::Read;
    void Read(const std::string& connectionName, const std::string& layerName) override;
};

/// The grade book's membership list (owning).
class TGlobalLidList : public TLidList {
    OPF_CLASS(TGlobalLidList)
public:
    using TLidList::TLidList;
};

}  // namespace model
