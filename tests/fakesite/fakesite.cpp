// The fake school website: life cycle and the accessors tests use.

#include "fakesite/fakesite.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "fakesite/impl.h"

namespace fakesite {
namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

std::filesystem::path MakeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fakesite-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern becomes the path of the created folder.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("Cannot create a temporary folder");
    return pattern;
}

}  // namespace

FakeSite::Impl::Impl(Options opts) : options(std::move(opts)) {
    // Example: "" becomes "/", "api" becomes "/api/", and "/api/" stays as it is.
    if (options.basePath.empty() || options.basePath.front() != '/')
        options.basePath.insert(0, "/");
    if (options.basePath.back() != '/') options.basePath += '/';
}

std::string FakeSite::Impl::Url() const {
    return std::string(options.https ? "https" : "http") +
           "://127.0.0.1:" + std::to_string(port.load()) + options.basePath;
}

FakeSite::FakeSite(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {
    impl_->RegisterDefaults();
    // The data file is loaded only after the defaults are registered.
    if (!impl_->options.dataFile.empty()) LoadDataFile(impl_->options.dataFile);
}

FakeSite::~FakeSite() {
    Stop();
    // Stop runs first so the server thread has been joined; the error code keeps removal failures
    // from throwing out of the destructor.
    if (!impl_->tempDir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(impl_->tempDir, ignored);
    }
}

void FakeSite::Start() {
    Impl& s = *impl_;
    // Only one server may run at a time, so Stop must come before another Start.
    if (s.server) throw std::runtime_error("The fake website is already running");
    if (s.options.https) {
        std::string cert = s.options.certFile;
        std::string key = s.options.keyFile;
        if (cert.empty()) {
            // Certificates are made once for each FakeSite and reused on later Starts, since
            // tempDir lasts until destruction.
            if (!s.certificates) {
                s.tempDir = MakeTempDir();
                const TestCertificates made = MakeTestCertificates(s.tempDir);
                const Lock lock(s.mutex);
                s.certificates = made;
            }
            cert = s.certificates->certFile;
            key = s.certificates->keyFile;
        }
        s.server = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
    } else {
        s.server = std::make_unique<httplib::Server>();
    }
    // An invalid server is dropped, so s.server stays empty and Start may be tried again.
    if (!s.server->is_valid()) {
        s.server.reset();
        throw std::runtime_error("The fake website cannot use its certificate");
    }
    httplib::Server& server = *s.server;
    // Kept-alive connections let a save of many objects reuse one connection,
    // as the website allows; the short idle time-out bounds how long Stop waits
    // for a connection that a client still holds.
    // Replies go out at once: without TCP_NODELAY a reply written in two parts
    // waits for the client's delayed acknowledgement (about 40 ms a request).
    server.set_tcp_nodelay(true);
    if (s.options.keepAlive) {
        server.set_keep_alive_timeout(std::max(1, s.options.keepAliveTimeoutSeconds));
        // The large count lets one connection carry that many requests, while a count of 1 gives
        // each connection a single request.
        server.set_keep_alive_max_count(100000);
    } else {
        server.set_keep_alive_max_count(1);
    }
    server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
        // The request object is the server's own (not const); only the header
        // value changes, before the body is read.
        auto& headers = const_cast<httplib::Request&>(req).headers;
        const auto it = headers.find("Content-Type");
        // rfind with position 0 is a prefix test, so only multipart types get the marker;
        // returning Unhandled lets routing go on to the handlers below.
        if (it != headers.end() && it->second.rfind("multipart/", 0) == 0)
            it->second.insert(0, kRawMultipartMarker);
        return httplib::Server::HandlerResponse::Unhandled;
    });
    const auto handler = [&s](const httplib::Request& req, httplib::Response& res) {
        s.Handle(req, res);
    };
    // The pattern ".*" sends every path for these five verbs to Impl::Handle, which does its own
    // routing.
    server.Get(".*", handler).Post(".*", handler).Put(".*", handler).Delete(".*", handler);
    server.Patch(".*", handler);

    int bound = -1;
    // Started again after Stop: where it was before, as a website that was
    // away comes back at its own address (any free port when that is taken).
    const int wanted = s.options.port != 0 ? s.options.port : s.port.load();
    // Example: with options.port 0 and a previous port of 8080, 8080 is tried first and any free
    // port is the fallback; with a fixed options.port there is no fallback, so a taken port
    // throws.
    if (wanted != 0 && server.bind_to_port("127.0.0.1", wanted))
        bound = wanted;
    else if (s.options.port == 0)
        bound = server.bind_to_any_port("127.0.0.1");
    if (bound <= 0) {
        s.server.reset();
        throw std::runtime_error("The fake website cannot bind to 127.0.0.1");
    }
    s.port = bound;
    {
        const std::lock_guard<std::mutex> lock(s.stopMutex);
        // Reset because a previous Stop left it true.
        s.stopping = false;
    }
    // The flag is shared so that it lives as long as both the thread and this function use it.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    s.thread = std::thread([&server, finished] {
        server.listen_after_bind();
        *finished = true;
    });
    // Stop() only ends a server that already listens, so wait for that.
    while (!server.is_running() && !*finished)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The thread finished without ever running, so listening failed.
    if (*finished) {
        Stop();
        throw std::runtime_error("The fake website failed to listen");
    }
}

void FakeSite::Stop() {
    Impl& s = *impl_;
    {
        const std::lock_guard<std::mutex> lock(s.stopMutex);
        // stopping is set and waiters are notified before the server stops, so connections held by
        // Frozen failures are let go and the join below can finish.
        s.stopping = true;
    }
    s.stopCv.notify_all();
    if (s.server) s.server->stop();
    if (s.thread.joinable()) s.thread.join();
    // After the reset Running is false and Start may run again.
    s.server.reset();
}

bool FakeSite::Running() const { return impl_->server && impl_->server->is_running(); }
int FakeSite::Port() const { return impl_->port; }
std::string FakeSite::BaseUrl() const { return impl_->Url(); }

std::optional<TestCertificates> FakeSite::Certificates() const {
    const Lock lock(impl_->mutex);
    return impl_->certificates;
}

std::vector<Json> FakeSite::Records(std::string_view resource) const {
    const Lock lock(impl_->mutex);
    return impl_->store.Records(resource);
}

void FakeSite::SetRecords(std::string_view resource, std::vector<Json> records) {
    const Lock lock(impl_->mutex);
    // An unknown resource is first declared with the default schema; the recursive mutex allows
    // AddStoreResource to take its own lock.
    if (!impl_->store.Knows(resource)) AddStoreResource(resource);
    impl_->store.SetRecords(resource, std::move(records));
}

std::int64_t FakeSite::AddRecord(std::string_view resource, Json record) {
    const Lock lock(impl_->mutex);
    if (!impl_->store.Knows(resource)) AddStoreResource(resource);
    return impl_->store.Add(resource, std::move(record));
}

std::optional<Json> FakeSite::FindRecord(std::string_view resource, std::int64_t id) const {
    const Lock lock(impl_->mutex);
    return impl_->store.Find(resource, id);
}

void FakeSite::AddResource(std::string_view name, ResourceHandler handler) {
    const Lock lock(impl_->mutex);
    // The handler is stored under the lowered name, replacing any handler with that name.
    impl_->resources[Lower(name)] = std::move(handler);
}

void FakeSite::AddStoreResource(std::string_view name, ResourceSchema schema) {
    const Lock lock(impl_->mutex);
    impl_->store.Declare(name, std::move(schema));
    // Store-backed resources route through HandleWithStore, replacing any handler registered under
    // that name.
    impl_->resources[Lower(name)] = HandleWithStore;
}

void FakeSite::AddRpcMethod(std::string_view action, std::string_view method, RpcHandler handler,
                            RpcMethodInfo info) {
    const Lock lock(impl_->mutex);
    impl_->AddRpc(action, method, std::move(handler), std::move(info));
}

void FakeSite::RemoveRpcMethod(std::string_view action, std::string_view method) {
    const Lock lock(impl_->mutex);
    // Every entry matching both action and method, without case, is removed.
    std::erase_if(impl_->rpcMethods, [&](const Impl::RpcEntry& entry) {
        return EqualsNoCase(entry.action, action) && EqualsNoCase(entry.method, method);
    });
}

std::vector<Json> FakeSite::RapportPuntenCalls() const {
    const Lock lock(impl_->mutex);
    return impl_->rapportPunten;
}

void FakeSite::SetInstallVersion(std::optional<std::string> version) {
    const Lock lock(impl_->mutex);
    impl_->installVersion = std::move(version);
}

void FakeSite::SetDocument(std::int64_t id, std::string content) {
    const Lock lock(impl_->mutex);
    impl_->documents[id] = std::move(content);
}

std::optional<std::string> FakeSite::Document(std::int64_t id) const {
    const Lock lock(impl_->mutex);
    const auto it = impl_->documents.find(id);
    if (it == impl_->documents.end()) return std::nullopt;
    return it->second;
}

std::vector<Upload> FakeSite::Uploads() const {
    const Lock lock(impl_->mutex);
    return impl_->uploads;
}

void FakeSite::AddProvider(std::string_view name, ProviderHandler handler) {
    const Lock lock(impl_->mutex);
    auto& providers = impl_->providers;
    // An old entry of the same name in any case is removed first, so the list holds one handler
    // for each name and HandleProvider's first match is the newest.
    std::erase_if(providers, [&](const auto& entry) { return EqualsNoCase(entry.first, name); });
    providers.emplace_back(std::string(name), std::move(handler));
}

void FakeSite::SetProviderData(std::string_view name, Json data) {
    // The handler ignores the body lines and returns a copy of data on every call.
    AddProvider(name, [data = std::move(data)](const std::vector<std::string>&) { return data; });
}

std::string FakeSite::LastSessionId() const {
    const Lock lock(impl_->mutex);
    return impl_->lastSession;
}

void FakeSite::ExpireSessions() {
    const Lock lock(impl_->mutex);
    impl_->sessions.clear();
}

std::vector<RecordedRequest> FakeSite::Requests() const {
    const Lock lock(impl_->mutex);
    return impl_->requests;
}

void FakeSite::ClearRequests() {
    const Lock lock(impl_->mutex);
    impl_->requests.clear();
}

}  // namespace fakesite
