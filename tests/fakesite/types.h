#pragma once
// Value types shared by the fake school website and the tests that drive it.

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace fakesite {

using Json = nlohmann::ordered_json;
using Headers = std::vector<std::pair<std::string, std::string>>;

/// Compares two texts without regard to ASCII case.
bool EqualsNoCase(std::string_view a, std::string_view b);
/// The text with ASCII letters in lower case.
std::string Lower(std::string_view text);

/// The decoded key/value pairs of a query text, in the order sent. Keys are
/// looked up without regard to case, as the website does.
class Query {
public:
    Query() = default;
    /// Splits and percent-decodes a raw query text (without the "?").
    explicit Query(std::string_view raw);
    bool Has(std::string_view key) const;
    /// The first value of the key, or an empty text.
    std::string Get(std::string_view key) const;
    const std::vector<std::pair<std::string, std::string>>& Items() const { return items_; }

private:
    std::vector<std::pair<std::string, std::string>> items_;
};

/// One request as it arrived, before any failure injection or routing.
struct RecordedRequest {
    std::string method;  ///< "GET", "POST", ...
    std::string path;    ///< decoded path, without the query
    std::string query;   ///< raw query text after "?", empty when there was none
    Headers headers;     ///< request headers as sent (ordered by name)
    std::string body;    ///< raw request body

    /// First header of that name (case-insensitive), or an empty text.
    std::string Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
    /// Value of a cookie sent in the Cookie header, if that cookie was sent.
    std::optional<std::string> Cookie(std::string_view name) const;
    /// User and password of the HTTP basic credentials, if any were sent.
    std::optional<std::pair<std::string, std::string>> BasicAuth() const;
    Query Params() const { return Query(query); }
    /// The body parsed as JSON; throws nlohmann's parse error when it is not JSON.
    Json BodyJson() const;
};

/// A reply that a resource handler hands back.
struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    Headers headers;

    /// {"success": true, "data": [...]} with the given array.
    static Reply List(Json array, int status = 200);
    /// {"success": true, "data": [object]}: the envelope of a POST or PUT.
    static Reply One(Json object, int status = 200);
    /// {"success": false, "message": message}: the website's error object.
    static Reply Error(int status, std::string_view message);
    static Reply Raw(int status, std::string body, std::string contentType = "text/plain");
};

class Store;

/// One REST call as a resource handler sees it.
struct RestCall {
    std::string method;    ///< "GET", "POST", "PUT" or "DELETE"
    std::string resource;  ///< resource name as written in the address
    std::string id;        ///< text after the resource's "/", empty for the list
    Query query;
    std::string body;  ///< raw request body
    Store& store;      ///< the site's records; the site is locked while the handler runs
};

/// Handles every call to one REST resource. Runs on a server thread, with the
/// site's lock held; it may call the site's own accessors (the lock is
/// recursive) but must not block.
using ResourceHandler = std::function<Reply(RestCall&)>;

/// Raised by a JSON-RPC handler: the caller gets {"error": {"message": ...}}.
struct RpcError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// One JSON-RPC call as a method handler sees it.
struct RpcCall {
    std::string action;
    std::string method;
    Json data;                        ///< the envelope's "data", as sent
    std::optional<std::string> user;  ///< the user of a valid session cookie
    Headers replyHeaders;             ///< extra headers for the reply (a handler may add)
};

/// Answers one JSON-RPC method: the returned value becomes "result"; throwing
/// `RpcError` (or any std::exception) gives an "error" reply. Same threading
/// rules as `ResourceHandler`.
using RpcHandler = std::function<Json(RpcCall&)>;

/// How a method is described in the API description.
struct RpcMethodInfo {
    int len = 0;  ///< "len": the number of arguments
    /// "paramdefs": name, kind (such as "jtString") and whether it is required.
    std::vector<std::tuple<std::string, std::string, bool>> params;
    bool requiresSession = true;  ///< refuse the call without a valid session cookie
};

/// Answers a data provider read with the request body's lines.
using ProviderHandler = std::function<Json(const std::vector<std::string>& lines)>;

/// A document posted to the document service.
struct Upload {
    std::int64_t documentId = 0;
    std::string fileName;     ///< as given after filename= in the form part
    std::string contentType;  ///< of the form part
    std::string content;
};

}  // namespace fakesite
