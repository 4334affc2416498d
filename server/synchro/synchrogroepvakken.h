#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "server/admin/scorelonsynchro.h"
#include "server/synchro/mdlsynchro.h"

namespace model {
class TVak;
}

/// The subject plan: the subjects the administration lists for a group's
/// pupils that the group lacks.
namespace server {

/// One administration subject of the group.
struct TVakSource {
    TVakSource(std::string code, std::int32_t instellingId, std::string omschrijving,
               std::int32_t id)
        : Code(std::move(code)),
          InstellingID(instellingId),
          Omschrijving(std::move(omschrijving)),
          ID(id) {}
    explicit TVakSource(const TGroepVak& vak)
        : TVakSource(vak.Code(), vak.InstellingID(), vak.Omschrijving(), vak.ID()) {}

    std::string Code;
    std::int32_t InstellingID;
    std::string Omschrijving;
    std::int32_t ID;
};

/// Creates one subject of the group with its administration sources.
class TAddVakAction : public TGroepAction {
    OPF_CLASS(TAddVakAction)
public:
    explicit TAddVakAction(model::TGroep* groep = nullptr) { SetGroep(groep); }

    /// The sources of this subject (held by the plan, not by the step).
    std::vector<TVakSource*>& Sources() { return sources_; }
    /// The subject the step created; not owned.
    model::TVak* Vak() const { return vak_; }

    /// Fails (without text) without sources. Otherwise creates the subject
    /// as a new object of the group, code and name from the first source,
    /// with one source per administration subject. Exceptions are not caught.
    bool Execute() override;

private:
    std::vector<TVakSource*> sources_;
    model::TVak* vak_ = nullptr;
};

/// Plans one TAddVakAction per subject code that the group has no subject for.
class TUpdateGroepVakken : public TSynchronizeModel {
    OPF_CLASS(TUpdateGroepVakken)
public:
    model::TGroep* Groep() const { return groep_; }
    void SetGroep(model::TGroep* groep) { groep_ = groep; }

    /// Appends one source per record, in order.
    void AddGroepVakken(const TGroepVakList& list);
    int VakSourceCount() const { return static_cast<int>(vakSources_.size()); }
    TVakSource& VakSource(int index) const {
        return *vakSources_.at(static_cast<std::size_t>(index));
    }

    /// Codes in ordinal order, duplicates once; a code the group has (case
    /// ignored) is passed over. Each step gathers the sources of its code
    /// with distinct IDs. Steps whose first sources share a description get
    /// "<description> (<code>)" as their name. Nothing without group or
    /// sources.
    void Build() override;

private:
    model::TGroep* groep_ = nullptr;
    std::vector<std::unique_ptr<TVakSource>> vakSources_;
};

/// What a subject import found: the subjects the administration gave and the
/// subjects it created.
struct TVakImport {
    int ServerVakken = 0;
    int NieuweVakken = 0;
};

/// The subject import of a group, given the administration's subjects of
/// its pupils: plans and creates the subjects the group lacks (nothing is
/// planned without administration subjects), then saves the group's
/// subjects and sources, in every case. Exceptions reach the caller.
TVakImport ImportGroepVakken(model::TGroep& groep, const TGroepVakList& vakken);

}  // namespace server
