// Running a user command for a file: saving, expanding its placeholders and starting it
// captured in the output console or in a terminal window.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/placeholders.h"

namespace qv {

class OutputConsole;
class Prompter;
class UserExecTable;

// What running a command needs from the program.
class UserCommandHost {
 public:
  virtual ~UserCommandHost() = default;
  virtual Prompter& prompter() = 0;
  virtual void saveDocumentIfModified() = 0;
  virtual void saveAllDocuments() = 0;
  // Shows the console page and gives its console.
  virtual OutputConsole& showOutputConsole() = 0;
  // The launcher installed beside the program.
  virtual std::string runvexPath() = 0;
  // Starts a program in a window of its own; false when it could not be started.
  virtual bool startDetached(const std::vector<std::string>& argv, const std::string& folder) = 0;
  // The terminal emulator to open, as words; nothing when none was found.
  virtual std::optional<std::vector<std::string>> terminal() = 0;
  virtual bool showExecInfo() = 0;
};

struct UserCommandRequest {
  const PlaceholderDocument* document = nullptr;  // none: a make file read from disk
  std::string_view firstLine;                     // first line of the document's lines
  int keyIndex = 0;                               // 0..3 for F9..F12
  std::string fileName;
};

// What was started, for the information box and for tests.
struct UserCommandStart {
  bool started = false;
  bool captured = false;
  std::string program;      // quoted
  std::string parameters;
  std::string folder;       // with a trailing separator
  std::string commandLine;  // captured runs: what the console ran
  std::vector<std::string> terminalArgv;  // runs that are not captured
};

UserCommandStart RunUserCommand(UserCommandHost& host, const UserExecTable& table,
                                const UserCommandRequest& request);

// x-terminal-emulator on PATH, else the words of $TERMINAL; nothing when neither is there.
std::optional<std::vector<std::string>> FindTerminal(const char* terminalVariable, const char* pathVariable);

}  // namespace qv
