#pragma once
// The grade book itself on the website's "scorelon" resource.

#include <string>

#include "server/rest/restupdate.h"

namespace server {

/// Runs as "LoadScorelon".
///
/// A grade book in posEmpty or posPK that has a website ID (a positive OID)
/// is looked up by it ("ID=<OID>"):
/// it maps nothing from the record (name and school year come with the
/// website's list of grade books) but becomes clean, so that setting a
/// property afterwards makes it changed, never new. A website without that
/// record raises EScorelon, and the open fails as a whole.
///
/// A code-table list in posPK is read with "Scorelon=<grade book ID>" and
/// maps nothing either.
class TVisScorelon_Read : public TRESTVisitorSelect {
public:
    std::string VisitorName() const override { return "TVisScorelon_Read"; }
    bool AcceptVisitor(opf::Object& visited) override;
    std::string GetQuery() override;
    void ExecuteREST(TWebSiteComm& comm) override;
    void JSONToObject(const Json& json) override;
};

/// Sends a grade book with an empty JSON object: a PUT on its OID for a
/// changed one, a POST for a new one (the returned ID becomes its OID), a
/// DELETE on its OID for a deleted one.
class TVisScorelon_Write : public TRESTVisitorUpdate {
public:
    /// Accepts only new, changed or deleted objects.
    bool VisitsOnlyDirty() const override { return true; }
    void ObjectToJSON(Json& json) override;
};

class TVisScorelon_Update : public TVisScorelon_Write {
public:
    std::string VisitorName() const override { return "TVisScorelon_Update"; }
    bool AcceptVisitor(opf::Object& visited) override;
};

/// A grade book that already has a website ID (a positive OID) is on the
/// website: it is sent as a PUT on that ID, never POSTed a second time.
class TVisScorelon_Create : public TVisScorelon_Write {
public:
    std::string VisitorName() const override { return "TVisScorelon_Create"; }
    bool AcceptVisitor(opf::Object& visited) override;
    TRESTVerb VerbFor(const opf::Object& visited) const override;
};
class TVisScorelon_Delete : public TVisScorelon_Write {
public:
    std::string VisitorName() const override { return "TVisScorelon_Delete"; }
    bool AcceptVisitor(opf::Object& visited) override;
};

/// Registers TScorelon on "scorelon" and the grade-book visitors. Calling
/// it again is harmless.
void RegisterScorelonVisitors();

}  // namespace server
