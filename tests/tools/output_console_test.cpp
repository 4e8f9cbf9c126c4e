// The output console's lines and run state, with a runner driven by the test.
#include "tools/output_console.h"

#include <gtest/gtest.h>

#include "fake_runner.h"

namespace qv {
namespace {

// Records each view call as a string in call order, so a whole run can be compared with one list.
struct RecordingView final : ConsoleView {
  std::vector<std::string> calls;
  void linesAdded(std::size_t first, std::size_t count) override {
    calls.push_back("added " + std::to_string(first) + "+" + std::to_string(count));
  }
  void linesCleared() override { calls.push_back("cleared"); }
  void terminateVisible(bool v) override { calls.push_back(v ? "terminate shown" : "terminate hidden"); }
  void runEnded(bool selectLast) override { calls.push_back(selectLast ? "ended, select last" : "ended, select first"); }
  void checkFilesOnDisk() override { calls.push_back("check files"); }
};

class OutputConsoleTest : public testing::Test {
 protected:
  // Shared with the FakeRunner, so the test can fire its events and clear busy after the console
  // has taken ownership of the runner.
  std::shared_ptr<test::FakeRunnerState> runner = std::make_shared<test::FakeRunnerState>();
  test::UiQueue ui;
  RecordingView view;
  // The console gets ui.poster(), so runner reports wait in ui.work until ui.drain() runs them.
  std::unique_ptr<OutputConsole> console =
      std::make_unique<OutputConsole>(std::make_unique<test::FakeRunner>(runner), ui.poster());

  void SetUp() override { console->setView(&view); }
  // Calls the lines event directly, the way the runner reports output, which only queues the work.
  void output(std::vector<OutputLine> lines) { runner->events.lines(std::move(lines)); }
  // busy is cleared before the end event, so the runner no longer reports running when that event
  // is handled.
  void end() {
    runner->busy = false;
    runner->events.ended(0);
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const ConsoleLine& l : console->lines()) out.push_back(l.text);
    return out;
  }
};

TEST_F(OutputConsoleTest, ARunShowsItsLinesParsedAndEndsOnce) {
  console->SetParserRule("%n:%l:*");
  ASSERT_TRUE(console->ConsoleRun("runvex gcc two.c", "/w/src"));
  EXPECT_TRUE(console->Running());
  EXPECT_EQ(runner->folder, "/w/src");
  // The line marked false is not shown, and the leading tab becomes eight blanks.
  output({{"two.c:3:14: error: x", true}, {"/abs/b.h:9: note", true}, {"Pass", false}, {"\tplain", true}});
  EXPECT_EQ(console->lines().size(), 2u) << "reports wait for the UI thread";
  ui.drain();
  end();
  ui.drain();
  EXPECT_FALSE(console->Running());
  const std::vector<std::string> expected = {"> Executing: runvex gcc two.c", "", "two.c:3:14: error: x",
                                             "/abs/b.h:9: note", "        plain", "> Execution finished."};
  EXPECT_EQ(texts(), expected);
  const auto& lines = console->lines();
  ASSERT_TRUE(lines[2].parsed);
  // The relative name is resolved against the run's folder, while the absolute name in the next
  // line is kept as it is.
  EXPECT_EQ(*lines[2].parsed, (TCompilerOutputParsedLine{"/w/src/two.c", -1, 3}));
  ASSERT_TRUE(lines[3].parsed);
  EXPECT_EQ(lines[3].parsed->FileName, "/abs/b.h");
  EXPECT_FALSE(lines[0].parsed) << "the console's own lines are not parsed";
  EXPECT_FALSE(lines[5].parsed);
  // The two header lines are added at once, the three output lines in one batch at drain, then the
  // end hides the terminate control and adds the closing line.
  const std::vector<std::string> calls = {"added 0+1",        "added 1+1",         "terminate shown",
                                          "added 2+3",        "terminate hidden",  "added 5+1",
                                          "ended, select last", "check files"};
  EXPECT_EQ(view.calls, calls);
}

TEST_F(OutputConsoleTest, TerminateIsSaidInTheLastLine) {
  console->ConsoleTerminate();
  EXPECT_EQ(runner->terminates, 0) << "nothing runs";
  console->SetSelectLast(false);
  // With select-last off, the end reports that the first line is selected.
  console->ConsoleRun("runvex yes", "/w");
  console->ConsoleTerminate();
  EXPECT_EQ(runner->terminates, 1);
  EXPECT_TRUE(console->TerminatedByUser());
  end();
  ui.drain();
  EXPECT_EQ(texts().back(), "> Execution terminated by user.");
  EXPECT_EQ(view.calls.at(view.calls.size() - 2), "ended, select first");
}

TEST_F(OutputConsoleTest, ARunAskedForWhileOneRunsIsDroppedButLaterLinesUseTheNewRule) {
  console->SetParserRule("%n:%l:*");
  console->ConsoleRun("first", "/a");
  console->ConsoleClear();
  console->SetParserRule("*File \"%n\", line %l");
  // The second run is refused while the first still runs; the lines it would print are not added,
  // because the clear emptied the list.
  EXPECT_FALSE(console->ConsoleRun("second", "/b"));
  EXPECT_EQ(runner->starts, 1);
  EXPECT_TRUE(console->lines().empty());
  output({{"x.c:1: error", true}, {"  File \"/p/t.py\", line 3", true}});
  ui.drain();
  ASSERT_EQ(console->lines().size(), 2u);
  // The new rule is in force when the output is handled, so the gcc-style line is not parsed and
  // the Python line is.
  EXPECT_FALSE(console->lines()[0].parsed);
  ASSERT_TRUE(console->lines()[1].parsed);
  EXPECT_EQ(console->lines()[1].parsed->Line, 3);
}

TEST_F(OutputConsoleTest, ARunThatCannotStartSaysSoAndLeavesTheRunningState) {
  console->ConsoleRun("/gone/runvex x", "/w");
  runner->busy = false;
  // The failure text becomes the last line, and the console leaves the running state so that a
  // later run can start.
  runner->events.failed("/gone/runvex x doesn't exist.");
  ui.drain();
  EXPECT_FALSE(console->Running());
  EXPECT_EQ(texts().back(), "/gone/runvex x doesn't exist.");
  EXPECT_TRUE(console->ConsoleRun("again", "/w"));
}

TEST_F(OutputConsoleTest, ReportsArrivingAfterTheConsoleIsGoneAreDropped) {
  console->ConsoleRun("x", "/w");
  // A copy of the events outlives the console; its reports are still queued but reach no view when
  // run.
  ConsoleRunEvents events = runner->events;
  console.reset();
  view.calls.clear();
  events.lines({{"late", true}});
  events.ended(0);
  EXPECT_EQ(ui.work.size(), 2u);
  ui.drain();
  EXPECT_TRUE(view.calls.empty()) << view.calls.front();
}

TEST_F(OutputConsoleTest, CopyContentsJoinsLinesAndClearEmptiesThem) {
  console->ConsoleAddLine("a\tb", true);
  console->ConsoleAddLine("c", false);
  // Each tab becomes eight blanks, and lines are joined with "\n" with no trailing break.
  EXPECT_EQ(console->Contents(), "a        b\nc");
  console->ConsoleClear();
  EXPECT_TRUE(console->lines().empty());
  EXPECT_EQ(console->Contents(), "");
}

}  // namespace
}  // namespace qv
