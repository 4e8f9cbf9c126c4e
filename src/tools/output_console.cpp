/*
 * Keeps the captured console lines, runs one command at a time through a ConsoleRunner, and tells
 * an optional ConsoleView what changed. Runner reports arrive on the worker thread and are posted
 * through post_ to the user-interface thread, where onLines and onEnd change lines_ and the run
 * state. A weak reference to alive_ makes posted work that runs after destruction do nothing.
 * ConsoleRun records the start folder, which append puts in front of relative file names the rule
 * reads.
 */
#include "tools/output_console.h"

namespace qv {

OutputConsole::OutputConsole(std::unique_ptr<ConsoleRunner> runner, PostToUi post)
    : runner_(std::move(runner)), post_(std::move(post)) {}

OutputConsole::~OutputConsole() {
  // Resetting alive_ first means any report posted from now on finds its weak pointer expired and
  // is dropped.
  alive_.reset();
  runner_.reset();  // stops a run that is still in progress
}

void OutputConsole::append(std::string text, bool noParse) {
  std::string line;
  line.reserve(text.size());
  for (char c : text) {
    if (c == '\t') line.append(8, ' ');
    else line += c;
  }
  ConsoleLine entry{std::move(line), std::nullopt};
  if (!noParse && !entry.text.empty()) {
    entry.parsed = ParseConsoleLine(rule_, entry.text);
    // Tools name files relative to the folder they ran in.
    if (entry.parsed && entry.parsed->FileName.front() != '/' && !startFolder_.empty()) {
      entry.parsed->FileName = startFolder_ + entry.parsed->FileName;
    }
  }
  lines_.push_back(std::move(entry));
}

void OutputConsole::ConsoleAddLine(std::string text, bool noParse) {
  append(std::move(text), noParse);
  if (view_) view_->linesAdded(lines_.size() - 1, 1);
}

void OutputConsole::ConsoleClear() {
  lines_.clear();
  lines_.shrink_to_fit();
  if (view_) view_->linesCleared();
}

std::string OutputConsole::Contents() const {
  std::string out;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (i) out += '\n';
    out += lines_[i].text;
  }
  return out;
}

bool OutputConsole::ConsoleRun(const std::string& commandLine, const std::string& folder) {
  if (running_) return false;
  // running_ is cleared only in onEnd, so a second run is refused until the end of this one has
  // been handled on the user-interface thread.
  running_ = true;
  ConsoleAddLine("> Executing: " + commandLine, true);
  ConsoleAddLine("", true);
  if (view_) view_->terminateVisible(true);
  terminatedByUser_ = false;
  startFolder_ = folder;
  if (!startFolder_.empty() && startFolder_.back() != '/') startFolder_ += '/';

  std::weak_ptr<int> alive = alive_;
  // Each report is wrapped so it runs on the user-interface thread and only while this console
  // exists; the captured this is used only after alive.lock() succeeds.
  auto later = [this, alive, post = post_](std::function<void()> f) {
    post([this, alive, f = std::move(f)] {
      if (alive.lock()) f();
    });
  };
  ConsoleRunEvents events;
  events.lines = [this, later](std::vector<OutputLine> lines) {
    later([this, lines = std::move(lines)]() mutable { onLines(std::move(lines)); });
  };
  events.ended = [this, later](int) { later([this] { onEnd(std::nullopt); }); };
  events.failed = [this, later](std::string error) { later([this, error] { onEnd(error); }); };
  // When the runner refuses, onEnd runs at once on this thread, writing the message and clearing
  // running_.
  if (!runner_->start(commandLine, folder, std::move(events))) onEnd(commandLine + " could not be started.");
  return true;
}

void OutputConsole::onLines(std::vector<OutputLine> lines) {
  const std::size_t first = lines_.size();
  for (OutputLine& l : lines) {
    // Partly received lines are not stored; only complete lines reach the list.
    if (l.complete) append(std::move(l.text), false);
  }
  if (view_ && lines_.size() > first) view_->linesAdded(first, lines_.size() - first);
}

void OutputConsole::onEnd(std::optional<std::string> error) {
  if (view_) view_->terminateVisible(false);
  if (error) {
    ConsoleAddLine(*error, true);
  } else {
    ConsoleAddLine(terminatedByUser_ ? "> Execution terminated by user." : "> Execution finished.", true);
  }
  running_ = false;
  if (view_) {
    view_->runEnded(selectLast_);
    view_->checkFilesOnDisk();
  }
}

void OutputConsole::ConsoleTerminate() {
  if (!running_) return;
  // This only changes the end message; the run still ends through onEnd.
  terminatedByUser_ = true;
  runner_->terminate();
}

}  // namespace qv
