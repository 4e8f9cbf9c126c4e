// Exporting big.cpp (20 MB of C++) to HTML with the C/C++ highlighter, side by side in the same
// run with `highlight -O html` on the same file (Debian package "highlight"). Both write their
// page to a file beside the data. Data: bench/gen.py --only big (QV_BENCH_DATA, default
// /tmp/qv-bench).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/text_buffer.h"
#include "highlight/languages/builtin_highlighters.h"
#include "output/export_file.h"

namespace {

std::string dataPath(const std::string& name) {
  const char* dir = std::getenv("QV_BENCH_DATA");
  return std::string(dir ? dir : "/tmp/qv-bench") + "/" + name;
}

double seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_ExportBigCppToHtml(benchmark::State& state) {
  const std::string input = dataPath("big.cpp");
  const std::string ours = dataPath("export_big_qv.htm");
  const std::string theirs = dataPath("export_big_highlight.htm");
  if (!std::filesystem::exists(input)) return state.SkipWithError("big.cpp missing: run bench/gen.py --only big");
  const bool peer = std::system("command -v highlight >/dev/null 2>&1") == 0;
  const auto cpp = qv::MakeBuiltinHighlighter("hlCpp");
  qv::ExportSettings settings;
  settings.classStem = "Cpp";
  double peerTotal = 0;
  for (auto _ : state) {
    // Reading the file is part of the job, as it is for the peer.
    auto t0 = std::chrono::steady_clock::now();
    qv::TextBuffer text;
    if (!text.loadFile(input).ok) return state.SkipWithError("cannot read big.cpp");
    const auto status =
        qv::ExportToFile(qv::ExportFormat::Html, text, *cpp, settings, std::nullopt, {}, ours);
    if (status != qv::ExportStatus::Done) return state.SkipWithError("the export failed");
    state.SetIterationTime(seconds(t0));
    if (peer) {
      t0 = std::chrono::steady_clock::now();
      const std::string cmd = "highlight -O html --syntax=cpp -i '" + input + "' -o '" + theirs + "' >/dev/null 2>&1";
      if (std::system(cmd.c_str()) != 0) return state.SkipWithError("highlight failed");
      peerTotal += seconds(t0);
    }
  }
  if (peer) state.counters["highlight_s"] = peerTotal / static_cast<double>(state.iterations());
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(input)) / 1e6;
}
BENCHMARK(BM_ExportBigCppToHtml)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
