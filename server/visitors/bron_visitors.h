#pragma once

#include <string>

#include "server/rest/restupdate.h"

namespace model {
class TBron;
class TBronList;
class TScorelon;
}  // namespace model

namespace server {

/// Reads the sources of one group, subject or calculated column
/// ("scorelonbron", query "Scorelon=<id>&Source=<owner's OID>").
///
/// A source is looked up by its own ID ("ID" = the OID), first in the
/// visited list, then in the grade book's global source view; a source met
/// again is updated in place, so re-reading never duplicates one. Only
/// sources whose subtype the visited list accepts (`SubTypes`) are mapped:
/// they land in the visited list (which owns them; a source the website
/// now files under this owner leaves its previous owning list) and in the
/// global view. A source of another subtype is not created, so nothing is
/// left without an owner.
class TVisBron_ReadList : public TRESTVisitorSelect {
public:
    std::string VisitorName() const override { return "TVisBron_ReadList"; }
    /// A TBronList in posEmpty whose owner is a TGroep, TBaseToets or TVak
    /// (never the grade book's global view).
    bool AcceptVisitor(opf::Object& visited) override;
    /// Throws opf::EConvertError when the owner's OID is not a whole number.
    std::string GetQuery() override;
    /// Throws EScorelon when "ID" is not a positive ID (RecordID).
    void JSONToObject(const Json& json) override;
};

/// Sends a changed source: "ScorelonID", "BronType", "Code", "ExterneID",
/// "Omschrijving", "SubType", "Source" (the owner's OID as text) and
/// "InstellingID" when greater than 0.
class TVisBron_Update : public TRESTVisitorUpdate {
public:
    /// Accepts only new, changed or deleted objects.
    bool VisitsOnlyDirty() const override { return true; }
    std::string VisitorName() const override { return "TVisBron_Update"; }
    bool AcceptVisitor(opf::Object& visited) override;
    /// Throws ERESTMapping when the source has no owner.
    void ObjectToJSON(Json& json) override;

protected:
    bool MapRecord(const Json& served) override;
};

/// Sends a new source as an update does, with its code as "Omschrijving"
/// when the description is empty.
class TVisBron_Create : public TVisBron_Update {
public:
    std::string VisitorName() const override { return "TVisBron_Create"; }
    bool AcceptVisitor(opf::Object& visited) override;
};

/// Deletes a source marked for deletion.
class TVisBron_Delete : public TRESTVisitorUpdate {
public:
    /// Accepts only new, changed or deleted objects.
    bool VisitsOnlyDirty() const override { return true; }
    std::string VisitorName() const override { return "TVisBron_Delete"; }
    bool AcceptVisitor(opf::Object& visited) override;
    void ObjectToJSON(Json&) override {}
};

/// Maps a "scorelonbron" record's members (its "ID" as OID among them) over
/// the source as the list read does; the source becomes clean. Throws
/// EScorelon when "ID" is not a positive ID.
void MapBronRecord(const Json& json, model::TBron& bron);

/// Whether `list` takes a record of this "SubType" (a name).
bool BronListTakes(const model::TBronList& list, const std::string& subType);

/// The source of ID `id` for `list`: found in the list, else in the grade
/// book's sources (taken out of the list that owned it: a source is moved,
/// never shared), else made; in the list and the grade book's sources
/// either way. `made` tells whether it was made (and so holds nothing yet).
model::TBron& PlaceBron(std::int64_t id, model::TBronList& list, model::TScorelon& scorelon,
                        bool& made);

/// The object a source list belongs to (a group, subject or column), or
/// nullptr for a list that belongs to none.
opf::Object* BronListOwner(const model::TBronList& list);

/// Registers TBron's mapping on "scorelonbron" (lists TBronList and
/// TGlobalBronList) and the source visitors. Calling it again is harmless.
void RegisterBronVisitors();

}  // namespace server
