#pragma once
// The grade book itself on the website's "scorelon" resource.

#include <string>

#include "server/rest/restvisitor.h"

namespace server {

/// Runs as "LoadScorelon": accepts only a code-table list in posPK and maps
/// nothing from the reply ("Scorelon=<grade book ID>"); the grade book's
/// name and school year come with the website's list of grade books.
class TVisScorelon_Read : public TRESTVisitorSelect {
public:
    std::string VisitorName() const override { return "TVisScorelon_Read"; }
    bool AcceptVisitor(opf::Object& visited) override;
    std::string GetQuery() override;
    void JSONToObject(const Json& json) override;
};

/// Sends a grade book with an empty JSON object: a PUT on its OID for a
/// changed one, a POST for a new one (the returned ID becomes its OID), a
/// DELETE on its OID for a deleted one.
class TVisScorelon_Write : public TRESTVisitorUpdate {
public:
    void ObjectToJSON(Json& json) override;
};

class TVisScorelon_Update : public TVisScorelon_Write {
public:
    std::string VisitorName() const override { return "TVisScorelon_Update"; }
    bool AcceptVisitor(opf::Object& visited) override;
};
class TVisScorelon_Create : public TVisScorelon_Write {
public:
    std::string VisitorName() const override { return "TVisScorelon_Create"; }
    bool AcceptVisitor(opf::Object& visited) override;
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
