#pragma once

// The fresh read (model/freshread.h) as the REST persistence runs it: the
// visitor group "ReadAfresh" on a model::TFreshRead, which reads what the
// read asks for from the website (server/visitors/freshreader.h).

#include <string>
#include <vector>

#include "server/rest/restregistration.h"
#include "server/rest/restvisitor.h"

namespace server {

/// "ReadAfresh": visits the read it was run on (nothing it points at) and
/// runs it. It sets the states itself and leaves nothing for the end of
/// the group.
class TVisFreshRead_Read : public TRESTVisitor {
public:
    std::string VisitorName() const override { return "TVisFreshRead_Read"; }
    bool KeepsTreeShape() const override { return true; }
    bool AcceptVisitor(opf::Object& visited) override;
    void ExecuteREST(TWebSiteComm& comm) override;
    void SetFinalState(opf::Object&) override {}
};

/// The fresh-read group, one visitor.
const std::vector<TRESTGroup>& FreshReadGroups();

/// Adds the fresh-read visitor class and the read's mapping (on
/// "scorelon": it reads the grade book's records from several resources,
/// each named where it is read). Calling it again is harmless.
void RegisterFreshReadVisitors();

}  // namespace server
