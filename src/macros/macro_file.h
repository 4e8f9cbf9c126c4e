// Keyboard macros as data, and the macro file "default.mac": command names, the token reader
// with its grammar and error texts, and the writer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_commands.h"

namespace qv {

// A macro holds at most this many steps.
inline constexpr std::size_t kMaxMacroSteps = 4096;

// The find a recorded find step repeats (Origin, Scope, Direction as the find dialog numbers them).
struct FindStepOptions {
  std::string text;  // at most 255 bytes
  std::uint8_t origin = 0;
  std::uint8_t scope = 0;
  bool caseSensitive = false;
  bool wholeWords = false;
  bool regExp = false;  // not kept in the file: a find read back is a plain find
  std::uint8_t direction = 0;
  bool operator==(const FindStepOptions&) const = default;
};

struct MacroStep {
  EditorCommand command{0};
  char ch = 0;       // the typed character of ecChar; 0 for every other step read from the file
  std::string text;  // the fill text of ecFillBlock
  std::optional<FindStepOptions> find;  // the find of ecFind
  bool operator==(const MacroStep&) const = default;
};

struct Macro {
  std::string name;
  std::uint16_t key = 0;   // virtual key code, 0 for no hotkey
  std::uint8_t shift = 0;  // ShiftState bits
  bool disabled = false;
  std::vector<MacroStep> steps;
  bool operator==(const Macro&) const = default;
};

// Command names: the control's table first, then the program's; the first match wins.
std::optional<std::string> MacroCommandName(EditorCommand command);
std::optional<EditorCommand> MacroCommandFromName(std::string_view name);

// Error ids and their English texts.
inline constexpr int kMacroSyntaxError = 5001, kMacroBeginExpected = 5002, kMacroOpenExpected = 5003,
                     kMacroCloseExpected = 5004, kMacroStringExpected = 5005, kMacroNumberExpected = 5006,
                     kMacroCommaExpected = 5007;
std::string MacroErrorText(int id);  // translated

struct MacroReadResult {
  std::vector<Macro> macros;  // those read before an error
  int error = 0;              // 0, or one of the ids above
  int errorLine = 0;          // 1-based line of the token where reading stopped
};

// Reads the whole text; stops at the first error.
MacroReadResult ReadMacros(std::string_view text);
// The file's text, CR LF line breaks.
std::string WriteMacros(const std::vector<Macro>& macros);

}  // namespace qv
