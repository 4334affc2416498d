#include "fakesite/store.h"

#include <algorithm>
#include <string>

#include "fakesite/textutil.h"

namespace fakesite {
namespace {

// Finds a member without regard to case; end() when there is none.
Json::const_iterator FindMember(const Json& object, std::string_view name) {
    for (auto it = object.begin(); it != object.end(); ++it)
        if (EqualsNoCase(it.key(), name)) return it;
    return object.end();
}

Json::iterator FindMember(Json& object, std::string_view name) {
    for (auto it = object.begin(); it != object.end(); ++it)
        if (EqualsNoCase(it.key(), name)) return it;
    return object.end();
}

// Whether a member's value equals a query value, both read as text.
bool ValueMatches(const Json& value, const std::string& wanted) {
    if (value.is_string()) return EqualsNoCase(value.get<std::string>(), wanted);
    if (value.is_boolean()) {
        const bool flag = value.get<bool>();
        return wanted == (flag ? "1" : "0") || EqualsNoCase(wanted, flag ? "true" : "false");
    }
    if (value.is_null()) return wanted.empty();
    return value.dump() == wanted;
}

bool IsDeleted(const Json& record) {
    const auto it = FindMember(record, "Deleted");
    return it != record.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

std::int64_t RecordId(const Json& record) {
    if (!record.is_object()) return 0;
    const auto it = FindMember(record, "ID");
    if (it == record.end()) return 0;
    if (it->is_number_integer()) return it->get<std::int64_t>();
    if (it->is_string()) return ParseId(it->get<std::string>()).value_or(0);
    return 0;
}

void Store::Declare(std::string_view resource, ResourceSchema schema) {
    const std::string key = Lower(resource);
    auto it = tables_.find(key);
    if (it == tables_.end()) {
        tables_.emplace(key, Table{std::string(resource), std::move(schema), {}, {}});
        order_.push_back(key);
    } else {
        it->second.schema = std::move(schema);
    }
}

bool Store::Knows(std::string_view resource) const { return FindTable(resource) != nullptr; }

Store::Table* Store::FindTable(std::string_view resource) {
    const auto it = tables_.find(Lower(resource));
    return it == tables_.end() ? nullptr : &it->second;
}

const Store::Table* Store::FindTable(std::string_view resource) const {
    const auto it = tables_.find(Lower(resource));
    return it == tables_.end() ? nullptr : &it->second;
}

std::vector<Json> Store::Records(std::string_view resource) const {
    const Table* table = FindTable(resource);
    return table ? table->records : std::vector<Json>{};
}

void Store::Visit(std::string_view resource, const std::function<void(const Json&)>& fn) const {
    if (const Table* table = FindTable(resource))
        for (const Json& record : table->records) fn(record);
}

void Store::SetRecords(std::string_view resource, std::vector<Json> records) {
    if (!FindTable(resource)) Declare(resource);
    Table& table = *FindTable(resource);
    table.records.clear();
    table.positions.clear();
    RecomputeHighest();
    for (Json& record : records) Add(resource, std::move(record));
}

void Store::Reindex(Table& table) {
    table.positions.clear();
    for (std::size_t i = 0; i < table.records.size(); ++i)
        table.positions.emplace(RecordId(table.records[i]), i);
}

void Store::RecomputeHighest() {
    highest_ = 0;
    for (const auto& [key, table] : tables_)
        for (const Json& record : table.records) highest_ = std::max(highest_, RecordId(record));
}

Json Store::Canonical(const Table& table, const Json& members) const {
    Json out = Json::object();
    for (auto it = members.begin(); it != members.end(); ++it) {
        std::string name = it.key();
        if (EqualsNoCase(name, "ID")) name = "ID";
        const auto known = FindMember(table.schema.defaults, name);
        if (known != table.schema.defaults.end()) name = known.key();
        out[name] = it.value();
    }
    return out;
}

std::int64_t Store::NextId() const { return highest_ + 1; }

std::int64_t Store::Add(std::string_view resource, Json record) {
    if (!FindTable(resource)) Declare(resource);
    Table& table = *FindTable(resource);
    const Json members = Canonical(table, record.is_object() ? record : Json::object());
    std::int64_t id = RecordId(members);
    if (id <= 0) id = NextId();
    Json stored = {{"ID", id}};
    for (auto it = table.schema.defaults.begin(); it != table.schema.defaults.end(); ++it)
        if (it.key() != "ID") stored[it.key()] = it.value();
    for (auto it = members.begin(); it != members.end(); ++it)
        if (it.key() != "ID") stored[it.key()] = it.value();
    table.records.push_back(std::move(stored));
    table.positions.emplace(id, table.records.size() - 1);
    highest_ = std::max(highest_, id);
    return id;
}

std::optional<Json> Store::Find(std::string_view resource, std::int64_t id) const {
    const Table* table = FindTable(resource);
    if (!table) return std::nullopt;
    const auto it = table->positions.find(id);
    if (it == table->positions.end()) return std::nullopt;
    return table->records[it->second];
}

bool Store::Update(std::string_view resource, std::int64_t id, const Json& members) {
    Table* table = FindTable(resource);
    if (!table) return false;
    const auto position = table->positions.find(id);
    if (position != table->positions.end()) {
        Json& record = table->records[position->second];
        const Json canonical = Canonical(*table, members);
        for (auto it = canonical.begin(); it != canonical.end(); ++it) {
            if (it.key() == "ID") continue;
            const auto existing = FindMember(record, it.key());
            if (existing != record.end())
                *existing = it.value();
            else
                record[it.key()] = it.value();
        }
        return true;
    }
    return false;
}

bool Store::Remove(std::string_view resource, std::int64_t id) {
    Table* table = FindTable(resource);
    if (!table) return false;
    const auto it = std::find_if(table->records.begin(), table->records.end(),
                                 [&](const Json& record) { return RecordId(record) == id; });
    if (it == table->records.end()) return false;
    table->records.erase(it);
    Reindex(*table);
    if (id == highest_) RecomputeHighest();
    return true;
}

std::vector<Json> Store::Select(std::string_view resource, const Query& query) const {
    const Table* table = FindTable(resource);
    if (!table) return {};
    std::vector<std::pair<std::string, std::string>> filters;
    for (const auto& [key, value] : query.Items()) {
        if (EqualsNoCase(key, "Limit") || EqualsNoCase(key, "ShowDeleted")) continue;
        const bool isMember =
            std::any_of(table->records.begin(), table->records.end(),
                        [&](const Json& r) { return FindMember(r, key) != r.end(); });
        if (isMember) filters.emplace_back(key, value);
    }
    const bool showDeleted = query.Get("ShowDeleted") == "1";
    const auto limit = ParseId(query.Get("Limit")).value_or(0);
    std::vector<Json> out;
    for (const Json& record : table->records) {
        if (!showDeleted && IsDeleted(record)) continue;
        const bool matches = std::all_of(filters.begin(), filters.end(), [&](const auto& filter) {
            const auto member = FindMember(record, filter.first);
            return member != record.end() && ValueMatches(*member, filter.second);
        });
        if (!matches) continue;
        if (limit > 0 && static_cast<std::int64_t>(out.size()) >= limit) break;
        out.push_back(record);
    }
    return out;
}

std::vector<std::string> Store::Resources() const {
    std::vector<std::string> names;
    for (const std::string& key : order_) names.push_back(tables_.at(key).name);
    return names;
}

}  // namespace fakesite
