// Failure injection: which requests misbehave, and how.

#include <algorithm>
#include <limits>
#include <mutex>
#include <string>

#include "fakesite/impl.h"
#include "fakesite/textutil.h"

namespace fakesite {
namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Decides for each request which injected failures apply, and lets tests queue them. Each entry in
// failures carries a Failure, a count of matching requests to skip and a count of times left.
// TakeFailures walks the entries in insertion order: Delay and Headers entries add to the normal
// reply, at most one other kind sets the outcome, and entries whose times reach zero are then
// dropped. The FakeSite helpers build common Failures and queue them through Inject under the
// recursive mutex, while ClearFailures and Thaw release held requests through the stop mutex and
// its condition variable.
bool Matches(const Failure& failure, const RecordedRequest& request) {
    if (!failure.method.empty() && !EqualsNoCase(failure.method, request.method)) return false;
    return failure.pathContains.empty() ||
           Lower(request.path).find(Lower(failure.pathContains)) != std::string::npos;
}

bool ChangesOutcome(Failure::Kind kind) {
    // Delay and Headers only add to the normal reply, so several of them can apply to one request;
    // every other kind replaces the reply.
    return kind != Failure::Kind::Delay && kind != Failure::Kind::Headers;
}

}  // namespace

void FakeSite::Impl::TakeFailures(const RecordedRequest& request, std::chrono::milliseconds& delay,
                                  Headers& extraHeaders, std::optional<Failure>& outcome) {
    for (Pending& pending : failures) {
        if (!Matches(pending.failure, request)) continue;
        // Skip counts every matching request, even one whose outcome another entry has already
        // set.
        if (pending.skip > 0) {
            --pending.skip;
            continue;
        }
        const bool changes = ChangesOutcome(pending.failure.kind);
        if (changes && outcome) continue;  // this one waits for the next matching request
        if (changes) outcome = pending.failure;
        if (pending.failure.kind == Failure::Kind::Delay) delay += pending.failure.delay;
        if (pending.failure.kind == Failure::Kind::Headers)
            extraHeaders.insert(extraHeaders.end(), pending.failure.headers.begin(),
                                pending.failure.headers.end());
        // times falls only when the entry applied; for example, FailNext(500, message, 2) fails
        // two matching requests and is then removed.
        --pending.times;
    }
    // A freezesSite outcome adds a Freeze with empty filters and the largest int as times, so
    // every later request matches it until ClearFailures; it is appended after the loop, so the
    // current request keeps its own outcome.
    if (outcome && outcome->freezesSite) {
        Failure frozen;
        frozen.kind = Failure::Kind::Freeze;
        failures.push_back({std::move(frozen), 0, std::numeric_limits<int>::max()});
    }
    std::erase_if(failures, [](const Pending& pending) { return pending.times <= 0; });
}

Failure GatewayPage(int status) {
    Failure failure;
    failure.kind = Failure::Kind::RawBody;
    failure.status = status;
    const std::string line = std::to_string(status) + (status == 502   ? " Bad Gateway"
                                                       : status == 504 ? " Gateway Time-out"
                                                                       : " Error");
    failure.body = "<html>\r\n<head><title>" + line + "</title></head>\r\n<body>\r\n<center><h1>" +
                   line + "</h1></center>\r\n<hr><center>nginx</center>\r\n</body>\r\n</html>\r\n";
    failure.contentType = "text/html";
    return failure;
}

void FakeSite::Inject(Failure failure, int skip, int times) {
    const Lock lock(impl_->mutex);
    // A negative skip becomes 0 and times below 1 becomes 1, so an injected failure fires at least
    // once.
    impl_->failures.push_back({std::move(failure), std::max(skip, 0), std::max(times, 1)});
}

void FakeSite::FailNext(int status, std::string message, int times) {
    Failure failure;
    failure.kind = Failure::Kind::Status;
    failure.status = status;
    failure.message = std::move(message);
    Inject(std::move(failure), 0, times);
}

void FakeSite::FailNextWithBody(std::string body, int status) {
    Failure failure;
    failure.kind = Failure::Kind::RawBody;
    failure.status = status;
    failure.body = std::move(body);
    Inject(std::move(failure));
}

void FakeSite::CloseNextConnection() {
    Failure failure;
    failure.kind = Failure::Kind::CloseConnection;
    Inject(std::move(failure));
}

void FakeSite::DelayNext(std::chrono::milliseconds delay) {
    Failure failure;
    failure.kind = Failure::Kind::Delay;
    failure.delay = delay;
    Inject(std::move(failure));
}

// FailNth(3, f) skips two matching requests and hits the third.
void FakeSite::FailNth(int n, Failure failure) { Inject(std::move(failure), n - 1); }

void FakeSite::Freeze() {
    Failure failure;
    failure.kind = Failure::Kind::Freeze;
    Inject(std::move(failure), 0, std::numeric_limits<int>::max());
}

void FakeSite::ClearFailures() {
    {
        const Lock lock(impl_->mutex);
        impl_->failures.clear();
    }
    // Thaw runs after the list is cleared, so connections already held are let go as well as later
    // requests.
    Thaw();
}

void FakeSite::Thaw() {
    {
        const std::lock_guard<std::mutex> lock(impl_->stopMutex);
        // The counter changes under stopMutex before the notify, so a waiter that checks it under
        // that mutex sees the change.
        ++impl_->thaws;
    }
    impl_->stopCv.notify_all();
}

}  // namespace fakesite
