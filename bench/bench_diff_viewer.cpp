// The compare viewer on a 200,000-line result (gen.py's a.txt against b.txt): showing a new result,
// and scrolling both sides together by a page or to any place, each followed by a full repaint
// of the viewer. Data: gen.py --only diff (QV_BENCH_DATA, default /tmp/qv-bench).
#include <QApplication>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "compare/compare_file_reader.h"
#include "compare/diff_engine.h"
#include "compare/ui/diff_viewer.h"

namespace {

// Joins the folder and the name without checking that the file exists; a missing file shows up
// later as a read status other than Ok in Fixture.
std::string DataFile(const char* name) {
  const char* dir = std::getenv("QV_BENCH_DATA");
  return std::string(dir ? dir : "/tmp/qv-bench") + "/" + name;
}

// One engine and one viewer shared by every benchmark, painted into a 1200 by 800 image that
// matches the viewer's size. Both files are read once, and ok is true only when both reads
// succeed.
struct Fixture {
  qv::TrmMyDiffEngine engine;
  qv::TrmMyDiffViewer viewer;
  QImage image{1200, 800, QImage::Format_RGB32};
  std::string a, b;
  bool ok = false;

  Fixture() {
    viewer.resize(1200, 800);
    engine.SetLineNumbers(true);
    engine.SetMatchDepth(1);
    viewer.setEngine(&engine);
    auto t1 = qv::ReadFileForCompare(DataFile("a.txt"));
    auto t2 = qv::ReadFileForCompare(DataFile("b.txt"));
    ok = t1.status == qv::CompareReadStatus::Ok && t2.status == qv::CompareReadStatus::Ok;
    a = std::move(t1.text);
    b = std::move(t2.text);
  }
  // Computes the diff with the engine's current settings and hands it to the engine. Later
  // benchmarks call this only when Rows1 is empty, so they reuse whatever result an earlier
  // benchmark left behind.
  void show() { engine.Adopt(qv::ComputeDiff(engine.Settings(), a, b)); }
  void render() {
    QPainter p(&image);
    viewer.render(&p);
  }
};

std::unique_ptr<Fixture> gFixture;  // made on first use, gone before the application

// Built on first call, inside a benchmark, so the QApplication made in main already exists before
// any widget is created.
Fixture& Shared() {
  if (!gFixture) gFixture = std::make_unique<Fixture>();
  return *gFixture;
}

// A computed result handed to the viewer and painted (the comparison itself is not timed).
void BM_ViewerShowsResult(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.ok) return state.SkipWithError("run gen.py --only diff");
  for (auto _ : state) {
    // Only Adopt and the repaint are timed; the comparison runs while the clock is paused.
    state.PauseTiming();
    qv::DiffResult r = qv::ComputeDiff(f.engine.Settings(), f.a, f.b);
    state.ResumeTiming();
    f.engine.Adopt(std::move(r));
    f.render();
  }
  state.counters["rows"] = double(f.engine.Rows1().size());
}
BENCHMARK(BM_ViewerShowsResult)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ViewerScrollsAPage(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.ok) return state.SkipWithError("run gen.py --only diff");
  if (f.engine.Rows1().empty()) f.show();
  // Scrolls the right-hand list; the check after the loop confirms that the left list followed it.
  QScrollBar* bar = f.viewer.list(1)->verticalScrollBar();
  int top = 0;
  for (auto _ : state) {
    // The modulo wraps back to the top, and max(1, ...) avoids dividing by zero when nothing
    // scrolls. With pageStep 40 and maximum 100, the values go 40, 80, then 120 % 100 = 20.
    top = (top + bar->pageStep()) % std::max(1, bar->maximum());
    bar->setValue(top);
    f.render();
  }
  if (f.viewer.list(0)->verticalScrollBar()->value() != bar->value()) state.SkipWithError("sides apart");
}
BENCHMARK(BM_ViewerScrollsAPage)->Unit(benchmark::kMillisecond);

void BM_ViewerJumpsAnywhere(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.ok) return state.SkipWithError("run gen.py --only diff");
  if (f.engine.Rows1().empty()) f.show();
  QScrollBar* bar = f.viewer.list(0)->verticalScrollBar();
  // The fixed seed makes every run visit the same positions; the distribution includes the maximum
  // itself.
  std::mt19937 rng(7);
  for (auto _ : state) {
    bar->setValue(std::uniform_int_distribution<int>(0, bar->maximum())(rng));
    f.render();
  }
}
BENCHMARK(BM_ViewerJumpsAnywhere)->Unit(benchmark::kMillisecond);

void BM_ViewerNextDifference(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.ok) return state.SkipWithError("run gen.py --only diff");
  if (f.engine.Rows1().empty()) f.show();
  f.viewer.First();
  for (auto _ : state) {
    f.viewer.Next();
    // Returns to the first difference once the selection is within 100 rows of the end, so Next
    // always has somewhere to go.
    if (f.viewer.selectedRow() >= f.engine.Result().rowCount() - 100) f.viewer.First();
    f.render();
  }
}
BENCHMARK(BM_ViewerNextDifference)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Set before QApplication is constructed, so no display is needed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The fixture's widgets must be destroyed while app still exists. Left to itself, the global's
  // destructor would run only after main returns.
  gFixture.reset();
  return 0;
}
