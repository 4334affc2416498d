#include "server/rest/ownchanges.h"

#include "opf/object.h"

namespace server {

bool MapNewestWithOwnChanges(opf::Object& object, const Json& newest, const RecordMapping& map) {
    // A change of the program's own is kept whole for now.
    if (object.SelfDirty()) return true;
    map(newest);
    return false;
}

}  // namespace server
