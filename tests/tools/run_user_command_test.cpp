// Running a user command: the message for a missing one, saving, expansion, the captured
// command line, the start folder, terminals.
#include "tools/run_user_command.h"

#include <gtest/gtest.h>

#include "fake_runner.h"
#include "platform/scripted_prompter.h"
#include "support/test_env.h"
#include "tools/output_console.h"
#include "tools/user_commands.h"

namespace qv {
namespace {

// Records each host call in order in calls. term starts as a terminal found, and detached keeps
// the argv of the last detached start.
struct FakeHost final : UserCommandHost {
  ScriptedPrompter prompts;
  std::shared_ptr<test::FakeRunnerState> runner = std::make_shared<test::FakeRunnerState>();
  test::UiQueue ui;
  // The fake runner shares its state with the test through runner, which exposes commandLine,
  // folder, busy, starts and events. Console work posted through ui waits until ui.drain().
  OutputConsole console{std::make_unique<test::FakeRunner>(runner), ui.poster()};
  std::vector<std::string> calls;
  std::optional<std::vector<std::string>> term = std::vector<std::string>{"xterm"};
  bool info = false;
  std::vector<std::string> detached;

  Prompter& prompter() override { return prompts; }
  void saveDocumentIfModified() override { calls.push_back("save current"); }
  void saveAllDocuments() override { calls.push_back("save all"); }
  OutputConsole& showOutputConsole() override {
    calls.push_back("show console");
    return console;
  }
  std::string runvexPath() override { return "/opt/q/runvex"; }
  bool startDetached(const std::vector<std::string>& argv, const std::string& folder) override {
    detached = argv;
    calls.push_back("detached in " + folder);
    return true;
  }
  std::optional<std::vector<std::string>> terminal() override { return term; }
  bool showExecInfo() override { return info; }
};

class RunUserCommandTest : public testing::Test {
 protected:
  std::filesystem::path dir = test::FreshDir("project");
  std::string file = (dir / "main.c").string();
  FakeHost host;
  UserExecTable table;
  PlaceholderDocument doc{3, 14, "word", ""};

  // Adds one set for "c,h" on first use, so main.c matches it. The const_cast is needed because
  // sets() gives only const access, and every test edits keys of set 0.
  TUserExecKey& key(int index = 0) {
    if (table.sets().empty()) {
      TUserExecSet s;
      s.Extensions = "c,h";
      table.add(s);
    }
    return const_cast<TUserExecKey&>(table.sets()[0].Keys[index]);
  }
  UserCommandStart run(int index = 0) {
    UserCommandRequest r;
    r.document = &doc;
    r.firstLine = "/* %PARAMETERS \"-O2\" */";
    r.keyIndex = index;
    r.fileName = file;
    return RunUserCommand(host, table, r);
  }
};

TEST_F(RunUserCommandTest, AFileWithoutCommandGetsTheWarning) {
  // With no command, or one of blanks only, the run does not start. A warning is shown, and
  // nothing is saved and no console is shown.
  host.prompts.answerMessage(MsgResult::Ok, "No user command associated with extension '.c'.");
  EXPECT_FALSE(run().started);
  key(1).ExecCommand = "  ";
  host.prompts.answerMessage(MsgResult::Ok, "extension '.c'");
  EXPECT_FALSE(run(1).started);
  EXPECT_EQ(host.prompts.asked()[0].icon, MsgIcon::Warning);
  EXPECT_TRUE(host.calls.empty());
}

// Expected command line: runvex, -i for idle priority, then the quoted program. %P becomes -O2, %F
// becomes main, %f becomes "main.c", and %l becomes 14. The quoted "%p" start folder resolves to
// the file's folder with a trailing slash. "old" is cleared before the Executing line,
// ScrollConsole false turns off selecting the last line, and saving comes before showing the
// console.
TEST_F(RunUserCommandTest, ACapturedRunGoesThroughRunvexInTheConsole) {
  TUserExecKey& k = key();
  k.ExecCommand = "gcc";
  k.Params = "%P -o %F %f +%l";
  k.StartDir = "\"%p\"";
  k.CaptureOutput = true;
  k.PauseAfterExecution = true;  // no effect on captured runs
  k.IdlePriority = true;
  k.ScrollConsole = false;
  k.ParserRule = "%n:%l:*";
  host.console.ConsoleAddLine("old", true);
  const UserCommandStart s = run();
  EXPECT_TRUE(s.started);
  EXPECT_EQ(s.folder, dir.string() + "/");
  EXPECT_EQ(s.commandLine, "/opt/q/runvex -i \"gcc\" -O2 -o main \"main.c\" +14");
  EXPECT_EQ(host.runner->commandLine, s.commandLine);
  EXPECT_EQ(host.runner->folder, dir.string() + "/");
  EXPECT_EQ(host.console.lines().front().text, "> Executing: " + s.commandLine);
  EXPECT_EQ(host.console.ParserRule(), "%n:%l:*");
  EXPECT_FALSE(host.console.SelectLast());
  EXPECT_EQ(host.calls, (std::vector<std::string>{"save current", "show console"}));
}

// A missing or empty folder falls back to the file's own folder, and "/tmp" gains a trailing
// slash.
TEST_F(RunUserCommandTest, AStartFolderThatIsGoneFallsBackToTheFilesFolder) {
  const std::pair<const char*, std::string> cases[] = {
      {"/no/such/folder", dir.string() + "/"},
      {"", dir.string() + "/"},
      {"\"/tmp\"", "/tmp/"},
      {"%s", dir.string() + "/"},  // "%s" in the start folder is the unexpanded text itself
  };
  key().ExecCommand = "make";
  key().CaptureOutput = true;
  for (const auto& [startDir, folder] : cases) {
    key().StartDir = startDir;
    // The fake runner is made free and each run is ended, with its posted work drained, so the
    // next case starts fresh.
    host.runner->busy = false;
    const UserCommandStart s = run();
    EXPECT_EQ(s.folder, folder) << startDir;
    host.runner->events.ended(0);
    host.ui.drain();
  }
}

// SaveMode 0 saves the current document, 1 saves all documents, and 2 saves nothing. With the
// information option on, a box naming the expanded command ("%w" put in as word) is expected once
// the end report has been drained.
TEST_F(RunUserCommandTest, SaveModesAndTheInformationBox) {
  key().ExecCommand = "\"/opt/my tool\"";
  key().Params = "%w";
  key().CaptureOutput = true;
  const std::pair<int, std::vector<std::string>> cases[] = {
      {0, {"save current", "show console"}}, {1, {"save all", "show console"}}, {2, {"show console"}}};
  host.info = true;
  for (const auto& [mode, calls] : cases) {
    key().SaveMode = static_cast<std::uint8_t>(mode);
    host.calls.clear();
    host.runner->busy = false;
    host.prompts.answerMessage(MsgResult::Ok, "Finished executing '\"/opt/my tool\" word'.");
    run();
    host.runner->events.ended(0);
    host.ui.drain();
    EXPECT_EQ(host.calls, calls) << mode;
  }
  EXPECT_EQ(host.prompts.asked().back().icon, MsgIcon::Information);
}

// The refused second run still clears the console and takes the new parser rule and scroll
// setting, but it starts nothing and shows no message.
TEST_F(RunUserCommandTest, ARunWhileOneRunsStartsNothingButClearsTheConsole) {
  key().ExecCommand = "a";
  key().CaptureOutput = true;
  key().ParserRule = "first";
  EXPECT_TRUE(run().started);
  key().ParserRule = "second";
  key().ScrollConsole = false;
  EXPECT_FALSE(run().started);
  EXPECT_EQ(host.runner->starts, 1);
  EXPECT_TRUE(host.console.lines().empty());
  EXPECT_EQ(host.console.ParserRule(), "second");
  EXPECT_FALSE(host.console.SelectLast());
  EXPECT_TRUE(host.prompts.asked().empty()) << "no message";
}

// Uncaptured, the argv is the terminal, -e, runvex with -p (pause) and -i, then the command's
// words. "%p%F" glued together gives one unquoted path, and the answer "10 20" to %? splits into
// two words. The folder is the file's own.
TEST_F(RunUserCommandTest, WithoutCaptureRunvexOpensInATerminal) {
  key().ExecCommand = "%p%F";
  key().Params = "--size %?";
  key().PauseAfterExecution = true;
  key().IdlePriority = true;
  host.prompts.answerInput("10 20");
  const UserCommandStart s = run();
  EXPECT_TRUE(s.started);
  const std::vector<std::string> argv = {"xterm", "-e", "/opt/q/runvex", "-p", "-i", (dir / "main").string(),
                                         "--size", "10", "20"};
  EXPECT_EQ(host.detached, argv);
  EXPECT_EQ(host.calls.back(), "detached in " + dir.string() + "/");

  // Without a terminal, the cancelled question falls back to its default, the run is refused, and
  // a message is shown.
  host.term.reset();
  host.prompts.answerInput(std::nullopt).answerMessage(MsgResult::Ok, "No terminal emulator was found");
  EXPECT_FALSE(run().started);
}

// A terminal named x-terminal-emulator found on the path wins over the variable "kitty". Path
// entries that do not exist are skipped. With nothing on the path, the variable is split into
// words, and a null or empty variable gives no terminal.
TEST(FindTerminal, PathFirstThenTheVariable) {
  const auto dir = test::FreshDir("bin");
  test::WriteFileBytes(dir / "x-terminal-emulator", "#!/bin/sh\n");
  std::filesystem::permissions(dir / "x-terminal-emulator", std::filesystem::perms::owner_all);
  const std::string path = "/no/such:" + dir.string();
  EXPECT_EQ(FindTerminal("kitty", path.c_str()), (std::vector<std::string>{(dir / "x-terminal-emulator").string()}));
  EXPECT_EQ(FindTerminal("foot --app-id q", "/no/such"), (std::vector<std::string>{"foot", "--app-id", "q"}));
  EXPECT_EQ(FindTerminal(nullptr, "/no/such"), std::nullopt);
  EXPECT_EQ(FindTerminal("", nullptr), std::nullopt);
}

}  // namespace
}  // namespace qv
