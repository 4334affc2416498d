#include "server/rest/restresend.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "opf/object.h"
#include "opf/text.h"
#include "server/web/urlutil.h"
#include "server/website/commwebsite.h"

namespace server {

namespace {

const std::string kScorelon(kResendScorelonID);

const std::array<TResendKey, 8>& Keys() {
    static const std::array<TResendKey, 8> keys = {{
        {"ScorelonPunt", {{"Toets", "ToetsID"}}, {"ToetsID", "PersoonID"}},
        {"ScorelonLid", {{"Scorelon", kScorelon}}, {"GroepID", "PersoonID"}},
        {"scorelontoets", {{"Groep", "GroepID"}}, {"GroepID", "VakID", "Code"}},
        {"scorelonvak", {{"Scorelon", kScorelon}}, {"GroepID", "Code"}},
        {"scorelongroep", {{"Scorelon", kScorelon}}, {"Omschrijving"}},
        {"scorelonbron",
         {{"Scorelon", kScorelon}, {"Source", "Source"}},
         {"Source", "SubType", "ExterneID", "Code"}},
        {"ScorelonParameter",
         {{"ParameterType", "ParameterType"}, {"Scorelon", kScorelon}},
         {"ParameterType", "Code"}},
        {"scorelonpersoon", {{"LeerlingID", "LeerlingID"}}, {"LeerlingID"}},
    }};
    return keys;
}

/// The member of that name in any capitalisation (the website keeps its own).
const Json* MemberNoCase(const Json& object, const std::string& name) {
    if (!object.is_object()) return nullptr;
    if (const Json* exact = FindMember(object, name)) return exact;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (opf::SameText(it.key(), name)) return &it.value();
    return nullptr;
}

/// A key value as text: numbers sent as texts ("Source", references written
/// as texts) and answered as numbers compare equal.
std::optional<std::string> KeyText(const Json* value) {
    if (value == nullptr || value->is_null()) return std::nullopt;
    if (value->is_string()) return value->get<std::string>();
    if (value->is_number_integer()) return std::to_string(value->get<std::int64_t>());
    if (value->is_number_unsigned()) return std::to_string(value->get<std::uint64_t>());
    return JSONText(*value);
}

}  // namespace

const TResendKey* FindResendKey(std::string_view resource) {
    for (const TResendKey& key : Keys())
        if (opf::SameText(key.resource, resource)) return &key;
    return nullptr;
}

std::optional<std::int64_t> FindStoredRecord(TWebSiteComm& comm, const std::string& resource,
                                             const Json& sent, std::int64_t scorelonId) {
    const TResendKey* key = FindResendKey(resource);
    if (key == nullptr) return std::nullopt;
    std::string query;
    for (const auto& [name, member] : key->filters) {
        std::optional<std::string> value =
            member == kScorelon ? std::to_string(scorelonId) : KeyText(MemberNoCase(sent, member));
        if (!value) return std::nullopt;  // nothing to look for it by
        if (!query.empty()) query += "&";
        query += name + "=" + EncodeQueryValue(*value);
    }
    std::optional<std::int64_t> found;
    const Json records = comm.GetResourceList(resource, "", query);
    for (const Json& record : records) {
        const bool same = std::all_of(key->members.begin(), key->members.end(), [&](const auto& m) {
            const std::optional<std::string> mine = KeyText(MemberNoCase(sent, m));
            return mine && mine == KeyText(MemberNoCase(record, m));
        });
        if (!same) continue;
        const std::optional<std::string> id = KeyText(MemberNoCase(record, "ID"));
        std::int64_t value = 0;
        if (!id) continue;
        const auto [end, error] = std::from_chars(id->data(), id->data() + id->size(), value);
        if (error != std::errc() || end != id->data() + id->size() || value <= 0) continue;
        if (!found || value < *found) found = value;
    }
    return found;
}

void TUnconfirmedPosts::Mark(opf::Object& object) { object.AttachObserver(*this); }

void TUnconfirmedPosts::Forget(opf::Object& object) {
    if (object.HasObserver(*this)) object.DetachObserver(*this);
}

bool TUnconfirmedPosts::Contains(const opf::Object& object) const {
    return object.HasObserver(*this);
}

void TUnconfirmedPosts::ObjectNotify(const opf::Notification&) {}

TUnconfirmedPosts& GUnconfirmedPosts() {
    // Never freed: model objects that outlive static destruction still hold
    // a pointer to it.
    static auto* posts = new TUnconfirmedPosts();
    return *posts;
}

}  // namespace server
