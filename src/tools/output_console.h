// The output console without its window: the captured lines with what the parser rule read
// from them, and the state of the captured run.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/compiler_output.h"
#include "tools/console_runner.h"

namespace qv {

struct ConsoleLine {
  std::string text;
  std::optional<TCompilerOutputParsedLine> parsed;  // only when the rule found a file name
};

// What the console tells the page that shows it (on the user-interface thread).
class ConsoleView {
 public:
  virtual ~ConsoleView() = default;
  virtual void linesAdded(std::size_t first, std::size_t count) = 0;
  virtual void linesCleared() = 0;
  virtual void terminateVisible(bool visible) = 0;
  // The run is over: focus the list if it is showing, select the last line or the first.
  virtual void runEnded(bool selectLast) = 0;
  // Files may have been changed by the run: re-check the open documents.
  virtual void checkFilesOnDisk() = 0;
};

// Runs a function later on the user-interface thread; called from the runner's thread.
using PostToUi = std::function<void(std::function<void()>)>;

class OutputConsole {
 public:
  OutputConsole(std::unique_ptr<ConsoleRunner> runner, PostToUi post);
  ~OutputConsole();
  OutputConsole(const OutputConsole&) = delete;
  OutputConsole& operator=(const OutputConsole&) = delete;

  void setView(ConsoleView* view) { view_ = view; }

  // Tabs become eight blanks; unless noParse, the text is read with the current rule, and a
  // relative file name is taken from the run's start folder.
  void ConsoleAddLine(std::string text, bool noParse);
  // Starts a captured run; false (and nothing happens) while one is in progress.
  bool ConsoleRun(const std::string& commandLine, const std::string& folder);
  void ConsoleTerminate();
  // Empties the list with every parsed line.
  void ConsoleClear();

  void SetParserRule(std::string rule) { rule_ = std::move(rule); }
  const std::string& ParserRule() const { return rule_; }
  void SetSelectLast(bool value) { selectLast_ = value; }
  bool SelectLast() const { return selectLast_; }
  bool Running() const { return running_; }
  bool TerminatedByUser() const { return terminatedByUser_; }
  const std::string& StartFolder() const { return startFolder_; }

  const std::vector<ConsoleLine>& lines() const { return lines_; }
  // All lines joined by line breaks: what Copy Contents puts on the clipboard.
  std::string Contents() const;

 private:
  void append(std::string text, bool noParse);
  void onLines(std::vector<OutputLine> lines);
  void onEnd(std::optional<std::string> error);

  std::unique_ptr<ConsoleRunner> runner_;
  PostToUi post_;
  ConsoleView* view_ = nullptr;
  std::vector<ConsoleLine> lines_;
  std::string rule_;
  std::string startFolder_;  // with a trailing separator
  bool selectLast_ = true;
  bool running_ = false;
  bool terminatedByUser_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // reports posted after the end are dropped
};

}  // namespace qv
