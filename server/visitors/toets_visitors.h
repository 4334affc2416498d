#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "server/rest/restupdate.h"
#include "server/visitors/idindex.h"

namespace model {
class TBaseToets;
class TIngaveToets;
class TScorelon;
}  // namespace model

namespace server {

/// Reads the columns of the whole grade book ("scorelontoets", query
/// "Scorelon=<id>"), whichever group's list is visited: every column lands
/// in its own group.
///
/// A column is found by "ID" among the columns of every group and updated
/// in place (its group and subject stay). An unknown one is created from
/// "BronType" ("btIngave" entered, "btBerekend" calculated, any case) in the
/// group "GroepID" with the subject "VakID"; a missing group or subject, or
/// another kind, raises EScorelon and ends the read. A calculated column is
/// mapped while `Synchronizing`, so its formula is not recompiled. The
/// assessment types are read first when the grade book has none yet. An
/// entered column's "VolgendeToetsID" is resolved once the whole reply is
/// mapped, so a link to a column that comes later in the reply holds.
/// Maps "scorelontoets" records into the grade book as the column read
/// does; the list read and the fresh read of columns share it.
///
/// A record is found by "ID" among the columns of every group and brought
/// up to it by the one rule for a record changed here and newer on the
/// website (MapNewestWithOwnChanges: its group and subject stay); an unknown
/// one is made in the group "GroepID" with the subject "VakID" (see
/// TVisToets_ReadList). Map raises EScorelon for a record it cannot place,
/// or, `lenient`, passes it over (another computer may have left a column
/// whose subject is gone). Finish links each entered column to its next
/// column, once every record is mapped.
class ToetsRecordMapper {
public:
    explicit ToetsRecordMapper(model::TScorelon& scorelon, bool lenient = false);
    /// The column the record names (found or made), or nullptr for a record
    /// passed over. `made`, when given, tells whether it was made here.
    model::TBaseToets* Map(const Json& json, bool* made = nullptr);
    /// Brings the column up to the record by the one rule.
    void MapOver(const Json& json, model::TBaseToets& toets);
    /// Maps the record's members over the column whatever it holds; it
    /// becomes clean.
    void MapFields(const Json& json, model::TBaseToets& toets);
    void Finish();

private:
    model::TScorelon& scorelon_;
    bool lenient_;
    bool indexed_ = false;
    std::vector<std::pair<model::TIngaveToets*, std::int64_t>> links_;
    // The grade book's columns by ID, the first of an ID in group order (as
    // TGroepList::FindToetsByID finds it), and those the records add.
    IDIndex<model::TBaseToets> byID_;
};

class TVisToets_ReadList : public TRESTVisitorSelect {
public:
    std::string VisitorName() const override { return "TVisToets_ReadList"; }
    /// A TBaseToetsList in posEmpty.
    bool AcceptVisitor(opf::Object& visited) override;
    std::string GetQuery() override;
    /// Maps the reply, then links each entered column to its next column
    /// (in the column's own group; none when that group lacks it).
    void ExecuteREST(TWebSiteComm& comm) override;
    void JSONToObject(const Json& json) override;

private:
    std::unique_ptr<ToetsRecordMapper> mapper_;
};

/// Empties `index` and fills it with the grade book's columns by ID: the
/// first column of an ID in group order, as TGroepList::FindToetsByID finds
/// it.
void IndexToetsenByID(const model::TScorelon& scorelon, IDIndex<model::TBaseToets>& index);

/// Sends a changed column of either kind. A column without group, subject
/// or assessment type raises EScorelon before its call is made. The same
/// column (group, subject and code) is never made twice: a new report
/// column takes the website's report column of the same report period in
/// its place, any other new column with a code taken is refused. One gone
/// from the website is told as `kolom <Code> "<Omschrijving>"`.
class TVisToets_Update : public TRESTVisitorUpdate {
public:
    /// Accepts only new, changed or deleted objects.
    bool VisitsOnlyDirty() const override { return true; }
    std::string VisitorName() const override { return "TVisToets_Update"; }
    bool AcceptVisitor(opf::Object& visited) override;
    /// ("ScorelonID" on create), "GroepID", "VakID", "Code", "Omschrijving",
    /// "BronType", "Datum", "Maximum", "TypeBeoordelingID", "Flags",
    /// "ValueType" (ordinal), "AangemaaktDoor", "PublicatieDatum" (days);
    /// entered: "Gewenst", "Competenties", "VolgendeToetsID" when linked;
    /// calculated: "Formule", "Periodecode" and "Periodeomschrijving" when it
    /// has a report period.
    void ObjectToJSON(Json& json) override;

protected:
    bool MapRecord(const Json& served) override;
    void ToServedForm(Json& members) const override;
    std::vector<std::vector<std::string>> MemberGroups() const override;
    bool AdoptsSameRecord() const override { return false; }
    /// A report column found as a report column of the same period.
    bool TakesSameRecord(const Json& found) const override;
    opf::Object* HeldRecord(std::int64_t id) override;
    std::string SameRecordText(const Json& found) const override;
    /// Left out while a save leaves refused columns out (model/refusedcolumns.h).
    void RefuseSameRecord(const Json& found) override;
    /// A code changed here that another computer gave a column meanwhile.
    bool ChecksChangedKey() const override { return true; }
};

/// Sends a new column, as an update with "ScorelonID" first.
class TVisToets_Create : public TVisToets_Update {
public:
    std::string VisitorName() const override { return "TVisToets_Create"; }
    bool AcceptVisitor(opf::Object& visited) override;
};

/// Deletes a column marked for deletion, with every mark the website holds
/// for it. A column that a total on the website uses in its formula (the
/// same group and subject) is not deleted: EScorelon names the total.
class TVisToets_Delete : public TRESTVisitorUpdate {
public:
    /// Accepts only new, changed or deleted objects.
    bool VisitsOnlyDirty() const override { return true; }
    std::string VisitorName() const override { return "TVisToets_Delete"; }
    bool AcceptVisitor(opf::Object& visited) override;
    void ObjectToJSON(Json&) override {}

protected:
    void BeforeDelete(TWebSiteComm& comm) override;
};

/// Registers TBaseToets, TIngaveToets and TBerekenToets on "scorelontoets"
/// (with their list classes) and the column visitors. Calling it again is
/// harmless.
void RegisterToetsVisitors();

}  // namespace server
