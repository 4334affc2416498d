#pragma once
// Pupils on the website's "scorelonpersoon" resource: persons with the
// administration's pupil ID in "LeerlingID". Pupils are only read through
// the groups; the write visitors exist for callers that run them directly.

#include <string>

#include "model/leerling.h"
#include "server/rest/restupdate.h"

namespace server {

/// Maps a "scorelonpersoon" record's members (`LL_ID` and the person's) over
/// the pupil as the list read does; the pupil becomes clean.
void MapLeerlingRecord(const Json& json, model::TLeerling& leerling);

/// Reads pupils ("Scorelon=<grade book ID>") into the current grade book's
/// pupil list, whatever pupil list was visited: found by "ID" or added
/// plainly with it as OID (an "ID" that is not a positive ID raises
/// EScorelon, RecordID); `LL_ID` from "LeerlingID" (-1 when
/// missing) and the person members; each becomes posClean.
class TVisLeerling_ReadList : public TRESTVisitorSelect {
public:
    std::string VisitorName() const override { return "TVisLeerling_ReadList"; }
    bool AcceptVisitor(opf::Object& visited) override;
    std::string GetQuery() override;
    void JSONToObject(const Json& json) override;
};

/// Looks the visited pupil (posEmpty or posPK) up by its `LL_ID`
/// ("LeerlingID=<LL_ID>"): each element, the last one winning, gives it its
/// OID ("ID") and the person members and makes it posClean; it keeps its
/// `LL_ID`. With an empty reply the pupil keeps its state, which tells the
/// caller that the website does not know the pupil.
class TVisLeerling_SearchLLID : public TRESTVisitorSelect {
public:
    std::string VisitorName() const override { return "TVisLeerling_SearchLLID"; }
    bool AcceptVisitor(opf::Object& visited) override;
    std::string GetQuery() override;
    void JSONToObject(const Json& json) override;
};

/// Sends a pupil: the person members with "LeerlingID" := `LL_ID`.
class TVisLeerling_Write : public TRESTVisitorUpdate {
public:
    /// Accepts only new, changed or deleted objects.
    bool VisitsOnlyDirty() const override { return true; }
    void ObjectToJSON(Json& json) override;
};

class TVisLeerling_Update : public TVisLeerling_Write {
public:
    std::string VisitorName() const override { return "TVisLeerling_Update"; }
    bool AcceptVisitor(opf::Object& visited) override;
};
class TVisLeerling_Create : public TVisLeerling_Write {
public:
    std::string VisitorName() const override { return "TVisLeerling_Create"; }
    bool AcceptVisitor(opf::Object& visited) override;
};
class TVisLeerling_Delete : public TVisLeerling_Write {
public:
    std::string VisitorName() const override { return "TVisLeerling_Delete"; }
    bool AcceptVisitor(opf::Object& visited) override;
};

/// Registers TLeerling (and TLeerlingList, TGlobalLeerlingList) on
/// "scorelonpersoon" and the pupil visitors. Calling it again is harmless.
void RegisterLeerlingVisitors();

}  // namespace server
