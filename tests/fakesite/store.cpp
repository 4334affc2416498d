/*
 * Keeps per-resource tables of JSON records in insertion order. Each table has a map from ID to
 * position and, per member, value indexes built on first use, which Select and VisitWhere use to
 * reach matching records without scanning all of them. Resource and member names are compared
 * without case, and Canonical rewrites incoming member names to the schema's spelling before
 * storing. Add and Update keep existing indexes current; Remove and SetRecords drop them because
 * positions shift. One highest_ counter, shared by all tables, makes each generated ID one above
 * every ID in any resource.
 */
#include "fakesite/store.h"

#include <algorithm>
#include <string>

#include "fakesite/textutil.h"

namespace fakesite {
namespace {

// Finds a member without regard to case; end() when there is none.
Json::const_iterator FindMember(const Json& object, std::string_view name) {
    // A linear scan that returns the first member whose name matches without case. When both
    // "Name" and "name" are present, the one earlier in the object's iteration order wins.
    for (auto it = object.begin(); it != object.end(); ++it)
        if (EqualsNoCase(it.key(), name)) return it;
    return object.end();
}

// The mutable twin, which Update uses to overwrite a member in place under its stored spelling.
Json::iterator FindMember(Json& object, std::string_view name) {
    for (auto it = object.begin(); it != object.end(); ++it)
        if (EqualsNoCase(it.key(), name)) return it;
    return object.end();
}

// Whether a member's value equals a query value, both read as text.
bool ValueMatches(const Json& value, const std::string& wanted) {
    // Strings compare without case, so "Ja" matches "ja".
    if (value.is_string()) return EqualsNoCase(value.get<std::string>(), wanted);
    if (value.is_boolean()) {
        const bool flag = value.get<bool>();
        // true matches "1" or any case of "true"; false matches "0" or any case of "false".
        return wanted == (flag ? "1" : "0") || EqualsNoCase(wanted, flag ? "true" : "false");
    }
    // null matches only the empty query value, as in "?Class=".
    if (value.is_null()) return wanted.empty();
    // Numbers and other values compare by their JSON text, so 12 matches "12" but not "12.0".
    return value.dump() == wanted;
}

// Calls fn(lower-case name, value) for each member name of the record once,
// with the member FindMember would answer for it.
template <class Fn>
void ForEachMember(const Json& record, Fn&& fn) {
    // Later members whose lower-case name was already seen are skipped, the same first-wins choice
    // FindMember makes. So each record lands in at most one list of a member's index.
    std::vector<std::string> seen;
    for (auto it = record.begin(); it != record.end(); ++it) {
        std::string name = Lower(it.key());
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
        fn(name, it.value());
        seen.push_back(std::move(name));
    }
}

// The index key of a member's value: values that the same query texts match
// have the same key (see ValueMatches).
std::string ValueKey(const Json& value) {
    // The prefixes keep the kinds apart: "Ja" becomes "sja", true becomes "b1", null becomes "z"
    // and 12 becomes "d12". The string "12" gets "s12", which differs from the number's key.
    if (value.is_string()) return "s" + Lower(value.get<std::string>());
    if (value.is_boolean()) return value.get<bool>() ? "b1" : "b0";
    if (value.is_null()) return "z";
    return "d" + value.dump();
}

// The index keys of every value a query text matches.
std::vector<std::string> WantedKeys(const std::string& wanted) {
    // A query text may match a string or a number, so both the "s" and the "d" key are always
    // tried. For "True" the keys are "strue", "dTrue" and "b1", and "" adds "z".
    std::vector<std::string> keys{"s" + Lower(wanted), "d" + wanted};
    if (wanted == "1" || EqualsNoCase(wanted, "true")) keys.emplace_back("b1");
    if (wanted == "0" || EqualsNoCase(wanted, "false")) keys.emplace_back("b0");
    if (wanted.empty()) keys.emplace_back("z");
    return keys;
}

bool IsDeleted(const Json& record) {
    // Only a Boolean true counts: "Deleted": 1, or "true" as text, leaves the record visible.
    const auto it = FindMember(record, "Deleted");
    return it != record.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

// An integer is taken as it is, and a string goes through ParseId with 0 when that gives nothing.
// A non-object, a missing ID or any other type also gives 0, which Add treats as needing a new ID.
std::int64_t RecordId(const Json& record) {
    if (!record.is_object()) return 0;
    const auto it = FindMember(record, "ID");
    if (it == record.end()) return 0;
    if (it->is_number_integer()) return it->get<std::int64_t>();
    if (it->is_string()) return ParseId(it->get<std::string>()).value_or(0);
    return 0;
}

// Redeclaring replaces only the schema. The records, indexes, first-declared spelling and place in
// Resources are all kept.
void Store::Declare(std::string_view resource, ResourceSchema schema) {
    const std::string key = Lower(resource);
    auto it = tables_.find(key);
    if (it == tables_.end()) {
        Table table;
        table.name = std::string(resource);
        table.schema = std::move(schema);
        tables_.emplace(key, std::move(table));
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
    // Copies the whole vector; Visit avoids the copy.
    return table ? table->records : std::vector<Json>{};
}

void Store::Visit(std::string_view resource, const std::function<void(const Json&)>& fn) const {
    if (const Table* table = FindTable(resource))
        for (const Json& record : table->records) fn(record);
}

void Store::VisitWhere(std::string_view resource, std::string_view member,
                       const std::vector<std::int64_t>& values,
                       const std::function<void(const Json&)>& fn) const {
    const Table* table = FindTable(resource);
    if (!table) return;
    // May build the member's index on first use, through the mutable indexes.
    const Table::ValueIndex& index = IndexOf(*table, Lower(member));
    std::vector<std::size_t> positions;
    for (const std::int64_t value : values) {
        const std::string text = std::to_string(value);
        // Each value is looked up both as a number key and as a text key, so 12 is looked up as
        // "d12" and as "s12".
        for (const std::string& key : {"d" + text, "s" + text}) {
            const auto list = index.find(key);
            if (list != index.end())
                positions.insert(positions.end(), list->second.begin(), list->second.end());
        }
    }
    // Sorting restores insertion order across the collected lists, and unique drops repeats when
    // `values` names the same number twice.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    for (const std::size_t position : positions) fn(table->records[position]);
}

void Store::SetRecords(std::string_view resource, std::vector<Json> records) {
    // Clearing the table and recomputing highest_ first lets incoming records reuse the IDs the
    // old records held. The records then go through Add, so any without a positive ID are numbered
    // above the highest ID left in any table.
    if (!FindTable(resource)) Declare(resource);
    Table& table = *FindTable(resource);
    table.records.clear();
    table.positions.clear();
    table.members.clear();
    table.indexes.clear();
    RecomputeHighest();
    for (Json& record : records) Add(resource, std::move(record));
}

void Store::Reindex(Table& table) {
    table.positions.clear();
    table.members.clear();
    table.indexes.clear();
    // Rebuilds the ID map and the member names from scratch. The indexes stay empty, because
    // IndexRecord only fills indexes that exist, so later queries rebuild them through IndexOf.
    for (std::size_t i = 0; i < table.records.size(); ++i) {
        // emplace keeps the first position when two records share an ID, so Find returns the
        // earlier record.
        table.positions.emplace(RecordId(table.records[i]), i);
        IndexRecord(table, i);
    }
}

void Store::IndexRecord(Table& table, std::size_t position) {
    ForEachMember(table.records[position], [&](const std::string& name, const Json& value) {
        table.members.insert(name);
        const auto index = table.indexes.find(name);
        if (index == table.indexes.end()) return;
        // Inserting at upper_bound keeps the list ascending even when the position is not the
        // largest.
        std::vector<std::size_t>& list = index->second[ValueKey(value)];
        list.insert(std::upper_bound(list.begin(), list.end(), position), position);
    });
}

// Builds an index on first request by scanning every record. Because indexes is mutable, even a
// const Select or VisitWhere changes the table.
const Store::Table::ValueIndex& Store::IndexOf(const Table& table,
                                               const std::string& member) const {
    const auto found = table.indexes.find(member);
    if (found != table.indexes.end()) return found->second;
    Table::ValueIndex& index = table.indexes[member];
    for (std::size_t i = 0; i < table.records.size(); ++i)
        ForEachMember(table.records[i], [&](const std::string& name, const Json& value) {
            if (name == member) index[ValueKey(value)].push_back(i);
        });
    return index;
}

// Scans every record of every table, because IDs are numbered site-wide.
void Store::RecomputeHighest() {
    highest_ = 0;
    for (const auto& [key, table] : tables_)
        for (const Json& record : table.records) highest_ = std::max(highest_, RecordId(record));
}

// Renames "id" or "Id" to "ID", and other members to their spelling in the schema defaults. With a
// default "RowHeight", for example, an incoming "rowheight" becomes "RowHeight", while unknown
// members keep their spelling. When two incoming names map to one canonical name, the later one in
// iteration order wins.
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
    // A record that is not an object is stored as if it were empty, so it gets only an ID and the
    // defaults.
    const Json members = Canonical(table, record.is_object() ? record : Json::object());
    std::int64_t id = RecordId(members);
    // An ID of 0, a negative ID or a missing one takes highest_ + 1. A positive ID is kept as
    // given, even when another record already holds it.
    if (id <= 0) id = NextId();
    Json stored = {{"ID", id}};
    // The defaults are written first and the supplied members then overwrite them, while ID stays
    // the chosen number.
    for (auto it = table.schema.defaults.begin(); it != table.schema.defaults.end(); ++it)
        if (it.key() != "ID") stored[it.key()] = it.value();
    for (auto it = members.begin(); it != members.end(); ++it)
        if (it.key() != "ID") stored[it.key()] = it.value();
    table.records.push_back(std::move(stored));
    table.positions.emplace(id, table.records.size() - 1);
    IndexRecord(table, table.records.size() - 1);
    // Raising highest_ to an explicit ID keeps every later generated ID above it.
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
        const std::size_t at = position->second;
        Json& record = table->records[at];
        const Json canonical = Canonical(*table, members);
        // Takes the record out of the indexes of the members that change and
        // puts it back under their new values.
        std::vector<std::string> changed;
        for (auto it = canonical.begin(); it != canonical.end(); ++it)
            if (it.key() != "ID") changed.push_back(Lower(it.key()));
        for (const std::string& name : changed) {
            const auto index = table->indexes.find(name);
            const auto existing = FindMember(record, name);
            // A member without an index yet needs no removal, and a member the record lacks has no
            // old entry to remove.
            if (index == table->indexes.end() || existing == record.end()) continue;
            auto list = index->second.find(ValueKey(*existing));
            if (list == index->second.end()) continue;
            const auto entry = std::lower_bound(list->second.begin(), list->second.end(), at);
            // The list is ascending, so lower_bound lands on this position if it is present.
            if (entry != list->second.end() && *entry == at) list->second.erase(entry);
        }
        for (auto it = canonical.begin(); it != canonical.end(); ++it) {
            if (it.key() == "ID") continue;
            const auto existing = FindMember(record, it.key());
            // Existing members keep their stored spelling, so an incoming name that is not in the
            // schema still updates the member the record already has.
            if (existing != record.end())
                *existing = it.value();
            else
                record[it.key()] = it.value();
        }
        // Deduplicated because the members may hold both "Mark" and "mark", which lower-case to
        // one name that must be reinserted only once.
        std::sort(changed.begin(), changed.end());
        changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
        for (const std::string& name : changed) {
            table->members.insert(name);
            const auto index = table->indexes.find(name);
            if (index == table->indexes.end()) continue;
            std::vector<std::size_t>& list = index->second[ValueKey(*FindMember(record, name))];
            list.insert(std::lower_bound(list.begin(), list.end(), at), at);
        }
        return true;
    }
    return false;
}

bool Store::Remove(std::string_view resource, std::int64_t id) {
    Table* table = FindTable(resource);
    if (!table) return false;
    // Finds the record by scanning with RecordId and removes the first one with that ID. The
    // records after it shift down one place, hence the full Reindex.
    const auto it = std::find_if(table->records.begin(), table->records.end(),
                                 [&](const Json& record) { return RecordId(record) == id; });
    if (it == table->records.end()) return false;
    table->records.erase(it);
    Reindex(*table);
    // Only removing the highest ID can lower highest_. If ID 40 was the highest and is removed,
    // the next new ID is one above the highest ID left in any table.
    if (id == highest_) RecomputeHighest();
    return true;
}

std::vector<Json> Store::Select(std::string_view resource, const Query& query) const {
    const Table* table = FindTable(resource);
    if (!table) return {};
    std::vector<std::pair<std::string, std::string>> filters;
    for (const auto& [key, value] : query.Items()) {
        // A query key that no record of the resource has held filters nothing, so an unrelated
        // parameter in the URL is ignored.
        if (EqualsNoCase(key, "Limit") || EqualsNoCase(key, "ShowDeleted")) continue;
        if (table->members.count(Lower(key)) > 0) filters.emplace_back(key, value);
    }
    // Deleted records are shown only for the exact text "1".
    const bool showDeleted = query.Get("ShowDeleted") == "1";
    // A Limit that ParseId cannot read counts as 0, which means no cap.
    const auto limit = ParseId(query.Get("Limit")).value_or(0);

    // The candidates come from the index of the filter that leaves the
    // fewest; every filter is then checked on each of them.
    std::vector<std::size_t> candidates;
    if (filters.empty()) {
        candidates.resize(table->records.size());
        for (std::size_t i = 0; i < candidates.size(); ++i) candidates[i] = i;
    } else {
        std::vector<const std::vector<std::size_t>*> best;
        std::size_t bestCount = 0;
        bool chosen = false;
        for (const auto& [key, value] : filters) {
            const Table::ValueIndex& index = IndexOf(*table, Lower(key));
            std::vector<const std::vector<std::size_t>*> lists;
            std::size_t count = 0;
            for (const std::string& wanted : WantedKeys(value)) {
                const auto list = index.find(wanted);
                if (list == index.end()) continue;
                lists.push_back(&list->second);
                count += list->second.size();
            }
            // Picks the filter whose matching lists add up to the fewest positions. With Class=3a
            // matching 30 records and Year=2 matching 400, the 30 Class positions become the
            // candidates, and the Year test is then checked on each of them.
            if (!chosen || count < bestCount) {
                best = std::move(lists);
                bestCount = count;
                chosen = true;
            }
        }
        for (const auto* list : best)
            candidates.insert(candidates.end(), list->begin(), list->end());
        // A record has one value per member, so the lists share no position.
        if (best.size() > 1) std::sort(candidates.begin(), candidates.end());
    }

    std::vector<Json> out;
    for (const std::size_t position : candidates) {
        const Json& record = table->records[position];
        // Deleted records are skipped before the limit is counted, so Limit=10 yields up to ten
        // visible records.
        if (!showDeleted && IsDeleted(record)) continue;
        const bool matches = std::all_of(filters.begin(), filters.end(), [&](const auto& filter) {
            const auto member = FindMember(record, filter.first);
            return member != record.end() && ValueMatches(*member, filter.second);
        });
        if (!matches) continue;
        // The loop stops only when one more match turns up after the limit is reached, so out
        // never holds more than limit records.
        if (limit > 0 && static_cast<std::int64_t>(out.size()) >= limit) break;
        out.push_back(record);
    }
    return out;
}

std::vector<std::string> Store::Resources() const {
    std::vector<std::string> names;
    // order_ keeps the first-declaration order, which the map keyed by lower-case name would lose.
    for (const std::string& key : order_) names.push_back(tables_.at(key).name);
    return names;
}

}  // namespace fakesite
