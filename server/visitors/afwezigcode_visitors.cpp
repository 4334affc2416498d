/*
 * Registers the absence codes' code mapping and their read-list, update, create and delete
 * visitors in the REST visitor registry.
 */
#include "server/visitors/afwezigcode_visitors.h"

#include "server/rest/restregistration.h"

namespace server {

void RegisterAfwezigCodeVisitors() {
    RegisterCodeKleurMapping("TAfwezigCode", "TAfwezigCodeList");
    GRESTVisitorClasses().Add<TVisAfwezigCode_ReadList>();
    GRESTVisitorClasses().Add<TVisAfwezigCode_Update>();
    GRESTVisitorClasses().Add<TVisAfwezigCode_Create>();
    GRESTVisitorClasses().Add<TVisAfwezigCode_Delete>();
}

}  // namespace server
