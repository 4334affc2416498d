#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "server/web/httptransport.h"
#include "server/web/serverexceptions.h"
#include "server/web/ulvowebclient.h"

namespace testsupport {

/// What a scripted transport saw and will answer; shared between the test
/// and the transport the client owns.
struct Script {
    std::vector<server::HttpRequest> requests;
    std::deque<server::HttpResponse> replies;
    server::HttpTransportOptions options;

    /// Queues a reply that arrived.
    Script& Reply(int status, std::string body, std::string reason = "OK",
                  std::vector<std::pair<std::string, std::string>> cookies = {}) {
        server::HttpResponse reply;
        reply.sent = true;
        reply.status = status;
        reply.reason = std::move(reason);
        reply.body = std::move(body);
        reply.cookies = std::move(cookies);
        replies.push_back(std::move(reply));
        return *this;
    }
    /// Queues a request that could not be sent.
    Script& Unsent(std::string error = "Connection refused",
                   server::TransportFailure kind = server::TransportFailure::NoConnection) {
        server::HttpResponse reply;
        reply.error = std::move(error);
        reply.failure = kind;
        replies.push_back(std::move(reply));
        return *this;
    }
    /// Queues a request that got no complete reply after it may have reached
    /// the website; `timedOut` when the overall time-out ended it.
    Script& Lost(bool timedOut = false, std::string error = "Empty reply from server") {
        server::HttpResponse reply;
        reply.error = std::move(error);
        reply.mayHaveArrived = true;
        reply.failure =
            timedOut ? server::TransportFailure::TimedOut : server::TransportFailure::BrokenOff;
        replies.push_back(std::move(reply));
        return *this;
    }
    const server::HttpRequest& Last() const { return requests.back(); }
};

/// A transport that records each request and answers the next queued reply
/// (a request that could not be sent when none is left).
class ScriptedTransport final : public server::HttpTransport {
public:
    explicit ScriptedTransport(std::shared_ptr<Script> script) : script_(std::move(script)) {}

    server::HttpResponse Send(const server::HttpRequest& request) override {
        script_->requests.push_back(request);
        if (script_->replies.empty()) {
            server::HttpResponse none;
            none.error = "no scripted reply";
            return none;
        }
        server::HttpResponse reply = std::move(script_->replies.front());
        script_->replies.pop_front();
        return reply;
    }
    void SetOptions(const server::HttpTransportOptions& options) override {
        script_->options = options;
    }
    const server::HttpTransportOptions& Options() const override { return script_->options; }

private:
    std::shared_ptr<Script> script_;
};

/// A script and a transport that plays it.
inline std::pair<std::shared_ptr<Script>, std::unique_ptr<server::HttpTransport>> MakeScript() {
    auto script = std::make_shared<Script>();
    return {script, std::make_unique<ScriptedTransport>(script)};
}

/// A web client at kBase whose transport plays `script`.
class ScriptedClientTest : public testing::Test {
public:
    static constexpr const char* kBase = "https://school.example/leraar/";

protected:
    void SetUp() override {
        auto [s, transport] = MakeScript();
        script = s;
        client = std::make_unique<server::TUlvoWebClient>(std::move(transport));
        client->SetURL(kBase);
    }

    /// The message of the E the call throws; fails the test when it throws
    /// nothing (another exception goes on to the test).
    template <class E = server::EUlvoWebClient>
    static std::string Failure(const std::function<void()>& call) {
        try {
            call();
        } catch (const E& error) {
            return error.what();
        }
        ADD_FAILURE() << "nothing thrown";
        return {};
    }

    std::shared_ptr<Script> script;
    std::unique_ptr<server::TUlvoWebClient> client;
};

}  // namespace testsupport
