// Opening a big file in the real program and ending (`quirvane FILE /E`, offscreen Qt) side by
// side with vim loading the same file and quitting (`vim -u NONE -i NONE -es -c q FILE`), each in
// a process of its own: wall and CPU time and peak resident memory of both, in the same run.
// Data: bench/gen.py --only big (QV_BENCH_DATA, default /tmp/qv-bench); the other files are written
// beside big.txt on first use: three and ten copies of it (300 MB, 1 GB), and it with a UTF-8 mark and as UTF-16 LE.
// QV_PROGRAM names the program (default: the one built beside this benchmark).
#include <benchmark/benchmark.h>

#include "child_run.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "documents/text_format.h"

namespace {

namespace fs = std::filesystem;
using qv::bench::median;
using qv::bench::program;
using qv::bench::Run;
using qv::bench::runChild;
using qv::TTextFormat;

std::string dataPath(const std::string& name) {
  const char* dir = std::getenv("QV_BENCH_DATA");
  return std::string(dir ? dir : "/tmp/qv-bench") + "/" + name;
}

enum class Kind { Plain, TenTimes, Utf8Mark, Utf16Le, ThreeTimes };

// The file for a case, written from big.txt when missing; empty when big.txt is missing.
std::string caseFile(Kind kind) {
  const char* names[] = {"big.txt", "open_big_x10.txt", "open_big_utf8mark.txt", "open_big_utf16le.txt",
                         "open_big_x3.txt"};
  const std::string path = dataPath(names[static_cast<int>(kind)]);
  std::error_code ec;
  if (fs::exists(path, ec)) return path;
  std::ifstream in(dataPath("big.txt"), std::ios::binary);
  if (!in) return {};
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  const std::string tmp = path + ".part";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    const auto put = [&](const std::string& s) { out.write(s.data(), static_cast<std::streamsize>(s.size())); };
    switch (kind) {
      case Kind::TenTimes:
        for (int i = 0; i < 10; ++i) put(text);
        break;
      case Kind::ThreeTimes:
        for (int i = 0; i < 3; ++i) put(text);
        break;
      case Kind::Utf8Mark:
        put(qv::EncodeMarkedText(text, TTextFormat::tfUTF8));
        break;
      case Kind::Utf16Le:
        put(qv::EncodeMarkedText(text, TTextFormat::tfUnicode));
        break;
      case Kind::Plain:
        break;
    }
    if (!out.flush()) return {};
  }
  fs::rename(tmp, path, ec);
  return ec ? std::string() : path;
}

void BM_OpenAndEnd(benchmark::State& state) {
  const auto kind = static_cast<Kind>(state.range(0));
  const std::string path = caseFile(kind);
  if (path.empty()) return state.SkipWithError("big.txt missing: run bench/gen.py --only big");
  std::error_code ec;
  const double fileMiB = static_cast<double>(fs::file_size(path, ec)) / 1048576.0;
  // A fresh home each run: no settings, recent files or running instance carry over.
  const std::string home = dataPath("open_home");
  fs::create_directories(home + "/run", ec);
  fs::permissions(home + "/run", fs::perms::owner_all, ec);
  const std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "HOME=" + home,
                                        "XDG_CONFIG_HOME=" + home + "/config",
                                        "XDG_DATA_HOME=" + home + "/data",
                                        "XDG_CACHE_HOME=" + home + "/cache",
                                        "XDG_RUNTIME_DIR=" + home + "/run"};
  std::vector<double> qvWall, qvCpu, qvPeak, vimWall, vimCpu, vimPeak;
  for (auto _ : state) {
    const Run qv = runChild({program(), path, "/E"}, env, 300);
    const Run vim = runChild({"vim", "-u", "NONE", "-i", "NONE", "-es", "-c", "q", path}, env, 300);
    if (!qv.ok) return state.SkipWithError("the program failed or took over 300 s");
    if (!vim.ok) return state.SkipWithError("vim failed (is it installed?)");
    state.SetIterationTime(qv.wall);
    qvWall.push_back(qv.wall);
    qvCpu.push_back(qv.cpu);
    qvPeak.push_back(qv.peakMiB);
    vimWall.push_back(vim.wall);
    vimCpu.push_back(vim.cpu);
    vimPeak.push_back(vim.peakMiB);
  }
  // Medians of the runs; ratios below 1 mean the program was the faster or the smaller.
  state.counters["file_MiB"] = fileMiB;
  state.counters["qv_wall_ms"] = median(qvWall) * 1000;
  state.counters["vim_wall_ms"] = median(vimWall) * 1000;
  state.counters["wall_vs_vim"] = median(qvWall) / std::max(1e-9, median(vimWall));
  state.counters["qv_cpu_ms"] = median(qvCpu) * 1000;
  state.counters["vim_cpu_ms"] = median(vimCpu) * 1000;
  state.counters["cpu_vs_vim"] = median(qvCpu) / std::max(1e-9, median(vimCpu));
  state.counters["qv_peak_MiB"] = median(qvPeak);
  state.counters["vim_peak_MiB"] = median(vimPeak);
  state.counters["qv_peak_per_file"] = median(qvPeak) / fileMiB;
}

BENCHMARK(BM_OpenAndEnd)
    ->ArgName("file")
    ->Arg(static_cast<int>(Kind::Plain))
    ->Arg(static_cast<int>(Kind::Utf8Mark))
    ->Arg(static_cast<int>(Kind::Utf16Le))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_OpenAndEnd)
    ->ArgName("file")
    ->Arg(static_cast<int>(Kind::ThreeTimes))
    ->Arg(static_cast<int>(Kind::TenTimes))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
