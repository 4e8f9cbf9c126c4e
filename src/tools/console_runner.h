// Running a console program with its output captured, read on a worker thread.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/output_lines.h"

namespace qv {

// What a run reports, from the runner's worker thread and in output order: batches of lines
// (each complete or partly received), then exactly one of ended and failed, after the last line.
struct ConsoleRunEvents {
  std::function<void(std::vector<OutputLine> lines)> lines;
  std::function<void(int exitCode)> ended;      // exit code, or 128 + signal
  std::function<void(std::string error)> failed;  // could not be started
};

class ConsoleRunner {
 public:
  virtual ~ConsoleRunner() = default;
  // Starts the command line (split into words, the first the program looked up on PATH) in
  // the folder with standard output and error joined and standard input empty. False when a
  // run is still in progress.
  virtual bool start(const std::string& commandLine, const std::string& folder, ConsoleRunEvents events) = 0;
  // Asks the process and everything it started to end, and kills them if they do not.
  virtual void terminate() = 0;
  virtual bool running() const = 0;
};

// The runner of this system: its own process group, SIGTERM then SIGKILL after graceMs.
std::unique_ptr<ConsoleRunner> MakeProcessRunner(int graceMs = 2000);

// Starts a program on its own (a terminal window), not waited for by anyone; false when it
// could not be started.
bool StartDetached(const std::vector<std::string>& argv, const std::string& folder);

}  // namespace qv
