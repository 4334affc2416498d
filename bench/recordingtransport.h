#pragma once

// Transports between the web client and the production transport: one keeps
// the requests sent while recording, so a benchmark can send the same
// requests again past it (the baseline of what a phase sent); the other also
// adds up the wall time spent sending. Reads the client sends side by side
// stay side by side.

#include <chrono>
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
    std::vector<server::HttpResponse> SendAll(
        const std::vector<server::HttpRequest>& requests) override {
        if (recording) recorded.insert(recorded.end(), requests.begin(), requests.end());
        return inner_->SendAll(requests);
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

/// A recording transport that adds up the wall time spent in Send and
/// SendAll, and counts the requests.
class TimingTransport : public RecordingTransport {
public:
    using RecordingTransport::RecordingTransport;
    server::HttpResponse Send(const server::HttpRequest& request) override {
        const auto start = Clock::now();
        server::HttpResponse response = RecordingTransport::Send(request);
        seconds_ += Since(start);
        ++requests_;
        return response;
    }
    std::vector<server::HttpResponse> SendAll(
        const std::vector<server::HttpRequest>& requests) override {
        const auto start = Clock::now();
        std::vector<server::HttpResponse> responses = RecordingTransport::SendAll(requests);
        seconds_ += Since(start);
        requests_ += static_cast<long>(requests.size());
        return responses;
    }

    double Seconds() const { return seconds_; }
    long Requests() const { return requests_; }
    void Reset() {
        seconds_ = 0;
        requests_ = 0;
    }

private:
    using Clock = std::chrono::steady_clock;
    static double Since(Clock::time_point start) {
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
    double seconds_ = 0;
    long requests_ = 0;
};

}  // namespace bench
