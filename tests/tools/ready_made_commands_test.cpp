// The ready-made command sets against the real tools: gcc's, Python's and bash's own messages
// are read into file and line.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "platform/scripted_prompter.h"
#include "support/test_env.h"
#include "tools/output_console.h"
#include "tools/run_user_command.h"
#include "tools/user_commands.h"

namespace qv {
namespace {

// Posted work from the runner's thread, run by the test's thread.
struct ThreadQueue {
  // Work is posted under the lock from the runner's thread. drain() swaps the list out under the
  // lock and runs it outside, so posted work may post more without blocking on m.
  std::mutex m;
  std::vector<std::function<void()>> work;
  void post(std::function<void()> f) {
    std::lock_guard lock(m);
    work.push_back(std::move(f));
  }
  void drain() {
    std::vector<std::function<void()>> now;
    {
      std::lock_guard lock(m);
      now.swap(work);
    }
    for (auto& f : now) f();
  }
};

struct RealHost final : UserCommandHost {
  ScriptedPrompter prompts;
  ThreadQueue queue;
  // Everything the console does on behalf of the runner goes through queue, so it takes effect
  // only when the test thread calls drain().
  OutputConsole console{MakeProcessRunner(), [this](std::function<void()> f) { queue.post(std::move(f)); }};
  Prompter& prompter() override { return prompts; }
  void saveDocumentIfModified() override {}
  void saveAllDocuments() override {}
  OutputConsole& showOutputConsole() override { return console; }
  std::string runvexPath() override { return RUNVEX_PATH; }
  // No detached start and no terminal, so only captured runs can work here; the ready-made key 0
  // of each set captures its output.
  bool startDetached(const std::vector<std::string>&, const std::string&) override { return false; }
  std::optional<std::vector<std::string>> terminal() override { return std::nullopt; }
  bool showExecInfo() override { return false; }

  // Polls up to 600 × 50 ms = 30 s, draining after each sleep. It keeps waiting while nothing has
  // been drained yet, because until then the console may not even show the run. The result is
  // whether the run stopped.
  bool waitEnd() {
    for (int i = 0; i < 600 && (console.Running() || console.lines().empty()); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      queue.drain();
    }
    return !console.Running();
  }
};

// Asks the shell whether the program can be found, discarding all output.
bool Have(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

struct ToolCase {
  const char* tool;
  const char* file;
  const char* text;
  std::vector<int> parsedLines;  // the lines named by output lines that carry a line number
};

TEST(ReadyMadeCommands, RealToolMessagesParseToFileAndLine) {
  const ToolCase cases[] = {
      {"gcc", "two.c", "int main(void)\n{\n  int a = 1 +;\n  return \"x\" * a;\n}\n", {3, 4}},
      {"g++", "two.cpp", "int main()\n{\n  int a = ;\n  return a +;\n}\n", {3, 4}},
      {"python3", "t.py", "import sys\n\ndef f():\n    return 1 / 0\nf()\n", {5, 4}},
      {"bash", "t.sh", "echo hi\nnot_a_command_here\n", {2}},
  };
  UserExecTable table;
  table.assign(ReadyMadeUserCommands());
  for (const ToolCase& c : cases) {
    // A missing tool counts as a failure, not a skipped case.
    if (!Have(c.tool)) {
      ADD_FAILURE() << c.tool << " is not installed";
      continue;
    }
    const auto dir = test::FreshDir(std::string("tool-") + c.file);
    test::WriteFileBytes(dir / c.file, c.text);
    RealHost host;
    UserCommandRequest request;
    request.keyIndex = 0;
    request.fileName = (dir / c.file).string();
    ASSERT_TRUE(RunUserCommand(host, table, request).started) << c.tool;
    ASSERT_TRUE(host.waitEnd()) << c.tool;
    std::vector<int> lines;
    std::string all;
    for (const ConsoleLine& l : host.console.lines()) {
      all += l.text + "\n";
      // Only lines the parser matched with a line number above 0 are counted, and each must name
      // the full path of the written file.
      if (l.parsed && l.parsed->Line > 0) {
        EXPECT_EQ(l.parsed->FileName, (dir / c.file).string()) << l.text;
        lines.push_back(l.parsed->Line);
      }
    }
    EXPECT_EQ(lines, c.parsedLines) << c.tool << " said:\n" << all;
    // The console's last line is the finishing marker, written after the tool's own output.
    EXPECT_EQ(host.console.lines().back().text, "> Execution finished.");
  }
}

}  // namespace
}  // namespace qv
