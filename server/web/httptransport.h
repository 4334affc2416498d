#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace server {

/// One HTTP request as the web client hands it to a transport.
struct HttpRequest {
    /// "GET", "POST", "PUT" or "DELETE".
    std::string method = "GET";
    std::string url;
    /// Extra header lines, each "Name: value".
    std::vector<std::string> headers;
    /// The body, sent as raw bytes; none means no body at all (an empty body
    /// is sent with length 0).
    std::optional<std::string> body;
    /// Cookies sent with the request, as name and value.
    std::vector<std::pair<std::string, std::string>> cookies;
    /// HTTP basic credentials, sent with the first request (not after a
    /// challenge) when basicAuth is set.
    bool basicAuth = false;
    std::string user;
    std::string password;
};

/// Why a request got no complete reply.
enum class TransportFailure {
    /// No connection could be made (no such host, refused, not reachable,
    /// the secure connection could not be set up).
    NoConnection,
    /// No complete reply within the time allowed.
    TimedOut,
    /// The connection was made, but it ended before the reply was whole.
    BrokenOff,
    /// The website's certificate was not trusted.
    Certificate,
};

/// The reply. When the request could not be sent or no complete reply came
/// back, `sent` is false, `status` -1 and `error` says why in the
/// transport's own words; `failure` and `mayHaveArrived` then tell more.
struct HttpResponse {
    bool sent = false;
    /// No complete reply came, but the request may have reached the website
    /// (the connection was made and the request was or may have been
    /// written): the website may have acted on it.
    bool mayHaveArrived = false;
    /// The kind of failure when no complete reply came.
    TransportFailure failure = TransportFailure::NoConnection;
    int status = -1;
    /// The reason phrase of the status line ("Not Found").
    std::string reason;
    std::string body;
    /// The cookies the reply sets, as name and value, in the order received.
    std::vector<std::pair<std::string, std::string>> cookies;
    std::string error;
};

/// Settings of a transport.
struct HttpTransportOptions {
    /// Most time to set up the connection (TCP and TLS), in milliseconds.
    long connectTimeoutMs = 30000;
    /// A request fails when no byte arrives for this many seconds.
    long readTimeoutSec = 90;
    /// Most time for a whole request, from connecting to the last byte of
    /// the reply, in seconds (a website that trickles its reply never ends
    /// otherwise); 0 or less means the default of 60.
    long totalTimeoutSec = 60;
    /// A PEM file with certificates trusted in addition to the system's CA
    /// store (a school's own CA, a test certificate); empty for none.
    std::string caFile;
};

/// Sends HTTP requests, blocking on the caller's thread. One transport serves
/// one web client and may keep its connection open between requests.
/// Send never throws for network or TLS failures: they come back as a
/// response that was not sent.
///
/// A request is never repeated on the transport's own initiative unless it
/// is safe to repeat ("GET", "PUT", "DELETE"): any other request (a POST)
/// goes out once, on a connection of its own, and a failure comes back to
/// the caller, which decides.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual HttpResponse Send(const HttpRequest& request) = 0;
    /// Sends the requests side by side, each on a connection of its own
    /// (kept for later requests), and answers their replies in the same
    /// order; meant for reads that do not wait for each other. The base
    /// sends them one after the other.
    virtual std::vector<HttpResponse> SendAll(const std::vector<HttpRequest>& requests) {
        std::vector<HttpResponse> replies;
        replies.reserve(requests.size());
        for (const HttpRequest& request : requests) replies.push_back(Send(request));
        return replies;
    }
    virtual void SetOptions(const HttpTransportOptions& options) = 0;
    virtual const HttpTransportOptions& Options() const = 0;
    /// How many connections the transport has opened so far (a kept-alive
    /// connection serves many requests).
    virtual long ConnectionsOpened() const { return 0; }
};

/// The production transport (libcurl with OpenSSL).
std::unique_ptr<HttpTransport> CreateDefaultTransport();

/// Called by the production transport on the sending thread while a request
/// waits for the website, at most once per 100 ms, so that a busy window can
/// repaint itself during a long transfer. It must send no request and touch
/// no grade-book object. An empty function (the default) stops the calls.
/// Set it on the main thread, before or between requests.
void SetTransferTick(std::function<void()> tick);

}  // namespace server
