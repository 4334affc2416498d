#pragma once
// Persons on the website's "scorelonpersoon" resource, and the members that
// persons and pupils share there.

#include <cstdint>
#include <string>

#include "model/leerling.h"
#include "server/rest/restupdate.h"

namespace server {

/// Reads "Naam", "Voornaam", "Geslacht" (first character "M" in any case
/// is man, anything else vrouw) and "Geboortedatum" (ISOToDateTime; a
/// missing one is the zero date, an unreadable one throws EConvertError).
void ReadPersoonJSON(const Json& json, model::TPersoon& persoon);
/// Writes "Naam", "Voornaam", "Geslacht" ("M" or "V"), "Geboortedatum"
/// ("yyyy-mm-dd hh:nn:ss") and "LeerlingID".
void WritePersoonJSON(const model::TPersoon& persoon, std::int64_t leerlingID, Json& json);

/// Reads persons ("Scorelon=<grade book ID>") into the current grade book's
/// pupil list, whatever person list was visited: found by "ID" or added
/// plainly with it as OID; each becomes posClean. An "ID" that is not a
/// positive ID raises EScorelon (RecordID).
class TVisPersoon_ReadList : public TRESTVisitorSelect {
public:
    std::string VisitorName() const override { return "TVisPersoon_ReadList"; }
    bool AcceptVisitor(opf::Object& visited) override;
    std::string GetQuery() override;
    void JSONToObject(const Json& json) override;
};

/// Sends a person with "LeerlingID" 0. Registered in no group: persons are
/// never written through the model.
class TVisPersoon_Write : public TRESTVisitorUpdate {
public:
    /// Accepts only new, changed or deleted objects.
    bool VisitsOnlyDirty() const override { return true; }
    void ObjectToJSON(Json& json) override;
};

class TVisPersoon_Update : public TVisPersoon_Write {
public:
    std::string VisitorName() const override { return "TVisPersoon_Update"; }
    bool AcceptVisitor(opf::Object& visited) override;
};
class TVisPersoon_Create : public TVisPersoon_Write {
public:
    std::string VisitorName() const override { return "TVisPersoon_Create"; }
    bool AcceptVisitor(opf::Object& visited) override;
};
class TVisPersoon_Delete : public TVisPersoon_Write {
public:
    std::string VisitorName() const override { return "TVisPersoon_Delete"; }
    bool AcceptVisitor(opf::Object& visited) override;
};

/// Registers TPersoon (and TPersoonList) on "scorelonpersoon" and the person
/// visitors. Calling it again is harmless.
void RegisterPersoonVisitors();

}  // namespace server
