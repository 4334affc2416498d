#pragma once
// The website's newest copy of the records a save writes. The grade book may
// be open on two computers: before the program writes, it reads what the
// website holds now, per list (one read of a column's marks before its
// marks are saved), and keeps what it read for the rest of the save.

#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/web/jsonfwd.h"

namespace server {

class TWebSiteComm;

/// A record's "ID" as a number (also when sent as a text of digits); 0 when
/// it has none.
std::int64_t RecordIDOf(const Json& record);

/// The records read for the writes of one save. A save is a scope: the
/// outermost open scope keeps what was read until it closes, so nested
/// saves (a visitor group run inside another, the groups of a whole-book
/// save) read each list once. Main thread only.
class TNewestCopies {
public:
    /// Opens a scope; the last one to close forgets what was read. Every
    /// opf::VisitorBatch is one too (InstallNewestCopyBatches).
    class Scope {
    public:
        Scope() { Enter(); }
        ~Scope() { Leave(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        static void Enter();
        static void Leave();
    };

    /// The records of `resource` that `query` selects, as the website holds
    /// them: read on first use in the scope (a record marked "Deleted" left
    /// out). Throws what the list read throws.
    const std::vector<Json>& List(TWebSiteComm& comm, const std::string& resource,
                                  const std::string& query);
    /// Whether List(resource, query) was read in this scope.
    bool HasList(const std::string& resource, const std::string& query) const;
    /// The record with that ID among List(resource, query); nullptr when the
    /// website holds none.
    const Json* Find(TWebSiteComm& comm, const std::string& resource, const std::string& query,
                     std::int64_t id);
    /// The one record "resource/<id>", read on first use in the scope;
    /// nullptr when the website holds none (or holds it marked "Deleted").
    const Json* Record(TWebSiteComm& comm, const std::string& resource, std::int64_t id);

    /// After a write: the record as it was sent (or answered) replaces the
    /// one of the same ID in every list read of the resource, or joins the
    /// list `query` when it is new there.
    void Stored(const std::string& resource, const std::string& query, const Json& record);
    /// After a DELETE: the record leaves every list read of the resource.
    void Removed(const std::string& resource, std::int64_t id);

    /// After a POST: the record `id` of `resource` was made in this scope.
    /// Nothing of another computer can belong to it yet, so a list that only
    /// holds what belongs to it needs no read (NamesRecordMadeHere).
    void Made(const std::string& resource, std::int64_t id);
    /// Whether the query selects what belongs to a record made in this scope:
    /// one of its filters names such a record ("Toets=" a column, "Groep=" a
    /// group, "Scorelon=" a grade book), so IDs of different resources never
    /// mix up.
    bool NamesRecordMadeHere(const std::string& query) const;

    /// A read of the newest copies: the one record "resource/<id>" (an ID
    /// above 0) or the records of `resource` that `query` selects.
    struct Read {
        std::string resource;
        std::int64_t id = 0;
        std::string query;
    };
    /// Inside a scope: sends the reads not done yet side by side, so that a
    /// save waits for one reply in place of one after the other. Record,
    /// List and CheckBook then answer what was read, or throw what a read
    /// threw, at the same point as without this. Does nothing outside a
    /// scope or when fewer than two reads are left; throws nothing.
    void ReadTogether(TWebSiteComm& comm, const std::vector<Read>& reads);
    /// The read CheckBook makes of the grade book `bookId`.
    static Read BookRead(std::int64_t bookId) { return {"scorelon", bookId, ""}; }

    /// Checks once per scope that the grade book `bookId` is still on the
    /// website (not gone, not marked "Deleted"), so that nothing is saved
    /// into a book deleted elsewhere. Throws model::EScorelonGone (its text
    /// is model::ScorelonGoneText), or what the read throws.
    void CheckBook(TWebSiteComm& comm, std::int64_t bookId, const std::string& naam);

private:
    /// Rethrows, once, what ReadTogether's read of `key` threw.
    template <class Failures, class FailureKey>
    static void ThrowFailed(Failures& failures, const FailureKey& key);
    std::vector<Json>& KeepList(std::string lowerResource, const std::string& query,
                                const Json& data);
    const Json* KeepRecord(std::string lowerResource, std::int64_t id, const Json& data);
    using Key = std::pair<std::string, std::string>;  // lower-case resource, query
    int depth_ = 0;
    std::map<Key, std::vector<Json>> lists_;
    std::map<std::pair<std::string, std::int64_t>, std::optional<Json>> records_;
    /// A list or record read by ReadTogether that failed, thrown at its use.
    std::map<Key, std::exception_ptr> failedLists_;
    std::map<std::pair<std::string, std::int64_t>, std::exception_ptr> failedRecords_;
    std::vector<std::int64_t> checkedBooks_;
    std::vector<std::pair<std::string, std::int64_t>> made_;  // lower-case resource, ID
};

/// The process-wide newest copies.
TNewestCopies& GNewestCopies();

/// Makes every opf::VisitorBatch a scope of the newest copies. Calling it
/// again is harmless.
void InstallNewestCopyBatches();

}  // namespace server
