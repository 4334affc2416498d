// The year-size grade book through the REST visitors against the fake school
// website on loopback: the first save (every object POSTed), opening it all
// again (the grade book and every group's contents) and saving 1,000 changed
// marks. Each run reports the objects handled, objects per second, the time
// spent inside HTTP (the transport's Send, measured by a decorator around the
// web client's transport) and the share of the time spent outside it (JSON
// and mapping). Then the aims: opening against fetching and parsing the same
// replies, the save of one changed mark against one PUT, and the open and
// first-save times over grade books of a quarter to twice the year's size
// (linear growth). bench/connection_bench compares kept connections.
//
// The fake runs over HTTPS with throw-away certificates, as the tests do: the
// program only ever talks to the website over TLS. The connection is kept
// alive, so the handshake is paid once, at the login before the timing.
//
// SCORELON_BENCH_GROUPS in the environment sets the number of groups (12,
// the year size, when unset).
//
// The runs share one site and follow each other; a run started on its own
// (--benchmark_filter) first does, untimed, what the runs before it do.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "fakesite/fakesite.h"
#include "httpsbooksite.h"
#include "model/berekentoets.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/punt.h"
#include "model/puntlist.h"
#include "model/puntvalue.h"
#include "model/scorelon.h"
#include "model/scorelonstore.h"
#include "model/settings/config.h"
#include "model/vak.h"
#include "opf/objectlist.h"
#include "opf/oid.h"
#include "opf/visitor.h"
#include "recordingtransport.h"
#include "server/rest/restregistration.h"
#include "server/web/httptransport.h"
#include "server/website/commwebsite.h"
#include "support/yearbook.h"

namespace {

using namespace model;
using bench::TimingTransport;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// The distinct objects of the tree that a save sends or a read makes: not
/// the lists, nor the values that travel inside their marks; with onlyDirty,
/// only those a save would send.
class ObjectCounter : public opf::Visitor {
public:
    explicit ObjectCounter(bool onlyDirty) : onlyDirty_(onlyDirty) {}
    void Execute(opf::Object& object) override {
        if (dynamic_cast<opf::ObjectList*>(&object) || dynamic_cast<TPuntValue*>(&object)) return;
        if (onlyDirty_ && !object.SelfDirty()) return;
        seen_.insert(&object);
    }
    long Count() const { return static_cast<long>(seen_.size()); }

private:
    bool onlyDirty_;
    std::unordered_set<const opf::Object*> seen_;
};

long CountObjects(TScorelon& book, bool onlyDirty) {
    ObjectCounter counter(onlyDirty);
    book.Iterate(counter);
    return counter.Count();
}

/// The fake site, the settings pointing at it, the shared website connection
/// with the timing transport, and where the runs have got to.
class Session {
public:
    static Session& Get() {
        static Session session;
        return session;
    }

    TimingTransport& Timing() { return *timing_; }
    fakesite::FakeSite& Site() { return site_.Site(); }
    bench::HttpsBookSite& BookSite() { return site_; }
    std::int64_t ScorelonId() const { return site_.ScorelonId(); }
    bool saved = false;
    bool opened = false;

private:
    Session() : site_("restbench") {
        server::TWebSiteComm& comm = server::GetWebSiteComm();
        auto timing = std::make_unique<TimingTransport>(server::CreateDefaultTransport());
        timing->SetOptions(comm.WebClient().Transport().Options());
        timing_ = timing.get();
        comm.WebClient().SetTransport(std::move(timing));
        // Logged in before any timing, so no run pays for the login.
        if (comm.ConnectWebSite(*GetEnvironment()) != server::crOK)
            throw std::runtime_error("login on the fake website failed");
    }

    bench::HttpsBookSite site_;
    TimingTransport* timing_ = nullptr;
};

/// The number of groups of the grade book: the year's, unless
/// SCORELON_BENCH_GROUPS asks for another (2 for a quick look).
int BookGroups() {
    if (const char* groups = std::getenv("SCORELON_BENCH_GROUPS"); groups && std::atoi(groups) > 0)
        return std::atoi(groups);
    return testsupport::YearBookShape{}.groups;
}

/// Builds a grade book of the year's shape with `groups` groups as the
/// current one, ready for its first save as the site's grade-book record
/// `scorelonId` (its pupils seeded there).
void PrepareFirstSave(Session& session, int groups, std::int64_t scorelonId) {
    testsupport::YearBookShape shape;
    shape.groups = groups;
    session.BookSite().PrepareFirstSave(shape, scorelonId);
}

/// What the grade sheet reads when a group is selected: its subjects unless
/// their list is clean, then every other list only while it is empty, in
/// this order: each subject's sources, memberships, test columns, each
/// calculated column's period and subject-part sources, marks.
void OpenGroep(TGroep& groep) {
    if (groep.Vakken().ObjectState() != opf::posClean) groep.Vakken().Read();
    for (TVak* vak : groep.Vakken())
        if (vak->Bronnen().Empty()) vak->Bronnen().Read();
    if (groep.Leden().Empty()) groep.Leden().Read();
    if (groep.Toetsen().Empty()) groep.Toetsen().Read();
    for (TBaseToets* toets : groep.Toetsen()) {
        auto* berekend = dynamic_cast<TBerekenToets*>(toets);
        if (!berekend) continue;
        if (berekend->PeriodeBronnen().Empty()) berekend->PeriodeBronnen().Read();
        if (berekend->VakOnderdeelBronnen().Empty()) berekend->VakOnderdeelBronnen().Read();
    }
    if (groep.Punten().Empty()) groep.Punten().Read();
}

/// Opens the grade book into a fresh model: the store's read order, then
/// every group as the grade sheet reads it. The caller frees the grade book
/// of the save before, so that its freeing is not timed.
void OpenAll(std::int64_t scorelonId) {
    CreateScorelonObject("", "", "", "", scorelonId);
    for (TGroep* groep : GetScorelon()->Groepen()) OpenGroep(*groep);
}

/// Changes `count` numeric marks spread over the whole grade book.
/// Changes `count` marks (none: only the pass over the marks).
void ChangeMarks(int count) {
    TBasePuntList& punten = GetScorelon()->Punten();
    std::vector<TBasePunt*> candidates;
    for (TBasePunt* punt : punten)
        if (!punt->IsEmpty() && punt->ObjectState() == opf::posClean) candidates.push_back(punt);
    if (static_cast<int>(candidates.size()) < count)
        throw std::runtime_error("too few marks to change");
    if (count == 0) {
        benchmark::DoNotOptimize(candidates.data());
        return;
    }
    const std::size_t step = candidates.size() / static_cast<std::size_t>(count);
    // Another value each time: a mark set to what it holds is no change, and
    // a save sends nothing for it.
    static int round = 0;
    ++round;
    for (int i = 0; i < count; ++i) {
        TBasePunt* punt = candidates[static_cast<std::size_t>(i) * step];
        // As the mark entry changes a mark: what it was is kept first.
        punt->BeforeChange();
        punt->GetValue()->SetAsFloat(opf::Fixed::FromRaw(1000 + (i * 97 + round * 13) % 190000));
        punt->MarkDirty();
    }
}

/// The figures of one timed REST phase.
struct PhaseTimes {
    double total = 0;
    double http = 0;
    long requests = 0;
};

/// Runs the phase once per iteration (the runs ask for one) and times it.
template <class Phase>
PhaseTimes TimePhase(benchmark::State& state, Phase&& phase) {
    TimingTransport& timing = Session::Get().Timing();
    PhaseTimes times;
    for (auto _ : state) {
        timing.Reset();
        const auto start = Clock::now();
        phase();
        times.total = SecondsSince(start);
        times.http = timing.Seconds();
        times.requests = timing.Requests();
        state.SetIterationTime(times.total);
    }
    return times;
}

void Report(benchmark::State& state, long objects, const PhaseTimes& times) {
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["requests"] = static_cast<double>(times.requests);
    state.counters["objects_per_second"] = static_cast<double>(objects) / times.total;
    state.counters["http_seconds"] = times.http;
    state.counters["outside_http_share"] = 1.0 - times.http / times.total;
}

void FirstSave(Session& session) {
    SaveAllScorelonData();
    session.saved = true;
}

void FirstSaveOfTheYearBook(benchmark::State& state) {
    Session& session = Session::Get();
    PrepareFirstSave(session, BookGroups(), session.ScorelonId());
    const long objects = CountObjects(*GetScorelon(), true);
    Report(state, objects, TimePhase(state, [&] { FirstSave(session); }));
}
BENCHMARK(FirstSaveOfTheYearBook)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void OpenTheWholeYearBook(benchmark::State& state) {
    Session& session = Session::Get();
    if (!session.saved) {
        PrepareFirstSave(session, BookGroups(), session.ScorelonId());
        FirstSave(session);
    }
    SetScorelon(nullptr);
    const PhaseTimes times = TimePhase(state, [&] { OpenAll(session.ScorelonId()); });
    session.opened = true;
    Report(state, CountObjects(*GetScorelon(), false), times);
}
BENCHMARK(OpenTheWholeYearBook)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void SaveThousandChangedMarks(benchmark::State& state) {
    Session& session = Session::Get();
    if (!session.opened) {
        if (!session.saved) {
            PrepareFirstSave(session, BookGroups(), session.ScorelonId());
            FirstSave(session);
        }
        SetScorelon(nullptr);
        OpenAll(session.ScorelonId());
        session.opened = true;
    }
    ChangeMarks(1000);
    const long objects = CountObjects(*GetScorelon(), true);
    Report(state, objects, TimePhase(state, [] { SaveAllScorelonData(); }));
}
BENCHMARK(SaveThousandChangedMarks)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

constexpr int kRepeats = 5;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void ReportRatio(benchmark::State& state, const char* what, double measured, double baseline,
                 double aim) {
    const double ratio = measured / baseline;
    state.counters["seconds"] = measured;
    state.counters["baseline_seconds"] = baseline;
    state.counters["ratio"] = ratio;
    state.counters["aim_met"] = ratio <= aim ? 1 : 0;
    std::printf("%s: %.4f s against %.4f s, ratio %.2f (aim at most %.1f): %s\n", what, measured,
                baseline, ratio, aim, ratio <= aim ? "met" : "NOT met");
}

void EnsureOpened(Session& session) {
    if (session.opened) return;
    if (!session.saved) {
        PrepareFirstSave(session, BookGroups(), session.ScorelonId());
        FirstSave(session);
    }
    SetScorelon(nullptr);
    OpenAll(session.ScorelonId());
    session.opened = true;
}

/// Opening the whole grade book against fetching the same replies over the
/// same connection and parsing them as JSON, the least an open can cost.
/// Each is repeated; the medians are compared.
void OpenAgainstFetchAndParse(benchmark::State& state) {
    Session& session = Session::Get();
    EnsureOpened(session);
    TimingTransport& timing = session.Timing();
    std::vector<double> opens;
    std::vector<double> fetches;
    for (auto _ : state) {
        for (int i = 0; i < kRepeats; ++i) {
            SetScorelon(nullptr);
            timing.recorded.clear();
            timing.recording = true;
            auto start = Clock::now();
            OpenAll(session.ScorelonId());
            opens.push_back(SecondsSince(start));
            timing.recording = false;
            start = Clock::now();
            std::size_t elements = 0;
            for (const server::HttpRequest& request : timing.recorded) {
                const server::HttpResponse response = timing.SendDirect(request);
                elements += server::Json::parse(response.body).size();
            }
            fetches.push_back(SecondsSince(start));
            benchmark::DoNotOptimize(elements);
        }
        state.SetIterationTime(Median(opens));
    }
    state.counters["requests"] = static_cast<double>(timing.recorded.size());
    ReportRatio(state, "open against fetch-and-parse", Median(opens), Median(fetches), 1.3);
}
BENCHMARK(OpenAgainstFetchAndParse)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

/// Saving after one changed mark against one PUT of a mark over the same
/// kept-alive connection. The save follows the change of its mark, a pass
/// over the book's marks; the PUT it is measured against follows the same
/// pass, since a request sent right after another finds the website's thread
/// still awake and costs less than one sent after a pause, as a teacher's
/// save is. That cheaper PUT, sent right after the save's, is printed too.
void SaveOneMarkAgainstOnePut(benchmark::State& state) {
    Session& session = Session::Get();
    EnsureOpened(session);
    TimingTransport& timing = session.Timing();
    std::vector<double> saves;
    std::vector<double> http;
    std::vector<double> puts;
    std::vector<double> putsRightAfter;
    auto timedPut = [&](const server::HttpRequest& request) {
        const auto start = Clock::now();
        timing.SendDirect(request);
        return SecondsSince(start);
    };
    // The PUT of the baseline: the one the last save of one mark sent.
    auto savePut = [&]() -> server::HttpRequest {
        const auto put = std::find_if(timing.recorded.begin(), timing.recorded.end(),
                                      [](const auto& r) { return r.method == "PUT"; });
        if (put == timing.recorded.end()) throw std::runtime_error("the save sent no PUT");
        return *put;
    };
    ChangeMarks(1);
    timing.recorded.clear();
    timing.recording = true;
    SaveAllScorelonData();
    timing.recording = false;
    server::HttpRequest request = savePut();
    // A save of one mark lasts about a millisecond: many rounds, so that the
    // medians stand still from run to run.
    constexpr int kRounds = 41;
    for (auto _ : state) {
        for (int i = 0; i < kRounds; ++i) {
            ChangeMarks(0);
            puts.push_back(timedPut(request));
            ChangeMarks(1);
            timing.recorded.clear();
            timing.recording = true;
            timing.Reset();
            const auto start = Clock::now();
            SaveAllScorelonData();
            saves.push_back(SecondsSince(start));
            http.push_back(timing.Seconds());
            timing.recording = false;
            request = savePut();
            putsRightAfter.push_back(timedPut(request));
        }
        state.SetIterationTime(Median(saves));
    }
    std::printf("the save's requests:");
    for (const server::HttpRequest& sent : timing.recorded)
        std::printf(" %s %s;", sent.method.c_str(),
                    sent.url.substr(sent.url.find("/REST/") + 6).c_str());
    std::printf(" (%.4f s of the save inside HTTP)\n", Median(http));
    std::printf("a PUT right after the save's PUT: %.4f s (ratio %.2f against it)\n",
                Median(putsRightAfter), Median(saves) / Median(putsRightAfter));
    state.counters["requests"] = static_cast<double>(timing.recorded.size());
    ReportRatio(state, "save of one changed mark against one PUT after the same pause",
                Median(saves), Median(puts), 3.0);
}
BENCHMARK(SaveOneMarkAgainstOnePut)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

/// Opening in linear time: grade books of a quarter, a half, one and two
/// times the year's groups, each its own record on the site. They are opened
/// in turn, kRepeats rounds, so that a busy spell of the machine falls on
/// every size alike; the medians of neighbouring sizes are compared.
void OpenTimeAcrossDoublings(benchmark::State& state) {
    constexpr double kAim = 2.3;
    Session& session = Session::Get();
    const int year = testsupport::YearBookShape{}.groups;
    const std::vector<int> sizes = {year / 4, year / 2, year, 2 * year};
    std::vector<std::int64_t> books;
    std::vector<double> firstSaves;
    for (const int groups : sizes) {
        books.push_back(session.Site().AddRecord(
            "scorelon",
            server::Json{{"Naam", "Jaarboek " + std::to_string(groups)}, {"Schooljaar", 2026}}));
        PrepareFirstSave(session, groups, books.back());
        const auto start = Clock::now();
        SaveAllScorelonData();
        firstSaves.push_back(SecondsSince(start));
        SetScorelon(nullptr);
    }
    // Later runs open another grade book than the session's.
    session.opened = false;
    std::vector<std::vector<double>> opens(sizes.size());
    for (auto _ : state) {
        for (int round = 0; round < kRepeats; ++round) {
            for (std::size_t i = 0; i < sizes.size(); ++i) {
                const auto start = Clock::now();
                OpenAll(books[i]);
                opens[i].push_back(SecondsSince(start));
                SetScorelon(nullptr);
            }
        }
        state.SetIterationTime(Median(opens.back()));
    }
    bool met = true;
    for (std::size_t i = 1; i < sizes.size(); ++i) {
        const double ratio = Median(opens[i]) / Median(opens[i - 1]);
        met = met && ratio <= kAim;
        state.counters["ratio_" + std::to_string(sizes[i])] = ratio;
        std::printf("open of %d groups against %d: %.4f s against %.4f s, ratio %.2f\n", sizes[i],
                    sizes[i - 1], Median(opens[i]), Median(opens[i - 1]), ratio);
    }
    state.counters["aim_met"] = met ? 1 : 0;
    std::printf("open time per doubling of the grade book (aim at most %.1f each): %s\n", kAim,
                met ? "met" : "NOT met");
    // The first saves, once each (every object posted), to see they stay
    // linear too.
    bool linear = true;
    for (std::size_t i = 1; i < sizes.size(); ++i) {
        const double ratio = firstSaves[i] / firstSaves[i - 1];
        linear = linear && ratio <= kAim;
        std::printf("first save of %d groups against %d: %.3f s against %.3f s, ratio %.2f\n",
                    sizes[i], sizes[i - 1], firstSaves[i], firstSaves[i - 1], ratio);
    }
    std::printf("first save time per doubling (aim at most %.1f each, one save each): %s\n", kAim,
                linear ? "met" : "NOT met");
}
BENCHMARK(OpenTimeAcrossDoublings)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
