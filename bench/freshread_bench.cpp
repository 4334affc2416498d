// The fresh read of the year's largest group (model/freshread.h: the group,
// its subjects, sources, pupils and memberships, its columns with their
// sources, then the marks a window needs) against fetching the same replies
// over the same connection and parsing them as JSON, the least the read can
// cost. Two windows: mark entry on an entered column (its marks alone) and
// "Naar rapport" on a total (its marks and those of the columns it adds up,
// the group's marks in one request). Each phase is repeated, the baseline
// measured in the same run, the medians compared; the aim is at most 1.5.
//
// The fake runs over HTTPS with throw-away certificates on loopback, the
// connection kept alive, as rest_bench does. SCORELON_BENCH_GROUPS in the
// environment sets the number of groups (the year's when unset).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "benchstats.h"
#include "httpsbooksite.h"
#include "model/berekentoets.h"
#include "model/freshread.h"
#include "model/groep.h"
#include "model/ingavetoets.h"
#include "model/scorelon.h"
#include "model/scorelonstore.h"
#include "model/settings/config.h"
#include "model/vak.h"
#include "recordingtransport.h"
#include "server/web/httptransport.h"
#include "server/website/commwebsite.h"
#include "support/yearbook.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRepeats = 9;
constexpr double kAim = 1.5;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

using bench::Median;
using bench::RecordingTransport;

/// The site with the year's grade book saved on it, read back as the program
/// reads it, and the largest group read as the grade sheet reads it.
class Session {
public:
    static Session& Get() {
        static Session session;
        return session;
    }

    RecordingTransport& Transport() { return *transport_; }
    model::TGroep& Groep() { return *groep_; }

private:
    Session() : site_("freshreadbench") {
        server::TWebSiteComm& comm = server::GetWebSiteComm();
        auto transport = std::make_unique<RecordingTransport>(server::CreateDefaultTransport());
        transport->SetOptions(comm.WebClient().Transport().Options());
        transport_ = transport.get();
        comm.WebClient().SetTransport(std::move(transport));
        if (comm.ConnectWebSite(*model::GetEnvironment()) != server::crOK)
            throw std::runtime_error("login on the fake website failed");
        testsupport::YearBookShape shape;
        if (const char* groups = std::getenv("SCORELON_BENCH_GROUPS"); groups && std::atoi(groups))
            shape.groups = std::atoi(groups);
        site_.PrepareFirstSave(shape, site_.ScorelonId());
        model::SaveAllScorelonData();
        model::SetScorelon(nullptr);
        model::CreateScorelonObject("", "", "", "", site_.ScorelonId());
        model::TScorelon& book = *model::GetScorelon();
        book.Leden().Read();
        for (model::TGroep* groep : book.Groepen())
            if (!groep_ || groep->Leden().Count() > groep_->Leden().Count()) groep_ = groep;
        if (!groep_) throw std::runtime_error("the grade book has no group");
        groep_->Vakken().Read();
        for (model::TVak* vak : groep_->Vakken()) vak->Bronnen().Read();
        groep_->Bronnen().Read();
        groep_->Toetsen().Read();
        for (model::TBaseToets* toets : groep_->Toetsen())
            if (auto* bereken = dynamic_cast<model::TBerekenToets*>(toets)) {
                bereken->PeriodeBronnen().Read();
                bereken->VakOnderdeelBronnen().Read();
            }
        groep_->Punten().Read();
    }

    bench::HttpsBookSite site_;
    RecordingTransport* transport_ = nullptr;
    model::TGroep* groep_ = nullptr;
};

/// The columns whose marks the window reads: mark entry's column alone, or
/// the first total with the columns its formula adds up.
std::vector<model::TBaseToets*> Kolommen(model::TGroep& groep, bool total) {
    for (model::TBaseToets* toets : groep.Toetsen()) {
        auto* bereken = dynamic_cast<model::TBerekenToets*>(toets);
        if (!total && dynamic_cast<model::TIngaveToets*>(toets)) return {toets};
        if (!total || !bereken) continue;
        std::vector<model::TBaseToets*> kolommen{toets};
        for (model::TBaseToets* other : groep.Toetsen())
            if (other != toets && other->Vak() == toets->Vak() && bereken->UsesToets(*other))
                kolommen.push_back(other);
        return kolommen;
    }
    throw std::runtime_error("the group has no such column");
}

void FreshReadAgainstFetchAndParse(benchmark::State& state, bool total) {
    Session& session = Session::Get();
    RecordingTransport& transport = session.Transport();
    model::TGroep& groep = session.Groep();
    const std::vector<model::TBaseToets*> kolommen = Kolommen(groep, total);
    std::vector<double> reads;
    std::vector<double> fetches;
    std::size_t requests = 0;
    std::size_t elements = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRepeats; ++i) {
            transport.recorded.clear();
            transport.recording = true;
            auto start = Clock::now();
            const model::TGoneRecords gone = model::ReadGroepAfresh(groep, kolommen);
            reads.push_back(SecondsSince(start));
            transport.recording = false;
            if (!gone.Empty()) throw std::runtime_error("the read let records go");
            start = Clock::now();
            elements = 0;
            for (const server::HttpRequest& request : transport.recorded) {
                const server::HttpResponse response = transport.SendDirect(request);
                elements += server::Json::parse(response.body)["data"].size();
            }
            fetches.push_back(SecondsSince(start));
            requests = transport.recorded.size();
        }
        state.SetIterationTime(Median(reads));
    }
    const double ratio = Median(reads) / Median(fetches);
    state.counters["requests"] = static_cast<double>(requests);
    state.counters["records"] = static_cast<double>(elements);
    state.counters["ratio"] = ratio;
    state.counters["aim_met"] = ratio <= kAim ? 1 : 0;
    std::printf(
        "fresh read of the largest group (%s, %zu requests, %zu records) against "
        "fetch-and-parse: %.4f s against %.4f s, ratio %.2f (aim at most %.1f): %s\n",
        total ? "a total's marks" : "one column's marks", requests, elements, Median(reads),
        Median(fetches), ratio, kAim, ratio <= kAim ? "met" : "NOT met");
}

void FreshReadForMarkEntry(benchmark::State& state) { FreshReadAgainstFetchAndParse(state, false); }
BENCHMARK(FreshReadForMarkEntry)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void FreshReadForATotal(benchmark::State& state) { FreshReadAgainstFetchAndParse(state, true); }
BENCHMARK(FreshReadForATotal)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
