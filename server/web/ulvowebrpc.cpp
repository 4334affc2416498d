/*
 * Carries the JSON-RPC side of the website client. Each call is wrapped in an envelope with
 * action, method, data and a transaction number, and posted to the router address;
 * ExtractRPCResult then takes apart the reply's "result" or "error". The argument and
 * name-splitting variants all lead into CallRPCText, which is also where rpcCounter_ advances.
 * Logins go through DoAuthenticate, which clears the session fields, masks the password in the
 * dump and reads the user and session data; credentials are stored only after the website
 * accepted. The API description is created lazily, and ReloadAPI records why a load failed instead
 * of throwing.
 */
#include <cstring>
#include <exception>

#include "opf/exceptions.h"
#include "opf/log.h"
#include "server/web/jsonutil.h"
#include "server/web/serverexceptions.h"
#include "server/web/ulvowebclient.h"
#include "server/web/urlutil.h"

namespace server {

namespace {

/// What the dump shows in place of a password.
constexpr const char* kMaskedPassword = "********";

// JSON string encoding gives action and method their quotes and escapes, so a quote inside a name
// cannot break the envelope.
std::string Quoted(const std::string& text) { return JSONText(Json(text)); }

/// The error text of a reply, empty when it carries a result; `own` gets
/// the error's message as the website wrote it (empty when it gave none).
std::string ExtractRPCResult(Json& reply, Json& result, std::string& own) {
    // own is cleared first so that a caller never sees the message of an earlier reply.
    own.clear();
    const Json* error = FindMember(reply, "error");
    // A null "error" counts as no error, so the reply {"error":null,"result":5} answers 5.
    if (error != nullptr && !error->is_null()) {
        if (const Json* text = FindMember(*error, "message"); text != nullptr) {
            try {
                own = JSONAsString(*text);
            } catch (const opf::Exception&) {
                own.clear();
            }
        }
        if (!own.empty()) return "Server responded with error: " + own;
        return "Invalid JSON RPC error : " + JSONText(*error);
    }
    const auto found = reply.find("result");
    if (found == reply.end()) return "JSON response contains no result :" + JSONText(reply);
    // A null result is accepted; only a missing member is an error. The result is moved out of the
    // reply, which the caller does not use again.
    result = std::move(*found);
    return {};
}

Json BuildArgs(std::initializer_list<TRPCArg> args) {
    Json array = Json::array();
    // Positions count from 0, so an unsupported third argument reports "pos 2".
    int position = 0;
    for (const TRPCArg& arg : args) {
        std::visit(
            [&](const auto& value) {
                using V = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<V, TRPCArg::Unsupported>) {
                    throw EUlvoWebClient("Unsupported argument type at pos " +
                                         std::to_string(position) + " : " +
                                         std::to_string(value.kind));
                } else {
                    array.push_back(value);
                }
            },
            arg.Get());
        ++position;
    }
    return array;
}

/// The login options: the website skips what the program does not use.
Json LoginOptions() {
    return Json{{"skipMenu", true}, {"skipRights", true}, {"skipSessonConfig", true}};
}

/// The user's short date format (day, month, four-digit year, separated by
/// "-", "/" or "."); false for anything else.
bool TryReadShortDate(const std::string& text, opf::DateTime& date) {
    int parts[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int index = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            // More than four digits in any part fails at once, which also keeps the running values
            // well within int.
            if (++digits[index] > 4) return false;
            parts[index] = parts[index] * 10 + (c - '0');
        } else if ((c == '-' || c == '/' || c == '.') && index < 2 && digits[index] > 0) {
            ++index;
        } else {
            return false;
        }
    }
    // Example: "7-3-2024" gives parts 7, 3, 2024 with digit counts 1, 1, 4 and is encoded as 7
    // March 2024. "07-03-24" fails on its two-digit year, and a trailing separator leaves the year
    // with no digits.
    if (index != 2 || digits[0] > 2 || digits[1] > 2 || digits[2] != 4) return false;
    return opf::DateTime::TryEncodeDate(parts[2], parts[1], parts[0], date);
}

}  // namespace

std::string TUlvoWebClient::RouterURL() const { return ServerURL() + "/RPC/ROUTER/"; }

std::string TUlvoWebClient::APIDescriptionURL() const {
    return ServerURL() + "/RPC/API/?extended=y&skipconfig=1";
}

std::optional<Json> TUlvoWebClient::PostJSON(const std::string& url, const std::string& jsonText,
                                             const std::string* dumpText) {
    if (IsDumping()) DumpRequestStart();
    std::string reply;
    if (!HTTPRequest(url, &jsonText, reply, dumpText)) {
        // A recorded transport error means no complete reply arrived, which ThrowNoReply reports.
        // Otherwise the website answered with a failing status, which is passed on with the
        // website's message and status and with the URL redacted.
        if (!LastTransportError().empty()) ThrowNoReply("de aanvraag aan de website", false);
        throw EUlvoWebClient("Request to website \"" + RedactURL(url) + "\" failed.",
                             LastWebsiteMessage(), LastStatus());
    }
    return ParseJSON(reply);
}

std::optional<Json> TUlvoWebClient::PostJSON(const std::string& url, const Json& value) {
    return PostJSON(url, JSONText(value));
}

Json TUlvoWebClient::CallRPCText(const std::string& action, const std::string& method,
                                 const std::string& dataText, const std::string* dumpData) {
    // The counter advances before the envelope is built, so tid equals RPCCounter() for this call
    // even when the call fails.
    ++rpcCounter_;
    const auto envelope = [&](const std::string& data) {
        return "{\"action\":" + Quoted(action) + ",\"method\":" + Quoted(method) +
               ",\"data\":" + data + ",\"type\":\"rpc\",\"tid\":" + std::to_string(rpcCounter_) +
               "}";
    };
    const std::string body = envelope(dataText);
    std::optional<std::string> dumpBody;
    // The dump body is the same envelope with the same tid and only the data swapped, so a masked
    // password is the only difference.
    if (dumpData != nullptr) dumpBody = envelope(*dumpData);

    std::optional<Json> reply = PostJSON(RouterURL(), body, dumpBody ? &*dumpBody : nullptr);
    // An empty reply, or one that is not an object, throws; JSONText of the optional shows what
    // came back.
    if (!reply || !reply->is_object()) {
        throw EUlvoWebClient("Invalid JSON RPC Response: " + JSONText(reply));
    }
    Json result;
    std::string own;
    const std::string error = ExtractRPCResult(*reply, result, own);
    if (!error.empty()) throw EUlvoWebClient(error, own);
    return result;
}

Json TUlvoWebClient::CallRPC(const std::string& action, const std::string& method,
                             const Json& data) {
    return CallRPCText(action, method, JSONText(data));
}

Json TUlvoWebClient::CallRPCArgs(const std::string& action, const std::string& method,
                                 std::initializer_list<TRPCArg> args) {
    return CallRPC(action, method, BuildArgs(args));
}

Json TUlvoWebClient::CallRPCMethod(const std::string& name, const Json& data) {
    const auto dot = name.find('.');
    // The name is split at its first dot: "A.B.C" calls action A with method B.C.
    if (dot == std::string::npos) return CallRPC("", name, data);
    return CallRPC(name.substr(0, dot), name.substr(dot + 1), data);
}

Json TUlvoWebClient::CallRPCMethodArgs(const std::string& name,
                                       std::initializer_list<TRPCArg> args) {
    return CallRPCMethod(name, BuildArgs(args));
}

bool TUlvoWebClient::DoAuthenticate(const std::string& method, const Json& data,
                                    const Json& dumpData) {
    // The session fields are reset before the call, so a refused or failed login leaves -1 and
    // empty values rather than the previous user's.
    userID_ = -1;
    userName_.clear();
    lastLogin_ = opf::DateTime();
    sessionTimeOut_ = -1;
    try {
        const std::string masked = JSONText(dumpData);
        const Json result = CallRPCText("UlvoUserAPI", method, JSONText(data), &masked);
        // True only when the result is an object holding a UserData object; a result without one
        // counts as a refusal.
        return result.is_object() && ReadUserData(result);
    } catch (const std::exception& error) {
        // Any std::exception is matched here, a missing member while reading the user data
        // included; only a text containing "ongeldig" becomes false.
        if (std::strstr(error.what(), "ongeldig") != nullptr) return false;
        throw;
    }
}

bool TUlvoWebClient::ReadUserData(const Json& result) {
    bool found = false;
    if (const Json* user = FindMember(result, "UserData"); user != nullptr && user->is_object()) {
        userID_ = JSONAsInt32(JSONMember(*user, "userid"));
        userName_ = JSONAsString(JSONMember(*user, "name"));
        const Json& lastLogin = JSONMember(*user, "lastlogin");
        opf::DateTime date;
        // A lastlogin that is not text in the day-month-year form falls back to the current time.
        lastLogin_ = lastLogin.is_string() && TryReadShortDate(lastLogin.get<std::string>(), date)
                         ? date
                         : opf::Now();
        found = true;
    }
    if (const Json* config = FindMember(result, "SessionConfig");
        config != nullptr && config->is_object()) {
        // SessionTimeOut is read only when it is a number; otherwise it stays at the -1 set by
        // DoAuthenticate.
        if (const Json* timeOut = FindMember(*config, "SessionTimeOut");
            timeOut != nullptr && timeOut->is_number()) {
            sessionTimeOut_ = JSONAsInt32(*timeOut);
        }
    }
    return found;
}

bool TUlvoWebClient::Authenticate(const std::string& user, const std::string& password) {
    const Json data = Json::array({user, password, LoginOptions()});
    const Json dumpData = Json::array({user, kMaskedPassword, LoginOptions()});
    if (!DoAuthenticate("Authenticate", data, dumpData)) return false;
    // Credentials are kept only after an accepted login, so a refusal leaves them unchanged.
    SetCredentials(user, password);
    return true;
}

bool TUlvoWebClient::ExternalAuthenticate(const std::string& provider, const std::string& user,
                                          const std::string& password) {
    const Json data = Json::array({provider, user, password, LoginOptions()});
    const Json dumpData = Json::array({provider, user, kMaskedPassword, LoginOptions()});
    if (!DoAuthenticate("ExternalAuthenticate", data, dumpData)) return false;
    SetCredentials(user, password);
    return true;
}

std::unique_ptr<TServerAPI> TUlvoWebClient::CreateServerAPI() {
    return std::make_unique<TServerAPI>();
}

TServerAPI& TUlvoWebClient::API() {
    // The description is created on first use through the virtual CreateServerAPI, so a derived
    // client's own description type is used.
    if (!api_) api_ = CreateServerAPI();
    return *api_;
}

bool TUlvoWebClient::ReloadAPI() {
    // Description, URL and error texts are emptied first, so after a failed load both API() and
    // APIURL are empty rather than holding earlier values.
    API().Clear();
    apiURL_.clear();
    lastAPIError_.clear();
    lastAPIWhy_.clear();
    try {
        GetAPI(API(), apiURL_);
        return true;
    } catch (const EUlvoWebNoReply& error) {
        lastAPIError_ = error.what();
        lastAPIWhy_ = error.Why();
    } catch (const std::exception& error) {
        lastAPIError_ = error.what();
        lastAPIWhy_ = opf::Why(error);
        if (!LastTransportError().empty()) lastAPIError_ += " " + LastTransportError();
    }
    // Both kinds of failure are logged here once before false is answered.
    opf::LogError("Loading the website's API description failed: " + lastAPIError_);
    return false;
}

}  // namespace server
