// A console runner the test drives by hand, and a queue standing in for the UI thread.
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "tools/console_runner.h"

namespace qv::test {

struct FakeRunnerState {
  bool busy = false;
  int starts = 0;
  int terminates = 0;
  std::string commandLine, folder;
  ConsoleRunEvents events;
};

class FakeRunner final : public ConsoleRunner {
 public:
  explicit FakeRunner(std::shared_ptr<FakeRunnerState> s) : s_(std::move(s)) {}
  bool start(const std::string& commandLine, const std::string& folder, ConsoleRunEvents events) override {
    if (s_->busy) return false;
    s_->busy = true;
    ++s_->starts;
    s_->commandLine = commandLine;
    s_->folder = folder;
    s_->events = std::move(events);
    return true;
  }
  void terminate() override { ++s_->terminates; }
  bool running() const override { return s_->busy; }

 private:
  std::shared_ptr<FakeRunnerState> s_;
};

// Posted work, run when the test says.
struct UiQueue {
  std::deque<std::function<void()>> work;
  std::function<void(std::function<void()>)> poster() {
    return [this](std::function<void()> f) { work.push_back(std::move(f)); };
  }
  void drain() {
    while (!work.empty()) {
      auto f = std::move(work.front());
      work.pop_front();
      f();
    }
  }
};

}  // namespace qv::test
