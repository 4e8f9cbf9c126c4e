// Printing big.cpp to PDF through the real program (`quirvane --print-pdf IN OUT`, offscreen Qt,
// default page setup, C/C++ syntax printing), each run in a process of its own: wall and CPU time,
// peak resident memory and the pages written. The 2 MB slice and the whole 20 MB file are printed
// in the same run so their peaks can be compared, and the 2 MB slice once more with a 30-point body
// font, which gives it about as many pages as the 20 MB file: pages are painted one at a time, so
// the peak grows with the text held, not with the number of pages.
// Data: bench/gen.py --only big (QV_BENCH_DATA, default /tmp/qv-bench). QV_PROGRAM names the
// program (default: the one built beside this benchmark).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string dataPath(const std::string& name) {
  const char* dir = std::getenv("QV_BENCH_DATA");
  return std::string(dir ? dir : "/tmp/qv-bench") + "/" + name;
}

std::string program() {
  const char* p = std::getenv("QV_PROGRAM");
  return p ? p : QV_PROGRAM;
}

struct Run {
  bool ok = false;
  double wall = 0;  // seconds
  double cpu = 0;   // user + system seconds
  double peakMiB = 0;
};

// Runs argv with the environment additions, output discarded; its own time and peak memory.
Run runChild(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (const auto& e : env) ::putenv(const_cast<char*>(e.c_str()));
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::alarm(1200);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  Run r;
  if (pid < 0) return r;
  int status = 0;
  rusage u{};
  if (::wait4(pid, &status, 0, &u) != pid) return r;
  r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const auto secs = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  r.cpu = secs(u.ru_utime) + secs(u.ru_stime);
  r.peakMiB = static_cast<double>(u.ru_maxrss) / 1024.0;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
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

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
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
    if (!runChild({program(), "--import-settings", reg}, env).ok) return state.SkipWithError("import failed");
  }
  std::vector<double> wall, cpu, peak;
  long long pages = 0;
  for (auto _ : state) {
    fs::remove(output, ec);
    const Run r = runChild({program(), "--print-pdf", input, output}, env);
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
