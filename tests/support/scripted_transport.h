#pragma once

#include <deque>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "server/web/httptransport.h"

namespace webtest {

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
    Script& Unsent(std::string error = "Connection refused") {
        server::HttpResponse reply;
        reply.error = std::move(error);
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
    void SetOptions(const server::HttpTransportOptions& options) override { script_->options = options; }
    const server::HttpTransportOptions& Options() const override { return script_->options; }

private:
    std::shared_ptr<Script> script_;
};

/// A script and a transport that plays it.
inline std::pair<std::shared_ptr<Script>, std::unique_ptr<server::HttpTransport>> MakeScript() {
    auto script = std::make_shared<Script>();
    return {script, std::make_unique<ScriptedTransport>(script)};
}

}  // namespace webtest
