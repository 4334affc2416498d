// A year-size grade book in memory: how long it takes to build, how many
// bytes a mark costs, and what evaluating every calculated mark costs next to
// a hand-written sum of the same marks.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <vector>

#include "model/scorelon.h"
#include "model/toetsformule.h"
#include "opf/oid.h"
#include "support/yearbook.h"

namespace {

using namespace model;

// Bytes the heap holds for the program, allocator overhead included.
long long HeapInUse() { return static_cast<long long>(mallinfo2().uordblks); }

// Every benchmark calls this before building a book: it initialises the model and installs an
// int64 OID generator for the objects the build creates.
void Setup() {
    InitModel();
    opf::SetDefaultOIDGenerator(std::make_unique<opf::TtiOIDGeneratorInt64>());
}

// Marks are counted as the entries of the current grade book's Punten list.
long CountMarks() { return GetScorelon()->Punten().Count(); }

void BuildYearBook(benchmark::State& state) {
    Setup();
    testsupport::YearBookShape shape;
    long marks = 0;
    double bytesPerMark = 0;
    for (auto _ : state) {
        // The current book is cleared before the heap is read, so that each of the three
        // iterations builds afresh.
        SetScorelon(nullptr);
        const long long before = HeapInUse();
        testsupport::BuildYearBook(shape);
        const long long after = HeapInUse();
        marks = CountMarks();
        // For example, a build that raises the heap by 12,000,000 bytes for 100,000 marks gives
        // 120 bytes per mark.
        bytesPerMark = static_cast<double>(after - before) / static_cast<double>(marks);
    }
    // Both counters hold the values of the last iteration only.
    state.counters["marks"] = static_cast<double>(marks);
    state.counters["bytes_per_mark"] = bytesPerMark;
    SetScorelon(nullptr);
}
// The run count is fixed at three, because each iteration builds a whole year.
BENCHMARK(BuildYearBook)->Unit(benchmark::kMillisecond)->Iterations(3);

void EvaluateAllCalculatedMarks(benchmark::State& state) {
    Setup();
    testsupport::YearBookShape shape;
    testsupport::BuildYearBook(shape);
    // The targets are collected once, outside the timed loop, so only evaluation is timed.
    const auto targets = testsupport::CollectCalcTargets(shape);
    long evaluated = 0;
    for (auto _ : state) {
        for (const testsupport::CalcTarget& t : targets) {
            std::unique_ptr<TPuntValue> value;
            // Only evaluations that CalculatePunt reports as successful are counted, and
            // DoNotOptimize keeps the computed value from being optimised away.
            evaluated += t.toets->CalculatePunt(t.leerling, value) ? 1 : 0;
            benchmark::DoNotOptimize(value);
        }
    }
    benchmark::DoNotOptimize(evaluated);
    state.counters["calculated_marks"] = static_cast<double>(targets.size());
    // Rate times iterations, inverted, gives time per mark: 50,000 marks in 10 ms per iteration
    // report 0.2 µs.
    state.counters["per_mark_ns"] = benchmark::Counter(
        static_cast<double>(targets.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    SetScorelon(nullptr);
}
BENCHMARK(EvaluateAllCalculatedMarks)->Unit(benchmark::kMillisecond);

void HandWrittenSumOfTheSameMarks(benchmark::State& state) {
    Setup();
    testsupport::YearBookShape shape;
    testsupport::BuildYearBook(shape);
    const auto targets = testsupport::CollectCalcTargets(shape);
    for (auto _ : state) {
        for (const testsupport::CalcTarget& t : targets) {
            opf::Fixed sum;
            int n = 0;
            for (TBasePunt* p : t.terms) {
                if (p->IsEmpty()) continue;
                sum += p->Value()->GetAsFloat();
                ++n;
            }
            // When every term is empty, n stays 0 and the sum is passed on undivided, so nothing
            // divides by zero.
            benchmark::DoNotOptimize(n ? sum / opf::Fixed(n) : sum);
        }
    }
    state.counters["per_mark_ns"] = benchmark::Counter(
        static_cast<double>(targets.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // The book is cleared so that the next benchmark starts without it.
    SetScorelon(nullptr);
}
BENCHMARK(HandWrittenSumOfTheSameMarks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
