#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "server/rest/restupdate.h"

namespace model {
class TGroep;
}

namespace server {

/// Maps a "scorelongroep" record's members over the group as the list read
/// does; the group becomes clean.
void MapGroepRecord(const Json& json, model::TGroep& groep);

/// Reads the grade book's groups ("scorelongroep", query "Scorelon=<id>")
/// into the visited TGroepList: each element's group is found or added by
/// "ID" in the grade book's group list and becomes clean.
class TVisGroep_ReadList : public TRESTVisitorSelect {
public:
    std::string VisitorName() const override { return "TVisGroep_ReadList"; }
    /// A TGroepList in posEmpty.
    bool AcceptVisitor(opf::Object& visited) override;
    std::string GetQuery() override;
    /// Throws EScorelon when "ID" is not a positive ID (RecordID).
    void JSONToObject(const Json& json) override;
};

/// Writes a group: "ScorelonID" (create only), "Omschrijving". A group is
/// the same record as one of the book on the website when it has the same
/// name and draws on the same sources of the administration (all its
/// classes, class groups and teaching units): such a group is never made
/// twice. A group of another name on the same classes is another group, and
/// so is one of the same name on other sources; a group of no source is
/// never taken for another. An unconfirmed POST finds, among the groups of
/// its name made since, one as that POST stored it: without sources on the
/// website yet (they are sent after the group's reply). A group gone from
/// the website is told as `groep "<Omschrijving>"`.
class TVisGroep_Write : public TRESTVisitorUpdate {
public:
    /// Accepts only new, changed or deleted objects.
    bool VisitsOnlyDirty() const override { return true; }
    void ObjectToJSON(Json& json) override;

protected:
    bool MapRecord(const Json& served) override;
    const Json* FindSameRecord(TWebSiteComm& comm, const Json& written) override;
    const Json* FindResentRecord(TWebSiteComm& comm, const Json& written,
                                 const std::set<std::int64_t>& before) override;
    bool AdoptsSameRecord() const override { return false; }
    /// A new group takes the website's same group in its place.
    bool TakesSameRecord(const Json&) const override { return true; }
    opf::Object* HeldRecord(std::int64_t id) override;
    std::string SameRecordText(const Json& found) const override;

private:
    /// The book's group of the same name on the same sources, or nullptr.
    /// For a POST sent again (`before`: the groups the website held before
    /// it), a group of the same name made since without sources.
    const Json* FindNamed(TWebSiteComm& comm, const Json& written,
                          const std::set<std::int64_t>* before);
};

/// Sends a changed group: "Omschrijving".
class TVisGroep_Update : public TVisGroep_Write {
public:
    std::string VisitorName() const override { return "TVisGroep_Update"; }
    bool AcceptVisitor(opf::Object& visited) override;
};

/// Sends a new group: "ScorelonID", "Omschrijving".
class TVisGroep_Create : public TVisGroep_Write {
public:
    std::string VisitorName() const override { return "TVisGroep_Create"; }
    bool AcceptVisitor(opf::Object& visited) override;
};

/// Deletes a group marked for deletion.
class TVisGroep_Delete : public TVisGroep_Write {
public:
    /// Accepts only new, changed or deleted objects.
    bool VisitsOnlyDirty() const override { return true; }
    std::string VisitorName() const override { return "TVisGroep_Delete"; }
    bool AcceptVisitor(opf::Object& visited) override;
};

/// Registers TGroep's mapping on "scorelongroep" (lists TGroepList and
/// TGlobalGroepList) and the group visitors. Calling it again is harmless.
void RegisterGroepVisitors();

}  // namespace server
