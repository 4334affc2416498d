#pragma once
// The inside of FakeSite, shared by the files of this folder only.

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include <httplib.h>

#include "fakesite/fakesite.h"

namespace fakesite {

struct FakeSite::Impl {
    explicit Impl(Options opts);

    // Everything below `mutex` is guarded by it.
    Options options;
    mutable std::recursive_mutex mutex;
    Store store;
    std::map<std::string, ResourceHandler> resources;  // by lower-case name
    struct RpcEntry {
        std::string action;
        std::string method;
        RpcHandler handler;
        RpcMethodInfo info;
    };
    std::vector<RpcEntry> rpcMethods;
    std::vector<Json> rapportPunten;
    std::optional<std::string> installVersion = "1.0.0";
    std::map<std::int64_t, std::string> documents;
    std::vector<Upload> uploads;
    std::vector<std::pair<std::string, ProviderHandler>> providers;
    std::set<std::string> sessions;
    std::string lastSession;
    std::vector<RecordedRequest> requests;
    struct Pending {
        Failure failure;
        int skip = 0;
        int times = 1;
    };
    std::vector<Pending> failures;
    /// A request whose kept-alive connection was closed by a failure: its
    /// immediate repetition is closed as well (dispatch.cpp).
    std::optional<RecordedRequest> closeRepeat;
    std::optional<TestCertificates> certificates;
    std::filesystem::path tempDir;

    // Server state, touched by Start and Stop only (and read by the accessors).
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    std::atomic<int> port{0};
    std::mutex stopMutex;  // guards `stopping` and `thaws` for the waits
    std::condition_variable stopCv;
    bool stopping = false;
    int thaws = 0;  // counts the calls of Thaw

    // Registration (defaults.cpp).
    void RegisterDefaults();
    void AddRpc(std::string_view action, std::string_view method, RpcHandler handler,
                RpcMethodInfo info);
    std::string NewSession();
    std::optional<std::string> SessionUser(const RecordedRequest& request) const;
    std::string Url() const;

    // Request handling (dispatch.cpp): log, failures, route, reply.
    void Handle(const httplib::Request& req, httplib::Response& res);
    Reply Route(const RecordedRequest& request);
    void TakeFailures(const RecordedRequest& request, std::chrono::milliseconds& delay,
                      Headers& extraHeaders, std::optional<Failure>& outcome);
    void WaitUnlessStopping(std::chrono::milliseconds delay);
    /// Waits until the next Thaw (or Stop).
    void WaitUntilThawed();
    /// Holds the request's connection without a reply until the client
    /// gives up on it or the site stops; then closes it.
    void Freeze(const httplib::Request& req);

    // The services (rest.cpp, rpc.cpp, documents.cpp).
    Reply HandleRest(const RecordedRequest& request, std::string_view rest);
    Reply HandleRpc(const RecordedRequest& request);
    Reply HandleApiDescription();
    Reply HandleDocument(const RecordedRequest& request, bool upload);
    Reply HandleProvider(const RecordedRequest& request, std::string_view name);
};

/// Marker put before a multipart Content-Type so that the HTTP layer keeps the
/// raw body instead of splitting it; the log shows the original header.
inline constexpr std::string_view kRawMultipartMarker = "x-fakesite-raw; ";

/// Closes the server side of the request's connection without a reply.
void CloseConnection(const httplib::Request& req);

}  // namespace fakesite
