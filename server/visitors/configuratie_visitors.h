#pragma once
// A grade book's own settings (pupil order and row height): the same
// record on the website as the grade book, resource "scorelon".

#include <string>
#include <vector>

#include "model/configuratie.h"
#include "server/rest/restupdate.h"

namespace server {

/// Reads the configuration of the current grade book ("ID=<grade book
/// ID>"): the configuration takes its grade book's OID, "LeerlingSort" (an
/// ordinal, 0 when missing) and the row height as the website serves it,
/// "RowHeight" ("Rowheight" when the reply carries only that; 20 when
/// neither is a number), and becomes posClean. Accepts a TConfiguratie in
/// posEmpty or posPK.
class TVisConfiguratie_Read : public TRESTVisitorSelect {
public:
    std::string VisitorName() const override { return "TVisConfiguratie_Read"; }
    bool AcceptVisitor(opf::Object& visited) override;
    std::string GetQuery() override;
    void JSONToObject(const Json& json) override;
};

/// Sends "Naam" (the grade book's name), "Rowheight" (the row height, with
/// the small "h" the website takes on a write) and "LeerlingSort" (its
/// ordinal). Over the website's newest record, the name is the one the
/// website holds (MembersNotOwn).
///
/// The configuration is a part of its grade book's record, never a record
/// of its own: a changed or a new configuration is a PUT on the grade
/// book's ID (a POST would make a second grade book), and a deleted one
/// sends nothing (it becomes posDeleted when the group succeeds).
class TVisConfiguratie_Write : public TRESTVisitorUpdate {
public:
    /// Accepts only new, changed or deleted objects.
    bool VisitsOnlyDirty() const override { return true; }
    void ObjectToJSON(Json& json) override;
    TRESTVerb VerbFor(const opf::Object& visited) const override;
    /// The grade book's OID.
    std::string ItemID(const opf::Object& visited) const override;

protected:
    /// The grade book's record itself.
    std::string NewestQuery(const Json&) override { return {}; }
    bool MapRecord(const Json& served) override;
    /// "Rowheight" is answered as "RowHeight".
    void ToServedForm(Json& members) const override;
    /// "Naam": the grade book's name, given after the book is read, is
    /// never a change of the configuration's.
    std::vector<std::string> MembersNotOwn() const override { return {"Naam"}; }
};

class TVisConfiguratie_Update : public TVisConfiguratie_Write {
public:
    std::string VisitorName() const override { return "TVisConfiguratie_Update"; }
    bool AcceptVisitor(opf::Object& visited) override;
};
class TVisConfiguratie_Create : public TVisConfiguratie_Write {
public:
    std::string VisitorName() const override { return "TVisConfiguratie_Create"; }
    bool AcceptVisitor(opf::Object& visited) override;
};
class TVisConfiguratie_Delete : public TVisConfiguratie_Write {
public:
    std::string VisitorName() const override { return "TVisConfiguratie_Delete"; }
    bool AcceptVisitor(opf::Object& visited) override;
};

/// Registers TConfiguratie on "scorelon" and the configuration visitors.
/// Calling it again is harmless.
void RegisterConfiguratieVisitors();

}  // namespace server
