// What the spreadsheet export of one subject costs: a class of 30 pupils with
// 60 columns (54 entered, 6 calculated) laid out and written in each file
// format, aim under 200 ms a file; then the same with 2 and 4 times the
// pupils, to show how the time grows. The baseline of each format is its own
// 30-pupil time, measured in the same run.
// Then building the sheet alone for 300 and 600 pupils: it must be linear in
// the pupils, so the 600-pupil time is about twice the 300-pupil time (aim:
// under 2.5 times); the baseline is filling a sheet with as many plain cells,
// measured in the same run, whose ratio shows what linear looks like here.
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

/// Sheet-building times per class size, in ms; and the baseline's.
std::map<int, std::vector<double>> gBuild;
std::map<int, std::vector<double>> gPlain;
constexpr int kLargeClass = 300;

void BuildSheet(benchmark::State& state) {
    const int pupils = static_cast<int>(state.range(0));
    model::TGroep* groep = ClassOf(pupils);
    std::vector<model::TBaseToets*> toetsen;
    for (model::TBaseToets* toets : groep->Toetsen()) toetsen.push_back(toets);
    gradesheet::TExportPuntenBlad blad;
    blad.SetGroep(groep);
    blad.SetToetsen(toetsen);
    benchmark::DoNotOptimize(blad.BuildSheet());
    for (auto _ : state) {
        const auto start = Clock::now();
        const gradesheet::Sheet sheet = blad.BuildSheet();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        benchmark::DoNotOptimize(sheet.RowCount());
        gBuild[pupils].push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    // The baseline: as many cells, numbers and texts, without the model.
    const int columns = static_cast<int>(toetsen.size());
    for (int i = 0; i < 3; ++i) {
        const auto start = Clock::now();
        gradesheet::Sheet plain;
        for (int r = 0; r < pupils; ++r) {
            plain.SetText(r + 4, 0, "Naam");
            plain.SetText(r + 4, 1, "Voornaam");
            for (int c = 0; c < columns; ++c) plain.SetNumber(r + 4, c + 2, r + c / 4.0);
        }
        benchmark::DoNotOptimize(plain.RowCount());
        gPlain[pupils].push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
}
BENCHMARK(BuildSheet)
    ->Arg(kLargeClass)
    ->Arg(2 * kLargeClass)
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
    const double build = Median(gBuild[kLargeClass]);
    const double plain = Median(gPlain[kLargeClass]);
    if (build > 0 && plain > 0) {
        const double buildRatio = Median(gBuild[2 * kLargeClass]) / build;
        const double plainRatio = Median(gPlain[2 * kLargeClass]) / plain;
        std::printf(
            "building the sheet, %d pupils x 60 columns: %.1f ms; %d pupils: %.2f x "
            "(baseline of plain cells: %.1f ms, %.2f x; aim under 2.5 x): %s\n",
            kLargeClass, build, 2 * kLargeClass, buildRatio, plain, plainRatio,
            buildRatio < 2.5 ? "aim met" : "aim NOT met");
    }
    model::SetScorelon(nullptr);
    return 0;
}
