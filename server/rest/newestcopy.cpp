/*
 * Caches the website's current lists and single records, read through TWebSiteComm, for as long as
 * the outermost scope is open, so the writes of one save are compared against one read each.
 * Scope::Enter and Leave count nesting in depth_. The last Leave clears every cache and prunes the
 * baselines of objects that are clean again. List and Record read on a miss and keep the result.
 * ReadTogether prefetches several reads in one call and keeps each result, or its exception, for
 * List and Record to return or rethrow later. Stored, Removed and Made keep the caches in step
 * with what the save itself wrote.
 */
#include "server/rest/newestcopy.h"

#include <algorithm>

#include "model/scorelon.h"
#include "opf/log.h"
#include "opf/text.h"
#include "opf/visitor.h"
#include "server/rest/baseline.h"
#include "server/web/jsonutil.h"
#include "server/website/commwebsite.h"

namespace server {

namespace {

// The resource of the record a list query's filter names: a column's
// marks ("Toets="), a group's columns ("Groep="), the book's records
// ("Scorelon="); empty for a filter that names no record made by a save.
std::string OwnerResource(const std::string& key) {
    const std::string lower = opf::AsciiLowerCase(key);
    if (lower == "toets") return "scorelontoets";
    if (lower == "groep") return "scorelongroep";
    if (lower == "scorelon") return "scorelon";
    return {};
}

// Only a JSON true counts. A missing member, false, or a non-boolean such as the text "true"
// leaves the record in.
bool MarkedDeleted(const Json& record) {
    const Json* deleted = FindMember(record, "Deleted");
    return deleted && deleted->is_boolean() && deleted->get<bool>();
}

}  // namespace

// Example: {"ID": 42} and {"ID": "42"} both give 42. {"ID": "4x"} gives 4, because stoll stops at
// the first non-digit. {"ID": "x"} throws inside and gives 0, the same as having no ID.
std::int64_t RecordIDOf(const Json& record) {
    const Json* id = FindMember(record, "ID");
    if (!id) return 0;
    if (id->is_number_integer()) return id->get<std::int64_t>();
    if (id->is_number_unsigned()) return static_cast<std::int64_t>(id->get<std::uint64_t>());
    if (id->is_string()) {
        try {
            return std::stoll(id->get<std::string>());
        } catch (const std::exception&) {
            return 0;
        }
    }
    return 0;
}

void TNewestCopies::Scope::Enter() { ++GNewestCopies().depth_; }

// Only the outermost Leave clears, so a nested scope that closes leaves what was read for the save
// around it.
void TNewestCopies::Scope::Leave() {
    TNewestCopies& copies = GNewestCopies();
    if (--copies.depth_ > 0) return;
    copies.lists_.clear();
    copies.records_.clear();
    copies.checkedBooks_.clear();
    copies.failedLists_.clear();
    copies.failedRecords_.clear();
    copies.made_.clear();
    // What was written is the website's copy now.
    GBaselines().Prune();
}

template <class Failures, class FailureKey>
void TNewestCopies::ThrowFailed(Failures& failures, const FailureKey& key) {
    // Each kept failure is thrown once and then removed, so the next use of the same key reads
    // again instead of repeating the old error.
    const auto failed = failures.find(key);
    if (failed == failures.end()) return;
    const std::exception_ptr error = failed->second;
    failures.erase(failed);
    std::rethrow_exception(error);
}

const std::vector<Json>& TNewestCopies::List(TWebSiteComm& comm, const std::string& resource,
                                             const std::string& query) {
    // Outside a save nothing is kept: a later write reads again.
    if (depth_ == 0) {
        // Outside a scope depth_ is 0, so each call starts from empty caches and always reads
        // afresh.
        lists_.clear();
        records_.clear();
    }
    // Only the resource is lower-cased; the query is kept as written. Two queries that differ in
    // case or in the order of their filters are therefore separate entries.
    Key key{opf::AsciiLowerCase(resource), query};
    if (const auto known = lists_.find(key); known != lists_.end()) return known->second;
    ThrowFailed(failedLists_, key);
    if (opf::IsLogging(opf::lsSQL))
        opf::Log(opf::lsSQL, "Newest copy: " + resource + " -> " + query);
    // The returned reference points into lists_. It stays usable until that entry is cleared or
    // replaced, and outside a scope that happens at the next List or Record call.
    return KeepList(std::move(key.first), query, comm.GetResourceList(resource, "", query));
}

std::vector<Json>& TNewestCopies::KeepList(std::string lowerResource, const std::string& query,
                                           const Json& data) {
    std::vector<Json> records;
    records.reserve(data.size());
    // Elements that are not JSON objects, and records marked deleted, are dropped, so callers
    // never see them.
    for (const Json& record : data)
        if (record.is_object() && !MarkedDeleted(record)) records.push_back(record);
    return lists_.insert_or_assign(Key{std::move(lowerResource), query}, std::move(records))
        .first->second;
}

bool TNewestCopies::HasList(const std::string& resource, const std::string& query) const {
    // Outside a scope this answers false even when a list is still held, because the next read
    // clears it anyway.
    return depth_ > 0 && lists_.count({opf::AsciiLowerCase(resource), query}) > 0;
}

const Json* TNewestCopies::Find(TWebSiteComm& comm, const std::string& resource,
                                const std::string& query, std::int64_t id) {
    for (const Json& record : List(comm, resource, query))
        if (RecordIDOf(record) == id) return &record;
    return nullptr;
}

const Json* TNewestCopies::Record(TWebSiteComm& comm, const std::string& resource,
                                  std::int64_t id) {
    if (depth_ == 0) {
        lists_.clear();
        records_.clear();
    }
    auto key = std::make_pair(opf::AsciiLowerCase(resource), id);
    // A kept empty optional records that the website had no such record, so nullptr is answered
    // without reading again.
    if (const auto known = records_.find(key); known != records_.end())
        return known->second ? &*known->second : nullptr;
    ThrowFailed(failedRecords_, key);
    if (opf::IsLogging(opf::lsSQL))
        opf::Log(opf::lsSQL, "Newest copy: " + resource + "/" + std::to_string(id));
    return KeepRecord(std::move(key.first), id,
                      comm.GetResourceList(resource, std::to_string(id), ""));
}

const Json* TNewestCopies::KeepRecord(std::string lowerResource, std::int64_t id,
                                      const Json& data) {
    // If the reply holds several objects with this ID, the last one not marked deleted wins. When
    // none matches, an empty optional is still stored, so the miss is remembered.
    std::optional<Json> found;
    for (const Json& record : data)
        if (record.is_object() && RecordIDOf(record) == id && !MarkedDeleted(record))
            found = record;
    const auto kept =
        records_.insert_or_assign(std::make_pair(std::move(lowerResource), id), std::move(found))
            .first;
    return kept->second ? &*kept->second : nullptr;
}

void TNewestCopies::ReadTogether(TWebSiteComm& comm, const std::vector<Read>& reads) {
    if (depth_ == 0) return;
    std::vector<Read> left;
    std::vector<TRESTAddress> addresses;
    for (const Read& read : reads) {
        const std::string lower = opf::AsciiLowerCase(read.resource);
        // A read counts as done when its result or its failure is already kept. An ID above 0
        // selects the record maps; any other ID selects the list maps, keyed by query.
        const bool known =
            read.id > 0
                ? records_.count({lower, read.id}) + failedRecords_.count({lower, read.id}) > 0
                : lists_.count({lower, read.query}) + failedLists_.count({lower, read.query}) > 0;
        // Duplicates within this call are dropped too: record reads match on resource and ID, and
        // list reads on resource, ID and query.
        const bool twice = std::any_of(left.begin(), left.end(), [&](const Read& other) {
            return opf::AsciiLowerCase(other.resource) == lower && other.id == read.id &&
                   (read.id > 0 || other.query == read.query);
        });
        if (known || twice) continue;
        left.push_back(read);
        addresses.push_back(read.id > 0 ? TRESTAddress{read.resource, std::to_string(read.id), ""}
                                        : TRESTAddress{read.resource, "", read.query});
    }
    // A single remaining read is left to List or Record, which will do it on first use.
    if (left.size() < 2) return;
    if (opf::IsLogging(opf::lsSQL)) {
        std::string what;
        for (const TRESTAddress& address : addresses)
            what += " " + address.resource + "/" + address.id +
                    (address.query.empty() ? "" : " -> " + address.query);
        opf::Log(opf::lsSQL, "Newest copies side by side:" + what);
    }
    std::vector<Json> lists;
    std::vector<std::exception_ptr> errors;
    try {
        // lists and errors are used by index alongside addresses, so entry i belongs to left[i].
        comm.GetResourceLists(addresses, lists, errors);
    } catch (const std::exception& e) {
        // Read one by one later, each with its own error.
        opf::LogWarning(std::string("The reads side by side failed: ") + e.what());
        // After a failure of the whole call nothing is kept, so each read happens later in its own
        // List or Record with its own error.
        return;
    }
    for (std::size_t i = 0; i < left.size(); ++i) {
        const std::string lower = opf::AsciiLowerCase(left[i].resource);
        // A failure of one read is kept rather than thrown. It surfaces at the List or Record call
        // that would otherwise have made that read.
        if (errors[i]) {
            if (left[i].id > 0)
                failedRecords_[{lower, left[i].id}] = errors[i];
            else
                failedLists_[{lower, left[i].query}] = errors[i];
        } else if (left[i].id > 0) {
            KeepRecord(lower, left[i].id, lists[i]);
        } else {
            KeepList(lower, left[i].query, lists[i]);
        }
    }
}

void TNewestCopies::Stored(const std::string& resource, const std::string& query,
                           const Json& record) {
    const std::string lower = opf::AsciiLowerCase(resource);
    const std::int64_t id = RecordIDOf(record);
    // Each kept list of the resource is updated, whatever its query. A record already in the list
    // is replaced; a record not in it joins only the list whose query matches exactly. Example:
    // storing ID 7 under "Toets=3" replaces ID 7 in a "Groep=1" list that held it, but does not
    // add it to that list otherwise.
    for (auto& [key, records] : lists_) {
        if (key.first != lower) continue;
        const auto same = std::find_if(records.begin(), records.end(),
                                       [id](const Json& r) { return RecordIDOf(r) == id; });
        if (same != records.end()) {
            *same = record;
        } else if (key.second == query) {
            records.push_back(record);
        }
    }
    // A kept single record with this ID is replaced too, even one kept as absent. A record never
    // read before is not added.
    if (auto known = records_.find({lower, id}); known != records_.end()) known->second = record;
}

void TNewestCopies::Removed(const std::string& resource, std::int64_t id) {
    const std::string lower = opf::AsciiLowerCase(resource);
    for (auto& [key, records] : lists_) {
        if (key.first != lower) continue;
        records.erase(std::remove_if(records.begin(), records.end(),
                                     [id](const Json& r) { return RecordIDOf(r) == id; }),
                      records.end());
    }
    // The kept single record becomes absent rather than erased, so a later Record answers nullptr
    // without reading.
    if (auto known = records_.find({lower, id}); known != records_.end()) known->second.reset();
}

void TNewestCopies::Made(const std::string& resource, std::int64_t id) {
    // Outside a scope nothing is noted, because nothing is kept for a later read.
    if (depth_ > 0) made_.emplace_back(opf::AsciiLowerCase(resource), id);
}

// Splits the query on '&' and checks each "key=value" pair whose key names an owner resource.
// Example: with made_ holding ("scorelontoets", 12), "Toets=12&Type=1" answers true. "Toets=12x"
// does not, because stoll must consume the whole value. "Groep=12" does not either, because the
// resource differs.
bool TNewestCopies::NamesRecordMadeHere(const std::string& query) const {
    if (made_.empty()) return false;
    std::size_t from = 0;
    while (from < query.size()) {
        std::size_t end = query.find('&', from);
        if (end == std::string::npos) end = query.size();
        const std::size_t is = query.find('=', from);
        const std::string owner =
            is != std::string::npos && is < end ? OwnerResource(query.substr(from, is - from)) : "";
        if (!owner.empty()) {
            try {
                std::size_t used = 0;
                const std::string value = query.substr(is + 1, end - is - 1);
                const std::int64_t id = std::stoll(value, &used);
                if (used == value.size() &&
                    std::find(made_.begin(), made_.end(), std::make_pair(owner, id)) != made_.end())
                    return true;
            } catch (const std::exception&) {
                // not a number: no record's ID
            }
        }
        // On the last pair end + 1 passes query.size(), which ends the loop.
        from = end + 1;
    }
    return false;
}

void TNewestCopies::CheckBook(TWebSiteComm& comm, std::int64_t bookId, const std::string& naam) {
    // Inside a scope a book already checked is not read again; outside a scope every call reads
    // it.
    if (depth_ > 0 &&
        std::find(checkedBooks_.begin(), checkedBooks_.end(), bookId) != checkedBooks_.end())
        return;
    const Read book = BookRead(bookId);
    // A book that is missing and a book marked deleted both give nullptr from Record, and both end
    // with EScorelonGone.
    if (!Record(comm, book.resource, book.id)) {
        opf::LogWarning("The grade book " + std::to_string(bookId) +
                        " is no longer on the website: nothing is saved into it");
        throw model::EScorelonGone(naam);
    }
    // Only a book found present is remembered. A failed check throws before this line, so a later
    // call checks again.
    if (depth_ > 0) checkedBooks_.push_back(bookId);
}

void InstallNewestCopyBatches() {
    // Every visitor batch then opens and closes a scope, so nested batches share one set of reads.
    opf::SetVisitorBatchHooks(&TNewestCopies::Scope::Enter, &TNewestCopies::Scope::Leave);
}

TNewestCopies& GNewestCopies() {
    static TNewestCopies copies;
    return copies;
}

}  // namespace server
