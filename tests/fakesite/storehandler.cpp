// The generic REST behaviour of a resource kept in the store.

#include <string>

#include "fakesite/store.h"
#include "fakesite/textutil.h"

namespace fakesite {
namespace {

// Names a record in error messages: resource "items" with id "7" gives "items/7".
std::string Where(const RestCall& call) { return call.resource + "/" + call.id; }

// The body as a JSON object with its "ID" removed; nullopt when it is no object.
std::optional<Json> BodyMembers(const RestCall& call) {
    Json body;
    // ParseLenient throws on malformed JSON; catching it here turns a broken body into nullopt,
    // which the handler answers with 400 like any other non-object body.
    try {
        body = ParseLenient(call.body);
    } catch (const Json::exception&) {
        return std::nullopt;
    }
    if (!body.is_object()) return std::nullopt;
    Json members = Json::object();
    // Keys equal to "ID" in any case ("id", "Id") are dropped, so the record's ID can come only
    // from the path (PUT) or from Add (POST).
    for (auto it = body.begin(); it != body.end(); ++it)
        if (!EqualsNoCase(it.key(), "ID")) members[it.key()] = it.value();
    return members;
}

}  // namespace

Reply HandleWithStore(RestCall& call) {
    Store& store = call.store;
    const std::optional<std::int64_t> id = ParseId(call.id);
    // An empty id means the whole list. A non-empty id that is no whole number, such as "7a", is
    // refused here before the method is looked at, so it gives 400 even for a method that would
    // get 405.
    if (!call.id.empty() && !id) return Reply::Error(400, "Invalid ID: " + call.id);

    if (call.method == "GET") {
        if (call.id.empty()) {
            Json list = Json::array();
            // The store filters the records by the call's query.
            for (Json& record : store.Select(call.resource, call.query))
                list.push_back(std::move(record));
            return Reply::List(std::move(list));
        }
        const std::optional<Json> record = store.Find(call.resource, *id);
        // An ID with no record is not an error: the reply is an empty list with status 200.
        return Reply::List(record ? Json::array({*record}) : Json::array());
    }

    if (call.method == "DELETE") {
        // id is unset here only when call.id is empty, since a bad id already returned at the top.
        if (!id) return Reply::Error(400, "DELETE needs an ID");
        if (!store.Remove(call.resource, *id))
            return Reply::Error(404, "Record not found: " + Where(call));
        return Reply::Raw(200, Json{{"success", true}}.dump(), "application/json");
    }

    if (call.method != "POST" && call.method != "PUT")
        return Reply::Error(405, "Method not allowed: " + call.method);
    const std::optional<Json> members = BodyMembers(call);
    if (!members) return Reply::Error(400, "Request body is not a JSON object");

    if (call.method == "POST") {
        if (id) return Reply::Error(400, "POST takes no ID");
        const std::int64_t newId = store.Add(call.resource, *members);
        // The new record is read back from the store so the reply carries exactly what was stored,
        // including its new ID, with status 201.
        return Reply::One(*store.Find(call.resource, newId), 201);
    }
    if (!id) return Reply::Error(400, "PUT needs an ID");
    // Update reporting false means no record had that ID, answered as 404.
    if (!store.Update(call.resource, *id, *members))
        return Reply::Error(404, "Record not found: " + Where(call));
    return Reply::One(*store.Find(call.resource, *id), 200);
}

}  // namespace fakesite
