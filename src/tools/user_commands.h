// The user's tool commands: up to four per set of file extensions (keys F9 to F12), how a file
// finds its command, and how the table sits in the settings tree.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class Registry;

// One command. Strings hold at most kUserExecTextLimit bytes.
struct TUserExecKey {
  std::string ExecCommand;  // program to run (placeholders allowed)
  std::string StartDir;     // folder to start in (placeholders allowed)
  std::string Params;       // parameters (placeholders allowed)
  std::int32_t Win = 0;     // shell starts: 0 normal, 1 minimized, 2 maximized
  std::string Hint;         // caption and hint of the command
  std::uint8_t SaveMode = 0;  // 0 current document if modified, 1 all documents, 2 nothing
  bool UseShortName = false;
  bool CaptureOutput = false;
  bool ScrollConsole = true;  // after a captured run select the last line (else the first)
  bool PauseAfterExecution = false;  // only for runs that are not captured
  bool IdlePriority = false;
  std::string ParserRule;
  bool operator==(const TUserExecKey&) const = default;
};

inline constexpr std::size_t kUserExecTextLimit = 255;
inline constexpr int kUserExecKeyCount = 4;
inline constexpr std::size_t kMaxUserExecSets = 64;

// Extensions without dots separated by commas ("c,h"); Keys[0..3] are F9..F12.
struct TUserExecSet {
  std::string Extensions;
  std::array<TUserExecKey, kUserExecKeyCount> Keys;
  bool operator==(const TUserExecSet&) const = default;
};

// The program's table of sets, in the order a file's extension is matched.
class UserExecTable {
 public:
  const std::vector<TUserExecSet>& sets() const { return sets_; }
  // Refused (false) once kMaxUserExecSets sets are held.
  bool add(TUserExecSet set);
  void clear() { sets_.clear(); }
  // Replaces the whole table (the options dialog's apply); sets past the limit are dropped.
  void assign(std::vector<TUserExecSet> sets);

  // The command of key index 0..3 for the file: the first set whose list holds the file's
  // extension (compared without case; a blank beside a comma prevents a match). Nullptr for a
  // file without extension, an index out of range or no matching set.
  const TUserExecKey* FindUserCommand(int keyIndex, std::string_view fileName) const;

 private:
  std::vector<TUserExecSet> sets_;
};

// The program-wide table.
UserExecTable& ProgramUserCommands();

// The extension of a file name with its dot ("" when it has none): what the messages show.
std::string FileExtension(std::string_view fileName);

// Key names of the four commands' subkeys.
inline constexpr std::array<const char*, kUserExecKeyCount> kUserExecKeyNames = {"F9", "F10", "F11", "F12"};

// Reads key UserExecKeys; a table that was never stored gets the ready-made sets.
void LoadUserCommands(Registry& reg, UserExecTable& table);
// Writes Count, then each set's Extensions and its four keys.
void SaveUserCommands(Registry& reg, const UserExecTable& table);

// The sets a new user starts with: C, C++, Python, shell scripts and make files.
std::vector<TUserExecSet> ReadyMadeUserCommands();

}  // namespace qv
