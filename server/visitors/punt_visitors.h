#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "server/rest/restupdate.h"
#include "server/visitors/idindex.h"

namespace model {
class TBasePunt;
class TBaseToets;
class TLeerling;
class TScorelon;
}  // namespace model

namespace server {

/// Reads marks ("ScorelonPunt", query "Scorelon=<id>", with "&Groep=<id>"
/// when the visited list belongs to a group) into the grade book's mark
/// list and the visited list.
///
/// An element whose "ID", "PersoonID" or "ToetsID" is missing, no whole
/// number or not positive raises EScorelon (RecordID) and ends the read.
/// A mark is found by "ID" among the marks of the group's columns (also
/// those marked for deletion) when the visited list is a group's, else in the
/// grade book's marks; a new one is the pupil's mark of the column or is
/// created there. An unknown pupil or
/// column raises EScorelon ("Ongekend persoon: <id>", "Ongekende toets:
/// <id>") and ends the read. A symbol mark takes "SymboolID" when the
/// element holds it. A mark is added to the visited list only when that
/// list does not hold it yet.
class TVisPunt_ReadList : public TRESTVisitorSelect {
public:
    std::string VisitorName() const override { return "TVisPunt_ReadList"; }
    /// A TBasePuntList in posEmpty.
    bool AcceptVisitor(opf::Object& visited) override;
    std::string GetQuery() override;
    void JSONToObject(const Json& json) override;

private:
    void BuildIndex();

    const opf::Object* indexed_ = nullptr;
    IDIndex<model::TBasePunt> byID_;
    std::unordered_set<const opf::Object*> inVisited_;
    IDIndex<model::TBaseToets> toetsByID_;
    IDIndex<model::TLeerling> leerlingByID_;
};

/// The pupil's live mark of the column, or a new one made for it in the
/// grade book's list. Raises EScorelon "Ongekende toets: <toetsId>" without
/// a column.
model::TBasePunt& FindOrMakePunt(model::TScorelon& scorelon, model::TBaseToets* toets,
                                 std::int64_t toetsId, model::TLeerling& leerling);

/// Maps a "ScorelonPunt" record's comment, absence code and value over the
/// mark as the list read does; the mark becomes clean.
void MapPuntRecord(const Json& json, model::TBasePunt& punt);

/// The conversion that the mark update and create visitors share:
/// "ScorelonID", "Afwezigheidscode", "Commentaar", "EmptyValue"; for a
/// calculated mark "Tekst" "+" (entered by hand) or "-"; for a mark with a
/// value, by the column's value type "Numeriek", "Tekst" or "SymboolID";
/// then "PersoonID" and "ToetsID"; in a PUT (a POST that found the pupil's
/// mark on the website included) "ID" at the end. Throws ERESTMapping for a
/// mark without pupil or column.
///
/// The marks of a column are read once per save ("Toets=<ID>"). A pupil's
/// mark that the website already holds is written over (the later save
/// wins: what the teacher gave the mark here, on top of the website's
/// mark), also when the program's own record of it was cleared there: the
/// teacher's mark is made again. A mark of a column the website no longer
/// holds is not written: the column is noted gone.
class TVisPunt_UpdateCreate : public TRESTVisitorUpdate {
public:
    /// Accepts only new, changed or deleted objects.
    bool VisitsOnlyDirty() const override { return true; }
    std::string VisitorName() const override { return "TVisPunt_UpdateCreate"; }
    void ObjectToJSON(Json& json) override;

protected:
    /// A mark that is the only changed mark of its column is read alone.
    bool ReadsRecordAlone() const override;
    bool MapRecord(const Json& served) override;
    std::vector<std::vector<std::string>> MemberGroups() const override;
    bool OwnerOnWebsite(TWebSiteComm& comm, const Json& written) override;
    void RecordGone(TWebSiteComm& comm, const Json& written) override;
    /// No value, absence code or comment ("Tekst" "-" for a calculated mark).
    std::optional<Json> UntouchedRecord(const Json& written) const override;
};

/// Sends a changed mark, with its "ID" also at the end of the body.
class TVisPunt_Update : public TVisPunt_UpdateCreate {
public:
    std::string VisitorName() const override { return "TVisPunt_Update"; }
    bool AcceptVisitor(opf::Object& visited) override;
};

/// Sends a new mark (no "ID" in the body).
class TVisPunt_Create : public TVisPunt_UpdateCreate {
public:
    std::string VisitorName() const override { return "TVisPunt_Create"; }
    bool AcceptVisitor(opf::Object& visited) override;
};

/// Deletes a mark marked for deletion.
class TVisPunt_Delete : public TRESTVisitorUpdate {
public:
    /// Accepts only new, changed or deleted objects.
    bool VisitsOnlyDirty() const override { return true; }
    std::string VisitorName() const override { return "TVisPunt_Delete"; }
    bool AcceptVisitor(opf::Object& visited) override;
    void ObjectToJSON(Json&) override {}
};

/// Registers TBasePunt, TIngavePunt and TBerekenPunt on "ScorelonPunt" (with
/// their list classes) and the mark visitors. Calling it again is harmless.
void RegisterPuntVisitors();

}  // namespace server
