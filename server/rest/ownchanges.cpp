#include "server/rest/ownchanges.h"

#include <memory>

#include "opf/object.h"
#include "server/rest/baseline.h"
#include "server/rest/restupdate.h"

namespace server {

bool MapNewestWithOwnChanges(opf::Object& object, const Json& newest, const RecordMapping& map) {
    opf::QuietChanges quiet;
    if (!object.SelfDirty()) {
        map(newest);
        return object.SelfDirty();
    }
    // A new record is not on the website yet, one to be deleted goes.
    if (object.ObjectState() != opf::posUpdate) return true;
    std::unique_ptr<TRESTVisitorUpdate> writer = MakeRecordWriter(object);
    if (!writer) return true;
    return writer->TakeNewest(object, newest);
}

}  // namespace server
