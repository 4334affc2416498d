/*
 * Registers the assessment types through the shared code-colour mapping, then adds the list read
 * and one write visitor each for update, create and delete.
 */
#include "server/visitors/typebeoordeling_visitors.h"

#include "server/rest/restregistration.h"

namespace server {

void RegisterTypeBeoordelingVisitors() {
    RegisterCodeKleurMapping("TTypeBeoordeling", "TTypeBeoordelingList");
    GRESTVisitorClasses().Add<TVisTypeBeoordeling_ReadList>();
    GRESTVisitorClasses().Add<TVisTypeBeoordeling_Update>();
    GRESTVisitorClasses().Add<TVisTypeBeoordeling_Create>();
    GRESTVisitorClasses().Add<TVisTypeBeoordeling_Delete>();
}

}  // namespace server
