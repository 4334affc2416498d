// Saving a column's marks as the mark entry does (each mark saved in turn,
// the dialog's OK one save): 30 changed marks of one column against the
// least such a save can cost, the 30 PUTs and one read of the column's marks
// sent again over the same connection. The save goes over the website's
// newest copy: it reads the column's marks once, whatever their number, and
// checks once that the grade book is still on the website. Each phase is
// repeated, the baseline measured in the same run, the medians compared.
//
// The fake runs over HTTPS with throw-away certificates on loopback, the
// connection kept alive, as rest_bench does.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "benchstats.h"
#include "httpsbooksite.h"
#include "model/groep.h"
#include "model/ingavetoets.h"
#include "model/leerling.h"
#include "model/punt.h"
#include "model/puntvalue.h"
#include "model/scorelon.h"
#include "model/scorelonstore.h"
#include "model/settings/config.h"
#include "model/vak.h"
#include "opf/visitor.h"
#include "recordingtransport.h"
#include "server/website/commwebsite.h"
#include "support/yearbook.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRepeats = 9;
constexpr int kMarks = 30;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

using bench::Median;

/// Two groups of 30 pupils on the site, read back as the program reads
/// them; the first group read as the grade sheet reads it.
class Session {
public:
    static Session& Get() {
        static Session session;
        return session;
    }

    bench::RecordingTransport& Transport() { return *transport_; }
    model::TGroep& Groep() { return *groep_; }

private:
    Session() : site_("marksavebench") {
        server::TWebSiteComm& comm = server::GetWebSiteComm();
        auto transport =
            std::make_unique<bench::RecordingTransport>(server::CreateDefaultTransport());
        transport->SetOptions(comm.WebClient().Transport().Options());
        transport_ = transport.get();
        comm.WebClient().SetTransport(std::move(transport));
        if (comm.ConnectWebSite(*model::GetEnvironment()) != server::crOK)
            throw std::runtime_error("login on the fake website failed");
        testsupport::YearBookShape shape;
        shape.groups = 2;
        shape.pupilsPerGroup = kMarks;
        shape.emptyEvery = 0;
        site_.PrepareFirstSave(shape, site_.ScorelonId());
        model::SaveAllScorelonData();
        model::SetScorelon(nullptr);
        model::CreateScorelonObject("", "", "", "", site_.ScorelonId());
        groep_ = model::GetScorelon()->Groepen().Items(0);
        groep_->Vakken().Read();
        groep_->Leden().Read();
        groep_->Toetsen().Read();
        groep_->Punten().Read();
    }

    bench::HttpsBookSite site_;
    bench::RecordingTransport* transport_ = nullptr;
    model::TGroep* groep_ = nullptr;
};

/// The marks of the group's first entered column.
std::vector<model::TBasePunt*> ColumnMarks(model::TGroep& groep) {
    for (model::TBaseToets* toets : groep.Toetsen()) {
        if (!dynamic_cast<model::TIngaveToets*>(toets)) continue;
        std::vector<model::TBasePunt*> punten;
        model::TBasePunt::ForEachOfToets(*toets, [&](model::TBasePunt& punt) {
            if (!punt.IsEmpty()) punten.push_back(&punt);
        });
        if (static_cast<int>(punten.size()) < kMarks)
            throw std::runtime_error("the column holds too few marks");
        punten.resize(kMarks);
        return punten;
    }
    throw std::runtime_error("the group has no entered column");
}

void SaveAColumnsMarksAgainstItsPuts(benchmark::State& state) {
    Session& session = Session::Get();
    bench::RecordingTransport& transport = session.Transport();
    const std::vector<model::TBasePunt*> punten = ColumnMarks(session.Groep());
    std::vector<double> saves;
    std::vector<double> baselines;
    long puts = 0;
    long listReads = 0;
    long recordReads = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRepeats; ++round) {
            int n = 0;
            for (model::TBasePunt* punt : punten) {
                punt->BeforeChange();
                punt->GetValue()->SetAsFloat(opf::Fixed(1 + (round + n++) % 9));
                punt->MarkDirty();
            }
            transport.recorded.clear();
            transport.recording = true;
            auto start = Clock::now();
            {
                opf::VisitorBatch save;
                for (model::TBasePunt* punt : punten) punt->Save();
            }
            saves.push_back(SecondsSince(start));
            transport.recording = false;
            // The baseline: the PUTs and one read of the column's marks.
            std::vector<server::HttpRequest> least;
            puts = listReads = recordReads = 0;
            for (const server::HttpRequest& request : transport.recorded) {
                if (request.method == "PUT") {
                    ++puts;
                    least.push_back(request);
                } else if (request.url.find("ScorelonPunt") != std::string::npos) {
                    ++listReads;
                    least.push_back(request);
                } else {
                    ++recordReads;
                }
            }
            start = Clock::now();
            for (const server::HttpRequest& request : least) transport.SendDirect(request);
            baselines.push_back(SecondsSince(start));
        }
        state.SetIterationTime(Median(saves));
    }
    const bool readsMet = puts == kMarks && listReads == 1;
    const double ratio = Median(saves) / Median(baselines);
    state.counters["puts"] = static_cast<double>(puts);
    state.counters["mark_list_reads"] = static_cast<double>(listReads);
    state.counters["book_checks"] = static_cast<double>(recordReads);
    state.counters["ratio"] = ratio;
    state.counters["aim_met"] = readsMet ? 1 : 0;
    std::printf(
        "save of a column's %d changed marks: %ld PUTs, %ld read of the column's marks, %ld "
        "check that the grade book is still on the website; %.4f s against %.4f s for the PUTs "
        "and the one read, ratio %.2f (aim: at most one read of the marks more than the PUTs): "
        "%s\n",
        kMarks, puts, listReads, recordReads, Median(saves), Median(baselines), ratio,
        readsMet ? "met" : "NOT met");
}
BENCHMARK(SaveAColumnsMarksAgainstItsPuts)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
