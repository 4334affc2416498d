// The school administration behind the website: read-only resources computed
// from records in the store. Each resource keeps its records under its own
// name; members that only serve the fake are left out of the replies:
//
//   SchoolData             + "Username" (the user the school belongs to)
//   LesGroepKandidaatDeel  + "LeraarID", "Schooljaar", "ISID", "TypeID"
//   LesGroepKandidaat      + "LeraarID", "Schooljaar", "ISID", "TypeID"
//   Leerling               one record per pupil and class career, with its
//                          class data; + "Bronnen": the class groups and
//                          teaching units of that career, each
//                          {"Klasgroep" or "Leseenheid": ID, "Van", "Tot"}
//                          (the dates default to the career's)
//   RapportPeriode         + "PeriodeType" ("ptPunt", ...), "Klassen" (class IDs)
//   RapportVakOnderdeel    its "KlasID" names its class
//   LeerlingGroepVakken    + "Klassen" (class IDs); also answers
//                          "ScorelonKandidaatVak"
//
// A query that lacks what the administration needs (the candidates' four
// numbers, the school data's user, a pupil list's source and "view=klas"),
// or holds a number that is none, is refused with 400; other keys filter
// when given. Only GET is served.

#include "fakesite/admin.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <set>

#include "fakesite/textutil.h"

namespace fakesite {
namespace {

struct BadQuery {
    std::string message;
};

using Hidden = std::initializer_list<std::string_view>;

const Hidden kKandidaatKeys = {"ID", "LeraarID", "Schooljaar", "ISID", "TypeID"};

/// A number, or a text holding one; nullopt otherwise.
std::optional<std::int64_t> AsNumber(const Json& value) {
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_string()) return ParseId(value.get<std::string>());
    return std::nullopt;
}

std::optional<std::int64_t> MemberNumber(const Json& record, std::string_view name) {
    const auto it = record.find(name);
    return it == record.end() ? std::nullopt : AsNumber(*it);
}

/// The key's whole number; nullopt when the query lacks the key.
std::optional<std::int64_t> NumberParam(const Query& query, std::string_view key) {
    if (!query.Has(key)) return std::nullopt;
    const auto number = ParseId(query.Get(key));
    if (!number) throw BadQuery{std::string(key) + " is not a number: " + query.Get(key)};
    return number;
}

std::int64_t RequiredNumber(const Query& query, std::string_view key) {
    const auto number = NumberParam(query, key);
    if (!number) throw BadQuery{std::string(key) + " is required"};
    return *number;
}

void RequireValue(const Query& query, std::string_view key, std::string_view value) {
    if (!EqualsNoCase(query.Get(key), value))
        throw BadQuery{std::string(key) + " must be " + std::string(value)};
}

Json WithoutHidden(Json record, Hidden hidden) {
    for (const std::string_view name : hidden) record.erase(std::string(name));
    return record;
}

/// The one source a query names: "Klas", "Klasgroep" or "Leseenheid".
struct Source {
    std::string kind;
    std::int64_t id = 0;
};

std::optional<Source> SourceParam(const Query& query) {
    std::optional<Source> found;
    for (const char* kind : {"Klas", "Klasgroep", "Leseenheid"}) {
        const auto id = NumberParam(query, kind);
        if (!id) continue;
        if (found) throw BadQuery{"Only one of Klas, Klasgroep and Leseenheid may be given"};
        found = Source{kind, *id};
    }
    return found;
}

/// The entry of a pupil record's "Bronnen" for a class group or teaching unit.
const Json* BronEntry(const Json& record, const Source& source) {
    const auto bronnen = record.find("Bronnen");
    if (bronnen == record.end() || !bronnen->is_array()) return nullptr;
    for (const Json& entry : *bronnen)
        if (entry.is_object() && MemberNumber(entry, source.kind) == source.id) return &entry;
    return nullptr;
}

/// The pupil records of a source; class groups and teaching units with the
/// dates of that membership.
std::vector<Json> PupilsOf(const Store& store, const Source& source) {
    std::vector<Json> pupils;
    for (const Json& record : store.Records("Leerling")) {
        if (source.kind == "Klas") {
            if (MemberNumber(record, "KlasID") == source.id) pupils.push_back(record);
            continue;
        }
        const Json* entry = BronEntry(record, source);
        if (entry == nullptr) continue;
        Json pupil = record;
        if (entry->contains("Van")) pupil["LoopbaanVan"] = (*entry)["Van"];
        if (entry->contains("Tot")) pupil["LoopbaanTot"] = (*entry)["Tot"];
        pupils.push_back(std::move(pupil));
    }
    return pupils;
}

std::set<std::int64_t> ClassesOf(const Store& store, const Source& source) {
    if (source.kind == "Klas") return {source.id};
    std::set<std::int64_t> classes;
    for (const Json& pupil : PupilsOf(store, source))
        if (const auto klas = MemberNumber(pupil, "KlasID")) classes.insert(*klas);
    return classes;
}

bool InClasses(const Json& record, const std::set<std::int64_t>& classes) {
    const auto list = record.find("Klassen");
    if (list == record.end() || !list->is_array()) return false;
    return std::any_of(list->begin(), list->end(), [&](const Json& klas) {
        const auto id = AsNumber(klas);
        return id && classes.count(*id) > 0;
    });
}

/// The records whose listed members equal the query's numbers.
std::vector<Json> MatchingNumbers(const Store& store, std::string_view resource, const Query& query,
                                  Hidden keys) {
    std::vector<std::pair<std::string, std::int64_t>> wanted;
    for (const std::string_view key : keys)
        if (key != "ID") wanted.emplace_back(std::string(key), RequiredNumber(query, key));
    std::vector<Json> out;
    for (const Json& record : store.Records(resource)) {
        const bool matches = std::all_of(wanted.begin(), wanted.end(), [&](const auto& want) {
            return MemberNumber(record, want.first) == want.second;
        });
        if (matches) out.push_back(record);
    }
    return out;
}

Reply Kandidaat(RestCall& call) {
    Json list = Json::array();
    for (Json& record : MatchingNumbers(call.store, call.resource, call.query, kKandidaatKeys))
        list.push_back(WithoutHidden(std::move(record), kKandidaatKeys));
    return Reply::List(std::move(list));
}

Reply SchoolData(RestCall& call) {
    if (!call.query.Has("Username")) throw BadQuery{"Username is required"};
    const std::string user = call.query.Get("Username");
    Json list = Json::array();
    for (const Json& record : call.store.Records("SchoolData")) {
        const auto name = record.find("Username");
        if (name != record.end() && name->is_string() &&
            EqualsNoCase(name->get<std::string>(), user))
            list.push_back(WithoutHidden(record, {"Username", "ID"}));
    }
    return Reply::List(std::move(list));
}

Reply Leerling(RestCall& call) {
    const auto source = SourceParam(call.query);
    // The administration would answer every pupil of the school.
    if (!source) throw BadQuery{"Leerling needs Klas, Klasgroep or Leseenheid"};
    RequireValue(call.query, "view", "klas");
    Json list = Json::array();
    for (Json& pupil : PupilsOf(call.store, *source))
        list.push_back(WithoutHidden(std::move(pupil), {"Bronnen"}));
    return Reply::List(std::move(list));
}

Reply RapportPeriode(RestCall& call) {
    const std::string periodeType = call.query.Get("PeriodeType");
    const auto source = SourceParam(call.query);
    const bool idsOnly = EqualsNoCase(call.query.Get("pl"), "ID");
    const auto classes = source ? std::optional(ClassesOf(call.store, *source)) : std::nullopt;
    Json list = Json::array();
    for (const Json& record : call.store.Records("RapportPeriode")) {
        const auto type = record.find("PeriodeType");
        const bool ofType =
            type != record.end() && type->is_string() && type->get<std::string>() == periodeType;
        if (!periodeType.empty() && !ofType) continue;
        if (classes && !InClasses(record, *classes)) continue;
        list.push_back(idsOnly ? Json{{"ID", record["ID"]}}
                               : WithoutHidden(record, {"PeriodeType", "Klassen"}));
    }
    return Reply::List(std::move(list));
}

Reply RapportVakOnderdeel(RestCall& call) {
    const auto source = SourceParam(call.query);
    const auto classes = source ? std::optional(ClassesOf(call.store, *source)) : std::nullopt;
    Json list = Json::array();
    for (const Json& record : call.store.Records("RapportVakOnderdeel")) {
        const auto klas = MemberNumber(record, "KlasID");
        if (classes && (!klas || classes->count(*klas) == 0)) continue;
        list.push_back(record);
    }
    return Reply::List(std::move(list));
}

/// The subjects of the classes; none without classes.
Reply Vakken(const Store& store, const std::set<std::int64_t>& classes) {
    Json list = Json::array();
    for (const Json& record : store.Records("LeerlingGroepVakken"))
        if (InClasses(record, classes)) list.push_back(WithoutHidden(record, {"Klassen"}));
    return Reply::List(std::move(list));
}

/// "BronList": pairs of a source type (0 class, 1 class group, 2 teaching
/// unit) and an ID, all joined with "_".
Reply LeerlingGroepVakken(RestCall& call) {
    std::set<std::int64_t> classes;
    if (call.query.Has("BronList")) {
        const std::vector<std::string> parts = Split(call.query.Get("BronList"), '_');
        if (parts.size() % 2 != 0) throw BadQuery{"BronList must hold pairs of type and ID"};
        for (std::size_t i = 0; i < parts.size(); i += 2) {
            const auto type = ParseId(parts[i]);
            const auto id = ParseId(parts[i + 1]);
            if (!type || !id || *type < 0 || *type > 2) throw BadQuery{"Invalid BronList entry"};
            static const char* const kinds[] = {"Klas", "Klasgroep", "Leseenheid"};
            const auto more = ClassesOf(call.store, Source{kinds[*type], *id});
            classes.insert(more.begin(), more.end());
        }
    }
    return Vakken(call.store, classes);
}

Reply ScorelonKandidaatVak(RestCall& call) {
    const auto source = SourceParam(call.query);
    return Vakken(call.store, source ? ClassesOf(call.store, *source) : std::set<std::int64_t>{});
}

/// Read-only, refusing bad queries with 400; "Limit" above 0 caps the list.
ResourceHandler Serve(Reply (*handler)(RestCall&)) {
    return [handler](RestCall& call) {
        if (call.method != "GET") return Reply::Error(405, "Method not allowed: " + call.method);
        if (!call.id.empty()) return Reply::Error(400, "The administration lists only: " + call.id);
        try {
            Reply reply = handler(call);
            const auto limit = ParseId(call.query.Get("Limit")).value_or(0);
            if (limit > 0) {
                Json body = Json::parse(reply.body);
                Json& data = body["data"];
                if (static_cast<std::int64_t>(data.size()) > limit)
                    data.erase(data.begin() + limit, data.end());
                reply = Reply::List(std::move(data));
            }
            return reply;
        } catch (const BadQuery& bad) {
            return Reply::Error(400, bad.message);
        }
    };
}

}  // namespace

void RegisterAdministration(FakeSite::Impl& site) {
    const std::pair<std::string_view, Reply (*)(RestCall&)> handlers[] = {
        {"SchoolData", SchoolData},
        {"LesGroepKandidaatDeel", Kandidaat},
        {"LesGroepKandidaat", Kandidaat},
        {"Leerling", Leerling},
        {"RapportPeriode", RapportPeriode},
        {"RapportVakOnderdeel", RapportVakOnderdeel},
        {"LeerlingGroepVakken", LeerlingGroepVakken},
        {"ScorelonKandidaatVak", ScorelonKandidaatVak}};
    for (const auto& [name, handler] : handlers) {
        site.store.Declare(name);
        site.resources[Lower(name)] = Serve(handler);
    }
}

}  // namespace fakesite
