#pragma once

// A transport between the web client and the production transport that keeps
// the requests sent while recording, so a benchmark can send the same
// requests again past it: the baseline of what a phase sent.

#include <memory>
#include <utility>
#include <vector>

#include "server/web/httptransport.h"

namespace bench {

class RecordingTransport : public server::HttpTransport {
public:
    explicit RecordingTransport(std::unique_ptr<server::HttpTransport> inner)
        : inner_(std::move(inner)) {}
    server::HttpResponse Send(const server::HttpRequest& request) override {
        if (recording) recorded.push_back(request);
        return inner_->Send(request);
    }
    /// Sends past the recording (a baseline's own requests).
    server::HttpResponse SendDirect(const server::HttpRequest& request) {
        return inner_->Send(request);
    }
    void SetOptions(const server::HttpTransportOptions& options) override {
        inner_->SetOptions(options);
    }
    const server::HttpTransportOptions& Options() const override { return inner_->Options(); }
    long ConnectionsOpened() const override { return inner_->ConnectionsOpened(); }

    /// While set, every request sent is kept in `recorded`.
    bool recording = false;
    std::vector<server::HttpRequest> recorded;

private:
    std::unique_ptr<server::HttpTransport> inner_;
};

}  // namespace bench
