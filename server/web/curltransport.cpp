#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "opf/text.h"
#include "server/web/httptransport.h"

namespace server {

namespace {

/// curl_global_init is not thread-safe and must run once before any handle
/// exists; it also loads OpenSSL.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

bool ReadWholeFile(const std::string& name, std::string& content) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    content = text.str();
    return true;
}

/// "name=value; Path=/; HttpOnly" gives name and value.
void ParseSetCookie(std::string_view header, HttpResponse& response) {
    const std::string_view pair = header.substr(0, header.find(';'));
    const auto equals = pair.find('=');
    if (equals == std::string_view::npos) return;
    std::string name = Trim(pair.substr(0, equals));
    if (name.empty()) return;
    response.cookies.emplace_back(std::move(name), Trim(pair.substr(equals + 1)));
}

/// Safe to repeat: sending it twice leaves the website as sending it once.
bool IsSafeToRepeat(const std::string& method) {
    return method == "GET" || method == "PUT" || method == "DELETE";
}

/// Failures that happen before any byte of the request can have left: the
/// website cannot have seen the request.
bool FailsBeforeSending(CURLcode code) {
    switch (code) {
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_FAILED_INIT:
        case CURLE_URL_MALFORMAT:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CLIENTCERT: return true;
        default: return false;
    }
}

/// The website's certificate (or the means to check it) was refused.
bool IsCertificateFailure(CURLcode code) {
    switch (code) {
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS: return true;
        default: return false;
    }
}

/// The kind of a failed transfer: `connected` tells whether a connection to
/// the website was made (a time-out before that is no connection).
TransportFailure FailureKind(CURLcode code, bool connected) {
    if (IsCertificateFailure(code)) return TransportFailure::Certificate;
    if (code == CURLE_OPERATION_TIMEDOUT)
        return connected ? TransportFailure::TimedOut : TransportFailure::NoConnection;
    if (FailsBeforeSending(code) || !connected) return TransportFailure::NoConnection;
    return TransportFailure::BrokenOff;
}

std::function<void()>& TransferTick() {
    static std::function<void()> tick;
    return tick;
}

/// The time of the last tick, kept per request by the transport.
using TickClock = std::chrono::steady_clock;

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& last = *static_cast<TickClock::time_point*>(user);
    const TickClock::time_point now = TickClock::now();
    if (now - last < std::chrono::milliseconds(100)) return 0;
    last = now;
    if (const std::function<void()>& tick = TransferTick()) tick();
    return 0;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    static_cast<HttpResponse*>(user)->body.append(data, size * count);
    return size * count;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& response = *static_cast<HttpResponse*>(user);
    const std::string_view line(data, size * count);
    if (opf::StartsWithText(line, "HTTP/")) {
        // A new status line (after "100 Continue"): only the last reply counts.
        response.cookies.clear();
        const auto code = line.find(' ');
        const auto reason = code == std::string_view::npos ? code : line.find(' ', code + 1);
        response.reason = reason == std::string_view::npos ? "" : Trim(line.substr(reason + 1));
    } else if (opf::StartsWithText(line, "Set-Cookie:")) {
        ParseSetCookie(Trim(line.substr(11)), response);
    }
    return size * count;
}

/// The body of a request that is not safe to repeat, handed to libcurl piece
/// by piece.
struct Upload {
    const std::string* body = nullptr;
    std::size_t sent = 0;
};

size_t OnReadBody(char* buffer, size_t size, size_t count, void* user) {
    auto& upload = *static_cast<Upload*>(user);
    const std::size_t n = std::min(size * count, upload.body->size() - upload.sent);
    std::memcpy(buffer, upload.body->data() + upload.sent, n);
    upload.sent += n;
    return n;
}

/// Asked only to send the body again: refused, the request may have arrived.
int OnSeekBody(void* user, curl_off_t offset, int) {
    const auto& upload = *static_cast<const Upload*>(user);
    if (offset == 0 && upload.sent == 0) return CURL_SEEKFUNC_OK;
    return CURL_SEEKFUNC_FAIL;
}

/// One request under way: what libcurl writes into while it runs.
struct Transfer {
    CURL* handle = nullptr;
    const HttpRequest* request = nullptr;
    HttpResponse response;
    char errorText[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    Upload upload;
    bool done = false;
    CURLcode result = CURLE_OK;
};

class CurlTransport final : public HttpTransport {
public:
    CurlTransport() {
        InitCurlOnce();
        // Every request runs through the one multi handle, so the open
        // connections are kept in one place, for single requests and for
        // requests sent side by side alike.
        multi_ = curl_multi_init();
        if (multi_ != nullptr) curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, 4L);
    }
    ~CurlTransport() override {
        for (CURL* handle : handles_) curl_easy_cleanup(handle);
        if (multi_ != nullptr) curl_multi_cleanup(multi_);
    }
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    void SetOptions(const HttpTransportOptions& options) override {
        options_ = options;
        caBundle_.clear();
    }
    const HttpTransportOptions& Options() const override { return options_; }
    long ConnectionsOpened() const override { return connectionsOpened_; }

    HttpResponse Send(const HttpRequest& request) override {
        return std::move(SendEach({&request}).front());
    }

    std::vector<HttpResponse> SendAll(const std::vector<HttpRequest>& requests) override {
        std::vector<const HttpRequest*> each;
        each.reserve(requests.size());
        for (const HttpRequest& request : requests) each.push_back(&request);
        return SendEach(each);
    }

private:
    std::vector<HttpResponse> SendEach(const std::vector<const HttpRequest*>& requests) {
        std::vector<Transfer> transfers(requests.size());
        std::vector<HttpResponse> responses;
        responses.reserve(requests.size());
        if (multi_ == nullptr || !HaveHandles(requests.size())) {
            for (std::size_t i = 0; i < requests.size(); ++i) {
                responses.emplace_back();
                responses.back().error = "The HTTP library could not be initialised";
            }
            return responses;
        }
        TickClock::time_point lastTick = TickClock::now();
        std::vector<Transfer*> running;
        for (std::size_t i = 0; i < requests.size(); ++i) {
            Transfer& transfer = transfers[i];
            transfer.handle = handles_[i];
            transfer.request = requests[i];
            if (Prepare(transfer, lastTick) &&
                curl_multi_add_handle(multi_, transfer.handle) == CURLM_OK) {
                running.push_back(&transfer);
            } else {
                transfer.done = true;
                transfer.result = CURLE_FAILED_INIT;
            }
        }
        Run(running);
        for (Transfer* transfer : running) curl_multi_remove_handle(multi_, transfer->handle);
        for (Transfer& transfer : transfers) {
            if (transfer.headers != nullptr) Finish(transfer);
            responses.push_back(std::move(transfer.response));
        }
        return responses;
    }

    bool HaveHandles(std::size_t count) {
        while (handles_.size() < count) {
            CURL* handle = curl_easy_init();
            if (handle == nullptr) return false;
            handles_.push_back(handle);
        }
        return true;
    }

    /// Drives the transfers until each is done.
    void Run(const std::vector<Transfer*>& transfers) {
        std::size_t left = transfers.size();
        while (left > 0) {
            int active = 0;
            if (curl_multi_perform(multi_, &active) != CURLM_OK) break;
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
                if (message->msg != CURLMSG_DONE) continue;
                for (Transfer* transfer : transfers) {
                    if (transfer->handle != message->easy_handle || transfer->done) continue;
                    transfer->done = true;
                    transfer->result = message->data.result;
                    --left;
                }
            }
            if (left > 0 && active > 0) curl_multi_poll(multi_, nullptr, 0, 100, nullptr);
        }
        for (Transfer* transfer : transfers) {
            if (transfer->done) continue;
            transfer->done = true;
            transfer->result = CURLE_FAILED_INIT;
        }
    }

    bool Prepare(Transfer& transfer, TickClock::time_point& lastTick) {
        CURL* handle = transfer.handle;
        const HttpRequest& request = *transfer.request;
        HttpResponse& response = transfer.response;
        // A reset keeps the open connections (they belong to the multi
        // handle), so consecutive requests reuse them; every option is set
        // again for each request.
        curl_easy_reset(handle);
        if (!ApplyTls(handle, response)) return false;
        transfer.headers = BuildHeaders(request);
        curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, transfer.errorText);
        curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(handle, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, options_.readTimeoutSec);
        curl_easy_setopt(handle, CURLOPT_TIMEOUT,
                         options_.totalTimeoutSec > 0 ? options_.totalTimeoutSec : 60L);
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, transfer.headers);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnBody);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &response);
        curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, OnHeader);
        curl_easy_setopt(handle, CURLOPT_HEADERDATA, &response);
        ApplyMethod(transfer);
        if (TransferTick()) {
            curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, OnProgress);
            curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &lastTick);
            curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
        }
        if (request.basicAuth) {
            curl_easy_setopt(handle, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
            curl_easy_setopt(handle, CURLOPT_USERNAME, request.user.c_str());
            curl_easy_setopt(handle, CURLOPT_PASSWORD, request.password.c_str());
        }
        return true;
    }

    void Finish(Transfer& transfer) {
        CURL* handle = transfer.handle;
        long opened = 0;
        curl_easy_getinfo(handle, CURLINFO_NUM_CONNECTS, &opened);
        connectionsOpened_ += opened;
        curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, nullptr);
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
        curl_slist_free_all(transfer.headers);
        transfer.headers = nullptr;
        HttpResponse& response = transfer.response;
        const CURLcode code = transfer.result;
        if (code != CURLE_OK) {
            long requestBytes = 0;
            curl_easy_getinfo(handle, CURLINFO_REQUEST_SIZE, &requestBytes);
            curl_off_t connectedAt = 0;
            curl_easy_getinfo(handle, CURLINFO_PRETRANSFER_TIME_T, &connectedAt);
            curl_off_t connectTime = 0;
            curl_easy_getinfo(handle, CURLINFO_CONNECT_TIME_T, &connectTime);
            response = HttpResponse{};
            response.error =
                transfer.errorText[0] != '\0' ? transfer.errorText : curl_easy_strerror(code);
            response.failure =
                FailureKind(code, connectTime > 0 || connectedAt > 0 || requestBytes > 0);
            // When in doubt the request counts as arrived: the caller then looks
            // before it sends the request again.
            response.mayHaveArrived =
                !FailsBeforeSending(code) && (requestBytes > 0 || connectedAt > 0);
            return;
        }
        long status = -1;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        response.sent = true;
        response.status = static_cast<int>(status);
    }

    curl_slist* BuildHeaders(const HttpRequest& request) const {
        curl_slist* list = nullptr;
        for (const std::string& header : request.headers) {
            list = curl_slist_append(list, header.c_str());
        }
        // No "Expect: 100-continue" round trip for larger bodies.
        list = curl_slist_append(list, "Expect:");
        if (!request.cookies.empty()) {
            std::string cookie = "Cookie: ";
            for (std::size_t i = 0; i < request.cookies.size(); ++i) {
                if (i > 0) cookie += "; ";
                cookie += request.cookies[i].first + "=" + request.cookies[i].second;
            }
            list = curl_slist_append(list, cookie.c_str());
        }
        return list;
    }

    /// libcurl sends a request again by itself when a kept-alive connection
    /// turns out to be closed before any reply byte came ("Connection died,
    /// retrying a fresh connect"), also when the website read and stored it.
    /// To send the body again it must rewind it through the seek callback; a
    /// request that is not safe to repeat hands its body over through a read
    /// callback whose seek refuses, so the transfer fails instead and the
    /// request goes out once (a repetition before any body byte left is
    /// harmless: the website cannot act on a request without its body). A
    /// bodiless one gets a connection of its own, which is never retried.
    void ApplyMethod(Transfer& transfer) {
        CURL* handle = transfer.handle;
        const HttpRequest& request = *transfer.request;
        if (request.body && !IsSafeToRepeat(request.method)) {
            transfer.upload = Upload{&*request.body, 0};
            curl_easy_setopt(handle, CURLOPT_POST, 1L);
            curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request.body->size()));
            curl_easy_setopt(handle, CURLOPT_READFUNCTION, OnReadBody);
            curl_easy_setopt(handle, CURLOPT_READDATA, &transfer.upload);
            curl_easy_setopt(handle, CURLOPT_SEEKFUNCTION, OnSeekBody);
            curl_easy_setopt(handle, CURLOPT_SEEKDATA, &transfer.upload);
            if (request.method != "POST") {
                curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
            }
        } else if (request.body) {
            curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request.body->size()));
            curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body->data());
            if (request.method != "POST") {
                curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
            }
        } else if (request.method == "GET") {
            curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
        } else {
            curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
            if (!IsSafeToRepeat(request.method))
                curl_easy_setopt(handle, CURLOPT_FRESH_CONNECT, 1L);
        }
    }

    /// Peers and host names are always verified. An extra CA file is added to
    /// the system's store, not put in its place: with a CA folder (looked up
    /// by hash, certificate by certificate) the file simply takes the bundle's
    /// place; without one, bundle and file are handed to curl as one
    /// in-memory bundle.
    bool ApplyTls(CURL* handle, HttpResponse& response) {
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
        if (options_.caFile.empty()) return true;
        std::string extra;
        if (!ReadWholeFile(options_.caFile, extra)) {
            response.error = "Cannot read the CA file \"" + options_.caFile + "\"";
            response.failure = TransportFailure::Certificate;
            return false;
        }
        char* systemFolder = nullptr;
        curl_easy_getinfo(handle, CURLINFO_CAPATH, &systemFolder);
        if (systemFolder != nullptr && systemFolder[0] != '\0') {
            curl_easy_setopt(handle, CURLOPT_CAINFO, options_.caFile.c_str());
            return true;
        }
        if (caBundle_.empty()) {
            char* systemFile = nullptr;
            curl_easy_getinfo(handle, CURLINFO_CAINFO, &systemFile);
            std::string system;
            if (systemFile != nullptr) ReadWholeFile(systemFile, system);
            caBundle_ = system + "\n" + extra + "\n";
        }
        curl_blob blob{caBundle_.data(), caBundle_.size(), CURL_BLOB_COPY};
        curl_easy_setopt(handle, CURLOPT_CAINFO_BLOB, &blob);
        return true;
    }

    CURLM* multi_ = nullptr;
    /// One easy handle per request sent side by side, kept for reuse.
    std::vector<CURL*> handles_;
    HttpTransportOptions options_;
    std::string caBundle_;
    long connectionsOpened_ = 0;
};

}  // namespace

void SetTransferTick(std::function<void()> tick) { TransferTick() = std::move(tick); }

std::unique_ptr<HttpTransport> CreateDefaultTransport() {
    return std::make_unique<CurlTransport>();
}

}  // namespace server
