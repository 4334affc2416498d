#pragma once
// The fake website's records: named resources holding JSON objects with IDs.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fakesite/types.h"

namespace fakesite {

/// What the website knows of one resource's members.
struct ResourceSchema {
    /// The canonical members with the value a new record gets when a POST leaves
    /// them out. Members sent in another capitalisation are stored under the
    /// name given here ("Rowheight" is kept as "RowHeight").
    Json defaults = Json::object();
};

/// Records per resource. Resource names and member names are matched without
/// regard to case. IDs are 64-bit numbers in the member "ID"; a new record gets
/// one more than the highest ID of any resource, so IDs are unique site-wide.
/// Not thread-safe by itself: the site locks around every use.
class Store {
public:
    /// Makes a resource known (keeps its records when it already exists).
    void Declare(std::string_view resource, ResourceSchema schema = {});
    bool Knows(std::string_view resource) const;

    /// The records in insertion order; empty for an unknown resource.
    std::vector<Json> Records(std::string_view resource) const;
    /// Calls `fn` with each record in insertion order, without copying them.
    void Visit(std::string_view resource, const std::function<void(const Json&)>& fn) const;
    /// Calls `fn` with each record, in insertion order, whose `member` holds
    /// one of `values` as a number or as its decimal text; found through the
    /// member's index, without visiting the other records.
    void VisitWhere(std::string_view resource, std::string_view member,
                    const std::vector<std::int64_t>& values,
                    const std::function<void(const Json&)>& fn) const;
    /// Replaces all records (declaring the resource); records without "ID" get one.
    void SetRecords(std::string_view resource, std::vector<Json> records);
    /// Adds a record, assigning "ID" unless it has a positive one; answers the ID.
    std::int64_t Add(std::string_view resource, Json record);
    std::optional<Json> Find(std::string_view resource, std::int64_t id) const;
    /// Merges the members into the stored record; false when there is none.
    bool Update(std::string_view resource, std::int64_t id, const Json& members);
    bool Remove(std::string_view resource, std::int64_t id);
    /// Records matching the query: every key that names a member of some record
    /// of the resource must equal that member (text, number or Boolean as text,
    /// without case); other keys are ignored. Records whose "Deleted" is true are
    /// left out unless ShowDeleted=1; "Limit" above 0 caps the count.
    std::vector<Json> Select(std::string_view resource, const Query& query) const;
    /// Names of the declared resources, as first declared.
    std::vector<std::string> Resources() const;

private:
    struct Table {
        std::string name;
        ResourceSchema schema;
        std::vector<Json> records;
        // Position of each record by ID: a year of marks is tens of thousands of
        // records, and every call looks one up.
        std::unordered_map<std::int64_t, std::size_t> positions;
        // Lower-case names of the members some record holds.
        std::unordered_set<std::string> members;
        // Per lower-case member name, the positions (ascending) of the records
        // by the text key of that member's value. Built when a query first
        // filters on the member, kept up to date by Add and Update, dropped by
        // Remove (positions shift).
        using ValueIndex = std::unordered_map<std::string, std::vector<std::size_t>>;
        mutable std::unordered_map<std::string, ValueIndex> indexes;
    };
    const Table::ValueIndex& IndexOf(const Table& table, const std::string& member) const;
    static void IndexRecord(Table& table, std::size_t position);
    Table* FindTable(std::string_view resource);
    const Table* FindTable(std::string_view resource) const;
    Json Canonical(const Table& table, const Json& members) const;
    std::int64_t NextId() const;
    void Reindex(Table& table);
    void RecomputeHighest();

    std::map<std::string, Table> tables_;  // by lower-case name
    std::vector<std::string> order_;
    std::int64_t highest_ = 0;  // the highest ID of any record
};

/// The ID member of a record (any capitalisation of "ID"), or 0.
std::int64_t RecordId(const Json& record);

/// The generic REST behaviour over the store: GET list (filtered) or one,
/// POST (201, new ID), PUT (merge; 200), DELETE (200). A GET of an unknown
/// ID answers an empty list; PUT and DELETE of one give 404 with an error
/// object; a body that is not a JSON object gives 400.
Reply HandleWithStore(RestCall& call);

}  // namespace fakesite
