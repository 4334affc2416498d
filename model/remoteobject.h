#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "model/baseopf.h"

namespace model {

/// The record of remote objects deleted in this process: entries
/// "<class name>:<remote ID>", sorted, each once.
std::set<std::string>& DeletedRemoteIDs();

/// An object that may also exist on a remote system under `RemoteID`.
class TRemoteObject : public TBaseObject {
    OPF_CLASS(TRemoteObject)
public:
    /// Set once the object was dirty after a state change.
    bool Changed() const { return changed_; }
    void SetChanged(bool value) { changed_ = value; }
    /// The remote system's ID; 0 or less when it has none yet.
    std::int64_t RemoteID() const { return remoteId_; }
    void SetRemoteID(std::int64_t value) { remoteId_ = value; }

    /// Sets the state, then sets `Changed` when the object is dirty, and
    /// records the object in DeletedRemoteIDs when it became posDeleted with
    /// a remote ID.
    void SetObjectState(opf::TPerObjectState state);

    /// Whether the remote system still has to get the object.
    bool NeedsSending() const { return changed_ || remoteId_ <= 0; }

private:
    bool changed_ = false;
    std::int64_t remoteId_ = 0;
};

class TRemoteObjectList : public opf::TypedList<TRemoteObject, TBaseObjectList> {
    OPF_CLASS(TRemoteObjectList)
public:
    using TypedList::TypedList;

    /// From the last item to the first: the index of the one with that remote
    /// ID, or -1 (logged at debug level).
    int IndexOfRemoteID(std::int64_t remoteId) const;
    TRemoteObject* FindByRemoteID(std::int64_t remoteId) const;
    /// The number of items that still need sending.
    int CountToSend() const;
};

}  // namespace model
