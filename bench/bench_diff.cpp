// Comparing two files, side by side with GNU diff on the same pairs in the same run: a.txt against
// b.txt (about 1% of lines changed in 446 scattered blocks) and against m.txt (a 5,000-line block
// moved). Data: gen.py --only diff (QV_BENCH_DATA, default /tmp/qv-bench).
// Each case reports wall time per comparison (reading both files included) and peak resident
// memory of a run in a process of its own, against the size of the two files.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "compare/compare_file_reader.h"
#include "compare/diff_engine.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string dataFile(const char* name) {
  const char* dir = std::getenv("QV_BENCH_DATA");
  const fs::path p = fs::path(dir ? dir : "/tmp/qv-bench") / name;
  return fs::exists(p) ? p.string() : std::string();
}

const char* const kSecond[] = {"b.txt", "m.txt"};

double filesMiB(const std::string& a, const std::string& b) {
  return double(fs::file_size(a) + fs::file_size(b)) / 1048576.0;
}

// The settings the compare window starts with: trailing blanks ignored, depth 1, line numbers.
qv::DiffSettings WindowDefaults() {
  qv::DiffSettings s;
  s.options = {qv::TrmDiffOption::fdoCaseSensitive, qv::TrmDiffOption::fdoIgnoreTrailingWhiteSpace};
  s.matchDepth = 1;
  s.lineNumbers = true;
  return s;
}

std::size_t compareFiles(const std::string& a, const std::string& b, const qv::DiffSettings& s) {
  qv::CompareFileText t1 = qv::ReadFileForCompare(a);
  qv::CompareFileText t2 = qv::ReadFileForCompare(b);
  const qv::DiffResult r = qv::ComputeDiff(s, std::move(t1.text), std::move(t2.text));
  return r.Rows1.size();
}

// Peak resident MiB of fn run in a child process, counted from what was resident at its start.
double childPeakMiB(const std::function<void()>& fn) {
  int fds[2];
  if (::pipe(fds) != 0) return 0;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    if (const int fd = ::open("/proc/self/clear_refs", O_WRONLY); fd >= 0) {
      [[maybe_unused]] auto n = ::write(fd, "5", 1);
      ::close(fd);
    }
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    const double base = double(resident) * double(::sysconf(_SC_PAGESIZE)) / 1048576.0;
    fn();
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    const double peak = double(u.ru_maxrss) / 1024.0 - base;
    [[maybe_unused]] auto n = ::write(fds[1], &peak, sizeof peak);
    ::_exit(0);
  }
  ::close(fds[1]);
  double peak = 0;
  if (pid < 0 || ::read(fds[0], &peak, sizeof peak) != ssize_t(sizeof peak)) peak = 0;
  ::close(fds[0]);
  if (pid > 0) ::waitpid(pid, nullptr, 0);
  return peak;
}

void BM_QuirvaneCompare(benchmark::State& state) {
  const std::string a = dataFile("a.txt"), b = dataFile(kSecond[state.range(0)]);
  if (a.empty() || b.empty()) return state.SkipWithError("run gen.py --only diff");
  const qv::DiffSettings s = WindowDefaults();
  std::size_t rows = 0;
  for (auto _ : state) rows = compareFiles(a, b, s);
  state.SetLabel(std::string("a.txt/") + kSecond[state.range(0)]);
  state.counters["rows"] = double(rows);
  const double peak = childPeakMiB([&] { compareFiles(a, b, s); });
  state.counters["peak_MiB"] = peak;
  state.counters["peak_per_input"] = peak / filesMiB(a, b);
}
BENCHMARK(BM_QuirvaneCompare)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// GNU diff as a process, its output thrown away; range 1 selects --minimal.
int runDiff(const std::vector<std::string>& args, rusage* usage) {
  std::vector<char*> argv;
  for (const auto& s : args) argv.push_back(const_cast<char*>(s.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, "diff", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  ::wait4(pid, &status, 0, usage);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_GnuDiff(benchmark::State& state) {
  const std::string a = dataFile("a.txt"), b = dataFile(kSecond[state.range(0)]);
  if (a.empty() || b.empty()) return state.SkipWithError("run gen.py --only diff");
  std::vector<std::string> args = {"diff"};
  if (state.range(1)) args.push_back("--minimal");
  args.push_back(a);
  args.push_back(b);
  rusage usage{};
  double cpu = 0;  // the child's user and system time, which the CPU column cannot see
  for (auto _ : state) {
    if (runDiff(args, &usage) != 1) return state.SkipWithError("diff did not report differences");
    cpu += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  }
  state.counters["child_cpu_ms"] = cpu / double(state.iterations());
  state.SetLabel(std::string(state.range(1) ? "--minimal " : "") + "a.txt/" + kSecond[state.range(0)]);
  state.counters["peak_MiB"] = double(usage.ru_maxrss) / 1024.0;
  state.counters["peak_per_input"] = double(usage.ru_maxrss) / 1024.0 / filesMiB(a, b);
}
BENCHMARK(BM_GnuDiff)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
