#pragma once

// Fresh reads. The grade book may be open on two computers: before a window
// plans or sends from what the program holds, it reads those records again,
// so that it never writes back an older copy or makes again what the other
// computer made. Each read maps the website's newest copy over the objects
// the program holds (pointers to them stay valid) and marks a record the
// website no longer holds posDeleted, for the caller to let go. They run as
// the visitor groups "ReadToetsAfresh", "ReadToetsenAfresh" and
// "ReadPuntenAfresh" (model/freshread.h).

#include <string>
#include <vector>

#include "server/rest/restregistration.h"
#include "server/rest/restvisitor.h"

namespace server {

/// Base of the fresh reads: each visits only the object the group was run
/// on, sets the states itself, and leaves nothing for the end of the group.
class TRESTVisitorFresh : public TRESTVisitor {
public:
    void SetFinalState(opf::Object&) override {}
    bool KeepsTreeShape() const override { return true; }

protected:
    /// Whether this is the first object accepted (the one the group runs on:
    /// the walk would also offer what it owns).
    bool First();

private:
    bool visited_ = false;
};

/// "ReadToetsAfresh": reads the column ("scorelontoets/<ID>") and maps the
/// website's copy over it, also over a change of the program's own that the
/// website has not taken yet (the caller puts the change it means to write
/// back on top); the column becomes clean. A column the website no longer
/// holds becomes posDeleted and is otherwise left as it is. A column never
/// saved (posCreate) is not read.
class TVisToets_ReadAfresh : public TRESTVisitorFresh {
public:
    std::string VisitorName() const override { return "TVisToets_ReadAfresh"; }
    bool AcceptVisitor(opf::Object& visited) override;
    void ExecuteREST(TWebSiteComm& comm) override;
};

/// "ReadToetsenAfresh", on a group's column list: reads the group's columns
/// ("Groep=<ID>") as the column read does (a column with a change not yet
/// saved keeps it, one another computer made is added); a column of the
/// group that the website held before and holds no longer becomes
/// posDeleted. The list becomes clean.
class TVisToetsen_ReadAfresh : public TRESTVisitorFresh {
public:
    std::string VisitorName() const override { return "TVisToetsen_ReadAfresh"; }
    bool AcceptVisitor(opf::Object& visited) override;
    void ExecuteREST(TWebSiteComm& comm) override;
};

/// "ReadPuntenAfresh", on a column: reads its marks ("ScorelonPunt",
/// "Toets=<ID>"); each record is mapped over the program's mark (by ID, else
/// the pupil's mark of the column, else a new one, added to the group's
/// marks) unless that mark holds a change not yet saved (a new mark of the
/// pupil takes the record's ID, to be sent over it). A mark read before that
/// the website no longer holds becomes posDeleted.
class TVisPunten_ReadAfresh : public TRESTVisitorFresh {
public:
    std::string VisitorName() const override { return "TVisPunten_ReadAfresh"; }
    bool AcceptVisitor(opf::Object& visited) override;
    void ExecuteREST(TWebSiteComm& comm) override;
};

/// The three fresh-read groups, one visitor each.
const std::vector<TRESTGroup>& FreshReadGroups();

/// Adds the fresh-read visitor classes. Calling it again is harmless.
void RegisterFreshReadVisitors();

}  // namespace server
