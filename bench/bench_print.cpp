// Printing big.cpp to PDF through the real program (`quirvane --print-pdf IN OUT`, offscreen Qt,
// default page setup, C/C++ syntax printing), each run in a process of its own: wall and CPU time,
// peak resident memory and the pages written. The 2 MB slice and the whole 20 MB file are printed
// in the same run so their peaks can be compared, and the 2 MB slice once more with a 30-point body
// font, which gives it about as many pages as the 20 MB file: pages are painted one at a time, so
// the peak grows with the text held, not with the number of pages.
// Data: bench/gen.py --only big (QV_BENCH_DATA, default /tmp/qv-bench). QV_PROGRAM names the
// program (default: the one built beside this benchmark).
#include <benchmark/benchmark.h>

#include "child_run.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qv::bench::median;
using qv::bench::program;
using qv::bench::Run;
using qv::bench::runChild;

std::string dataPath(const std::string& name) {
  const char* dir = std::getenv("QV_BENCH_DATA");
  return std::string(dir ? dir : "/tmp/qv-bench") + "/" + name;
}

// Page objects in a PDF file ("/Type /Page", not "/Type /Pages").
long long countPages(const std::string& pdf) {
  std::ifstream in(pdf, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  const std::string tag = "/Type /Page";
  long long pages = 0;
  for (auto at = bytes.find(tag); at != std::string::npos; at = bytes.find(tag, at + tag.size()))
    if (at + tag.size() >= bytes.size() || bytes[at + tag.size()] != 's') ++pages;
  return pages;
}

enum Case { Slice = 0, Whole = 1, SliceBigFont = 2 };

void BM_PrintToPdf(benchmark::State& state) {
  const auto which = static_cast<Case>(state.range(0));
  const std::string input = dataPath(which == Whole ? "big.cpp" : "big_2mb.cpp");
  std::error_code ec;
  if (!fs::exists(input, ec)) return state.SkipWithError("big.cpp missing: run bench/gen.py --only big");
  const std::string output = dataPath("print_bench.pdf");
  // A fresh home: the default page setup, no settings carried over.
  const std::string home = dataPath("print_home");
  fs::remove_all(home, ec);
  fs::create_directories(home + "/run", ec);
  fs::permissions(home + "/run", fs::perms::owner_all, ec);
  const std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "HOME=" + home,
                                        "XDG_CONFIG_HOME=" + home + "/config",
                                        "XDG_DATA_HOME=" + home + "/data",
                                        "XDG_CACHE_HOME=" + home + "/cache",
                                        "XDG_RUNTIME_DIR=" + home + "/run"};
  if (which == SliceBigFont) {
    // The page setup is stored in the private home before printing.
    const std::string reg = home + "/font.reg";
    std::ofstream(reg) << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Quirvane\\Quirvane\\Printing]\n"
                          "\"FontSize\"=dword:0000001e\n";
    if (!runChild({program(), "--import-settings", reg}, env, 1200).ok) return state.SkipWithError("import failed");
  }
  std::vector<double> wall, cpu, peak;
  long long pages = 0;
  for (auto _ : state) {
    fs::remove(output, ec);
    const Run r = runChild({program(), "--print-pdf", input, output}, env, 1200);
    if (!r.ok) return state.SkipWithError("the program failed or took over 20 minutes");
    state.SetIterationTime(r.wall);
    wall.push_back(r.wall);
    cpu.push_back(r.cpu);
    peak.push_back(r.peakMiB);
    pages = countPages(output);
  }
  const double fileMiB = static_cast<double>(fs::file_size(input, ec)) / 1048576.0;
  state.counters["file_MiB"] = fileMiB;
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["pdf_MiB"] = static_cast<double>(fs::file_size(output, ec)) / 1048576.0;
  state.counters["wall_s"] = median(wall);
  state.counters["cpu_s"] = median(cpu);
  state.counters["peak_MiB"] = median(peak);
  state.counters["peak_KiB_per_page"] = median(peak) * 1024.0 / static_cast<double>(std::max(1LL, pages));
  fs::remove(output, ec);
}
BENCHMARK(BM_PrintToPdf)
    ->ArgName("case")
    ->Arg(Slice)
    ->Arg(Whole)
    ->Arg(SliceBigFont)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
