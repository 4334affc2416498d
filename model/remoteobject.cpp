/*
 * Gives remotely known objects their send bookkeeping. A state change that leaves an object dirty
 * sets Changed, which, like a missing remote ID, makes NeedsSending true. Deleting an object that
 * has a remote ID adds "<class name>:<remote ID>" to the process-wide DeletedRemoteIDs set. The
 * list looks items up by remote ID and counts the ones still to send.
 */
#include "model/remoteobject.h"

#include "opf/log.h"

namespace model {

std::set<std::string>& DeletedRemoteIDs() {
    // Made on the first call and shared by every caller for the rest of the process.
    static std::set<std::string> ids;
    return ids;
}

const opf::ClassInfo& TRemoteObject::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TRemoteObject>("TRemoteObject", &TBaseObject::StaticClassInfo())
            .Prop("RemoteID", &TRemoteObject::RemoteID, &TRemoteObject::SetRemoteID)
            .Build();
    return info;
}

void TRemoteObject::SetObjectState(opf::TPerObjectState state) {
    TBaseObject::SetObjectState(state);
    // Read after the base call so it reflects the state just set; this path only ever sets the
    // flag, and only SetChanged clears it.
    if (Dirty()) changed_ = true;
    // An object with no remote ID yet (0 or less) leaves no entry.
    if (state == opf::posDeleted && remoteId_ > 0) {
        DeletedRemoteIDs().insert(ClassName() + ":" + std::to_string(remoteId_));
    }
}

const opf::ClassInfo& TRemoteObjectList::StaticClassInfo() {
    static const opf::ClassInfo info = opf::ClassInfo::Builder<TRemoteObjectList>(
                                           "TRemoteObjectList", &TBaseObjectList::StaticClassInfo())
                                           .Build();
    return info;
}

int TRemoteObjectList::IndexOfRemoteID(std::int64_t remoteId) const {
    int result = -1;
    // Scanning from the back means that, with duplicate IDs, the highest index is the one
    // returned.
    for (int i = Count() - 1; i >= 0; --i) {
        if (Items(i)->RemoteID() == remoteId) {
            result = i;
            break;
        }
    }
    opf::LogDebug(ClassName() + " : Finding remote id " + std::to_string(remoteId) + " in " +
                  std::to_string(Count()) + " items. Result = " + std::to_string(result));
    return result;
}

TRemoteObject* TRemoteObjectList::FindByRemoteID(std::int64_t remoteId) const {
    int index = IndexOfRemoteID(remoteId);
    return index < 0 ? nullptr : Items(index);
}

int TRemoteObjectList::CountToSend() const {
    int count = 0;
    for (TRemoteObject* item : *this) {
        if (item->NeedsSending()) ++count;
    }
    return count;
}

}  // namespace model
