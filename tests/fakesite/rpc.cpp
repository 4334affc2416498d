// The JSON-RPC router, its API description and the session cookie.

#include <algorithm>
#include <random>

#include "fakesite/impl.h"
#include "fakesite/textutil.h"

namespace fakesite {
namespace {

constexpr std::string_view kSessionCookie = "FPWebSession";

// Wraps a handler's answer in the envelope's action, method and tid, each null when absent. The
// answer goes under "result", or for errors under error.message. The HTTP status is 200 either
// way, so a client tells failure apart only by the error member.
Reply RpcReply(const Json& envelope, Json member, bool isError, Headers headers = {}) {
    Json reply = {{"action", envelope.value("action", Json())},
                  {"method", envelope.value("method", Json())},
                  {"type", "rpc"},
                  {"tid", envelope.value("tid", Json())}};
    if (isError)
        reply["error"] = {{"message", std::move(member)}};
    else
        reply["result"] = std::move(member);
    Reply out = Reply::Raw(200, reply.dump(), "application/json");
    out.headers = std::move(headers);
    return out;
}

}  // namespace

// Registering the same action and method again, in any capitalisation, replaces the entry in
// place. Its position in the API description stays where it first appeared, but the stored names
// take the new spelling.
void FakeSite::Impl::AddRpc(std::string_view action, std::string_view method, RpcHandler handler,
                            RpcMethodInfo info) {
    const auto same = [&](const RpcEntry& entry) {
        return EqualsNoCase(entry.action, action) && EqualsNoCase(entry.method, method);
    };
    const auto it = std::find_if(rpcMethods.begin(), rpcMethods.end(), same);
    RpcEntry entry{std::string(action), std::string(method), std::move(handler), std::move(info)};
    if (it != rpcMethods.end())
        *it = std::move(entry);
    else
        rpcMethods.push_back(std::move(entry));
}

// Builds 32 hexadecimal digits from std::random_device, then records the id both as a valid
// session and as the latest one.
std::string FakeSite::Impl::NewSession() {
    static constexpr std::string_view kHex = "0123456789abcdef";
    std::random_device random;
    std::string id;
    for (int i = 0; i < 32; ++i) id += kHex[random() % 16];
    sessions.insert(id);
    lastSession = id;
    return id;
}

// Any request carrying a known FPWebSession cookie is taken as the configured user; a session does
// not record who logged in.
std::optional<std::string> FakeSite::Impl::SessionUser(const RecordedRequest& request) const {
    const std::optional<std::string> cookie = request.Cookie(kSessionCookie);
    if (!cookie || !sessions.contains(*cookie)) return std::nullopt;
    return options.user;
}

// Anything that is not a well-formed envelope gets a plain HTTP error (405, 415 or 400). Once
// action and method are read, every failure becomes an RPC error inside a 200 reply, including an
// unknown method or a handler that throws.
Reply FakeSite::Impl::HandleRpc(const RecordedRequest& request) {
    if (request.method != "POST") return Reply::Error(405, "JSON-RPC calls are posted");
    // The website reads the body as it stands only under text/html; a form
    // type would have it decode the body as form fields.
    const std::string type = Lower(request.Header("Content-Type"));
    // Accepts "text/html" or, for example, "text/html; charset=utf-8" after lower-casing;
    // "text/htmlx" is refused.
    if (type != "text/html" && !StartsWithNoCase(type, "text/html;"))
        return Reply::Error(415, "JSON-RPC calls are sent as text/html, not as \"" +
                                     request.Header("Content-Type") + "\"");
    Json envelope;
    try {
        envelope = ParseLenient(request.body);
    } catch (const Json::exception&) {
        return Reply::Error(400, "Invalid JSON-RPC request: the body is not JSON");
    }
    if (!envelope.is_object() || !envelope.contains("action") || !envelope["action"].is_string() ||
        !envelope.contains("method") || !envelope["method"].is_string())
        return Reply::Error(400, "Invalid JSON-RPC request: action and method are required");

    // Data is null when the envelope has none; the last member collects the headers the handler
    // wants on the reply.
    RpcCall call{envelope["action"].get<std::string>(),
                 envelope["method"].get<std::string>(),
                 envelope.value("data", Json()),
                 SessionUser(request),
                 {}};
    const auto entry = std::find_if(rpcMethods.begin(), rpcMethods.end(), [&](const RpcEntry& e) {
        return EqualsNoCase(e.action, call.action) && EqualsNoCase(e.method, call.method);
    });
    if (entry == rpcMethods.end())
        return RpcReply(envelope, "Unknown method " + call.action + "." + call.method, true);
    // A method marked as needing a session answers "Not logged in", without running, when no known
    // session cookie came with the request.
    if (entry->info.requiresSession && !call.user) return RpcReply(envelope, "Not logged in", true);
    // Copied so that a handler which re-registers methods while it runs, and so moves or
    // reallocates the entries, keeps running intact.
    const RpcHandler handler = entry->handler;
    try {
        Json result = handler(call);
        return RpcReply(envelope, std::move(result), false, std::move(call.replyHeaders));
    } catch (const std::exception& e) {
        // Headers the handler set before throwing still go out with the error reply.
        return RpcReply(envelope, e.what(), true, std::move(call.replyHeaders));
    }
}

// Groups the methods by action in registration order. Each method lists its name and len, plus
// paramdefs only when parameters are declared. For example, two methods of action "Auth" give
// actions.Auth = [{name, len}, {name, len, paramdefs: [...]}].
Reply FakeSite::Impl::HandleApiDescription() {
    Json actions = Json::object();
    for (const RpcEntry& entry : rpcMethods) {
        Json method = {{"name", entry.method}, {"len", entry.info.len}};
        if (!entry.info.params.empty()) {
            Json params = Json::array();
            for (const auto& [name, kind, required] : entry.info.params)
                params.push_back({{"name", name}, {"type", kind}, {"required", required}});
            method["paramdefs"] = std::move(params);
        }
        // Action keys are exact, so methods registered under "Auth" and "auth" form two groups.
        if (!actions.contains(entry.action)) actions[entry.action] = Json::array();
        actions[entry.action].push_back(std::move(method));
    }
    const Json api = {{"url", Url() + "bin/server.fcgi/RPC/ROUTER/"},
                      {"type", "remoting"},
                      {"actions", std::move(actions)}};
    // The website serves the description as a script that assigns it.
    return Reply::Raw(200, "var ServerAPI = " + api.dump() + ";\n", "application/javascript");
}

}  // namespace fakesite
