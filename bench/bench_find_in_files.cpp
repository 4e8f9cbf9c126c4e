// Find in files over the generated tree (a copy of /usr/include) side by side with grep -rnF and
// grep -rnE (and rg when installed) in the same run. The tools write their lines to a file: grep
// stops at the first hit when its output is /dev/null.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "search/file_find.h"

namespace {

// Returns the path without checking it; Ours and Tool skip when it is not a directory.
std::string TreeDir() {
  const char* data = std::getenv("QV_BENCH_DATA");
  return std::string(data ? data : "/tmp/qv-bench") + "/tree";
}

constexpr const char* kLiteral = "pthread_mutex_lock";
// Unlike kRegexNoPrefix, which begins with a character class, this pattern begins with fixed text.
constexpr const char* kRegex = "pthread_[a-z]+_lock";
constexpr const char* kRegexNoPrefix = "[A-Z]+_MAX\\b";
constexpr const char* kRegexNoLiteral = "[0-9]{6,}";  // nothing every match must contain

// A fresh FileFind per iteration, so no state carries over between rounds. hits is reset each
// round, so the counter reports the last run only.
void Ours(benchmark::State& state, const char* phrase, bool regex) {
  if (!std::filesystem::is_directory(TreeDir())) {
    state.SkipWithError("no tree/: run bench/gen.py --only tree");
    return;
  }
  std::size_t hits = 0;
  for (auto _ : state) {
    qv::FileFindRequest r;
    r.folder = TreeDir();
    r.phrase = phrase;
    r.regex = regex;
    r.caseSensitive = true;
    r.subfolders = true;
    qv::FileFind find(std::move(r));
    find.Start();
    hits = 0;
    // Each pass takes the hits found so far, then waits. The TakeHits after the loop collects
    // whatever arrived between the last take and Done becoming true.
    while (!find.Done()) {
      hits += find.TakeHits().size();
      find.WaitFinished();
    }
    hits += find.TakeHits().size();
  }
  state.counters["hits"] = static_cast<double>(hits);
}

// The command runs through the shell with its output sent to a file. Only -1, a shell that could
// not start, counts as a failure; any exit status from the tool itself still counts as a timed
// run.
void Tool(benchmark::State& state, const std::string& command) {
  if (!std::filesystem::is_directory(TreeDir())) {
    state.SkipWithError("no tree/: run bench/gen.py --only tree");
    return;
  }
  const std::string out = "/tmp/qv-bench-find-in-files.out";
  for (auto _ : state) {
    if (std::system((command + " > " + out).c_str()) == -1) state.SkipWithError("could not run");
  }
  // The error_code overload keeps a missing output file from throwing.
  std::error_code ec;
  std::filesystem::remove(out, ec);
}

// The shell's command -v exits with 0 only when the tool is found on PATH.
bool Installed(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

void BM_FindInFiles_Literal(benchmark::State& s) { Ours(s, kLiteral, false); }
// LC_ALL=C makes grep match bytes in the C locale instead of the user's locale.
void BM_GrepRnF_Literal(benchmark::State& s) { Tool(s, std::string("LC_ALL=C grep -rnF -e '") + kLiteral + "' " + TreeDir()); }
void BM_Rg_Literal(benchmark::State& s) { Tool(s, std::string("rg -nF -e '") + kLiteral + "' " + TreeDir()); }
void BM_FindInFiles_Regex(benchmark::State& s) { Ours(s, kRegex, true); }
void BM_GrepRnE_Regex(benchmark::State& s) { Tool(s, std::string("LC_ALL=C grep -rnE -e '") + kRegex + "' " + TreeDir()); }
void BM_Rg_Regex(benchmark::State& s) { Tool(s, std::string("rg -n -e '") + kRegex + "' " + TreeDir()); }
void BM_FindInFiles_RegexNoPrefix(benchmark::State& s) { Ours(s, kRegexNoPrefix, true); }
void BM_GrepRnE_RegexNoPrefix(benchmark::State& s) { Tool(s, std::string("LC_ALL=C grep -rnE -e '") + kRegexNoPrefix + "' " + TreeDir()); }

void BM_FindInFiles_RegexNoLiteral(benchmark::State& s) { Ours(s, kRegexNoLiteral, true); }
void BM_GrepRnE_RegexNoLiteral(benchmark::State& s) { Tool(s, std::string("LC_ALL=C grep -rnE -e '") + kRegexNoLiteral + "' " + TreeDir()); }

BENCHMARK(BM_FindInFiles_Literal)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GrepRnF_Literal)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindInFiles_Regex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GrepRnE_Regex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindInFiles_RegexNoPrefix)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GrepRnE_RegexNoPrefix)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindInFiles_RegexNoLiteral)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GrepRnE_RegexNoLiteral)->Unit(benchmark::kMillisecond)->UseRealTime();

// rg only where it is installed.
const bool kRgRegistered = [] {
  // This lambda runs during static initialization, before benchmark::Initialize in main. The rg
  // cases are therefore registered only when rg is found, while the BENCHMARK lines above always
  // register their cases.
  if (!Installed("rg")) return false;
  benchmark::RegisterBenchmark("BM_Rg_Literal", BM_Rg_Literal)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("BM_Rg_Regex", BM_Rg_Regex)->Unit(benchmark::kMillisecond)->UseRealTime();
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
