// What the grade-sheet grid costs for a class of 30 pupils with 60 columns
// (54 entered, 6 calculated, each adding 9 entered ones): building the grid
// model (aim under 50 ms), one full repaint of the view offscreen into an
// image (aim under 16 ms), and one changed mark: how many cell and header
// texts are built again (aim: only the mark's cell, its column's header and,
// in every calculated column that uses it, the same pupil's cell and the
// header) and what the repaint after it costs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "benchstats.h"
#include "gradesheet/sheet/displaylid.h"
#include "gradesheet/sheet/puntengridmediator.h"
#include "gradesheet/sheet/puntengridview.h"
#include "model/scorelon.h"
#include "opf/oid.h"
#include "support/yearbook.h"

namespace {

using bench::Median;

using Clock = std::chrono::steady_clock;
using gradesheet::TPuntenGridMediator;

constexpr int kRepetitions = 5;
constexpr double kBuildAimMs = 50.0;
constexpr double kPaintAimMs = 16.0;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

/// The class, its rows and its column list, made once.
struct Sheet {
    Sheet() {
        model::InitModel();
        opf::SetDefaultOIDGenerator(std::make_unique<opf::TtiOIDGeneratorInt64>());
        testsupport::YearBookShape shape;
        shape.groups = 1;
        shape.pupilsPerGroup = 30;
        shape.subjectsPerGroup = 1;
        shape.enteredPerSubject = 54;
        shape.calculatedPerSubject = 6;
        shape.termsPerFormula = 9;
        testsupport::BuildYearBook(shape);
        groep = model::GetScorelon()->Groepen().Items(0);
        gradesheet::FillDisplayLeden(groep->Leden(), rows);
        for (model::TBaseToets* toets : groep->Toetsen()) toetsen.Add(toets);
    }
    /// A grid switched on over the sheet (which builds it).
    std::unique_ptr<TPuntenGridMediator> MakeGrid() {
        auto grid = std::make_unique<TPuntenGridMediator>();
        grid->SetLeden(&rows);
        grid->SetToetsen(&toetsen);
        grid->SetActive(true);
        return grid;
    }
    model::TGroep* groep = nullptr;
    gradesheet::TDisplayLidList rows;
    model::TBaseToetsList toetsen{false};
};

Sheet& TheSheet() {
    static Sheet sheet;
    return sheet;
}

/// A view showing every cell of the grid at once.
std::unique_ptr<gradesheet::PuntenGridView> MakeView(TPuntenGridMediator& grid) {
    auto view = std::make_unique<gradesheet::PuntenGridView>();
    view->SetMediator(&grid);
    int width = 0;
    for (int col = 0; col < grid.ColCount(); ++col) width += grid.ColWidth(col);
    const int height = grid.RowHeight(0) + (grid.RowCount() - 1) * grid.DefaultRowHeight();
    view->resize(width + 40, height + 40);
    view->show();  // lays the viewport out (offscreen)
    QApplication::processEvents();
    return view;
}

double Paint(gradesheet::PuntenGridView& view) {
    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    const auto start = Clock::now();
    QPainter painter(&image);
    view.PaintGrid(painter, image.rect());
    painter.end();
    return Ms(Clock::now() - start);
}

std::vector<double> gBuild, gPaint, gChange;
long gRebuilt = 0, gExpected = 0;

void BuildGrid(benchmark::State& state) {
    Sheet& sheet = TheSheet();
    for (auto _ : state) {
        const auto start = Clock::now();
        auto grid = sheet.MakeGrid();
        const double ms = Ms(Clock::now() - start);
        gBuild.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
    state.counters["cells"] = 63.0 * 31.0;
}
BENCHMARK(BuildGrid)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(kRepetitions);

void RepaintGrid(benchmark::State& state) {
    auto grid = TheSheet().MakeGrid();
    auto view = MakeView(*grid);
    Paint(*view);  // texts are built by the first paint
    state.counters["width"] = view->viewport()->width();
    state.counters["height"] = view->viewport()->height();
    for (auto _ : state) {
        const double ms = Paint(*view);
        gPaint.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    view->SetMediator(nullptr);
}
BENCHMARK(RepaintGrid)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(kRepetitions);

void OneMarkChanged(benchmark::State& state) {
    Sheet& sheet = TheSheet();
    auto grid = sheet.MakeGrid();
    auto view = MakeView(*grid);
    Paint(*view);
    // The first pupil's mark of the first entered column, which the first
    // calculated column adds.
    model::TBaseToets* t1 = grid->GetColumnToets(TPuntenGridMediator::kFixedCols);
    model::TBasePunt* punt = model::TBasePunt::FindLive(*t1, *sheet.rows.Items(0)->Leerling());
    gExpected = 2 + 2 * static_cast<long>(model::CollectDependentToetsen(*t1).size());
    long step = 0;
    for (auto _ : state) {
        grid->ResetTextBuilds();
        const auto start = Clock::now();
        punt->GetValue()->SetAsFloat(opf::Fixed(10 + (++step % 5)));
        grid->RefreshPunt(punt);
        const double ms = Ms(Clock::now() - start) + Paint(*view);
        gChange.push_back(ms);
        gRebuilt = grid->TextBuilds();
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["texts_rebuilt"] = static_cast<double>(gRebuilt);
    state.counters["texts_expected"] = static_cast<double>(gExpected);
    view->SetMediator(nullptr);
}
BENCHMARK(OneMarkChanged)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(kRepetitions);

void Summary(const char* what, const std::vector<double>& ms, double aim) {
    if (ms.empty()) return;
    const double median = Median(ms);
    std::printf("%s: median %.2f ms over %zu runs (aim under %.0f ms): %s\n", what, median,
                ms.size(), aim, median < aim ? "aim met" : "aim NOT met");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Summary("build the grid model (30 x 60)", gBuild, kBuildAimMs);
    Summary("full repaint into an image", gPaint, kPaintAimMs);
    Summary("one mark changed, refreshed and repainted", gChange, kPaintAimMs);
    if (!gChange.empty()) {
        std::printf("one mark changed: %ld texts built again, %ld depend on it: %s\n", gRebuilt,
                    gExpected, gRebuilt <= gExpected ? "aim met" : "aim NOT met");
    }
    model::SetScorelon(nullptr);
    return 0;
}
