// Second starts as real processes handing over to this one; the start action and the blank document.
#include "shell/startup.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "fake_hosts.h"
#include "shell/handover.h"

namespace qv {
namespace {
namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Options for a test's own folder: the socket under run/, the current user as owner, read and
// answer timeouts of 5 and 10 seconds, and a 20 ms pause between retries.
InstanceChannelOptions OptionsIn(const fs::path& dir) {
  InstanceChannelOptions options;
  options.socketPath = dir / "run" / "instance.sock";
  options.owner = ::geteuid();
  options.readTimeoutMs = 5000;
  options.answerTimeoutMs = 10000;
  options.retryPauseMs = 20;
  return options;
}

// A second start of the program: a child process in `folder` deciding with `args`.
// Its exit code is its StartupRole.
pid_t SecondStart(const InstanceChannelOptions& options, const fs::path& folder, const Args& args,
                  bool stayWhenFirst = true, const ActivationTokens& tokens = {}) {
  // The child decides and exits with its role as the exit code; the parent serves it meanwhile.
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Exit code 100 reports a failed chdir.
    if (::chdir(folder.c_str()) != 0) ::_exit(100);
    const StartupDecision d = DecideStartup(options, args, fs::current_path(), tokens);
    // With stayWhenFirst false, a First decision exits at once, so the parent can see which role
    // it took.
    if (d.role == StartupRole::First && stayWhenFirst) ::pause();  // stays the running program until killed
    ::_exit(static_cast<int>(d.role));
  }
  return pid;
}

// The running program: answers instance messages and runs each hand-over's command line.
struct RunningProgram : RunningInstanceHost {
  bool several = false;
  int closingQueries = 0;  // the next this many looks find the program shutting down
  int chunks = 0;
  std::vector<Args> arrived;
  test::RecordingHost window;
  fs::path folder;
  explicit RunningProgram(const fs::path& dir) : window(dir), folder(dir) {}

  bool allowsAnotherInstance() override { return several; }
  // Each look while positive uses one up: with 5, five looks find the program shutting down and
  // the sixth does not.
  bool shuttingDown() override { return closingQueries > 0 && closingQueries-- > 0; }
  void handOverChunkArrived() override { ++chunks; }
  std::vector<ActivationTokens> activations;
  void activate(const ActivationTokens& tokens) override { activations.push_back(tokens); }
  void handOverArrived(const Args& args) override {
    arrived.push_back(args);
    // Runs the command line against the recording window, so its log shows what the hand-over
    // opened and did.
    ProcessCommandLine(args, window, {folder, nullptr, {}});
  }
  void handOverRefused() override {}
  void beginPaintLock() override {}
  void endPaintLock() override {}

  // Serves peers until the child ends; returns its exit code. With `endWhen`, the program ends
  // (its server goes) once that holds, and the child is then waited for alone.
  int serveUntilExit(std::unique_ptr<InstanceServer>& server, pid_t child, std::function<bool()> endWhen = {}) {
    RunningInstance handler(*this);
    // At most 1000 rounds of a 20 ms poll, about 20 seconds; after that the child is killed and -2
    // returned.
    for (int rounds = 0; rounds < 1000; ++rounds) {
      int status = 0;
      // The child is reaped first in each round; one that ended by a signal gives -1.
      if (::waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      // Resetting the server closes the channel, as the program's end would.
      if (endWhen && server && endWhen()) server.reset();
      // Without a server the fd is -1, which poll ignores, so the loop only waits for the child.
      pollfd p{server ? server->fd() : -1, POLLIN, 0};
      // serveReady handles what is pending on the channel through the RunningInstance handler.
      if (::poll(&p, 1, 20) == 1) server->serveReady(handler);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return -2;
  }
};

TEST(Startup, SecondStartHandsOverNamesExpandedInItsOwnFolder) {
  const fs::path dir = test::FreshDir("handover");
  test::WriteFileBytes(dir / "sub" / "a.txt", "a");
  test::WriteFileBytes(dir / "b.txt", "b");
  const InstanceChannelOptions options = OptionsIn(dir);
  // The test process itself becomes the first program and holds the server.
  StartupDecision first = DecideStartup(options, {}, dir);
  ASSERT_EQ(first.role, StartupRole::First) << first.error;

  RunningProgram program(dir);
  const pid_t child = SecondStart(options, dir / "sub", {"a.txt", "../b.txt", "/G3:7", "/R"});
  EXPECT_EQ(program.serveUntilExit(first.server, child), static_cast<int>(StartupRole::HandedOver));
  // The second start ran in dir/sub, so "../b.txt" arrives as dir/sub/../b.txt, not normalised.
  const Args expected{(dir / "sub/a.txt").string(), (dir / "sub/../b.txt").string(), "/G3:7", "/R"};
  EXPECT_EQ(program.arrived, std::vector<Args>{expected});
  // The window logs paths relative to dir; the options act on the second opened document, #2.
  EXPECT_EQ(program.window.log,
            (Args{"open sub/a.txt", "open sub/../b.txt", "goto #2 2 6", "lock #2"}));
}

TEST(Startup, TwentyThousandCharactersArriveWholeAndActOnce) {
  const fs::path dir = test::FreshDir("long");
  const InstanceChannelOptions options = OptionsIn(dir);
  StartupDecision first = DecideStartup(options, {}, dir);
  ASSERT_EQ(first.role, StartupRole::First) << first.error;

  Args args;
  size_t length = 0;
  // Names are added until their lengths plus one separator each reach 20000; "/C" goes last.
  for (int i = 0; length < 20000; ++i) {
    args.push_back("file-" + std::to_string(i) + "-" + std::string(40, 'q') + ".txt");
    length += args.back().size() + 1;
  }
  args.push_back("/C");
  RunningProgram program(dir);
  const pid_t child = SecondStart(options, dir, args);
  EXPECT_EQ(program.serveUntilExit(first.server, child), static_cast<int>(StartupRole::HandedOver));
  ASSERT_EQ(program.arrived.size(), 1u);
  const Args& got = program.arrived[0];
  ASSERT_EQ(got.size(), args.size());
  // The first name was relative and arrives joined to the child's folder.
  EXPECT_EQ(got.front(), (dir / args.front()).string());
  EXPECT_EQ(got.back(), "/C");
  const size_t sent = HandOverText(args, dir)->size();
  // The chunk count is the sent text's length divided by kHandOverChunkSize, rounded up, so one
  // hand-over arrived whole.
  EXPECT_EQ(program.chunks, static_cast<int>((sent + kHandOverChunkSize - 1) / kHandOverChunkSize));
}

TEST(Startup, RunningProgramWithMultipleInstancesLetsTheSecondRun) {
  const fs::path dir = test::FreshDir("multi");
  const InstanceChannelOptions options = OptionsIn(dir);
  StartupDecision first = DecideStartup(options, {}, dir);
  ASSERT_EQ(first.role, StartupRole::First);
  RunningProgram program(dir);
  program.several = true;
  const pid_t child = SecondStart(options, dir, {"a.txt"});
  // With several instances allowed, the second start runs as Additional and sends no chunk.
  EXPECT_EQ(program.serveUntilExit(first.server, child), static_cast<int>(StartupRole::Additional));
  EXPECT_TRUE(program.arrived.empty());
  EXPECT_EQ(program.chunks, 0);
}

TEST(Startup, SecondStartBringsTheProgramForwardWithItsTokens) {
  const fs::path dir = test::FreshDir("noargs");
  const InstanceChannelOptions options = OptionsIn(dir);
  StartupDecision first = DecideStartup(options, {}, dir);
  ASSERT_EQ(first.role, StartupRole::First);
  const ActivationTokens tokens{"host-77-quirvane_TIME1234", "wl-token"};
  // With or without arguments, the second start sends its activation tokens; arguments only add a
  // hand-over.
  for (const Args& args : {Args{}, Args{"/G1"}}) {
    RunningProgram program(dir);
    const pid_t child = SecondStart(options, dir, args, true, tokens);
    EXPECT_EQ(program.serveUntilExit(first.server, child), static_cast<int>(StartupRole::HandedOver));
    EXPECT_EQ(program.activations, std::vector<ActivationTokens>{tokens});
    EXPECT_EQ(program.chunks, args.empty() ? 0 : 1) << "without arguments no chunk is sent";
  }
}

// A second start while the program asks "Save changes?" on closing: it waits. Cancel keeps the
// program running and it takes the names then; when the program ends, the second start runs.
TEST(Startup, SecondStartWaitsForAClosingProgram) {
  const fs::path dir = test::FreshDir("closing");
  test::WriteFileBytes(dir / "a.txt", "a");
  const InstanceChannelOptions options = OptionsIn(dir);
  {
    StartupDecision first = DecideStartup(options, {}, dir);
    ASSERT_EQ(first.role, StartupRole::First) << first.error;
    RunningProgram program(dir);
    program.closingQueries = 5;  // then closing is cancelled
    const pid_t child = SecondStart(options, dir, {"a.txt"});
    // The second start keeps querying through the five closing looks, then hands over.
    EXPECT_EQ(program.serveUntilExit(first.server, child), static_cast<int>(StartupRole::HandedOver));
    EXPECT_EQ(program.closingQueries, 0) << "the second start kept asking while the program was closing";
    EXPECT_EQ(program.window.log, Args{"open-single a.txt"});
  }
  {
    StartupDecision first = DecideStartup(options, {}, dir);
    ASSERT_EQ(first.role, StartupRole::First) << first.error;
    RunningProgram program(dir);
    program.closingQueries = 1000;  // until it has ended
    const pid_t child = SecondStart(options, dir, {"a.txt"}, false);
    // After three looks the count falls below 997, the server goes, and the child, which leaves as
    // soon as it is First, finds no program running and becomes First itself.
    EXPECT_EQ(program.serveUntilExit(first.server, child, [&] { return program.closingQueries < 997; }),
              static_cast<int>(StartupRole::First));
    EXPECT_TRUE(program.window.log.empty()) << "nothing reached the closing program";
  }
  {
    StartupDecision first = DecideStartup(options, {}, dir);
    ASSERT_EQ(first.role, StartupRole::First) << first.error;
    RunningProgram program(dir);
    program.closingQueries = 100000;  // never ends within the wait
    InstanceChannelOptions impatient = options;
    // shutDownWaitMs bounds the wait; once 300 ms pass, the second start runs Standalone without
    // handing over.
    impatient.shutDownWaitMs = 300;
    const pid_t child = SecondStart(impatient, dir, {"a.txt"});
    EXPECT_EQ(program.serveUntilExit(first.server, child), static_cast<int>(StartupRole::Standalone));
    EXPECT_TRUE(program.window.log.empty());
  }
}

TEST(Startup, KilledProgramDoesNotBlockTheNextStart) {
  const fs::path dir = test::FreshDir("killed");
  const InstanceChannelOptions options = OptionsIn(dir);
  // The child finds no socket, becomes First and pauses; the loop waits up to 500 × 10 ms for its
  // socket file.
  const pid_t running = SecondStart(options, dir, {});  // no one runs yet: it becomes the first
  for (int i = 0; i < 500 && !fs::exists(options.socketPath); ++i) ::usleep(10000);
  ASSERT_TRUE(fs::exists(options.socketPath));
  ::kill(running, SIGKILL);
  int status = 0;
  ::waitpid(running, &status, 0);
  ASSERT_TRUE(fs::exists(options.socketPath)) << "a killed program leaves its socket file";

  // Nobody answers on the leftover socket, so DecideStartup takes it over as First with a new
  // server.
  const StartupDecision next = DecideStartup(options, {"a.txt"}, dir);
  EXPECT_EQ(next.role, StartupRole::First) << next.error;
  EXPECT_TRUE(next.server);
}

TEST(Startup, UnusableChannelStillLetsTheProgramRun) {
  const fs::path dir = test::FreshDir("unusable");
  InstanceChannelOptions options = OptionsIn(dir);
  // With another uid as owner the channel folder is not the user's; DecideStartup runs Standalone
  // and explains why in error.
  options.owner = ::geteuid() + 1;  // the folder is not ours
  const StartupDecision d = DecideStartup(options, {"a.txt"}, dir);
  EXPECT_EQ(d.role, StartupRole::Standalone);
  EXPECT_NE(d.error.find("another user"), std::string::npos) << d.error;
}

TEST(StartAction, EachValue) {
  struct Case {
    const char* what;
    int action;
    LastOpenFiles last;
    Args log;
  };
  const fs::path dir = test::FreshDir("start");
  test::WriteFileBytes(dir / "a.txt", "a");
  test::WriteFileBytes(dir / "b.txt", "b");
  test::WriteFileBytes(dir / "w.cpr", "QVPROJECT");
  const std::string a = (dir / "a.txt").string(), b = (dir / "b.txt").string(), gone = (dir / "gone.txt").string();
  const std::string project = (dir / "w.cpr").string();
  // Action 0 does nothing, 1 opens a marked blank, 2 restores the last project and then its files,
  // skipping missing ones quietly and activating the one that was active; any other value does
  // nothing.
  const Case cases[] = {
      {"do nothing", 0, {project, {a}, a}, {}},
      {"blank file", 1, {project, {a}, a}, {"new"}},
      {"last files: missing ones skipped quietly, the active one activated", 2, {"", {a, gone, b}, a},
       {"open a.txt", "open b.txt", "activate #1"}},
      {"last project first, then the files", 2, {project, {b}, ""}, {"project w.cpr", "open b.txt"}},
      {"a project that is gone is skipped", 2, {(dir / "gone.cpr").string(), {}, gone}, {}},
      {"unknown value", 7, {project, {a}, a}, {}},
  };
  for (const Case& c : cases) {
    test::RecordingHost host(dir);
    InitialBlank blank;
    PerformStartAction(c.action, c.last, host, blank);
    EXPECT_EQ(host.log, c.log) << c.what;
    // Only the blank-file action leaves a marked blank.
    EXPECT_EQ(blank.marked().has_value(), c.action == 1) << c.what;
  }
}

TEST(StartAction, InitialBlankClosesOnceOnTheFirstOpenedFile) {
  InitialBlank blank;
  // The first fileOpened hands back document 5 for closing; later calls give nothing, and a second
  // created in the same run is not closed.
  blank.created(5);
  EXPECT_EQ(blank.fileOpened(), std::optional<DocumentHandle>(5));
  EXPECT_EQ(blank.fileOpened(), std::nullopt);
  blank.created(6);
  EXPECT_EQ(blank.fileOpened(), std::nullopt) << "at most once per run";

  InitialBlank edited;
  edited.created(1);
  // Once unmarked, the blank is never handed back for closing, and replaced stays false.
  edited.unmark(1);
  EXPECT_EQ(edited.fileOpened(), std::nullopt);
  EXPECT_FALSE(edited.replaced());
}

}  // namespace
}  // namespace qv
