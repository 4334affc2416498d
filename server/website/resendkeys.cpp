/*
 * Finds a record again that a POST may have stored without a usable reply. A fixed table gives,
 * per resource, the query that lists the records of the same owner and the members that identify
 * the record within that owner. ResendKeyText turns a sent body into one text for the record, and
 * ResendKeyQuery turns it into the list query. FindStoredRecord uses that query with
 * SameByResendKey to pick the lowest matching ID. TUnconfirmedPosts remembers, per object, the
 * body sent and the IDs seen before the POST. It watches each marked object so the entry is
 * dropped when the object is freed.
 */
#include "server/website/resendkeys.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>
#include <utility>

#include "opf/object.h"
#include "opf/text.h"
#include "server/web/jsonutil.h"
#include "server/web/urlutil.h"
#include "server/website/commwebsite.h"

namespace server {

namespace {

// Kept as a std::string so it can be compared with the member name of a filter.
const std::string kScorelon(kResendScorelonID);

const std::array<TResendKey, 9>& Keys() {
    // Built on first use. Each entry holds the resource, the fixed query, the filters (query key
    // and sent member) and the key members.
    static const std::array<TResendKey, 9> keys = {{
        {"ScorelonPunt", "", {{"Toets", "ToetsID"}}, {"ToetsID", "PersoonID"}},
        {"ScorelonLid", "", {{"Scorelon", kScorelon}}, {"GroepID", "PersoonID"}},
        {"scorelontoets", "", {{"Groep", "GroepID"}}, {"GroepID", "VakID", "Code"}},
        {"scorelonvak", "", {{"Scorelon", kScorelon}}, {"GroepID", "Code"}},
        {"scorelongroep", "", {{"Scorelon", kScorelon}}, {"Omschrijving"}},
        {"scorelonbron",
         "",
         {{"Scorelon", kScorelon}, {"Source", "Source"}},
         {"Source", "SubType", "ExterneID", "Code"}},
        {"ScorelonParameter",
         "",
         {{"ParameterType", "ParameterType"}, {"Scorelon", kScorelon}},
         {"ParameterType", "Code"}},
        {"scorelonpersoon", "", {{"LeerlingID", "LeerlingID"}}, {"LeerlingID"}},
        // The grade-book list is read with the deleted ones; they never match.
        {"scorelon", "ShowDeleted=1", {}, {"Naam", "Schooljaar"}},
    }};
    return keys;
}

/// The member of that name in any capitalisation (the website keeps its own).
const Json* MemberNoCase(const Json& object, const std::string& name) {
    if (!object.is_object()) return nullptr;
    // An exact match is tried first. Otherwise the first member whose name is equal ignoring case
    // is returned.
    if (const Json* exact = FindMember(object, name)) return exact;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (opf::SameText(it.key(), name)) return &it.value();
    return nullptr;
}

/// A key value as text: numbers sent as texts ("Source", references written
/// as texts) and answered as numbers compare equal.
std::optional<std::string> KeyText(const Json* value) {
    // A missing or null value gives nullopt, so the key member counts as absent. Integers become
    // their digits, so 7 and "7" both give "7". Floats, booleans and structures give their JSON
    // text.
    if (value == nullptr || value->is_null()) return std::nullopt;
    if (value->is_string()) return value->get<std::string>();
    if (value->is_number_integer()) return std::to_string(value->get<std::int64_t>());
    if (value->is_number_unsigned()) return std::to_string(value->get<std::uint64_t>());
    return JSONText(*value);
}

/// Whether the values are the same, a whole number and the text of its
/// digits too.
bool SameServedValue(const Json& a, const Json& b) {
    if (a == b) return true;
    // Whichever side is the string is taken as the text. Example: "12" against 12 compares "12"
    // with JSONText(12) and matches. Two unequal non-strings fail, because neither is a string.
    const Json& text = a.is_string() ? a : b;
    const Json& number = a.is_string() ? b : a;
    return text.is_string() && number.is_number_integer() &&
           text.get<std::string>() == JSONText(number);
}

std::optional<std::int64_t> AsInteger(const std::string& text) {
    std::int64_t value = 0;
    // The whole text must parse as a number: "12a", "" and "+5" give nullopt, while "-3" gives -3.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

/// The filter values of the key for `sent`, in the key's order; nullopt
/// when one is missing or names no owner.
std::optional<std::vector<std::string>> FilterValues(const TResendKey& key, const Json& sent,
                                                     std::int64_t scorelonId) {
    std::vector<std::string> values;
    for (const auto& [name, member] : key.filters) {
        // The placeholder takes the current grade book's ID. Every other filter reads its member
        // from `sent`.
        std::optional<std::string> value =
            member == kScorelon ? std::to_string(scorelonId) : KeyText(MemberNoCase(sent, member));
        if (!value) return std::nullopt;
        // An owner ID of 0 or less is no owner: every record without one
        // would answer, someone else's among them.
        const std::optional<std::int64_t> number = AsInteger(*value);
        // Only values that read as numbers are checked, so a text filter such as a Source code
        // passes. Example: a grade book ID of 0 yields no filters.
        if (number && *number <= 0) return std::nullopt;
        values.push_back(std::move(*value));
    }
    return values;
}

bool HasMembers(const TResendKey& key, const Json& sent) {
    // Every key member must be present and not null in `sent`.
    return std::all_of(key.members.begin(), key.members.end(),
                       [&](const std::string& m) { return KeyText(MemberNoCase(sent, m)); });
}

}  // namespace

const TResendKey* FindResendKey(std::string_view resource) {
    // Linear search ignoring case; the first entry that matches is returned.
    for (const TResendKey& key : Keys())
        if (opf::SameText(key.resource, resource)) return &key;
    return nullptr;
}

std::optional<std::string> ResendKeyText(std::string_view resource, const Json& sent,
                                         std::int64_t scorelonId) {
    const TResendKey* key = FindResendKey(resource);
    if (key == nullptr || !HasMembers(*key, sent)) return std::nullopt;
    const std::optional<std::vector<std::string>> filters = FilterValues(*key, sent, scorelonId);
    if (!filters) return std::nullopt;
    // JSON text keeps any value apart from the separators around it.
    Json text = Json::array({opf::AsciiLowerCase(key->resource)});
    for (const std::string& value : *filters) text.push_back(value);
    for (const std::string& member : key->members)
        text.push_back(*KeyText(MemberNoCase(sent, member)));
    return JSONText(text);
}

// Example: scorelonvak with grade book 8 gives "Scorelon=8". The entry "scorelon" has no filters
// and gives "ShowDeleted=1". Each value is URL-encoded, and "&" goes between parts.
std::optional<std::string> ResendKeyQuery(std::string_view resource, const Json& sent,
                                          std::int64_t scorelonId) {
    const TResendKey* key = FindResendKey(resource);
    if (key == nullptr || !HasMembers(*key, sent)) return std::nullopt;
    const std::optional<std::vector<std::string>> values = FilterValues(*key, sent, scorelonId);
    if (!values) return std::nullopt;  // nothing to look for it by
    std::string query = key->fixedQuery;
    for (std::size_t i = 0; i < values->size(); ++i) {
        if (!query.empty()) query += "&";
        query += key->filters[i].first + "=" + EncodeQueryValue((*values)[i]);
    }
    return query;
}

bool SameByResendKey(std::string_view resource, const Json& sent, const Json& record) {
    const TResendKey* key = FindResendKey(resource);
    if (key == nullptr) return false;
    const Json* deleted = MemberNoCase(record, "Deleted");
    if (deleted != nullptr && deleted->is_boolean() && deleted->get<bool>()) return false;
    // Only the key members are compared, as texts, so 5 and "5" match. A member absent from `sent`
    // never matches.
    return std::all_of(key->members.begin(), key->members.end(), [&](const auto& m) {
        const std::optional<std::string> mine = KeyText(MemberNoCase(sent, m));
        return mine && mine == KeyText(MemberNoCase(record, m));
    });
}

bool HoldsSentMembers(const Json& record, const Json& sent) {
    for (auto it = sent.begin(); it != sent.end(); ++it) {
        // Only a key spelled exactly "ID" is skipped; other names are compared ignoring case.
        if (it.key() == "ID") continue;
        const Json* stored = MemberNoCase(record, it.key());
        // A member the record does not serve is passed over.
        if (stored && !SameServedValue(*stored, it.value())) return false;
    }
    return true;
}

std::optional<std::int64_t> FindStoredRecord(TWebSiteComm& comm, const std::string& resource,
                                             const Json& sent, std::int64_t scorelonId) {
    const std::optional<std::string> query = ResendKeyQuery(resource, sent, scorelonId);
    if (!query) return std::nullopt;
    std::optional<std::int64_t> found;
    // A resource without a key, or an owner without an ID, returns before this request is made.
    const Json records = comm.GetResourceList(resource, "", *query);
    for (const Json& record : records) {
        if (!SameByResendKey(resource, sent, record)) continue;
        const std::optional<std::string> id = KeyText(MemberNoCase(record, "ID"));
        const std::optional<std::int64_t> value = id ? AsInteger(*id) : std::nullopt;
        // A record without a positive whole-number ID cannot be named and is ignored.
        if (!value || *value <= 0) continue;
        // Example: matches with IDs 14 and 9 give 9.
        if (!found || *value < *found) found = *value;
    }
    return found;
}

struct TUnconfirmedPosts::Posted {
    Json sent;
    std::optional<std::set<std::int64_t>> before;
};

TUnconfirmedPosts::TUnconfirmedPosts() = default;

TUnconfirmedPosts::~TUnconfirmedPosts() = default;

void TUnconfirmedPosts::Mark(opf::Object& object, const Json& sent,
                             std::optional<std::set<std::int64_t>> before) {
    // Marking an object again replaces its earlier body and IDs. The observer is attached only
    // once.
    posts_.insert_or_assign(&object, std::make_unique<Posted>(Posted{sent, std::move(before)}));
    if (!object.HasObserver(*this)) object.AttachObserver(*this);
}

void TUnconfirmedPosts::Forget(opf::Object& object) {
    posts_.erase(&object);
    if (object.HasObserver(*this)) object.DetachObserver(*this);
}

// Membership is read from the observer attachment, which Mark and Forget keep in step with the
// map.
bool TUnconfirmedPosts::Contains(const opf::Object& object) const {
    return object.HasObserver(*this);
}

const Json* TUnconfirmedPosts::Sent(const opf::Object& object) const {
    const auto it = posts_.find(&object);
    return it == posts_.end() ? nullptr : &it->second->sent;
}

const std::set<std::int64_t>* TUnconfirmedPosts::Before(const opf::Object& object) const {
    const auto it = posts_.find(&object);
    return it == posts_.end() || !it->second->before ? nullptr : &*it->second->before;
}

void TUnconfirmedPosts::ObjectNotify(const opf::Notification& notification) {
    // Drops the freed object's entry, so a later object at the same address does not inherit it.
    if (notification.operation == opf::noFree) posts_.erase(notification.subject);
}

TUnconfirmedPosts& GUnconfirmedPosts() {
    // Never freed: model objects that outlive static destruction still hold
    // a pointer to it.
    static auto* posts = new TUnconfirmedPosts();
    return *posts;
}

std::set<std::string>& GUnconfirmedRecords() {
    // A plain static, destroyed at program exit, unlike the set of GUnconfirmedPosts.
    static std::set<std::string> records;
    return records;
}

}  // namespace server
