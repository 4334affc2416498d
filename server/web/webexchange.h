#pragma once

#include <cstdint>
#include <exception>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "opf/datetime.h"
#include "server/web/httptransport.h"
#include "server/web/jsonfwd.h"

namespace server {

/// Where a REST call goes: ServerURL + "/REST/" + resource + "/" + id, then
/// "?" + query when the query is not empty.
struct TRESTAddress {
    std::string resource;
    std::string id;
    std::string query;
};

/// The REST verbs, in this order: "GET", "POST", "PUT", "DELETE".
enum class TRestMethod { rmGet, rmPost, rmPUT, rmDelete };
using enum TRestMethod;

/// The HTTP side of the web client: the website's addresses, the session
/// cookie and credentials, the two kinds of exchange (the plain one of the
/// remote calls and documents, the REST one), the reply checks and the
/// web-traffic dump. TUlvoWebClient builds the calls on top of it.
///
/// Everything blocks on the caller's thread; not thread-safe. Failures raise
/// EUlvoWebClient unless said otherwise.
///
/// The dump never holds the password, the session cookie's value or an
/// Authorization header, and the addresses in it carry no user:password part.
class TWebExchange {
public:
    /// Uses the libcurl transport.
    TWebExchange();
    explicit TWebExchange(std::unique_ptr<HttpTransport> transport);
    virtual ~TWebExchange();
    TWebExchange(const TWebExchange&) = delete;
    TWebExchange& operator=(const TWebExchange&) = delete;

    HttpTransport& Transport() { return *transport_; }
    void SetTransport(std::unique_ptr<HttpTransport> transport);
    /// Why the last request that could not be sent failed (connection refused,
    /// untrusted certificate, time-out, ...); empty after a request that got a
    /// reply.
    const std::string& LastTransportError() const { return lastTransportError_; }
    /// Whether the last request got no complete reply although it may have
    /// reached the website (see HttpResponse::mayHaveArrived).
    bool LastRequestMayHaveArrived() const { return lastMayHaveArrived_; }
    /// The reply code of the last request; -1 when it got no complete reply.
    int LastStatus() const { return lastStatus_; }
    /// The message of the error object the last plain exchange that failed
    /// got back ({"success": false, "message": ...}); empty when it had none.
    const std::string& LastWebsiteMessage() const { return lastWebsiteMessage_; }
    /// Whether the last request ran into the overall time-out.
    bool LastRequestTimedOut() const;
    /// The most time a whole request may take, in seconds.
    long TimeOutSeconds() const;
    /// Throws the failure of the last request, which got no complete reply
    /// (LastTransportError is not empty): EUlvoWebNoReply, whose Why is the
    /// Dutch sentence for its kind (TransportWords); its message is the
    /// Dutch TimeOutMessage of `doing` for a time-out, else the request and
    /// the transport's words. EUlvoWebUnconfirmed instead when
    /// `mayHaveStored` (a request that is not safe to repeat) and it may
    /// have reached the website.
    [[noreturn]] void ThrowNoReply(const std::string& doing, bool mayHaveStored) const;
    /// The Dutch sentence for a request that got no complete reply within the
    /// overall time-out: "De website gaf binnen N seconden geen volledig
    /// antwoord: " + what + " is niet gelukt."
    std::string TimeOutMessage(const std::string& what) const;

    // Addresses ------------------------------------------------------------

    const std::string& URL() const { return url_; }
    /// Sets URL and derives BaseURL: an address holding ".html" (any case)
    /// gives its part up to the last "/", an address ending in "/" itself.
    /// Anything else throws "Ongeldige URL : " + the address; URL then keeps
    /// the new value and BaseURL its old one. The same value twice does
    /// nothing. A plain "http:" address is accepted with a warning in the log.
    void SetURL(const std::string& url);
    const std::string& BaseURL() const { return baseURL_; }
    /// BaseURL + "bin/server.fcgi".
    std::string ServerURL() const;
    /// ServerURL + "/REST/" + resource + "/" + id, then "?" + query when the
    /// query is not empty.
    std::string RESTURL(const std::string& resource, const std::string& id,
                        const std::string& query) const;

    // Session --------------------------------------------------------------

    /// The value of the session cookie last received by a plain exchange.
    const std::string& SessionID() const { return sessionID_; }
    void SetSessionID(const std::string& value) { sessionID_ = value; }
    /// Empty means "FPWebSession".
    const std::string& SessionCookieName() const { return sessionCookieName_; }
    void SetSessionCookieName(const std::string& value) { sessionCookieName_ = value; }
    /// Credentials of the last successful login; while the user name is not
    /// empty every REST request sends them as HTTP basic credentials.
    const std::string& AuthUserName() const { return authUserName_; }
    const std::string& AuthPassword() const { return authPassword_; }
    /// The most times the plain exchange sends one request while the reply
    /// code is 500 (1: no repetition).
    std::uint8_t Attempts() const { return attempts_; }
    void SetAttempts(std::uint8_t value) { attempts_ = value; }

    // Exchanges ------------------------------------------------------------

    /// A request for the address carrying the session cookie (when one is
    /// known); dumps the address and the cookie's name.
    HttpRequest CreateHTTP(const std::string& url);
    /// Takes the session cookie's value from a reply that sets it.
    void ReadSessionCookie(const HttpResponse& reply);
    /// The plain exchange: a POST of the request body (sent as
    /// "Content-Type: text/html", a type under which the website reads the
    /// body as it stands), or a GET without one. True only for reply code 200; the reply body is
    /// then appended to `response` and the session cookie read. Never throws for HTTP or network
    /// failures; a reply with another code is logged with its body (LastStatus keeps its code,
    /// LastWebsiteMessage the message of its error object).
    /// `dumpBody`, when given, is dumped in place of the request body (to keep a password out of
    /// the dump).
    bool HTTPRequest(const std::string& url, const std::string* request, std::string& response,
                     const std::string* dumpBody = nullptr);
    /// The REST exchange. Answers the reply code. A request that got no
    /// complete reply throws ThrowNoReply's failure (EUlvoWebUnconfirmed for
    /// a POST that may have arrived). Throws "Request failed with code ..."
    /// for a code outside 200-299 that is not 304, except for the codes in
    /// `alsoAccepted`; the error object's message becomes the exception's
    /// WebsiteMessage, the code its Status. The reply body is appended to `response` when given.
    int RESTRequest(TRestMethod method, const std::string& resource, const std::string& id,
                    const std::string& query, const std::string* request, std::string* response,
                    const std::vector<int>& alsoAccepted = {});
    /// A GET's reply code and body, or what RESTRequest would have thrown.
    struct TRESTGot {
        int code = -1;
        std::string body;
        std::exception_ptr error;
    };
    /// RESTRequest for several GETs at once, sent side by side
    /// (HttpTransport::SendAll); answers in the order of the addresses.
    std::vector<TRESTGot> RESTGetAll(const std::vector<TRESTAddress>& addresses);

    // Reply checks ---------------------------------------------------------

    /// True when the reply is an error object {"success": false, "message": ...}
    /// with a message member or a non-empty message; `message` gets its text.
    static bool GetErrorMessage(const std::string& reply, std::string& message);
    /// Whether a parsed reply is an object that says it failed: a "success"
    /// member that is false (also 0, "false" or "0"), whatever else it holds
    /// ("data" included).
    static bool IsFailureReply(const Json& reply);
    /// Throws EUlvoWebClient "De website meldde een fout bij " + what + ": "
    /// + the reply's message (or the whole reply) when IsFailureReply; the
    /// message is also its WebsiteMessage.
    static void CheckNotFailure(const Json& reply, const std::string& what);
    /// Throws "REST Call failed with code %d (expected: %d):\n%s" unless the
    /// code is the expected one; the detail is the error object's message
    /// (also the exception's WebsiteMessage) or the whole reply; a code
    /// outside 200-299 is the exception's Status.
    static void CheckRESTResult(int code, int expected, const std::string& reply);
    /// As CheckRESTResult for a list of accepted codes ("200,304").
    static void CheckRESTResults(int code, const std::vector<int>& accepted,
                                 const std::string& reply);

    // Dump -----------------------------------------------------------------

    /// The stream the dump lines go to; not owned, nullptr for none.
    std::ostream* DumpStream() const { return dump_; }
    void SetDumpStream(std::ostream* stream) { dump_ = stream; }
    bool IsDumping() const { return dump_ != nullptr; }
    /// The text and a line feed.
    void DumpLine(const std::string& text);
    [[gnu::format(printf, 2, 3)]] void DumpFmt(const char* format, ...);
    /// The title line, then (when given) the content and an empty line.
    void DumpStreamContent(const std::string& title, const std::string* content);
    /// A line of 71 "-" and "Start request : " + the local time.
    void DumpRequestStart();

protected:
    void SetCredentials(const std::string& user, const std::string& password);
    /// Sends through the transport; records and logs a failure to send.
    HttpResponse Send(const HttpRequest& request);

private:
    std::string CookieName() const;
    /// The request RESTRequest sends, and its checks of the reply.
    HttpRequest RESTHttp(TRestMethod method, const std::string& resource, const std::string& id,
                         const std::string& query, const std::string* request);
    int RESTReply(TRestMethod method, const std::string& resource, const std::string& id,
                  const HttpResponse& reply, std::string* response,
                  const std::vector<int>& alsoAccepted);
    /// Records and logs a failure to send.
    void Noted(const HttpRequest& request, const HttpResponse& reply);

    std::unique_ptr<HttpTransport> transport_;
    std::string lastTransportError_;
    /// The last request's verb and address (without credentials).
    std::string lastRequest_;
    int lastStatus_ = -1;
    std::string lastWebsiteMessage_;
    bool lastMayHaveArrived_ = false;
    TransportFailure lastFailure_ = TransportFailure::NoConnection;
    std::string url_;
    std::string baseURL_;
    std::string sessionID_;
    std::string sessionCookieName_;
    std::string authUserName_;
    std::string authPassword_;
    std::uint8_t attempts_ = 1;
    std::ostream* dump_ = nullptr;
};

}  // namespace server
