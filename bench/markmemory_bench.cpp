// What a stored mark costs in memory: the year-size grade book built in
// memory, and the same book saved to the fake school website and opened
// from it again (as the program opens a grade book: the store's read order,
// then every group as the grade sheet reads it). The figure is the heap the
// whole grade book gives back when it is freed, divided by its stored marks;
// the marks' own share (the marks with their values and their places in the
// lists and links) is shown beside it. The aim is under 200 bytes per mark
// of the opened book.
//
// Bytes are counted by this program's own global operator new and delete:
// what the allocator holds for each block freed on the main thread (usable
// size plus its 8-byte header) while the book is freed, less what is
// allocated meanwhile. The fake website runs on threads of its own and is
// never counted.
//
// SCORELON_BENCH_GROUPS in the environment sets the number of groups (12,
// the year size, when unset).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "fakesite/fakesite.h"
#include "httpsbooksite.h"
#include "model/berekentoets.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/punt.h"
#include "model/puntlist.h"
#include "model/scorelon.h"
#include "model/scorelonstore.h"
#include "model/settings/config.h"
#include "model/vak.h"
#include "opf/objectlist.h"
#include "opf/oid.h"
#include "opf/visitor.h"
#include "server/rest/restregistration.h"
#include "server/website/commwebsite.h"
#include "support/yearbook.h"

// Counting allocator ---------------------------------------------------------

namespace {

// What malloc keeps in front of every block.
constexpr long long kBlockHeader = 8;

thread_local bool tCounting = false;
long long gFreedBytes = 0;
long long gFreedBlocks = 0;

long long HeapBytes(void* block) {
    return static_cast<long long>(malloc_usable_size(block)) + kBlockHeader;
}

// Blocks made while the book is freed (notifications' scratch lists) are
// freed again before the end: they are taken off, so only what the book held
// remains.
void* Allocate(std::size_t size) noexcept {
    void* block = std::malloc(size ? size : 1);
    if (block && tCounting) {
        gFreedBytes -= HeapBytes(block);
        --gFreedBlocks;
    }
    return block;
}

void* AllocateOrThrow(std::size_t size) {
    void* block = Allocate(size);
    if (!block) throw std::bad_alloc();
    return block;
}

void Release(void* block) noexcept {
    if (!block) return;
    if (tCounting) {
        gFreedBytes += HeapBytes(block);
        ++gFreedBlocks;
    }
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }

namespace {

using namespace model;

constexpr double kAim = 200;
constexpr int kRepetitions = 5;

/// The heap freed on this thread while `action` runs.
struct Freed {
    long long bytes = 0;
    long long blocks = 0;
};

template <class Action>
Freed CountFreed(Action&& action) {
    gFreedBytes = 0;
    gFreedBlocks = 0;
    tCounting = true;
    action();
    tCounting = false;
    return {gFreedBytes, gFreedBlocks};
}

/// What the current grade book holds: its marks first, then all the rest.
struct BookMemory {
    long marks = 0;
    Freed markShare;
    Freed total;
};

/// Frees the current grade book and tells what it held.
BookMemory MeasureAndFree() {
    BookMemory memory;
    memory.marks = GetScorelon()->Punten().Count();
    memory.markShare = CountFreed([] { GetScorelon()->Punten().Clear(); });
    const Freed rest = CountFreed([] { SetScorelon(nullptr); });
    memory.total = {memory.markShare.bytes + rest.bytes, memory.markShare.blocks + rest.blocks};
    return memory;
}

testsupport::YearBookShape Shape() {
    testsupport::YearBookShape shape;
    if (const char* groups = std::getenv("SCORELON_BENCH_GROUPS"); groups && std::atoi(groups) > 0)
        shape.groups = std::atoi(groups);
    return shape;
}

/// Bytes per mark of each run, by kind of book.
std::vector<double> gBuilt;
std::vector<double> gOpened;

void Report(benchmark::State& state, const BookMemory& memory, std::vector<double>& runs) {
    const double marks = static_cast<double>(memory.marks);
    const double perMark = static_cast<double>(memory.total.bytes) / marks;
    state.counters["marks"] = marks;
    state.counters["bytes_per_mark"] = perMark;
    state.counters["blocks_per_mark"] = static_cast<double>(memory.total.blocks) / marks;
    state.counters["mark_share_bytes_per_mark"] =
        static_cast<double>(memory.markShare.bytes) / marks;
    state.counters["mark_share_blocks_per_mark"] =
        static_cast<double>(memory.markShare.blocks) / marks;
    state.counters["ratio_to_aim"] = perMark / kAim;
    runs.push_back(perMark);
}

void BuiltInMemory(benchmark::State& state) {
    InitModel();
    opf::SetDefaultOIDGenerator(std::make_unique<opf::TtiOIDGeneratorInt64>());
    BookMemory memory;
    for (auto _ : state) {
        testsupport::BuildYearBook(Shape());
        memory = MeasureAndFree();
    }
    Report(state, memory, gBuilt);
}
BENCHMARK(BuiltInMemory)->Iterations(1)->Repetitions(kRepetitions);

/// The fake site over HTTPS with throw-away certificates, the settings
/// pointing at it, logged in, and the year-size book saved to it once.
class Site {
public:
    static Site& Get() {
        static Site site;
        return site;
    }

    std::int64_t ScorelonId() const { return site_.ScorelonId(); }

private:
    Site() : site_("markmemory") {
        if (server::GetWebSiteComm().ConnectWebSite(*GetEnvironment()) != server::crOK)
            throw std::runtime_error("login on the fake website failed");
        SaveYearBook();
    }

    void SaveYearBook() {
        site_.PrepareFirstSave(Shape(), site_.ScorelonId());
        SaveAllScorelonData();
        SetScorelon(nullptr);
    }

    bench::HttpsBookSite site_;
};

/// What the grade sheet reads when a group is selected: its subjects, each
/// subject's sources, memberships, test columns, each calculated column's
/// period and subject-part sources, marks.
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

void OpenedFromTheWebsite(benchmark::State& state) {
    Site& site = Site::Get();
    BookMemory memory;
    for (auto _ : state) {
        CreateScorelonObject("", "", "", "", site.ScorelonId());
        for (TGroep* groep : GetScorelon()->Groepen()) OpenGroep(*groep);
        memory = MeasureAndFree();
    }
    Report(state, memory, gOpened);
}
BENCHMARK(OpenedFromTheWebsite)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRepetitions);

double Median(std::vector<double> runs) {
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!gBuilt.empty()) {
        // For comparison only: the aim is the opened book's.
        std::printf("built in memory: %.1f bytes per stored mark\n", Median(gBuilt));
    }
    if (!gOpened.empty()) {
        const double opened = Median(gOpened);
        std::printf("opened from the website: %.1f bytes per stored mark (aim under %.0f): %s\n",
                    opened, kAim, opened < kAim ? "aim met" : "aim NOT met");
        if (!gBuilt.empty()) std::printf("opened / built: %.2f\n", opened / Median(gBuilt));
    }
    return 0;
}
