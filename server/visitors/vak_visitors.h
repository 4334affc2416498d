#pragma once

#include <string>

#include "server/rest/restupdate.h"

namespace model {
class TVak;
}

namespace server {

/// Maps a "scorelonvak" record's members over the subject as the list read
/// does (its group stays); the subject becomes clean.
void MapVakRecord(const Json& json, model::TVak& vak);

/// Reads the grade book's subjects ("scorelonvak", query "Scorelon=<id>").
/// Each element's subject lands in the list of its own group ("GroepID",
/// found in the grade book's group list), not in the visited list;
/// `PubliekeOmschrijving` is left as it is.
class TVisVak_ReadList : public TRESTVisitorSelect {
public:
    std::string VisitorName() const override { return "TVisVak_ReadList"; }
    /// A TVakList in posEmpty.
    bool AcceptVisitor(opf::Object& visited) override;
    std::string GetQuery() override;
    /// Throws EScorelon when "ID" or "GroepID" is not a positive ID
    /// (RecordID) or the grade book has no such group.
    void JSONToObject(const Json& json) override;
};

/// Writes a subject: "Code", "Naam", "GroepID", "PubliekeNaam". The same
/// subject (group and code) is never made twice: a new one takes the
/// website's subject in its place. One gone from the website is told as
/// `puntenblad "<Naam>"`.
class TVisVak_Write : public TRESTVisitorUpdate {
public:
    /// Accepts only new, changed or deleted objects.
    bool VisitsOnlyDirty() const override { return true; }
    /// Throws ERESTMapping when the subject has no group.
    void ObjectToJSON(Json& json) override;

protected:
    bool MapRecord(const Json& served) override;
    bool AdoptsSameRecord() const override { return false; }
    bool TakesSameRecord(const Json&) const override { return true; }
    opf::Object* HeldRecord(std::int64_t id) override;
    std::string SameRecordText(const Json& found) const override;
};

/// Sends a changed subject.
class TVisVak_Update : public TVisVak_Write {
public:
    std::string VisitorName() const override { return "TVisVak_Update"; }
    bool AcceptVisitor(opf::Object& visited) override;
};

/// Sends a new subject, with the members of an update.
class TVisVak_Create : public TVisVak_Write {
public:
    std::string VisitorName() const override { return "TVisVak_Create"; }
    bool AcceptVisitor(opf::Object& visited) override;
};

/// Deletes a subject marked for deletion, unless the website holds a column
/// of it (then it throws EScorelon, as the grade sheet refuses a subject
/// with columns).
class TVisVak_Delete : public TVisVak_Write {
public:
    std::string VisitorName() const override { return "TVisVak_Delete"; }
    bool AcceptVisitor(opf::Object& visited) override;

protected:
    void BeforeDelete(TWebSiteComm& comm) override;
};

/// Registers TVak's mapping on "scorelonvak" (list TVakList) and the subject
/// visitors. Calling it again is harmless.
void RegisterVakVisitors();

}  // namespace server
