#include "server/web/ulvowebclient.h"

#include "opf/exceptions.h"
#include "server/web/serverexceptions.h"

namespace server {

std::string TUlvoWebClient::RESTGetStream(const std::string& resource, const std::string& id,
                                          const std::string& query) {
    std::string body;
    if (RESTRequest(rmGet, resource, id, query, nullptr, &body) != 200) {
        throw EUlvoWebClient("Not found : " + resource);
    }
    return body;
}

std::optional<Json> TUlvoWebClient::RESTGetJSON(const std::string& resource, const std::string& id,
                                                const std::string& query) {
    return ParseJSON(RESTGetStream(resource, id, query));
}

Json TUlvoWebClient::RESTGetList(const std::string& resource, const std::string& id,
                                 const std::string& query) {
    std::optional<Json> reply = RESTGetJSON(resource, id, query);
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
    return std::move(*data);
}

Json TUlvoWebClient::ExpectSingleObject(const std::string& reply) {
    const std::optional<Json> parsed = ParseJSON(reply);
    if (!parsed) throw EUlvoWebClient("Not a valid REST response : <nil>");
    if (!parsed->is_object())
        throw EUlvoWebClient("Not a valid REST response : " + JSONText(*parsed));
    const Json* data = FindMember(*parsed, "data");
    if (data == nullptr) {
        throw EUlvoWebClient("Not a valid REST response  (no data): " + JSONText(*parsed));
    }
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
    const int code = RESTRequest(rmPost, resource, "", "", &request, &reply);
    CheckRESTResult(code, 201, reply);
    return ExpectSingleObject(reply);
}

Json TUlvoWebClient::RESTPut(const std::string& resource, const std::string& id,
                             const Json& object) {
    const std::string request = JSONText(object);
    std::string reply;
    const int code = RESTRequest(rmPUT, resource, id, "", &request, &reply);
    CheckRESTResults(code, {200, 304}, reply);
    if (code == 304) return object;
    return ExpectSingleObject(reply);
}

Json TUlvoWebClient::RESTPutID(const std::string& resource, std::int64_t id, const Json& object) {
    return RESTPut(resource, std::to_string(id), object);
}

std::optional<Json> TUlvoWebClient::RESTDelete(const std::string& resource, const std::string& id) {
    std::string reply;
    const int code = RESTRequest(rmDelete, resource, id, "", nullptr, &reply);
    CheckRESTResults(code, {200, 204}, reply);
    std::optional<Json> parsed = ParseJSON(reply);
    if (parsed && !parsed->is_object()) throw opf::EConvertError("Invalid type cast");
    return parsed;
}

}  // namespace server
