// The synchronisation window for a large school (40 classes, 1,000 pupils)
// on the fake school website over HTTPS on loopback, with an empty grade book
// so the plans propose every group and every pupil.
//
// Three phases, each repeated, all in the same run:
// - "window": the synchronisation window as the teacher opens it: the
//   presenter and the window made and shown (offscreen), the group page
//   prepared and painted; then, after the group plan ran (not timed), the
//   pupil page prepared and painted. Ends when both trees of each page are
//   filled and the pending events (layout, expanding, painting) are done.
// - "models": the same without the window: the presenter's item models are
//   read node by node, as a view that shows every node would.
// - "bare fetches": the website calls the presenter makes for the same data
//   over the same kind of connection (logins, the sources, the proposed
//   groups, each source's pupils, the look-up of each pupil the grade book
//   lacks, the grade book's reads), without planning or models. The fake's
//   request log checks that they are the same calls as the window's.
//
// The aim: the window's time at most 1.5 times that of the bare fetches
// (medians). SCORELON_BENCH_REPS sets the repetitions (5 when unset).

#include <pthread.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "benchstats.h"
#include "bigschool.h"
#include "fakesite/fakesite.h"
#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/login/websitelogin.h"
#include "gradesheet/synchro/synchronizeform.h"
#include "gradesheet/synchro/synchronizepresenter.h"
#include "httpsbooksite.h"
#include "model/baseopf.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/scorelon.h"
#include "model/settings/config.h"
#include "model/util/statusstack.h"
#include "opf/datetime.h"
#include "server/admin/scorelonsynchro.h"
#include "server/website/commwebsite.h"

namespace {

using bench::Median;

using Clock = std::chrono::steady_clock;
using gradesheet::SynchronizePresenter;

constexpr double kAimRatio = 1.5;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Require(bool condition, const std::string& what) {
    if (!condition) throw std::runtime_error(what);
}

/// Reads every node of a model with the roles the window's views ask for.
long Walk(const QAbstractItemModel& model, const QModelIndex& parent = {}) {
    long nodes = 0;
    const int rows = model.rowCount(parent);
    const int columns = model.columnCount(parent);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QModelIndex index = model.index(row, column, parent);
            for (const int role : {int(Qt::DisplayRole), int(gradesheet::NodeImageRole),
                                   int(gradesheet::StateImageRole)})
                (void)model.data(index, role);
            (void)model.flags(index);
        }
        ++nodes;
        nodes += Walk(model, model.index(row, 0, parent));
    }
    return nodes;
}

/// Keeps the status texts away from the window for a scope: the bare
/// fetches show none.
class NoStatusDisplay {
public:
    NoStatusDisplay() : previous_(model::GetOnStatus()) { model::SetOnStatus(nullptr); }
    ~NoStatusDisplay() { model::SetOnStatus(previous_); }
    NoStatusDisplay(const NoStatusDisplay&) = delete;
    NoStatusDisplay& operator=(const NoStatusDisplay&) = delete;

private:
    model::TStatusEvent previous_;
};

/// The times of one phase, per page, in ms.
struct Phase {
    std::vector<double> groepen;
    std::vector<double> leerlingen;

    std::vector<double> Totals() const {
        std::vector<double> totals;
        for (std::size_t i = 0; i < groepen.size() && i < leerlingen.size(); ++i)
            totals.push_back(groepen[i] + leerlingen[i]);
        return totals;
    }
};

/// Website calls as "VERB path?query", counted.
using Calls = std::map<std::string, int>;

class SynchroBench {
public:
    SynchroBench() : site_("synchrobench") {
        schoolYear_ = gradesheet::SynchronizeSchoolYear(opf::Now());
        site_.Site().LoadData(
            bench::BigSchoolData(schoolYear_, model::GetEnvironment()->SyncUser(), {}, &counts_));
        model::InitStatusStack();
    }

    const bench::BigSchoolCounts& Counts() const { return counts_; }

    /// One repetition of every phase; `record` false for the warm-up.
    void Repeat(bool record) {
        NewGradeBook();
        Window(record);
        NewGradeBook();
        Models(record);
        model::SetScorelon(nullptr);
    }

    Phase window, models, bare;
    /// Of the window's time: the pending events after a page was filled
    /// (laying out, expanding and painting the trees).
    Phase paint;
    /// Calls the window made that the bare fetches did not, and the other way round.
    Calls onlyWindow, onlyBare;
    /// The website calls of the last repetition.
    int windowCalls = 0, bareCalls = 0;

private:
    /// An empty grade book on the website, current in the model.
    void NewGradeBook() {
        const std::int64_t id = site_.Site().AddRecord(
            "scorelon", server::Json{{"Naam", "Synchro " + std::to_string(++books_)},
                                     {"Schooljaar", schoolYear_}});
        auto book = std::make_unique<model::TScorelon>();
        book->SetOID(std::to_string(id));
        book->SetName("Synchro " + std::to_string(books_));
        model::SetScorelon(std::move(book));
    }

    std::unique_ptr<SynchronizePresenter> NewPresenter() {
        return std::make_unique<SynchronizePresenter>(
            *model::GetEnvironment(), prompts_,
            [](model::TEnvironment&, const std::string&) { return false; });
    }

    bool Login(server::TWebSiteComm& comm) {
        return gradesheet::TryConnectToWebSite(
            comm, "Testing connection to the server.", false, *model::GetEnvironment(), prompts_,
            [](model::TEnvironment&, const std::string&) { return false; });
    }

    Calls TakeCalls() {
        Calls calls;
        for (const fakesite::RecordedRequest& request : site_.Site().Requests())
            ++calls[request.method + " " + request.path + "?" + request.query];
        site_.Site().ClearRequests();
        return calls;
    }

    /// Runs the group plan as the main button does, the pupils not yet.
    void RunGroepen(SynchronizePresenter& presenter) {
        prompts_.AnswerAsk(gradesheet::Button::No);
        presenter.Synchronize();
        Require(model::GetScorelon()->Groepen().Count() == counts_.proposals,
                "the group plan did not make every group");
    }

    void CheckGroepPage(SynchronizePresenter& presenter) {
        Require(presenter.GroepTree().rowCount() == counts_.proposals,
                "the group tree lacks proposals");
        Require(presenter.BronList().rowCount() == counts_.sources, "the source list is short");
    }

    void CheckLeerlingPage(SynchronizePresenter& presenter) {
        Require(presenter.LeerlingPlan() != nullptr, "no pupil plan");
        Require(presenter.LeerlingTree().rowCount() == counts_.proposals,
                "the pupil tree lacks groups");
        Require(presenter.BronTree().rowCount() == counts_.sources,
                "the source tree lacks sources");
        int steps = 0;
        for (int i = 0; i < presenter.LeerlingTree().rowCount(); ++i)
            steps += presenter.LeerlingTree().rowCount(presenter.LeerlingTree().index(i, 0));
        Require(steps == counts_.memberships, "the pupil tree lacks pupil steps");
    }

    static int Count(const Calls& calls) {
        int total = 0;
        for (const auto& entry : calls) total += entry.second;
        return total;
    }

    /// The window's calls of one page against the bare fetches' calls.
    void Compare(const Calls& byWindow, const Calls& byBare) {
        for (const auto& [call, count] : byWindow) {
            const auto it = byBare.find(call);
            const int other = it == byBare.end() ? 0 : it->second;
            if (count > other) onlyWindow[call] += count - other;
        }
        for (const auto& [call, count] : byBare) {
            const auto it = byWindow.find(call);
            const int other = it == byWindow.end() ? 0 : it->second;
            if (count > other) onlyBare[call] += count - other;
        }
    }

    /// The group page's fetches: a login, the sources and the proposals.
    double BareGroepen(std::unique_ptr<server::TBronDataList>& bronnen) {
        NoStatusDisplay quiet;
        const auto start = Clock::now();
        server::TWebSiteComm comm;
        Require(Login(comm), "login failed");
        bronnen = comm.GetBronnen(schoolYear_);
        const auto groepen = comm.GetGroepen(schoolYear_);
        const double ms = MsSince(start);
        Require(bronnen->Count() == counts_.sources && groepen->Count() == counts_.proposals,
                "the bare fetches lack data");
        return ms;
    }

    /// The pupil page's fetches: a login, each source's pupils, each pupil
    /// that the grade book lacks looked up by its ID, the grade book's reads
    /// of each group's memberships.
    double BareLeerlingen(const server::TBronDataList& bronnen) {
        NoStatusDisplay quiet;
        const auto start = Clock::now();
        server::TWebSiteComm comm;
        Require(Login(comm), "login failed");
        std::vector<std::unique_ptr<server::TBronLeerlingList>> leerlingen;
        for (server::TBronData* bron : bronnen)
            leerlingen.push_back(comm.GetBronLeerlingen(bron->ID(), bron->BronDataType()));
        std::set<std::int32_t> seen;
        for (const auto& list : leerlingen) {
            for (server::TBronLeerling* record : *list) {
                if (!seen.insert(record->LLID()).second) continue;
                model::TLeerling pupil;
                pupil.SetLL_ID(record->LLID());
                pupil.SetObjectState(opf::posPK);
                model::ExecuteVisitorGroup("SearchLeerlingID", pupil);
                Require(pupil.ObjectState() == opf::posClean, "a pupil look-up failed");
            }
        }
        const std::string scorelon = model::GetScorelon()->OID();
        for (int i = 0; i < model::GetScorelon()->Groepen().Count(); ++i)
            server::GetWebSiteComm().GetResourceList("ScorelonLid", "", "Scorelon=" + scorelon);
        return MsSince(start);
    }

    /// The window and the bare fetches of each page; which of the two goes
    /// first alternates over the repetitions, so neither gains from going
    /// second. The bare fetches leave the grade book as it was.
    void Window(bool record) {
        const bool bareFirst = windows_++ % 2 == 0;
        std::unique_ptr<server::TBronDataList> bronnen;
        double bareGroepen = 0;
        Calls bareGroepCalls;
        TakeCalls();
        if (bareFirst) {
            bareGroepen = BareGroepen(bronnen);
            bareGroepCalls = TakeCalls();
        }

        auto start = Clock::now();
        auto presenter = NewPresenter();
        auto form = std::make_unique<gradesheet::TSynchronizeForm>(*presenter);
        form->show();
        presenter->Start(false);
        const auto painting = Clock::now();
        QApplication::processEvents();
        const double groepenPaint = MsSince(painting);
        const double groepen = MsSince(start);
        CheckGroepPage(*presenter);
        const Calls groepCalls = TakeCalls();
        if (!bareFirst) {
            bareGroepen = BareGroepen(bronnen);
            bareGroepCalls = TakeCalls();
        }

        RunGroepen(*presenter);
        QApplication::processEvents();
        TakeCalls();
        double bareLeerlingen = 0;
        Calls bareLeerlingCalls;
        if (bareFirst) {
            bareLeerlingen = BareLeerlingen(*bronnen);
            bareLeerlingCalls = TakeCalls();
        }

        start = Clock::now();
        presenter->PrepareLeerlingen();
        const auto paintingLeerlingen = Clock::now();
        QApplication::processEvents();
        const double leerlingenPaint = MsSince(paintingLeerlingen);
        const double leerlingen = MsSince(start);
        CheckLeerlingPage(*presenter);
        const Calls leerlingCalls = TakeCalls();
        if (!bareFirst) {
            bareLeerlingen = BareLeerlingen(*bronnen);
            bareLeerlingCalls = TakeCalls();
        }
        form.reset();
        presenter.reset();

        if (!record) return;
        window.groepen.push_back(groepen);
        paint.groepen.push_back(groepenPaint);
        paint.leerlingen.push_back(leerlingenPaint);
        window.leerlingen.push_back(leerlingen);
        bare.groepen.push_back(bareGroepen);
        bare.leerlingen.push_back(bareLeerlingen);
        Compare(groepCalls, bareGroepCalls);
        Compare(leerlingCalls, bareLeerlingCalls);
        windowCalls = Count(groepCalls) + Count(leerlingCalls);
        bareCalls = Count(bareGroepCalls) + Count(bareLeerlingCalls);
    }

    void Models(bool record) {
        auto start = Clock::now();
        auto presenter = NewPresenter();
        presenter->Start(false);
        Walk(presenter->BronList());
        Walk(presenter->GroepTree());
        const double groepen = MsSince(start);
        CheckGroepPage(*presenter);

        RunGroepen(*presenter);
        start = Clock::now();
        presenter->PrepareLeerlingen();
        Walk(presenter->BronTree());
        Walk(presenter->LeerlingTree());
        const double leerlingen = MsSince(start);
        CheckLeerlingPage(*presenter);
        presenter.reset();
        if (!record) return;
        models.groepen.push_back(groepen);
        models.leerlingen.push_back(leerlingen);
    }

    bench::HttpsBookSite site_;
    int schoolYear_ = 0;
    int books_ = 0;
    int windows_ = 0;
    bench::BigSchoolCounts counts_;
    gradesheet::ScriptedPrompts prompts_;
};

void PrintPhase(const char* name, const Phase& phase) {
    const std::vector<double> totals = phase.Totals();
    if (totals.empty()) return;
    std::printf("%-13s groups %7.1f ms   pupils %7.1f ms   both %7.1f ms (%.0f to %.0f)\n", name,
                Median(phase.groepen), Median(phase.leerlingen), Median(totals),
                *std::min_element(totals.begin(), totals.end()),
                *std::max_element(totals.begin(), totals.end()));
}

void PrintCalls(const char* what, const Calls& calls) {
    if (calls.empty()) return;
    std::printf("calls only in %s:\n", what);
    int shown = 0;
    for (const auto& [call, count] : calls) {
        if (++shown > 10) break;
        std::printf("  %dx %s\n", count, call.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Its own name sets the program's thread apart from the fake's in a profile.
    pthread_setname_np(pthread_self(), "synchro-window");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int repetitions = 5;
    if (const char* reps = std::getenv("SCORELON_BENCH_REPS"); reps && std::atoi(reps) > 0)
        repetitions = std::atoi(reps);
    try {
        SynchroBench bench;
        const bench::BigSchoolCounts& counts = bench.Counts();
        std::printf(
            "synchronisation window, %d sources, %d proposed groups, %d memberships, "
            "%d repetitions (medians)\n",
            counts.sources, counts.proposals, counts.memberships, repetitions);
        bench.Repeat(false);
        for (int i = 0; i < repetitions; ++i) bench.Repeat(true);
        PrintPhase("window", bench.window);
        PrintPhase("models", bench.models);
        PrintPhase("bare fetches", bench.bare);
        PrintPhase("window paint", bench.paint);
        std::printf("website calls per repetition: window %d, bare fetches %d%s\n",
                    bench.windowCalls, bench.bareCalls,
                    bench.onlyWindow.empty() && bench.onlyBare.empty() ? " (the same calls)" : "");
        PrintCalls("the window", bench.onlyWindow);
        PrintCalls("the bare fetches", bench.onlyBare);
        std::printf("per page, window / bare fetches: groups %.2f, pupils %.2f\n",
                    Median(bench.window.groepen) / Median(bench.bare.groepen),
                    Median(bench.window.leerlingen) / Median(bench.bare.leerlingen));
        const double ratio = Median(bench.window.Totals()) / Median(bench.bare.Totals());
        std::printf("window / bare fetches: %.2f (aim at most %.1f): %s\n", ratio, kAimRatio,
                    ratio <= kAimRatio ? "aim met" : "aim NOT met");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "synchronisation benchmark failed: %s\n", e.what());
        return 1;
    }
    model::SetScorelon(nullptr);
    return 0;
}
