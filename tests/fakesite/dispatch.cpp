// Every request passes here: it is logged, may be made to fail, and is routed
// to the REST, JSON-RPC, document or provider service.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>

#include "fakesite/impl.h"
#include "fakesite/textutil.h"

namespace fakesite {
namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Headers the HTTP layer adds on the server side; the client never sent them.
bool IsServerSideHeader(std::string_view name) {
    static constexpr std::array<std::string_view, 4> kNames = {"REMOTE_ADDR", "REMOTE_PORT",
                                                               "LOCAL_ADDR", "LOCAL_PORT"};
    return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

RecordedRequest Record(const httplib::Request& req) {
    RecordedRequest request;
    request.method = req.method;
    request.path = req.path;
    const auto question = req.target.find('?');
    if (question != std::string::npos) request.query = req.target.substr(question + 1);
    for (const auto& [name, value] : req.headers) {
        if (IsServerSideHeader(name)) continue;
        std::string original = value;
        if (EqualsNoCase(name, "Content-Type") && original.rfind(kRawMultipartMarker, 0) == 0)
            original.erase(0, kRawMultipartMarker.size());
        request.headers.emplace_back(name, std::move(original));
    }
    request.body = req.body;
    return request;
}

int PortOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

// The server-side socket of the connection between the two ports.
int FindSocket(int localPort, int remotePort) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const auto fd = ParseId(entry.path().filename().string());
        if (!fd) continue;
        sockaddr_storage local{};
        sockaddr_storage peer{};
        socklen_t length = sizeof local;
        if (getsockname(static_cast<int>(*fd), reinterpret_cast<sockaddr*>(&local), &length) != 0)
            continue;
        length = sizeof peer;
        if (getpeername(static_cast<int>(*fd), reinterpret_cast<sockaddr*>(&peer), &length) != 0)
            continue;
        if (PortOf(local) == localPort && PortOf(peer) == remotePort) return static_cast<int>(*fd);
    }
    return -1;
}

int SocketOf(const httplib::Request& req) {
    return req.ssl ? SSL_get_fd(req.ssl) : FindSocket(req.local_port, req.remote_port);
}

/// Whether the client closed its side of the socket (or it failed).
bool ClientGone(int fd) {
    if (fd < 0) return true;
    pollfd watched{fd, POLLRDHUP, 0};
    return ::poll(&watched, 1, 0) > 0 && (watched.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

}  // namespace

void CloseConnection(const httplib::Request& req) {
    const int fd = SocketOf(req);
    // Shutting the socket down makes the server's own reply fail and the
    // client see the connection end; the HTTP layer closes the descriptor.
    if (fd >= 0) shutdown(fd, SHUT_RDWR);
}

void FakeSite::Impl::WaitUnlessStopping(std::chrono::milliseconds delay) {
    std::unique_lock<std::mutex> lock(stopMutex);
    stopCv.wait_for(lock, delay, [this] { return stopping; });
}

void FakeSite::Impl::WaitUntilThawed() {
    std::unique_lock<std::mutex> lock(stopMutex);
    const int thawsBefore = thaws;
    stopCv.wait(lock, [this, thawsBefore] { return stopping || thaws != thawsBefore; });
}

void FakeSite::Impl::Freeze(const httplib::Request& req) {
    const int fd = SocketOf(req);
    for (;;) {
        {
            const std::lock_guard<std::mutex> lock(stopMutex);
            if (stopping) break;
        }
        if (ClientGone(fd)) break;
        WaitUnlessStopping(std::chrono::milliseconds(20));
    }
    CloseConnection(req);
}

void FakeSite::Impl::Handle(const httplib::Request& req, httplib::Response& res) {
    const RecordedRequest request = Record(req);
    std::chrono::milliseconds delay{0};
    Headers extraHeaders;
    std::optional<Failure> outcome;
    // A worker thread serves one connection at a time, all its requests in
    // turn: the same peer port as this thread's last request means a
    // kept-alive connection that is used again.
    thread_local int lastPeerPort = -1;
    const bool reused = req.remote_port == lastPeerPort;
    lastPeerPort = req.remote_port;
    {
        const Lock lock(mutex);
        requests.push_back(request);
        TakeFailures(request, delay, extraHeaders, outcome);
        // A client whose kept-alive connection drops before any reply sends a
        // request that is safe to repeat once more on a new connection, as if
        // the server had closed it while idle; that repetition is dropped too,
        // so the client sees the closed connection. A repeated POST is never
        // swallowed: it is handled (stored) again like any other request, so a
        // client that repeats one makes a duplicate that tests can see.
        const bool repeated = closeRepeat && closeRepeat->method == request.method &&
                              closeRepeat->path == request.path &&
                              closeRepeat->query == request.query &&
                              closeRepeat->body == request.body;
        closeRepeat.reset();
        if (!outcome && repeated) {
            outcome = Failure();
            outcome->kind = Failure::Kind::CloseConnection;
        }
        if (outcome && outcome->kind == Failure::Kind::CloseConnection && reused &&
            !EqualsNoCase(request.method, "POST"))
            closeRepeat = request;
    }
    if (delay.count() > 0) WaitUnlessStopping(delay);

    Reply reply;
    if (outcome && outcome->kind == Failure::Kind::Frozen) WaitUntilThawed();
    if (outcome && (outcome->kind == Failure::Kind::CloseConnection ||
                    outcome->kind == Failure::Kind::Frozen)) {
        CloseConnection(req);
        return;
    }
    if (outcome && outcome->kind == Failure::Kind::Freeze) {
        Freeze(req);
        return;
    }
    if (outcome && outcome->kind == Failure::Kind::Status) {
        reply = Reply::Error(outcome->status, outcome->message);
    } else if (outcome && outcome->kind == Failure::Kind::RawBody) {
        reply = Reply::Raw(outcome->status, outcome->body, outcome->contentType);
    } else {
        try {
            const Lock lock(mutex);
            reply = Route(request);
        } catch (const std::exception& e) {
            reply = Reply::Error(500, std::string("Internal error: ") + e.what());
        }
    }
    if (outcome && outcome->kind == Failure::Kind::StoreThenClose) {
        CloseConnection(req);
        return;
    }
    if (outcome && outcome->kind == Failure::Kind::StoreThenFreeze) {
        Freeze(req);
        return;
    }
    if (outcome)
        extraHeaders.insert(extraHeaders.end(), outcome->headers.begin(), outcome->headers.end());

    res.status = reply.status;
    for (const auto& [name, value] : reply.headers) res.set_header(name, value);
    for (const auto& [name, value] : extraHeaders) res.set_header(name, value);
    if (outcome && outcome->kind == Failure::Kind::CutReply) {
        // The headers announce the whole body; half of it goes out, then the
        // provider gives up and the HTTP layer closes the connection.
        res.set_content_provider(
            reply.body.size(), reply.contentType,
            [body = reply.body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                if (offset == 0 && body.size() >= 2) sink.write(body.data(), body.size() / 2);
                return false;
            });
        return;
    }
    if (outcome && outcome->kind == Failure::Kind::Trickle) {
        res.set_content_provider(reply.body.size(), reply.contentType,
                                 [this, body = reply.body, every = outcome->delay](
                                     std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     WaitUnlessStopping(every);
                                     {
                                         const std::lock_guard<std::mutex> lock(stopMutex);
                                         if (stopping) return false;
                                     }
                                     return sink.write(body.data() + offset, 1);
                                 });
        return;
    }
    if (!reply.body.empty() || reply.status != 204) res.set_content(reply.body, reply.contentType);
}

Reply FakeSite::Impl::Route(const RecordedRequest& request) {
    const std::string& base = options.basePath;
    if (!StartsWithNoCase(request.path, base))
        return Reply::Error(404, "Not found: " + request.path);
    const std::string rest = request.path.substr(base.size());

    constexpr std::string_view kServer = "bin/server.fcgi/";
    if (StartsWithNoCase(rest, kServer)) {
        const std::string service = rest.substr(kServer.size());
        if (StartsWithNoCase(service, "REST/")) return HandleRest(request, service.substr(5));
        if (EqualsNoCase(service, "RPC/ROUTER") || EqualsNoCase(service, "RPC/ROUTER/"))
            return HandleRpc(request);
        if (EqualsNoCase(service, "RPC/API") || EqualsNoCase(service, "RPC/API/")) {
            if (request.method != "GET")
                return Reply::Error(405, "The API description is read with GET");
            return HandleApiDescription();
        }
    }
    if (EndsWithNoCase(rest, "/Doc/Get")) return HandleDocument(request, false);
    if (EndsWithNoCase(rest, "/Doc/Put")) return HandleDocument(request, true);

    // Providers lie at the base address, "/Providers/", the name and "/Read";
    // the client joins them so that two slashes follow the base folder.
    const std::string trimmed = rest.substr(std::min(rest.find_first_not_of('/'), rest.size()));
    constexpr std::string_view kProviders = "Providers/";
    constexpr std::string_view kRead = "/Read";
    if (StartsWithNoCase(trimmed, kProviders) && EndsWithNoCase(trimmed, kRead) &&
        trimmed.size() > kProviders.size() + kRead.size())
        return HandleProvider(
            request, std::string_view(trimmed).substr(
                         kProviders.size(), trimmed.size() - kProviders.size() - kRead.size()));

    if (request.method == "GET" && (rest.empty() || EqualsNoCase(rest, "index.html")))
        return Reply::Raw(200,
                          "<!DOCTYPE html><html><head><title>Leraarsportaal</title></head>"
                          "<body><p>Leraarsportaal (test)</p></body></html>",
                          "text/html; charset=utf-8");
    return Reply::Error(404, "Not found: " + request.path);
}

}  // namespace fakesite
