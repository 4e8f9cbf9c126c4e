// Real processes through runvex and the process runner: lines, the end, folders, Terminate.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "support/test_env.h"
#include "tools/command_words.h"
#include "tools/console_runner.h"

namespace qv {
namespace {

using namespace std::chrono_literals;

// Collects what a run reports from the worker thread.
struct Collector {
  // m guards every field below; each callback locks it and wakes cv, so the test thread can wait
  // on any of them.
  std::mutex m;
  std::condition_variable cv;
  std::vector<std::string> lines;
  // exitCode starts at -99, so a run that never reports an end shows up as a wrong code rather
  // than a plausible one.
  int ends = 0, failures = 0, exitCode = -99, partials = 0;
  std::string error;
  bool linesAfterEnd = false;

  ConsoleRunEvents events() {
    ConsoleRunEvents e;
    // Batches come from the runner's worker thread. A batch that arrives after an end or a failure
    // is flagged so the tests can demand it never happens. Incomplete lines are only counted,
    // never stored.
    e.lines = [this](std::vector<OutputLine> batch) {
      std::lock_guard lock(m);
      if (ends || failures) linesAfterEnd = true;
      for (OutputLine& l : batch) {
        if (l.complete) lines.push_back(std::move(l.text));
        else ++partials;
      }
      cv.notify_all();
    };
    e.ended = [this](int code) {
      std::lock_guard lock(m);
      ++ends;
      exitCode = code;
      cv.notify_all();
    };
    e.failed = [this](std::string text) {
      std::lock_guard lock(m);
      ++failures;
      error = std::move(text);
      cv.notify_all();
    };
    return e;
  }
  // Returns once either an end or a failure has been reported, or false when the limit passes
  // first.
  bool waitEnd(std::chrono::seconds limit = 20s) {
    std::unique_lock lock(m);
    return cv.wait_for(lock, limit, [this] { return ends + failures > 0; });
  }
  bool waitLines(std::size_t n) {
    std::unique_lock lock(m);
    return cv.wait_for(lock, 20s, [&] { return lines.size() >= n; });
  }
};

// A killed process whose parent has gone may linger as a zombie until it is reaped.
bool Gone(pid_t pid) {
  // Signal 0 only checks that the process exists. When it still does, the state letter in
  // /proc/<pid>/stat sits two characters after the last ')', and 'Z' (a zombie) also counts as
  // gone. rfind is used because the command name inside the parentheses may itself hold ')'.
  if (kill(pid, 0) != 0) return true;
  const std::string stat = test::ReadFileBytes("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

// The quoted runvex path plus a blank, to prefix a command for runvex to run.
std::string Runvex() { return QuoteWord(RUNVEX_PATH) + " "; }

struct RunCase {
  std::string commandLine;
  std::vector<std::string> lines;
  int exitCode;
};

TEST(ProcessRunner, LinesAndExitCodeOfRealPrograms) {
  const auto dir = test::FreshDir("runs");
  // Cases: the four break kinds from one printf; stderr interleaved with stdout and exit 3 passed
  // through; pwd showing that the start folder is used; runvex's own message with 127 for a
  // missing program; -i giving a nice value of 19; a shell killed by signal 9 giving 128 + 9 =
  // 137; and a read that gets no input, so x is empty.
  const RunCase cases[] = {
      {Runvex() + "sh -c \"printf 'a\\nb\\r\\nc\\rd'\"", {"a", "b", "c", "d"}, 0},
      {Runvex() + "sh -c \"echo out; echo err >&2; exit 3\"", {"out", "err"}, 3},
      {Runvex() + "pwd", {dir.string()}, 0},
      {Runvex() + "\"/no/such program\" x", {"runvex: cannot run '/no/such program': No such file or directory"}, 127},
      {Runvex() + "-i sh -c \"nice\"", {"19"}, 0},
      {Runvex() + "sh -c \"kill -9 $$\"", {}, 128 + 9},
      {Runvex() + "sh -c \"read x; echo got:$x\"", {"got:"}, 0},
  };
  for (const RunCase& c : cases) {
    auto runner = MakeProcessRunner();
    Collector got;
    ASSERT_TRUE(runner->start(c.commandLine, dir.string(), got.events()));
    ASSERT_TRUE(got.waitEnd()) << c.commandLine;
    // Waiting after the first end gives a duplicate end report time to arrive before ends is
    // checked against 1.
    std::this_thread::sleep_for(50ms);  // a second end report would arrive here
    std::lock_guard lock(got.m);
    EXPECT_EQ(got.lines, c.lines) << c.commandLine;
    EXPECT_EQ(got.ends, 1) << c.commandLine;
    EXPECT_EQ(got.exitCode, c.exitCode) << c.commandLine;
    EXPECT_FALSE(got.linesAfterEnd) << c.commandLine;
    EXPECT_FALSE(runner->running());
  }
}

TEST(ProcessRunner, AProgramThatCannotStartFailsWithoutAnEnd) {
  // start() still returns true when the program cannot be started. The problem is reported through
  // failed() with no ended(), and the text is the command line followed by " doesn't exist.", so
  // an empty line leaves only the leading blank.
  const std::pair<std::string, std::string> cases[] = {
      {"/no/runvex x", "/no/runvex x doesn't exist."},
      {"", " doesn't exist."},
  };
  for (const auto& [line, error] : cases) {
    auto runner = MakeProcessRunner();
    Collector got;
    ASSERT_TRUE(runner->start(line, "/", got.events()));
    ASSERT_TRUE(got.waitEnd());
    EXPECT_EQ(got.failures, 1);
    EXPECT_EQ(got.ends, 0);
    EXPECT_EQ(got.error, error);
  }
  auto runner = MakeProcessRunner();
  Collector got;
  // A start folder that does not exist is also reported as a failure.
  ASSERT_TRUE(runner->start("pwd", "/no/such/folder", got.events()));
  ASSERT_TRUE(got.waitEnd());
  EXPECT_EQ(got.failures, 1) << "a start folder that is gone";
}

TEST(ProcessRunner, ManyLinesArriveCompleteAndInOrder) {
  auto runner = MakeProcessRunner();
  Collector got;
  ASSERT_TRUE(runner->start(Runvex() + "seq 100000", "/", got.events()));
  ASSERT_TRUE(got.waitEnd());
  ASSERT_EQ(got.lines.size(), 100000u);
  // Lines are sampled every 997th: line i must hold i + 1, which shows the order survives across
  // many batches.
  for (std::size_t i = 0; i < got.lines.size(); i += 997) ASSERT_EQ(got.lines[i], std::to_string(i + 1));
  EXPECT_EQ(got.lines.back(), "100000");
}

TEST(ProcessRunner, TerminateStopsTheWholeGroupEvenWhenItIgnoresTheRequest) {
  // The shell ignores SIGTERM and has started a sleeper of its own: both must go.
  auto runner = MakeProcessRunner(300);
  Collector got;
  // The shell ignores SIGTERM and starts a background sleep. It prints that sleeper's pid as its
  // first line, then loops forever, so only a harder signal ends it.
  ASSERT_TRUE(runner->start(Runvex() + "sh -c \"trap '' TERM; sleep 1000 & echo $!; while :; do sleep 0.05; done\"",
                            "/", got.events()));
  ASSERT_TRUE(got.waitLines(1));
  // While a run is active, a second start() is refused and returns false.
  EXPECT_FALSE(runner->start("pwd", "/", Collector().events())) << "a second run while one runs";
  const pid_t sleeper = std::stoi(got.lines[0]);
  ASSERT_EQ(kill(sleeper, 0), 0);
  runner->terminate();
  ASSERT_TRUE(got.waitEnd(10s));
  EXPECT_EQ(got.ends, 1);
  // The end code is 128 + SIGKILL, because the shell ignored the polite request and had to be
  // killed.
  EXPECT_EQ(got.exitCode, 128 + SIGKILL);
  bool gone = false;
  // Polls for up to 100 × 20 ms = 2 s for the sleeper, which shares the group, to disappear.
  for (int i = 0; i < 100 && !gone; ++i) {
    gone = Gone(sleeper);
    if (!gone) std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(gone) << "the sleeper started by the command still runs";
}

// The runner is destroyed while sleep still runs. ends is read straight afterwards without
// waiting, so destruction must already have delivered exactly one end report.
TEST(ProcessRunner, DestroyingTheRunnerStopsARun) {
  Collector got;
  {
    auto runner = MakeProcessRunner();
    ASSERT_TRUE(runner->start(Runvex() + "sh -c \"echo up; exec sleep 1000\"", "/", got.events()));
    ASSERT_TRUE(got.waitLines(1));
  }
  EXPECT_EQ(got.ends, 1);
}

TEST(CommandWords, SplitAndQuoteAgree) {
  // Blanks and tabs separate words, and runs of them collapse. Quoted parts glued together form
  // one word, "" is an empty word, and \" is a literal quote.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"gcc -c  \"my file.c\"", {"gcc", "-c", "my file.c"}},
      {"\"a\"\"b\" \"\" x\\\"y", {"ab", "", "x\"y"}},
      {"  ", {}},
      {"tab\tsep", {"tab", "sep"}},
  };
  for (const auto& [line, words] : cases) EXPECT_EQ(SplitCommandLine(line), words) << line;
  // Whatever QuoteWord produces, including for an empty word or one holding a quote, must split
  // back into exactly that single word.
  for (const char* w : {"plain", "with blank", "", "q\"uote"}) {
    EXPECT_EQ(SplitCommandLine(QuoteWord(w)), std::vector<std::string>{w}) << w;
  }
}

}  // namespace
}  // namespace qv
