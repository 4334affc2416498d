// What computing a calculated mark costs next to adding up the same marks by
// hand. The year-size grade book is built in memory; each calculated column
// adds ten entered columns and divides by ten. One run times both, pass after
// pass over every pupil of every calculated column: the formula through the
// column (CalculatePunt, as a calculated mark asks for it) and a hand-written
// loop over the term marks, found beforehand. The ratio of the two is the
// figure that counts; the aim is at most 5.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "model/groep.h"
#include "model/leerling.h"
#include "model/punt.h"
#include "model/puntvalue.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "opf/fixed.h"
#include "opf/oid.h"
#include "support/yearbook.h"

namespace {

using namespace model;
using Clock = std::chrono::steady_clock;

constexpr double kAim = 5.0;
constexpr int kRepetitions = 5;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

/// One pass of the formula over every target; answers how many gave a mark.
long FormulaPass(const std::vector<testsupport::CalcTarget>& targets) {
    long marks = 0;
    std::unique_ptr<TPuntValue> value;
    for (const testsupport::CalcTarget& t : targets) {
        marks += t.toets->CalculatePunt(t.leerling, value) ? 1 : 0;
        benchmark::DoNotOptimize(value.get());
    }
    return marks;
}

/// One pass of the hand-written sum of the same marks: empty ones left out,
/// divided by the number of terms as the formula does.
long HandSumPass(const std::vector<testsupport::CalcTarget>& targets, int terms) {
    long marks = 0;
    const opf::Fixed divisor(terms);
    for (const testsupport::CalcTarget& t : targets) {
        opf::Fixed sum;
        bool any = false;
        for (TBasePunt* p : t.terms) {
            if (p->IsEmpty()) continue;
            sum += p->Value()->GetAsFloat();
            any = true;
        }
        if (any) {
            benchmark::DoNotOptimize(sum / divisor);
            ++marks;
        }
    }
    return marks;
}

std::vector<double> gRatios;

void FormulaAgainstHandWrittenSum(benchmark::State& state) {
    InitModel();
    opf::SetDefaultOIDGenerator(std::make_unique<opf::TtiOIDGeneratorInt64>());
    testsupport::YearBookShape shape;
    testsupport::BuildYearBook(shape);
    const auto targets = testsupport::CollectCalcTargets(shape);
    // Untimed first pass: the expressions are made on first use, as after
    // opening a grade book.
    FormulaPass(targets);

    double formula = 0;
    double handSum = 0;
    long passes = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(FormulaPass(targets));
        const double f = Seconds(Clock::now() - start);
        start = Clock::now();
        benchmark::DoNotOptimize(HandSumPass(targets, shape.termsPerFormula));
        const double h = Seconds(Clock::now() - start);
        formula += f;
        handSum += h;
        ++passes;
        state.SetIterationTime(f);
    }
    const double perMark = 1e9 / static_cast<double>(passes) / static_cast<double>(targets.size());
    const double ratio = formula / handSum;
    state.counters["calculated_marks"] = static_cast<double>(targets.size());
    state.counters["formula_ns_per_mark"] = formula * perMark;
    state.counters["handsum_ns_per_mark"] = handSum * perMark;
    state.counters["ratio"] = ratio;
    gRatios.push_back(ratio);
    SetScorelon(nullptr);
}
BENCHMARK(FormulaAgainstHandWrittenSum)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(20)
    ->Repetitions(kRepetitions);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gRatios.empty()) return 0;
    std::sort(gRatios.begin(), gRatios.end());
    const double median = gRatios[gRatios.size() / 2];
    std::printf("formula / hand-written sum: median %.2f over %zu runs (aim at most %.1f): %s\n",
                median, gRatios.size(), kAim, median <= kAim ? "aim met" : "aim NOT met");
    return 0;
}
