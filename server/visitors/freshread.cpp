#include "server/visitors/freshread.h"

#include "model/freshread.h"
#include "server/rest/restmapping.h"
#include "server/visitors/freshreader.h"

namespace server {

bool TVisFreshRead_Read::AcceptVisitor(opf::Object& visited) {
    return LogAccept(visited, dynamic_cast<model::TFreshRead*>(&visited) != nullptr);
}

void TVisFreshRead_Read::ExecuteREST(TWebSiteComm& comm) {
    FreshReader(comm, Scorelon(), static_cast<model::TFreshRead&>(*GetVisitedObject())).Run();
}

const std::vector<TRESTGroup>& FreshReadGroups() {
    static const std::vector<TRESTGroup> groups = {{"ReadAfresh", {"TVisFreshRead_Read"}}};
    return groups;
}

void RegisterFreshReadVisitors() {
    // The read reads the grade book's records from several resources, each
    // named where it is read; its own mapping names the grade book's.
    GRESTMappings().RegisterClass("TFreshRead", "scorelon", {});
    GRESTVisitorClasses().Add<TVisFreshRead_Read>();
}

}  // namespace server
