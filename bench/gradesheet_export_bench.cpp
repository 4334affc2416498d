// What the spreadsheet export of one subject costs: a class of 30 pupils with
// 60 columns (54 entered, 6 calculated) laid out and written in each file
// format, aim under 200 ms a file; then the same with 2 and 4 times the
// pupils, to show how the time grows. The baseline of each format is its own
// 30-pupil time, measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "benchstats.h"
#include "gradesheet/export/exportpuntenblad.h"
#include "model/scorelon.h"
#include "opf/oid.h"
#include "support/tempfolder.h"
#include "support/yearbook.h"

namespace {

using bench::Median;

using Clock = std::chrono::steady_clock;

constexpr int kRepetitions = 5;
constexpr double kAimMs = 200.0;
constexpr int kBasePupils = 30;

struct Format {
    gradesheet::TExportFormat format;
    const char* name;
    const char* extension;
};
const Format kFormats[] = {{gradesheet::efExcel5, "Excel 5", ".xls"},
                           {gradesheet::efExcel8, "Excel 97", ".xls"},
                           {gradesheet::efOOXML, "xlsx", ".xlsx"},
                           {gradesheet::efOpenOffice, "ods", ".ods"}};

/// Times per format and class size, in ms.
std::map<std::pair<int, int>, std::vector<double>> gTimes;

/// The book of one class of `pupils` pupils, built when the size changes.
model::TGroep* ClassOf(int pupils) {
    static int built = 0;
    if (built != pupils) {
        testsupport::YearBookShape shape;
        shape.groups = 1;
        shape.pupilsPerGroup = pupils;
        shape.subjectsPerGroup = 1;
        shape.enteredPerSubject = 54;
        shape.calculatedPerSubject = 6;
        shape.termsPerFormula = 9;
        testsupport::BuildYearBook(shape);
        built = pupils;
    }
    return model::GetScorelon()->Groepen().Items(0);
}

void Export(benchmark::State& state) {
    const Format& format = kFormats[state.range(0)];
    const int pupils = static_cast<int>(state.range(1));
    model::TGroep* groep = ClassOf(pupils);
    std::vector<model::TBaseToets*> toetsen;
    for (model::TBaseToets* toets : groep->Toetsen()) toetsen.push_back(toets);
    testsupport::TempFolder folder;
    gradesheet::TExportPuntenBlad blad;
    blad.SetGroep(groep);
    blad.SetToetsen(toetsen);
    blad.SetFormat(format.format);
    blad.SetFileName((folder.Path() / (std::string("blad") + format.extension)).string());
    blad.Export();  // warm-up, not counted: the first file of a format pays for its library's
                    // set-up
    for (auto _ : state) {
        const auto start = Clock::now();
        blad.Export();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        gTimes[{static_cast<int>(state.range(0)), pupils}].push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    state.SetLabel(format.name);
}
// Sizes outermost, so each book is built once.
BENCHMARK(Export)
    ->ArgsProduct({{0, 1, 2, 3}, {kBasePupils}})
    ->ArgsProduct({{0, 1, 2, 3}, {2 * kBasePupils}})
    ->ArgsProduct({{0, 1, 2, 3}, {4 * kBasePupils}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(kRepetitions);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    model::InitModel();
    opf::SetDefaultOIDGenerator(std::make_unique<opf::TtiOIDGeneratorInt64>());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (int f = 0; f < 4; ++f) {
        const double base = Median(gTimes[{f, kBasePupils}]);
        if (base == 0) continue;
        std::printf("%-8s %d pupils x 60 columns: median %.1f ms (aim under %.0f ms): %s\n",
                    kFormats[f].name, kBasePupils, base, kAimMs,
                    base < kAimMs ? "aim met" : "aim NOT met");
        for (int times : {2, 4}) {
            const double ms = Median(gTimes[{f, times * kBasePupils}]);
            if (ms > 0)
                std::printf("%-8s %d pupils: %.1f ms, %.2f x the %d-pupil time\n", kFormats[f].name,
                            times * kBasePupils, ms, ms / base, kBasePupils);
        }
    }
    model::SetScorelon(nullptr);
    return 0;
}
