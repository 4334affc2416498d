#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "model/baseopf.h"
#include "model/modelfwd.h"
#include "opf/objectlist.h"

namespace server {

/// What a test-column conflict proposes, in this order: rename the local
/// column, or leave it out of the synchronisation.
enum class TToetsResolveAction { traDoRename, traDoNotSynchronize };
using enum TToetsResolveAction;

/// A local test column whose code the website already uses for another
/// column, with the user's choice how to resolve it.
///
/// The local column is not owned. The conflict watches it: when the column
/// is freed first, `Toets` becomes nullptr (and the column's code and
/// description read as empty).
class TToetsConflict : public model::TBaseObject {
    OPF_CLASS(TToetsConflict)
public:
    TToetsConflict();
    ~TToetsConflict() override;

    TToetsResolveAction Action() const { return action_; }
    /// A different value is stored; traDoNotSynchronize also sets
    /// DoNotSynchronize (through its setter). Marks the conflict changed.
    void SetAction(TToetsResolveAction value);
    bool DoNotSynchronize() const { return doNotSynchronize_; }
    /// A different value is stored; true also empties NewCode. Marks the
    /// conflict changed.
    void SetDoNotSynchronize(bool value);
    /// The code the user gives the local column.
    const std::string& NewCode() const { return newCode_; }
    void SetNewCode(const std::string& value);
    /// The description of the website's column with the same code.
    const std::string& RemoteDescription() const { return remoteDescription_; }
    void SetRemoteDescription(const std::string& value) { remoteDescription_ = value; }
    /// The position of the website's column in the array the website returned.
    std::int32_t ServerIndex() const { return serverIndex_; }
    void SetServerIndex(std::int32_t value) { serverIndex_ = value; }
    /// The local column in conflict.
    model::TBaseToets* Toets() const { return toets_; }
    void SetToets(model::TBaseToets* toets);

    /// The local column's Code.
    std::string ConflictCode() const;
    /// The local column's Omschrijving.
    std::string LocalDescription() const;

    /// Adds the Dutch texts of an unresolved choice; answers whether none
    /// was added. Never throws.
    bool IsValid(opf::ErrorList& errors) const override;
    using TBaseObject::IsValid;

private:
    class Watcher;

    TToetsResolveAction action_ = traDoRename;
    bool doNotSynchronize_ = false;
    model::TBaseToets* toets_ = nullptr;
    std::string newCode_;
    std::string remoteDescription_;
    std::int32_t serverIndex_ = 0;
    std::unique_ptr<Watcher> watcher_;
};

/// Conflicts; owning unless made as a view.
class TToetsConflictList : public opf::TypedList<TToetsConflict, model::TBaseObjectList> {
    OPF_CLASS(TToetsConflictList)
public:
    explicit TToetsConflictList(bool ownsObjects = true) : TypedList(ownsObjects) {}
    TToetsConflict* GetItems(int index) const { return Items(index); }
};

/// Lets the user resolve the conflicts; setting `ContinueSync` to false stops
/// the synchronisation.
using TResolveToetsConflict =
    std::function<void(TToetsConflictList& AConflicts, bool& ContinueSync)>;

}  // namespace server
