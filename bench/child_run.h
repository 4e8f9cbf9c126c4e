// Runs the real program (or a peer such as vim) in a process of its own and measures it: wall
// and CPU time and peak resident memory, for the benchmarks that compare whole programs.
#pragma once
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace qv::bench {

// The program under test: QV_PROGRAM, else the one built beside the benchmark.
inline std::string program() {
  const char* p = std::getenv("QV_PROGRAM");
  return p ? p : QV_PROGRAM;
}

struct Run {
  bool ok = false;
  double wall = 0;  // seconds
  double cpu = 0;   // user + system seconds
  double peakMiB = 0;
};

// Runs argv with the environment additions, output discarded, killed after `limitSeconds`.
inline Run runChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    unsigned limitSeconds) {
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
    ::alarm(limitSeconds);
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

inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace qv::bench
