/*
 * Implements the REST side of the website client. A GET reply passes through three steps:
 * FoundBody requires code 200, CheckedJSON parses the body and rejects a reply that reports
 * failure, and ListData takes out the "data" array. The single and batched list reads chain these
 * same steps, so they fail in the same way. POST and PUT expect a reply whose "data" holds exactly
 * one object, which ExpectSingleObject checks. RESTPost also keeps lastPostUnconfirmed_ current
 * for LastPostUnconfirmed, and RESTDelete treats 404 as a finished delete.
 */
#include "server/web/ulvowebclient.h"

#include "opf/exceptions.h"
#include "opf/log.h"
#include "server/web/jsonutil.h"
#include "server/web/serverexceptions.h"

namespace server {

std::string TUlvoWebClient::RESTGetStream(const std::string& resource, const std::string& id,
                                          const std::string& query) {
    std::string body;
    const int code = RESTRequest(rmGet, resource, id, query, nullptr, &body);
    return FoundBody(code, std::move(body), resource);
}

std::optional<Json> TUlvoWebClient::RESTGetJSON(const std::string& resource, const std::string& id,
                                                const std::string& query) {
    return CheckedJSON(RESTGetStream(resource, id, query), resource);
}

Json TUlvoWebClient::RESTGetList(const std::string& resource, const std::string& id,
                                 const std::string& query) {
    return ListData(RESTGetJSON(resource, id, query));
}

void TUlvoWebClient::RESTGetLists(const std::vector<TRESTAddress>& addresses,
                                  std::vector<Json>& lists,
                                  std::vector<std::exception_ptr>& errors) {
    std::vector<TRESTGot> got = RESTGetAll(addresses);
    // Every slot is preset, lists to an empty array and errors to nullptr, so each entry has a
    // value whichever way it ends. For three addresses where only the second fails, lists ends as
    // [data0, [], data2] and errors as [nullptr, e, nullptr].
    lists.assign(addresses.size(), Json::array());
    errors.assign(addresses.size(), nullptr);
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        try {
            // A transport failure recorded by RESTGetAll is rethrown here so that it reaches
            // errors[i] through the same catch as the reply checks.
            if (got[i].error) std::rethrow_exception(got[i].error);
            const std::string& resource = addresses[i].resource;
            lists[i] = ListData(
                CheckedJSON(FoundBody(got[i].code, std::move(got[i].body), resource), resource));
        } catch (...) {
            // Catching per entry keeps one bad list from stopping the lists after it.
            errors[i] = std::current_exception();
        }
    }
}

std::string TUlvoWebClient::FoundBody(int code, std::string body, const std::string& resource) {
    // Any other code, 204 or a redirect included, is reported as not found.
    if (code != 200) throw EUlvoWebClient("Not found : " + resource);
    return body;
}

std::optional<Json> TUlvoWebClient::CheckedJSON(const std::string& body,
                                                const std::string& resource) {
    // An empty body gives nullopt and skips the failure check; ListData then rejects it as not a
    // response object.
    std::optional<Json> reply = ParseJSON(body);
    // A failed reply may still carry part of a list: taking it would show a
    // half-read grade book as whole.
    if (reply) CheckNotFailure(*reply, "het ophalen van \"" + resource + "\"");
    return reply;
}

Json TUlvoWebClient::ListData(std::optional<Json> reply) {
    if (!reply || !reply->is_object()) {
        throw EUlvoWebClient("Not a response object : " + JSONText(reply));
    }
    const auto data = reply->find("data");
    if (data == reply->end()) {
        throw EUlvoWebClient("Not a valid response object (no data element) : " + JSONText(*reply));
    }
    if (!data->is_array()) {
        throw EUlvoWebClient("Not a valid response object (data element is not array): " +
                             JSONText(*reply));
    }
    // The reply is held by value, so the array is moved out rather than copied.
    return std::move(*data);
}

Json TUlvoWebClient::ExpectSingleObject(const std::string& reply, const std::string& what) {
    const std::optional<Json> parsed = ParseJSON(reply);
    if (!parsed) throw EUlvoWebClient("Not a valid REST response : <nil>");
    if (!parsed->is_object())
        throw EUlvoWebClient("Not a valid REST response : " + JSONText(*parsed));
    CheckNotFailure(*parsed, what);
    const Json* data = FindMember(*parsed, "data");
    if (data == nullptr) {
        throw EUlvoWebClient("Not a valid REST response  (no data): " + JSONText(*parsed));
    }
    // Exactly one element is required: an empty data array and an array with two objects both
    // throw "wrong data count".
    if (!data->is_array() || data->size() != 1) {
        throw EUlvoWebClient("No valid REST response (wrong data count): " + JSONText(*parsed));
    }
    if (!(*data)[0].is_object()) {
        throw EUlvoWebClient("No valid REST response (not an object in data): " +
                             JSONText(*parsed));
    }
    return (*data)[0];
}

Json TUlvoWebClient::RESTPost(const std::string& resource, const Json& object) {
    const std::string request = JSONText(object);
    std::string reply;
    // Unconfirmed until the website answered: any failure before that (no
    // complete reply, a 201 that cannot be read) leaves the object perhaps
    // stored.
    lastPostUnconfirmed_ = true;
    int code = -1;
    try {
        // A gateway that lost the website's answer (502, 504) does not know
        // whether the website stored the object either.
        code = RESTRequest(rmPost, resource, "", "", &request, &reply, {502, 504});
    } catch (const EUlvoWebUnconfirmed&) {
        // A reply lost after the request went out leaves the flag true.
        throw;
    } catch (...) {
        lastPostUnconfirmed_ = false;  // an error reply: nothing stored
        throw;
    }
    // The flag is set before CheckRESTResult runs, so whatever that call does with a code other
    // than 201, LastPostUnconfirmed reports true only for a gateway's 502 or 504.
    if (code != 201) {
        lastPostUnconfirmed_ = code == 502 || code == 504;
        CheckRESTResult(code, 201, reply);
    }
    // If the 201 body cannot be read or does not hold a single object, ExpectSingleObject throws
    // while the flag is still true.
    Json stored = ExpectSingleObject(reply, "het toevoegen aan \"" + resource + "\"");
    lastPostUnconfirmed_ = false;
    return stored;
}

Json TUlvoWebClient::RESTPut(const std::string& resource, const std::string& id,
                             const Json& object) {
    const std::string request = JSONText(object);
    std::string reply;
    const int code = RESTRequest(rmPUT, resource, id, "", &request, &reply);
    CheckRESTResults(code, {200, 304}, reply);
    // A 304 carries no stored object to read, so the object that was sent is answered instead.
    if (code == 304) return object;
    return ExpectSingleObject(reply, "het bewaren van \"" + resource + "/" + id + "\"");
}

Json TUlvoWebClient::RESTPutID(const std::string& resource, std::int64_t id, const Json& object) {
    return RESTPut(resource, std::to_string(id), object);
}

std::optional<Json> TUlvoWebClient::RESTDelete(const std::string& resource, const std::string& id) {
    std::string reply;
    // 404 is passed as a code RESTRequest is to hand back, so that it can be counted as deleted
    // here.
    const int code = RESTRequest(rmDelete, resource, id, "", nullptr, &reply, {404});
    if (code == 404) {
        // What was to be deleted is gone already: the aim of the call is met.
        opf::LogWarning("DELETE " + resource + "/" + id + ": not found, counted as deleted");
        return std::nullopt;
    }
    CheckRESTResults(code, {200, 204}, reply);
    std::optional<Json> parsed = ParseJSON(reply);
    // An empty reply stays nullopt; only a JSON value that is not an object is rejected.
    if (parsed && !parsed->is_object()) throw opf::EConvertError("Invalid type cast");
    if (parsed) CheckNotFailure(*parsed, "het verwijderen van \"" + resource + "/" + id + "\"");
    return parsed;
}

}  // namespace server
