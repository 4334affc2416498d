// What printing the multi-column report costs: a class of 30 pupils with 15
// columns printed in landscape to a PDF file with the program's own template
// (rows, preparation and the PDF), aim under 1 s; then the same with 2 and 4
// times the pupils, to show how the time grows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "benchstats.h"
#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/print/scorelonprintdatamodule.h"
#include "gradesheet/report/report.h"
#include "model/groep.h"
#include "model/scorelon.h"
#include "model/settings/config.h"
#include "opf/oid.h"
#include "support/tempfolder.h"
#include "support/yearbook.h"

namespace {

using bench::Median;

using Clock = std::chrono::steady_clock;

constexpr int kRepetitions = 5;
constexpr double kAimMs = 1000.0;
constexpr int kBasePupils = 30;
constexpr int kColumns = 15;

/// Times per class size, in ms.
std::map<int, std::vector<double>> gTimes;
int gFailures = 0;

/// The book of one class of `pupils` pupils, built when the size changes.
model::TGroep* ClassOf(int pupils) {
    static int built = 0;
    if (built != pupils) {
        testsupport::YearBookShape shape;
        shape.groups = 1;
        shape.pupilsPerGroup = pupils;
        shape.subjectsPerGroup = 1;
        shape.enteredPerSubject = kColumns;
        shape.calculatedPerSubject = 0;
        testsupport::BuildYearBook(shape);
        built = pupils;
    }
    return model::GetScorelon()->Groepen().Items(0);
}

void PrintToPdf(benchmark::State& state) {
    const int pupils = static_cast<int>(state.range(0));
    model::TGroep* groep = ClassOf(pupils);
    std::vector<model::TBaseToets*> toetsen;
    for (model::TBaseToets* toets : groep->Toetsen()) toetsen.push_back(toets);
    testsupport::TempFolder folder;
    const QString pdf = QString::fromStdString((folder.Path() / "toetsen.pdf").string());
    gradesheet::ScriptedPrompts prompts;
    int pages = 0;
    for (auto _ : state) {
        gradesheet::PrintHooks hooks;
        // The templates are copied beside the built program at build time.
        hooks.programDir = SCORELON_PROGRAM_DIR;
        hooks.showPreview = [&](const gradesheet::PreparedReport& report) {
            gradesheet::ExportPreparedPdf(report, pdf);
            pages = static_cast<int>(report.pages.size());
        };
        const auto start = Clock::now();
        gradesheet::TScorelonPrintDataModule(prompts, hooks).PrintToetsen(toetsen, true, 2);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        gTimes[pupils].push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    if (pages == 0) {
        ++gFailures;
        state.SkipWithError("nothing was printed (template not found?)");
    }
    state.counters["pages"] = pages;
}
BENCHMARK(PrintToPdf)
    ->Arg(kBasePupils)
    ->Arg(2 * kBasePupils)
    ->Arg(4 * kBasePupils)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(kRepetitions);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    model::InitModel();
    opf::SetDefaultOIDGenerator(std::make_unique<opf::TtiOIDGeneratorInt64>());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double base = Median(gTimes[kBasePupils]);
    if (base > 0 && gFailures == 0) {
        std::printf("%d pupils x %d columns to PDF: median %.1f ms (aim under %.0f ms): %s\n",
                    kBasePupils, kColumns, base, kAimMs, base < kAimMs ? "aim met" : "aim NOT met");
        for (int times : {2, 4}) {
            const double ms = Median(gTimes[times * kBasePupils]);
            if (ms > 0)
                std::printf("%d pupils: %.1f ms, %.2f x the %d-pupil time\n", times * kBasePupils,
                            ms, ms / base, kBasePupils);
        }
    } else {
        std::printf("The report could not be printed; no figures.\n");
    }
    model::SetScorelon(nullptr);
    return gFailures == 0 ? 0 : 1;
}
