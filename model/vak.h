#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/bron.h"
#include "model/scorelon.h"

namespace model {

struct TVakMemento;

/// A subject of a group: one grade sheet. Owned by its group's `Vakken`.
class TVak : public TBaseWithIDObject {
    OPF_CLASS(TVak)
public:
    /// A subject with an empty source list that accepts [bstIngerichtVak].
    TVak();
    ~TVak() override;

    /// The subject's sources: owned, owning, item owner the subject.
    TBronList& Bronnen() const { return *bronnen_; }
    const std::string& Code() const { return code_; }
    void SetCode(std::string value);
    /// The group the subject belongs to (not owned); set by whoever adds the
    /// subject to a group. The setter marks the subject dirty on a change.
    TGroep* Groep() const { return groep_; }
    void SetGroep(TGroep* groep);
    /// The administration's ID of the subject; -1 when unknown.
    std::int32_t IV_ID() const { return ivId_; }
    void SetIV_ID(std::int32_t value);
    const std::string& Naam() const { return naam_; }
    void SetNaam(std::string value);
    const std::string& PubliekeOmschrijving() const { return publiekeOmschrijving_; }
    void SetPubliekeOmschrijving(std::string value);

    /// An undo snapshot of `Code`, `IV_ID`, `Naam` and `PubliekeOmschrijving`;
    /// the caller owns it.
    std::unique_ptr<TVakMemento> CreateMemento() const;
    /// Writes the held fields back directly and marks the subject dirty once
    /// when any of them differed.
    void RestoreMemento(const TVakMemento& memento);

    bool IsValid(opf::ErrorList& errors) const override;
    using TBaseObject::IsValid;

    /// Remote mode: "SaveVak"; local mode: the base layer.
    using TBaseObject::Save;
    void Save(const std::string& connectionName, const std::string& layerName) override;

    void ForEachOwned(const std::function<void(opf::Object&)>& fn) override;

private:
    TBronList* BronnenProp() const { return bronnen_.get(); }

    std::unique_ptr<TBronList> bronnen_;
    std::string code_;
    TGroep* groep_ = nullptr;
    std::int32_t ivId_ = -1;
    std::string naam_;
    std::string publiekeOmschrijving_;
};

class TVakList : public TIDObjectList<TVak> {
    OPF_CLASS(TVakList)
public:
    using TIDObjectList::TIDObjectList;

    /// From the last subject to the first: the one whose `Code` equals `code`
    /// ignoring ASCII case, or nullptr.
    TVak* FindByCode(std::string_view code) const;

    /// Remote mode: "ReadVakList" / "SaveVak"; local mode: the base layer.
    using TBaseObjectList::Read;
    void Read(const std::string& connectionName, const std::string& layerName) override;
    using TBaseObjectList::Save;
    void Save(const std::string& connectionName, const std::string& layerName) override;

protected:
    /// FindOrAddByID adds new items in local mode, plain ones in remote mode.
    bool AddsAsNew() const override { return !RemoteMode(); }
};

}  // namespace model
