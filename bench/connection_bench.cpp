// What keeping the connection to the website alive is worth: saving 1,000
// new marks through the program's save, over one kept-alive connection
// against a new connection for every request, over plain HTTP and over
// HTTPS, against the fake school website on loopback. The grade book is one
// group of 25 pupils with 40 columns, first saved whole (untimed); then each
// round marks its 1,000 marks new again and saves them once each way, five
// rounds. The aim: the kept connection costs less than a new one per
// request (ratio below 1); over HTTPS every new connection pays a handshake.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "benchstats.h"
#include "httpsbooksite.h"
#include "model/punt.h"
#include "model/puntlist.h"
#include "model/scorelon.h"
#include "model/scorelonstore.h"
#include "server/web/httptransport.h"
#include "server/website/commwebsite.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 5;

/// Sends over one production transport, which keeps its connection, or over
/// a new one for every request (its connection closes with it).
class SwitchingTransport : public server::HttpTransport {
public:
    SwitchingTransport() : kept_(server::CreateDefaultTransport()) {}
    server::HttpResponse Send(const server::HttpRequest& request) override {
        if (!fresh) return kept_->Send(request);
        std::unique_ptr<server::HttpTransport> once = server::CreateDefaultTransport();
        once->SetOptions(kept_->Options());
        server::HttpResponse response = once->Send(request);
        opened_ += once->ConnectionsOpened();
        return response;
    }
    void SetOptions(const server::HttpTransportOptions& options) override {
        kept_->SetOptions(options);
    }
    const server::HttpTransportOptions& Options() const override { return kept_->Options(); }
    long ConnectionsOpened() const override { return kept_->ConnectionsOpened() + opened_; }

    /// While set, every request goes over a new connection.
    bool fresh = false;

private:
    std::unique_ptr<server::HttpTransport> kept_;
    long opened_ = 0;
};

/// Makes every mark of the grade book new again, so that a save posts each.
void MarkAllNew() {
    for (model::TBasePunt* punt : model::GetScorelon()->Punten())
        punt->SetObjectState(opf::posCreate);
}

void KeptAgainstNewConnections(benchmark::State& state) {
    const bool https = state.range(0) != 0;
    const char* protocol = https ? "https" : "http";
    bench::HttpsBookSite site("connectionbench", https);
    server::TWebSiteComm& comm = server::GetWebSiteComm();
    auto owned = std::make_unique<SwitchingTransport>();
    SwitchingTransport& transport = *owned;
    transport.SetOptions(comm.WebClient().Transport().Options());
    comm.WebClient().SetTransport(std::move(owned));
    if (comm.ConnectWebSite(*model::GetEnvironment()) != server::crOK)
        throw std::runtime_error("login on the fake website failed");

    testsupport::YearBookShape shape;
    shape.groups = 1;
    shape.pupilsPerGroup = 25;
    shape.subjectsPerGroup = 1;
    shape.enteredPerSubject = 40;
    shape.calculatedPerSubject = 0;
    shape.emptyEvery = 0;
    site.PrepareFirstSave(shape, site.ScorelonId());
    model::SaveAllScorelonData();
    const long marks = model::GetScorelon()->Punten().Count();

    std::vector<double> kept;
    std::vector<double> fresh;
    long connections = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            for (const bool anew : {false, true}) {
                MarkAllNew();
                transport.fresh = anew;
                const long before = transport.ConnectionsOpened();
                const auto start = Clock::now();
                model::SaveAllScorelonData();
                const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
                (anew ? fresh : kept).push_back(seconds);
                if (anew) connections = transport.ConnectionsOpened() - before;
            }
        }
        state.SetIterationTime(bench::Median(kept));
    }
    transport.fresh = false;
    const double ratio = bench::Median(kept) / bench::Median(fresh);
    state.counters["marks"] = static_cast<double>(marks);
    state.counters["kept_seconds"] = bench::Median(kept);
    state.counters["new_connection_seconds"] = bench::Median(fresh);
    state.counters["connections_per_save"] = static_cast<double>(connections);
    state.counters["ratio"] = ratio;
    std::printf(
        "%s, %ld new marks: kept connection %.4f s against a new connection per request "
        "%.4f s, ratio %.2f (aim below 1): %s\n",
        protocol, marks, bench::Median(kept), bench::Median(fresh), ratio,
        ratio < 1.0 ? "met" : "NOT met");
    model::SetScorelon(nullptr);
}
BENCHMARK(KeptAgainstNewConnections)
    ->ArgName("https")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
