#pragma once
// The fake school website: an in-process HTTP(S) server on 127.0.0.1 that
// speaks the teachers' website's REST, JSON-RPC, document and data-provider
// interfaces, keeps its data in memory, records every request and can be told
// to misbehave.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fakesite/certificates.h"
#include "fakesite/failure.h"
#include "fakesite/store.h"
#include "fakesite/types.h"

namespace fakesite {

/// Settings of one site; every member has a usable default.
struct Options {
    bool https = false;
    /// Server certificate and key for HTTPS; when empty, `Start` generates test
    /// certificates into a temporary folder (see `FakeSite::Certificates`).
    std::string certFile;
    std::string keyFile;
    int port = 0;                 ///< 0: a free port that the system picks
    std::string basePath = "/";   ///< the folder the site lives in; starts and ends with "/"
    std::string dataFile;         ///< JSON data loaded by the constructor (see `LoadData`)
    std::string user = "docent";  ///< the one user that can log in
    std::string password = "geheim";
    std::int64_t userId = 7;                     ///< login reply "userid"
    std::string userName = "Jan Peeters";        ///< login reply "name"
    std::string lastLogin = "01/09/2024";        ///< login reply "lastlogin"
    int sessionTimeOut = 30;                     ///< login reply "SessionTimeOut"
    std::string externalProvider = "office365";  ///< accepted by ExternalAuthenticate
    bool requireBasicAuth = true;                ///< REST calls need the user's basic credentials
    /// Keep a connection open for further requests; false closes it after each reply.
    bool keepAlive = true;
    /// Seconds an idle kept-alive connection stays open. `Stop` waits at most
    /// this long for a connection that a client still holds.
    int keepAliveTimeoutSeconds = 1;
};

/// The site. Construct, optionally add data and handlers, `Start`, point the
/// client at `BaseUrl`. All members are thread-safe; handlers run on server
/// threads with the site's (recursive) lock held.
class FakeSite {
public:
    /// Throws std::runtime_error when the data file cannot be read.
    explicit FakeSite(Options options = {});
    ~FakeSite();  ///< stops the server
    FakeSite(const FakeSite&) = delete;
    FakeSite& operator=(const FakeSite&) = delete;

    /// Binds to 127.0.0.1 and serves on a thread of its own; returns once the
    /// server accepts connections. Throws std::runtime_error when it cannot.
    /// Started again after `Stop`, it takes the port it had when that is free.
    void Start();
    /// Ends the server thread and every connection; waits for them. Idempotent.
    void Stop();
    bool Running() const;
    int Port() const;
    /// "http://127.0.0.1:PORT/" (https with TLS), followed by the base path's rest.
    std::string BaseUrl() const;
    /// The generated TLS material (after `Start` with HTTPS and no own files).
    std::optional<TestCertificates> Certificates() const;

    // Data.
    /// Loads {"resources": {name: [records]}, "documents": {id: text},
    /// "providers": {name: object}, "installVersion": text or null,
    /// "login": {"user", "password", "userid", "name", "lastlogin",
    /// "sessiontimeout"}}; every member is optional.
    void LoadData(const Json& data);
    void LoadDataFile(const std::filesystem::path& file);
    std::vector<Json> Records(std::string_view resource) const;
    void SetRecords(std::string_view resource, std::vector<Json> records);
    std::int64_t AddRecord(std::string_view resource, Json record);
    std::optional<Json> FindRecord(std::string_view resource, std::int64_t id) const;

    // Resources and methods: adding one replaces what served that name before.
    /// Serves a REST resource (name matched without case) with a handler of its own.
    void AddResource(std::string_view name, ResourceHandler handler);
    /// Serves a REST resource from the store (`HandleWithStore`).
    void AddStoreResource(std::string_view name, ResourceSchema schema = {});
    void AddRpcMethod(std::string_view action, std::string_view method, RpcHandler handler,
                      RpcMethodInfo info = {});
    /// Takes a method out of the router and the API description.
    void RemoveRpcMethod(std::string_view action, std::string_view method);
    /// Each "data" member that SetRapportPunten received, in order.
    std::vector<Json> RapportPuntenCalls() const;
    /// The installer version that GetScorelonjeInstallVersion answers (null when none).
    void SetInstallVersion(std::optional<std::string> version);

    // Documents and data providers.
    void SetDocument(std::int64_t id, std::string content);
    std::optional<std::string> Document(std::int64_t id) const;
    std::vector<Upload> Uploads() const;
    void AddProvider(std::string_view name, ProviderHandler handler);
    void SetProviderData(std::string_view name, Json data);  ///< a provider answering `data`

    // Session.
    /// The session cookie value of the last successful login (empty before).
    std::string LastSessionId() const;
    /// Forgets every session: later calls that need one are refused.
    void ExpireSessions();

    // Request log.
    std::vector<RecordedRequest> Requests() const;
    void ClearRequests();

    // Failure injection. Each failure counts the requests it matches (verb and
    // path filter of `Failure`); it skips `skip` of them and then hits `times`.
    void Inject(Failure failure, int skip = 0, int times = 1);
    /// The next `times` requests answer `status` with an error object.
    void FailNext(int status, std::string message, int times = 1);
    /// The next request answers `body` as it is.
    void FailNextWithBody(std::string body, int status = 200);
    void CloseNextConnection();
    void DelayNext(std::chrono::milliseconds delay);
    /// The `n`-th request from now (1 = the next) gets the failure.
    void FailNth(int n, Failure failure);
    /// The site freezes: every request from now on takes its connection and
    /// gets no reply (Failure::Kind::Freeze), until ClearFailures.
    void Freeze();
    /// Also thaws the frozen connections.
    void ClearFailures();
    /// Closes every connection a Frozen failure holds (they get no reply).
    void Thaw();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace fakesite
