#include "server/web/webexchange.h"
#include "opf/text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <ostream>

#include "opf/log.h"
#include "server/web/jsonutil.h"
#include "server/web/serverexceptions.h"
#include "server/web/transportwords.h"
#include "server/web/urlutil.h"

namespace server {

namespace {

const char* const kVerbs[] = {"GET", "POST", "PUT", "DELETE"};

}  // namespace

TWebExchange::TWebExchange() : TWebExchange(CreateDefaultTransport()) {}

TWebExchange::TWebExchange(std::unique_ptr<HttpTransport> transport)
    : transport_(std::move(transport)) {}

TWebExchange::~TWebExchange() = default;

void TWebExchange::SetTransport(std::unique_ptr<HttpTransport> transport) {
    transport_ = std::move(transport);
}

void TWebExchange::SetURL(const std::string& url) {
    if (url == url_) return;
    url_ = url;
    if (opf::AsciiLowerCase(url).find(".html") != std::string::npos) {
        baseURL_ = url.substr(0, url.rfind('/') + 1);
    } else if (!url.empty() && url.back() == '/') {
        baseURL_ = url;
    } else {
        throw EUlvoWebClient("Ongeldige URL : " + RedactURL(url));
    }
    if (IsPlainHTTP(baseURL_)) {
        opf::LogWarning("The website " + RedactURL(baseURL_) +
                        " is reached over plain http: the password travels unencrypted");
    }
}

std::string TWebExchange::ServerURL() const { return baseURL_ + "bin/server.fcgi"; }

std::string TWebExchange::RESTURL(const std::string& resource, const std::string& id,
                                  const std::string& query) const {
    std::string url = ServerURL() + "/REST/" + resource + "/" + id;
    if (!query.empty()) url += "?" + query;
    return url;
}

void TWebExchange::SetCredentials(const std::string& user, const std::string& password) {
    authUserName_ = user;
    authPassword_ = password;
}

std::string TWebExchange::CookieName() const {
    return sessionCookieName_.empty() ? "FPWebSession" : sessionCookieName_;
}

HttpResponse TWebExchange::Send(const HttpRequest& request) {
    HttpResponse reply = transport_->Send(request);
    Noted(request, reply);
    return reply;
}

void TWebExchange::Noted(const HttpRequest& request, const HttpResponse& reply) {
    lastMayHaveArrived_ = !reply.sent && reply.mayHaveArrived;
    lastFailure_ = reply.failure;
    lastRequest_ = request.method + " " + RedactURL(request.url);
    lastStatus_ = reply.sent ? reply.status : -1;
    if (reply.sent) {
        lastTransportError_.clear();
    } else {
        lastTransportError_ = reply.error.empty() ? "no reply" : reply.error;
        opf::LogError(lastRequest_ + " failed: " + lastTransportError_);
    }
}

bool TWebExchange::LastRequestTimedOut() const {
    return !lastTransportError_.empty() && lastFailure_ == TransportFailure::TimedOut;
}

long TWebExchange::TimeOutSeconds() const {
    const long seconds = transport_->Options().totalTimeoutSec;
    return seconds > 0 ? seconds : 60;
}

void TWebExchange::ThrowNoReply(const std::string& doing, bool mayHaveStored) const {
    const std::string why = TransportWords(lastFailure_, TimeOutSeconds());
    const bool unconfirmed = mayHaveStored && lastMayHaveArrived_;
    // A time-out says in Dutch what did not happen; any other failure names
    // the request and the transport's own words.
    std::string message = lastFailure_ == TransportFailure::TimedOut
                              ? TimeOutMessage(doing)
                              : lastRequest_ + " got no complete reply (" +
                                    TransportFailureName(lastFailure_) +
                                    "): " + lastTransportError_;
    if (!unconfirmed) throw EUlvoWebNoReply(message, lastFailure_, why);
    message += lastFailure_ == TransportFailure::TimedOut
                   ? " Misschien heeft de website het toch bewaard: bij het volgende bewaren "
                     "wordt dat eerst nagekeken."
                   : "; the website may have stored it";
    throw EUlvoWebUnconfirmed(message, lastFailure_, why);
}

HttpRequest TWebExchange::CreateHTTP(const std::string& url) {
    HttpRequest request;
    request.url = url;
    if (IsDumping() && !url.empty()) DumpLine("Preparing URL: " + RedactURL(url));
    if (!sessionID_.empty()) {
        request.cookies.emplace_back(CookieName(), sessionID_);
        if (IsDumping()) DumpLine("Sending session cookie " + CookieName());
    }
    return request;
}

void TWebExchange::ReadSessionCookie(const HttpResponse& reply) {
    const std::string name = CookieName();
    for (const auto& [cookie, value] : reply.cookies) {
        if (cookie != name) continue;
        sessionID_ = value;
        if (IsDumping()) DumpLine("Result cookie " + name);
    }
}

bool TWebExchange::HTTPRequest(const std::string& url, const std::string* request,
                               std::string& response, const std::string* dumpBody) {
    HttpRequest http = CreateHTTP(url);
    if (request != nullptr) {
        if (IsDumping()) DumpStreamContent("Sending request data:", dumpBody ? dumpBody : request);
        http.body = *request;
        http.method = "POST";
        http.headers.emplace_back("Content-Type: text/html");
    }
    HttpResponse reply;
    int sent = 0;
    do {
        reply = Send(http);
        ++sent;
    } while (reply.sent && reply.status == 500 && sent < attempts_);
    const bool ok = reply.sent && reply.status == 200;
    // The reply's own text is for the log; the caller tells the user, in
    // the website's own words when its error object has them.
    lastWebsiteMessage_.clear();
    if (reply.sent && !ok) {
        opf::LogError(lastRequest_ + " answered " + std::to_string(reply.status) + " " +
                      reply.reason + (reply.body.empty() ? "" : ": " + reply.body));
        GetErrorMessage(reply.body, lastWebsiteMessage_);
    }
    if (IsDumping()) {
        DumpLine("Request result: (" + std::to_string(reply.status) + ") : " + reply.reason);
        DumpStreamContent("Response data : ", &reply.body);
    }
    if (ok) {
        ReadSessionCookie(reply);
        response += reply.body;
    }
    return ok;
}

HttpRequest TWebExchange::RESTHttp(TRestMethod method, const std::string& resource,
                                   const std::string& id, const std::string& query,
                                   const std::string* request) {
    if (IsDumping()) DumpRequestStart();
    HttpRequest http = CreateHTTP(RESTURL(resource, id, query));
    if (IsDumping() && request != nullptr) DumpStreamContent("JSON Request Sending:", request);
    http.headers.emplace_back("Content-type: application/json");
    if (!authUserName_.empty()) {
        http.basicAuth = true;
        http.user = authUserName_;
        http.password = authPassword_;
        if (IsDumping()) DumpLine("Authorization set to " + authUserName_);
    }
    if (request != nullptr) http.body = *request;
    http.method = kVerbs[static_cast<int>(method)];
    return http;
}

int TWebExchange::RESTRequest(TRestMethod method, const std::string& resource,
                              const std::string& id, const std::string& query,
                              const std::string* request, std::string* response,
                              const std::vector<int>& alsoAccepted) {
    const HttpResponse reply = Send(RESTHttp(method, resource, id, query, request));
    return RESTReply(method, resource, id, reply, response, alsoAccepted);
}

std::vector<TWebExchange::TRESTGot> TWebExchange::RESTGetAll(
    const std::vector<TRESTAddress>& addresses) {
    std::vector<HttpRequest> requests;
    requests.reserve(addresses.size());
    for (const TRESTAddress& address : addresses)
        requests.push_back(RESTHttp(rmGet, address.resource, address.id, address.query, nullptr));
    std::vector<HttpResponse> replies = transport_->SendAll(requests);
    replies.resize(addresses.size());
    std::vector<TRESTGot> got(addresses.size());
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        const HttpResponse& reply = replies[i];
        Noted(requests[i], reply);
        try {
            got[i].code =
                RESTReply(rmGet, addresses[i].resource, addresses[i].id, reply, &got[i].body, {});
        } catch (...) {
            got[i].error = std::current_exception();
        }
    }
    return got;
}

int TWebExchange::RESTReply(TRestMethod method, const std::string& resource, const std::string& id,
                            const HttpResponse& reply, std::string* response,
                            const std::vector<int>& alsoAccepted) {
    if (!reply.sent) {
        const std::string where = "\"" + (id.empty() ? resource : resource + "/" + id) + "\"";
        switch (method) {
            case rmGet: ThrowNoReply("het ophalen van " + where, false);
            case rmPost: ThrowNoReply("het toevoegen aan \"" + resource + "\"", true);
            case rmPUT: ThrowNoReply("het bewaren van " + where, false);
            case rmDelete: ThrowNoReply("het verwijderen van " + where, false);
        }
    }
    const int code = reply.status;
    if (IsDumping()) {
        DumpFmt("Request result (%d): %s", code, reply.reason.c_str());
        if (!reply.body.empty()) DumpStreamContent("Response data :", &reply.body);
    }
    const bool accepted =
        std::find(alsoAccepted.begin(), alsoAccepted.end(), code) != alsoAccepted.end();
    if ((code < 200 || code > 299) && code != 304 && !accepted) {
        if (reply.body.empty()) {
            throw EUlvoWebClient(
                opf::Format("Request failed with code %d, message: %s", code, reply.reason.c_str()),
                {}, code);
        }
        std::string own;
        GetErrorMessage(reply.body, own);
        throw EUlvoWebClient(opf::Format("Request failed with code %d, message: %s, content:\n ",
                                         code, reply.reason.c_str()) +
                                 reply.body,
                             own, code);
    }
    if (response != nullptr) *response += reply.body;
    return code;
}

bool TWebExchange::GetErrorMessage(const std::string& reply, std::string& message) {
    message.clear();
    std::optional<Json> parsed;
    try {
        parsed = ParseJSON(reply);
    } catch (const EJSON&) {
        return false;
    }
    if (!parsed || !parsed->is_object() || GetBoolean(*parsed, "success", true)) return false;
    message = GetString(*parsed, "message", "");
    return !message.empty() || FindMember(*parsed, "message") != nullptr;
}

bool TWebExchange::IsFailureReply(const Json& reply) {
    const Json* success = FindMember(reply, "success");
    if (success == nullptr) return false;
    if (success->is_boolean()) return !success->get<bool>();
    if (success->is_number()) return success->get<double>() == 0;
    if (success->is_string()) {
        const std::string text = opf::AsciiLowerCase(success->get<std::string>());
        return text == "false" || text == "0";
    }
    return false;
}

void TWebExchange::CheckNotFailure(const Json& reply, const std::string& what) {
    if (!IsFailureReply(reply)) return;
    const Json* message = FindMember(reply, "message");
    const bool own = message != nullptr && message->is_string();
    const std::string detail = own ? message->get<std::string>() : JSONText(reply);
    throw EUlvoWebClient("De website meldde een fout bij " + what + ": " + detail,
                         own ? detail : std::string());
}

std::string TWebExchange::TimeOutMessage(const std::string& what) const {
    return "De website gaf binnen " + std::to_string(TimeOutSeconds()) +
           " seconden geen volledig antwoord: " + what + " is niet gelukt.";
}

void TWebExchange::CheckRESTResult(int code, int expected, const std::string& reply) {
    if (code == expected) return;
    CheckRESTResults(code, {expected}, reply);
}

void TWebExchange::CheckRESTResults(int code, const std::vector<int>& accepted,
                                    const std::string& reply) {
    std::string codes;
    for (int value : accepted) {
        if (value == code) return;
        if (!codes.empty()) codes += ",";
        codes += std::to_string(value);
    }
    std::string own;
    const std::string detail = GetErrorMessage(reply, own) ? own : reply;
    // A code of the 2xx range is no error: only a reply that cannot be used.
    throw EUlvoWebClient(
        opf::Format("REST Call failed with code %d (expected: %s):\n", code, codes.c_str()) +
            detail,
        own, code >= 200 && code <= 299 ? 0 : code);
}

void TWebExchange::DumpLine(const std::string& text) {
    if (!IsDumping()) return;
    *dump_ << text << '\n';
    dump_->flush();
}

void TWebExchange::DumpFmt(const char* format, ...) {
    if (!IsDumping()) return;
    va_list args;
    va_start(args, format);
    const std::string text = opf::FormatV(format, args);
    va_end(args);
    DumpLine(text);
}

void TWebExchange::DumpStreamContent(const std::string& title, const std::string* content) {
    if (!IsDumping()) return;
    DumpLine(title);
    if (content == nullptr) return;
    *dump_ << *content;
    DumpLine("");
}

void TWebExchange::DumpRequestStart() {
    if (!IsDumping()) return;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
    const opf::DateTime now = opf::Now();
    now.DecodeDate(year, month, day);
    now.DecodeTime(hour, minute, second, ms);
    DumpLine(std::string(71, '-'));
    DumpFmt("Start request : %04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute,
            second);
}

}  // namespace server
