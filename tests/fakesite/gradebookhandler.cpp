// How the website serves a grade-book resource: list filters, member types
// and their stored forms, references to other records.

#include <cmath>
#include <cstdio>
#include <memory>

#include "fakesite/gradebook.h"
#include "fakesite/textutil.h"

namespace fakesite {
namespace {

// Thrown by the checks below and caught only in GradeResourceHandler, which answers its message
// with status 400; a deep check (member type, reference, query number) can so end the whole call
// without every caller returning a Reply.
struct BadRequest {
    std::string message;
};

// Finds a member by name without case, the first match in iteration order; the pointer points into
// `object` and is nullptr when no key matches.
const Json* Member(const Json& object, std::string_view name) {
    for (auto it = object.begin(); it != object.end(); ++it)
        if (EqualsNoCase(it.key(), name)) return &it.value();
    return nullptr;
}

// nullptr means the member has no rule: Members then stores its value exactly as sent, unchecked.
const MemberRule* RuleOf(const GradeResource& resource, std::string_view name) {
    for (const MemberRule& rule : resource.members)
        if (EqualsNoCase(rule.name, name)) return &rule;
    return nullptr;
}

// Only the shape is checked, digits and separators at fixed places: "2024-09-01" and "2024-09-01
// 08:30:00" pass, "2024-9-1" does not.
bool IsDateText(const std::string& text) {
    const auto digits = [&](std::size_t from, std::size_t count) {
        for (std::size_t i = from; i < from + count; ++i)
            if (text[i] < '0' || text[i] > '9') return false;
        return true;
    };
    // The length test comes first so `digits` never reads past the end of `text`.
    if (text.size() != 10 && text.size() != 19) return false;
    if (!digits(0, 4) || text[4] != '-' || !digits(5, 2) || text[7] != '-' || !digits(8, 2))
        return false;
    if (text.size() == 10) return true;
    return text[10] == ' ' && digits(11, 2) && text[13] == ':' && digits(14, 2) &&
           text[16] == ':' && digits(17, 2);
}

// Being noreturn lets each case of `Stored` go on after a failed check as if the value were valid.
[[noreturn]] void Refuse(const GradeResource& resource, const MemberRule& rule, const char* what) {
    throw BadRequest{"Member \"" + rule.name + "\" of " + resource.name + " must be " + what};
}

// The value as the website stores it; refuses a value of another type.
Json Stored(const GradeResource& resource, const MemberRule& rule, const Json& value) {
    // The returned form is what the record keeps and answers: DateNumber 45536 becomes "2024-09-01
    // 00:00:00", Ordinal 1 with names {"vtUnknown", "vtNumerical", ...} becomes "vtNumerical", an
    // IntegerOrText text that ParseId reads becomes its number.
    switch (rule.type) {
        case MemberType::Integer:
            if (!value.is_number_integer()) Refuse(resource, rule, "a whole number");
            return value;
        case MemberType::Number:
            if (!value.is_number()) Refuse(resource, rule, "a number");
            return value;
        case MemberType::Text:
            if (!value.is_string()) Refuse(resource, rule, "a text");
            return value;
        case MemberType::IntegerOrText: {
            if (value.is_number_integer()) return value;
            const auto number =
                value.is_string() ? ParseId(value.get<std::string>()) : std::nullopt;
            if (!number) Refuse(resource, rule, "a whole number or a text holding one");
            return *number;
        }
        case MemberType::Boolean:
            if (!value.is_boolean()) Refuse(resource, rule, "true or false");
            return value;
        case MemberType::Date:
            if (!value.is_string() || !IsDateText(value.get<std::string>()))
                Refuse(resource, rule, "a date text \"yyyy-mm-dd hh:nn:ss\"");
            return value;
        case MemberType::DateNumber:
            if (!value.is_number()) Refuse(resource, rule, "a number of days");
            // get<double> also takes a whole number, so 45536 and 45536.5 are both accepted.
            return DaysToDateText(value.get<double>());
        case MemberType::Ordinal: {
            if (!value.is_number_integer()) Refuse(resource, rule, "a whole number");
            const auto ordinal = value.get<std::int64_t>();
            if (ordinal < 0 || ordinal >= static_cast<std::int64_t>(rule.names.size()))
                Refuse(resource, rule, "an ordinal in range");
            return rule.names[static_cast<std::size_t>(ordinal)];
        }
        case MemberType::Name:
            if (!value.is_string()) Refuse(resource, rule, "a text");
            for (const std::string& name : rule.names)
                if (name == value.get<std::string>()) return value;
            Refuse(resource, rule, "a known value name");
    }
    // Reached only for a type value outside the enumerators; the value is then kept as sent.
    return value;
}

// Any of the listed resources holding the ID satisfies the reference.
bool Exists(const Store& store, const std::vector<std::string>& resources, std::int64_t id) {
    for (const std::string& name : resources)
        if (store.Find(name, id)) return true;
    return false;
}

// The body's members in stored form, checked; "ID" is left out (a PUT's
// must name the addressed record, and must be there where the resource asks
// for it).
Json Members(const GradeResource& resource, const RestCall& call, std::optional<std::int64_t> id) {
    // Nothing is stored until this returns, so a refused body leaves the store unchanged.
    Json body;
    try {
        body = ParseLenient(call.body);
    } catch (const Json::exception&) {
        throw BadRequest{"Request body is not JSON"};
    }
    if (!body.is_object()) throw BadRequest{"Request body is not a JSON object"};
    // Checked before the members are read, so such a PUT is refused however valid its other
    // members are.
    if (id && resource.putNamesRecord && !Member(body, "ID"))
        throw BadRequest{"A PUT of " + resource.name + " names its record by \"ID\""};
    Json members = Json::object();
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (EqualsNoCase(it.key(), "ID")) {
            // NumberOf reads a text too, so "ID": "5" on the address 5 passes; on POST (`id`
            // empty) any "ID" is dropped and the store picks the new record's ID.
            if (id && NumberOf(body, it.key()) != id)
                throw BadRequest{"\"ID\" differs from the address"};
            continue;
        }
        const MemberRule* rule = RuleOf(resource, it.key());
        members[it.key()] = rule ? Stored(resource, *rule, it.value()) : it.value();
    }
    // References are read from the converted members, so a text GroepID "3" is already the number
    // 3 here; a member the body leaves out is not checked.
    for (const Reference& reference : resource.references) {
        const Json* value = Member(members, reference.member);
        if (!value) continue;
        const auto target = NumberOf(members, reference.member);
        // With onlyPositive, 0 or below means "none"; without it, 0 is looked up like any ID and,
        // finding no record, is refused.
        if (target && reference.onlyPositive && *target <= 0) continue;
        if (!target || !Exists(call.store, reference.resources, *target))
            throw BadRequest{reference.member + " " + value->dump() + " names no record of " +
                             reference.resources.front()};
    }
    return members;
}

// Filter and "Limit" values must be whole numbers; otherwise the list is refused with 400.
std::int64_t QueryNumber(const std::string& key, const std::string& value) {
    const auto number = ParseId(value);
    if (!number) throw BadRequest{"Filter " + key + " must be a whole number"};
    return *number;
}

// Runs `beforeList` first so that records it adds (a pupil found through the administration) are
// already in the store when the list is read.
Reply List(const GradeResource& resource, RestCall& call) {
    if (resource.beforeList) resource.beforeList(call.store, call.query);
    struct Test {
        Predicate predicate;
        std::string member;
        std::string text;
    };
    std::vector<Test> tests;
    // 0 or less means no limit; with "Limit" given twice, the later one holds.
    std::int64_t limit = 0;
    for (const auto& [key, value] : call.query.Items()) {
        if (EqualsNoCase(key, "Limit")) {
            limit = QueryNumber(key, value);
            continue;
        }
        Test test;
        // When several filters match the key without case, the last one builds the predicate, with
        // the query value read once per filter.
        for (const auto& [name, filter] : resource.filters)
            if (EqualsNoCase(name, key))
                test.predicate = filter(call.store, QueryNumber(key, value));
        // A key that is both a filter and a member name is taken as the filter; "ID" and member
        // names fall back to comparing the stored value.
        if (!test.predicate && (EqualsNoCase(key, "ID") || RuleOf(resource, key))) {
            test.member = key;
            test.text = value;
        } else if (!test.predicate) {
            throw BadRequest{"Unknown filter of " + resource.name + ": " + key};
        }
        tests.push_back(std::move(test));
    }
    Json list = Json::array();
    // A record must pass every test; once the limit is reached, later records are still visited
    // but not added.
    const auto keep = [&](const Json& record) {
        bool matches = true;
        for (const Test& test : tests) {
            if (test.predicate) {
                matches = test.predicate(record);
            } else {
                const Json* member = Member(record, test.member);
                // Texts compare without case; other values compare by their JSON text, so
                // "GroepID=3" matches a stored 3 and "EmptyValue=true" a stored true.
                matches = member &&
                          (member->is_string() ? EqualsNoCase(member->get<std::string>(), test.text)
                                               : member->dump() == test.text);
            }
            if (!matches) break;
        }
        if (matches && (limit <= 0 || static_cast<std::int64_t>(list.size()) < limit))
            list.push_back(record);
    };
    // Every record a filter lets through is among those of its narrowing.
    for (const auto& [key, value] : call.query.Items())
        for (const auto& [name, narrow] : resource.narrows)
            if (EqualsNoCase(name, key)) {
                // Only the first query key with a narrowing picks the records visited; `keep`
                // still applies every test, so the narrowing changes speed and not the result.
                const Narrowing narrowing = narrow(call.store, QueryNumber(key, value));
                call.store.VisitWhere(resource.name, narrowing.member, narrowing.values, keep);
                return Reply::List(std::move(list));
            }
    call.store.Visit(resource.name, keep);
    return Reply::List(std::move(list));
}

// An empty `call.id` addresses the whole resource; any other text must parse as an ID.
Reply Handle(const GradeResource& resource, RestCall& call) {
    const std::optional<std::int64_t> id = ParseId(call.id);
    if (!call.id.empty() && !id) return Reply::Error(400, "Invalid ID: " + call.id);
    Store& store = call.store;
    const std::string where = resource.name + "/" + call.id;
    if (call.method == "GET") {
        if (!id) return List(resource, call);
        const auto record = store.Find(resource.name, *id);
        // A GET of one ID answers a list of zero or one record, never 404.
        return Reply::List(record ? Json::array({*record}) : Json::array());
    }
    if (call.method == "DELETE") {
        if (!id) return Reply::Error(400, "DELETE needs an ID");
        if (!store.Remove(resource.name, *id))
            return Reply::Error(404, "Record not found: " + where);
        return Reply::Raw(200, Json{{"success", true}}.dump(), "application/json");
    }
    if (call.method == "POST") {
        if (id) return Reply::Error(400, "POST takes no ID");
        const std::int64_t newId = store.Add(resource.name, Members(resource, call, std::nullopt));
        // Members throws before Add, so a refused POST adds nothing; the reply is the stored
        // record with its defaults.
        return Reply::One(*store.Find(resource.name, newId), 201);
    }
    if (call.method == "PUT") {
        if (!id) return Reply::Error(400, "PUT needs an ID");
        // Existence is checked before the body, so a PUT to a missing record answers 404 even with
        // a bad body.
        if (!store.Find(resource.name, *id)) return Reply::Error(404, "Record not found: " + where);
        store.Update(resource.name, *id, Members(resource, call, id));
        return Reply::One(*store.Find(resource.name, *id), 200);
    }
    return Reply::Error(405, "Method not allowed: " + call.method);
}

}  // namespace

ResourceHandler GradeResourceHandler(GradeResource resource) {
    // The resource is shared read-only by every copy of the returned handler; only BadRequest is
    // caught, and other exceptions leave the handler.
    auto shared = std::make_shared<const GradeResource>(std::move(resource));
    return [shared](RestCall& call) {
        try {
            return Handle(*shared, call);
        } catch (const BadRequest& bad) {
            return Reply::Error(400, bad.message);
        }
    };
}

// A JSON float such as 3.0 gives nullopt, as does a text that ParseId does not read.
std::optional<std::int64_t> NumberOf(const Json& record, std::string_view member) {
    const Json* value = Member(record, member);
    if (!value) return std::nullopt;
    if (value->is_number_integer()) return value->get<std::int64_t>();
    if (value->is_string()) return ParseId(value->get<std::string>());
    return std::nullopt;
}

// Follows references until a positive "ScorelonID": a mark with ScorelonID 0 and ToetsID 9, column
// 9 with GroepID 4, group 4 with ScorelonID 2 gives 2; a missing record or a group without one
// gives 0.
std::int64_t GradeBookOf(const Store& store, std::string_view resource, const Json& record) {
    if (const auto own = NumberOf(record, "ScorelonID"); own && *own > 0) return *own;
    const auto via = [&](std::string_view member, std::initializer_list<std::string_view> targets) {
        const auto id = NumberOf(record, member);
        if (!id) return std::int64_t{0};
        for (const std::string_view target : targets)
            if (const auto found = store.Find(target, *id))
                return GradeBookOf(store, target, *found);
        return std::int64_t{0};
    };
    if (EqualsNoCase(resource, "scorelonvak") || EqualsNoCase(resource, "ScorelonLid") ||
        EqualsNoCase(resource, "scorelontoets"))
        return via("GroepID", {"scorelongroep"});
    if (EqualsNoCase(resource, "ScorelonPunt")) return via("ToetsID", {"scorelontoets"});
    if (EqualsNoCase(resource, "scorelonbron"))
        return via("Source", {"scorelongroep", "scorelontoets", "scorelonvak"});
    return 0;
}

std::string DaysToDateText(double days) {
    if (days == 0 || !std::isfinite(days)) return "0000-00-00 00:00:00";
    // Before 30 December 1899 the whole part counts days back and the fraction
    // is still the time of that day (-1.5 is 29 December 1899, 12:00).
    const double whole = std::trunc(days);
    // Truncation toward zero keeps the fraction as time of day for negative values: -1.5 gives day
    // -1 and 43200 seconds, 1899-12-29 12:00:00.
    long long day = static_cast<long long>(whole);
    long long inDay = std::llround(std::fabs(days - whole) * 86400.0);
    // Rounding can reach a whole day (0.9999999 gives 86400 seconds); it then becomes 00:00:00 of
    // the next day.
    if (inDay >= 86400) {
        inDay -= 86400;
        ++day;
    }
    // Days since 1899-12-30 to a civil date (proleptic Gregorian calendar).
    long long z = day - 25569 + 719468;  // 1970-01-01 is day 25569
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1;
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    const long long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    // Large enough for any year the long long fields can hold.
    char text[128];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", y, m, d,
                  inDay / 3600, inDay / 60 % 60, inDay % 60);
    return text;
}

}  // namespace fakesite
