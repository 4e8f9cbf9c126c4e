// Counting text statistics of gen.py's big.txt (100 MB, plain text, no comment scan) and
// big.cpp (20 MB C++ with the comment scan), as the Statistics dialog counts an open
// document. Peer: `wc -l -m` on the same file (see bench/README.md).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/text_buffer.h"
#include "highlight/languages/builtin_highlighters.h"
#include "statistics/text_statistics.h"

namespace {

std::string DataFile(const char* name) {
  const char* dir = std::getenv("QV_BENCH_DATA");
  return (std::filesystem::path(dir ? dir : "/tmp/qv-bench") / name).string();
}

void Count(benchmark::State& state, const char* file, const char* highlighter) {
  qv::TextBuffer text;
  if (!text.loadFile(DataFile(file)).ok) {
    state.SkipWithError("no bench data: run bench/gen.py");
    return;
  }
  for (auto _ : state) {
    auto stats = qv::CountTextStatistics(text, highlighter ? qv::MakeBuiltinHighlighter(highlighter) : nullptr);
    benchmark::DoNotOptimize(stats);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * text.contentBytes());
}

void BM_StatisticsPlainBigTxt(benchmark::State& state) { Count(state, "big.txt", nullptr); }
void BM_StatisticsCppBigCpp(benchmark::State& state) { Count(state, "big.cpp", "hlCpp"); }
BENCHMARK(BM_StatisticsPlainBigTxt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatisticsCppBigCpp)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
