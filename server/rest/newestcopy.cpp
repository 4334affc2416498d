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

bool MarkedDeleted(const Json& record) {
    const Json* deleted = FindMember(record, "Deleted");
    return deleted && deleted->is_boolean() && deleted->get<bool>();
}

}  // namespace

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

void TNewestCopies::Scope::Leave() {
    TNewestCopies& copies = GNewestCopies();
    if (--copies.depth_ > 0) return;
    copies.lists_.clear();
    copies.records_.clear();
    copies.checkedBooks_.clear();
    copies.made_.clear();
    // What was written is the website's copy now.
    GBaselines().Prune();
}

const std::vector<Json>& TNewestCopies::List(TWebSiteComm& comm, const std::string& resource,
                                             const std::string& query) {
    // Outside a save nothing is kept: a later write reads again.
    if (depth_ == 0) {
        lists_.clear();
        records_.clear();
    }
    Key key{opf::AsciiLowerCase(resource), query};
    if (const auto known = lists_.find(key); known != lists_.end()) return known->second;
    if (opf::IsLogging(opf::lsSQL))
        opf::Log(opf::lsSQL, "Newest copy: " + resource + " -> " + query);
    const Json data = comm.GetResourceList(resource, "", query);
    std::vector<Json> records;
    records.reserve(data.size());
    for (const Json& record : data)
        if (record.is_object() && !MarkedDeleted(record)) records.push_back(record);
    return lists_.emplace(std::move(key), std::move(records)).first->second;
}

bool TNewestCopies::HasList(const std::string& resource, const std::string& query) const {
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
    const auto key = std::make_pair(opf::AsciiLowerCase(resource), id);
    auto known = records_.find(key);
    if (known == records_.end()) {
        if (opf::IsLogging(opf::lsSQL))
            opf::Log(opf::lsSQL, "Newest copy: " + resource + "/" + std::to_string(id));
        const Json data = comm.GetResourceList(resource, std::to_string(id), "");
        std::optional<Json> found;
        for (const Json& record : data)
            if (record.is_object() && RecordIDOf(record) == id && !MarkedDeleted(record))
                found = record;
        known = records_.emplace(key, std::move(found)).first;
    }
    return known->second ? &*known->second : nullptr;
}

void TNewestCopies::Stored(const std::string& resource, const std::string& query,
                           const Json& record) {
    const std::string lower = opf::AsciiLowerCase(resource);
    const std::int64_t id = RecordIDOf(record);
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
    if (auto known = records_.find({lower, id}); known != records_.end()) known->second.reset();
}

void TNewestCopies::Made(const std::string& resource, std::int64_t id) {
    if (depth_ > 0) made_.emplace_back(opf::AsciiLowerCase(resource), id);
}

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
        from = end + 1;
    }
    return false;
}

void TNewestCopies::CheckBook(TWebSiteComm& comm, std::int64_t bookId, const std::string& naam) {
    if (depth_ > 0 &&
        std::find(checkedBooks_.begin(), checkedBooks_.end(), bookId) != checkedBooks_.end())
        return;
    if (!Record(comm, "scorelon", bookId)) {
        opf::LogWarning("The grade book " + std::to_string(bookId) +
                        " is no longer on the website: nothing is saved into it");
        throw model::EScorelonGone(naam);
    }
    if (depth_ > 0) checkedBooks_.push_back(bookId);
}

void InstallNewestCopyBatches() {
    opf::SetVisitorBatchHooks(&TNewestCopies::Scope::Enter, &TNewestCopies::Scope::Leave);
}

TNewestCopies& GNewestCopies() {
    static TNewestCopies copies;
    return copies;
}

}  // namespace server
