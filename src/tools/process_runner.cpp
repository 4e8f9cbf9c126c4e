// The console runner on POSIX: posix_spawn into a process group of its own, one pipe for
// standard output and error, and a worker thread that reads it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "tools/command_words.h"
#include "tools/console_runner.h"

// Passed to posix_spawnp so the child gets this process's environment.
extern char** environ;

namespace qv {

namespace {

using Clock = std::chrono::steady_clock;

// The error is posix_spawnp's return value; 0 means the child started and pid is valid.
struct Spawned {
  pid_t pid = -1;
  int error = 0;
};

// argv pointers into words, which must outlive the call.
std::vector<char*> Argv(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  return argv;
}

Spawned Spawn(std::vector<std::string> words, const std::string& folder, int outFd, bool newSession) {
  Spawned result;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  // Standard input is /dev/null, so a program that reads input sees end of file at once instead of
  // waiting.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (outFd >= 0) {
    // Output and error share the pipe's write end, so their lines arrive in the order written; the
    // original descriptor is O_CLOEXEC and closes at exec.
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    posix_spawn_file_actions_adddup2(&actions, outFd, 2);
  }
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  // An empty signal mask and default handling for every signal keep the child from inheriting
  // blocked or ignored signals from this process.
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  // A process group id of 0 makes the child lead a group whose id is its pid, the group that
  // kill(-pid, ...) reaches; detached programs get a session of their own instead.
  flags |= newSession ? POSIX_SPAWN_SETSID : POSIX_SPAWN_SETPGROUP;
  posix_spawnattr_setflags(&attr, flags);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  std::vector<char*> argv = Argv(words);
  // posix_spawnp looks argv[0] up on PATH and returns an error number rather than setting errno.
  result.error = posix_spawnp(&result.pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  return result;
}

class ProcessRunner final : public ConsoleRunner {
 public:
  explicit ProcessRunner(int graceMs) : graceMs_(graceMs) {}
  ~ProcessRunner() override {
    // killNow_ makes pump send SIGKILL at once instead of waiting the grace time; join then waits
    // until the worker has reaped the child and made its last reports.
    killNow_ = true;
    terminate_ = true;
    if (worker_.joinable()) worker_.join();
  }

  bool start(const std::string& commandLine, const std::string& folder, ConsoleRunEvents events) override {
    if (running_) return false;
    // The previous, finished worker is joined before its std::thread is replaced; assigning to a
    // joinable thread calls std::terminate.
    if (worker_.joinable()) worker_.join();
    running_ = true;
    terminate_ = false;
    worker_ = std::thread([this, commandLine, folder, events = std::move(events)] {
      run(commandLine, folder, events);
    });
    return true;
  }

  void terminate() override { terminate_ = true; }
  bool running() const override { return running_; }

 private:
  void run(const std::string& commandLine, const std::string& folder, const ConsoleRunEvents& events) {
    std::vector<std::string> words = SplitCommandLine(commandLine);
    int fds[2];
    // An empty command line and a failed pipe are both reported with the same message.
    if (words.empty() || pipe2(fds, O_CLOEXEC) != 0) {
      running_ = false;
      if (events.failed) events.failed(commandLine + " doesn't exist.");
      return;
    }
    const Spawned child = Spawn(words, folder, fds[1], false);
    // The parent's copy of the write end is closed at once; while it stayed open, the read end
    // would never see end of file.
    close(fds[1]);
    if (child.error != 0) {
      close(fds[0]);
      std::string error = commandLine + " doesn't exist.";
      // ENOENT, a program not found, gets the plain message; other errors add the system's text.
      if (child.error != ENOENT) error += std::string(" (") + std::strerror(child.error) + ")";
      running_ = false;
      if (events.failed) events.failed(error);
      return;
    }
    const int exitCode = pump(child.pid, fds[0], events);
    close(fds[0]);
    // Cleared first, so a new run may be started as soon as the end is seen.
    running_ = false;
    if (events.ended) events.ended(exitCode);
  }

  // Reads until the end of output and the end of the process; returns the exit code.
  int pump(pid_t pid, int fd, const ConsoleRunEvents& events) {
    OutputLineSplitter splitter;
    std::vector<char> buffer(64 * 1024);
    bool eof = false, reaped = false, termSent = false, killSent = false;
    int status = 0;
    Clock::time_point termAt;
    while (!eof || !reaped) {
      if (terminate_ && !termSent) {
        termSent = true;
        termAt = Clock::now();
        // The signal goes to -pid, the whole group, so programs the command started are reached
        // too; termSent makes it happen once.
        kill(-pid, killNow_ ? SIGKILL : SIGTERM);
        killSent = killNow_;
      }
      // SIGKILL follows when graceMs_ milliseconds have passed since SIGTERM, or at once when the
      // destructor asked.
      if (termSent && !killSent && (killNow_ || Clock::now() - termAt > std::chrono::milliseconds(graceMs_))) {
        kill(-pid, SIGKILL);
        killSent = true;
      }
      if (!eof) {
        pollfd p{fd, POLLIN, 0};
        // The 100 ms timeout lets termination and reaping be checked while no output arrives.
        const int ready = poll(&p, 1, 100);
        if (ready > 0) {
          const ssize_t n = read(fd, buffer.data(), buffer.size());
          if (n > 0) {
            std::vector<OutputLine> lines;
            splitter.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)), lines);
            OutputLine part;
            if (splitter.partial(part)) lines.push_back(std::move(part));
            if (!lines.empty() && events.lines) events.lines(std::move(lines));
          } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            // End of file comes only when every holder of the write end has closed it, so the loop
            // waits for both this and the child's exit.
            eof = true;
          }
        }
      } else {
        // Once output has ended, waitpid is polled every 20 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      if (!reaped) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno == ECHILD)) reaped = true;
      }
    }
    std::vector<OutputLine> last;
    splitter.finish(last);
    if (!last.empty() && events.lines) events.lines(std::move(last));
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A signal gives 128 plus its number: SIGTERM (15) gives 143, SIGKILL (9) gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
  }

  const int graceMs_;
  std::thread worker_;
  std::atomic<bool> running_{false};
  std::atomic<bool> terminate_{false};
  std::atomic<bool> killNow_{false};
};

}  // namespace

std::unique_ptr<ConsoleRunner> MakeProcessRunner(int graceMs) { return std::make_unique<ProcessRunner>(graceMs); }

bool StartDetached(const std::vector<std::string>& argv, const std::string& folder) {
  if (argv.empty()) return false;
  // No pipe is given, so the program writes where this process writes; it gets a new session and
  // /dev/null as input.
  const Spawned child = Spawn(argv, folder, -1, true);
  if (child.error != 0) return false;
  // A detached thread waits for the child so it does not stay a zombie, retrying when interrupted.
  std::thread([pid = child.pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace qv
