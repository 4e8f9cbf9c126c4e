// runvex: the console launcher of user commands. "runvex [-p] [-i] program [arguments...]" runs
// the program; -i at the lowest priority, -p waits for Enter after it ends, showing its exit code.
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

void LowestPriority() {
  sched_param param{};
  param.sched_priority = 0;
  sched_setscheduler(0, SCHED_IDLE, &param);  // where refused, nice 19 still lowers it
  setpriority(PRIO_PROCESS, 0, 19);
}

[[noreturn]] void Exec(char** argv) {
  execvp(argv[0], argv);
  const int error = errno;
  std::fprintf(stderr, "runvex: cannot run '%s': %s\n", argv[0], std::strerror(error));
  std::fflush(stderr);
  _exit(error == ENOENT ? 127 : 126);
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return 1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  bool pause = false, idle = false;
  int first = 1;
  for (; first < argc; ++first) {
    const std::string arg = argv[first];
    if (arg == "-p") pause = true;
    else if (arg == "-i") idle = true;
    else break;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: runvex [-p] [-i] program [arguments...]\n");
    return 2;
  }
  if (idle) LowestPriority();
  if (!pause) Exec(argv + first);

  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid < 0) {
    std::fprintf(stderr, "runvex: cannot start '%s': %s\n", argv[first], std::strerror(errno));
    return 126;
  }
  if (pid == 0) Exec(argv + first);
  const int code = WaitFor(pid);
  std::printf("\nProcess exited with code %d.\nPress Enter to continue...", code);
  std::fflush(stdout);
  for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
  }
  return code;
}
