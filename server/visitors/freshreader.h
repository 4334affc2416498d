#pragma once

// The fresh read's work on the website's replies (model/freshread.h): one
// request per list, each record mapped over the object the program holds
// by the one rule for a record changed here and newer on the website
// (MapNewestWithOwnChanges, with the resource's own read mapping), a record
// another computer made taken in, a record held here and gone there
// reported to the read. Nothing is let go here.

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "server/web/jsonfwd.h"

namespace opf {
class Object;
}
namespace model {
class TBaseToets;
class TBronList;
class TFreshRead;
class TGroep;
class TScorelon;
}  // namespace model

namespace server {

class TWebSiteComm;

/// Runs one fresh read. The queries are those the list reads use: the
/// grade book's groups, subjects, sources, pupils and memberships by
/// "Scorelon=<ID>", a group's columns by "Groep=<ID>", the marks of one
/// column by "Toets=<ID>" and of several by "Groep=<ID>", a single record
/// by its ID. A record the grade book cannot place (a column whose group or
/// subject, a mark or membership whose pupil the website no longer holds
/// either) is passed over and logged.
class FreshReader {
public:
    FreshReader(TWebSiteComm& comm, model::TScorelon& scorelon, model::TFreshRead& read);
    void Run();

private:
    /// The elements of a reply, each a JSON object (EJSON otherwise).
    Json Fetch(const char* resource, const std::string& id, const std::string& query);
    std::string ScorelonQuery() const;

    /// The column, and its marks when the read asks for them.
    void ReadToets(model::TBaseToets& toets);
    /// The column's marks alone, those its save read taken as read.
    void ReadPuntenOnly(model::TBaseToets& toets);
    /// The group's columns, and what those made elsewhere bring along.
    void ReadToetsenOnly(model::TGroep& groep);
    void ReadGroep(model::TGroep& groep);
    void ReadScorelon();

    /// False when the website no longer holds the group.
    bool ReadGroepRecord(model::TGroep& groep);
    void ReadGroepen();
    void ReadVakken(model::TGroep& groep);
    void ReadLeerlingen();
    /// The group's memberships, or with nullptr every one of the book.
    void ReadLeden(model::TGroep* groep);
    /// Answers the columns another computer made.
    std::vector<model::TBaseToets*> ReadToetsen(model::TGroep& groep);
    /// Maps the sources of `records` (every source of the book) that belong
    /// in `lists`; a source held in one of them and in no record is gone.
    void MapBronnen(const Json& records, const std::vector<model::TBronList*>& lists);
    void ReadPunten(model::TGroep& groep, const std::vector<model::TBaseToets*>& kolommen);

    TWebSiteComm& comm_;
    model::TScorelon& scorelon_;
    model::TFreshRead& read_;
};

/// Whether the object came from the website (read or saved there) and is
/// still held as such: only such an object can be gone from it.
bool FromWebsite(const opf::Object& object);

/// A record's member as an ID of another record (a number, or a text of
/// one, as "Source" and a membership's references travel); 0 otherwise.
std::int64_t ReferenceID(const Json& record, const char* member);

}  // namespace server
