// The program's one table of commands. Keystrokes, menus, the toolbar, macro recording and
// playback, plug-in calls and the page of keys all find a command here by id, name or key.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_commands.h"
#include "editor/shortcut.h"

namespace qv {

// A command's id. Editor and document commands keep their command numbers (the numbers macro
// files and plug-ins use); every other command gets an id from kFirstActionId on.
enum class CommandId : std::int32_t {};
inline constexpr std::int32_t kFirstActionId = 100000;
constexpr CommandId IdOf(EditorCommand c) { return static_cast<CommandId>(CommandNumber(c)); }
constexpr std::int32_t IdNumber(CommandId id) { return static_cast<std::int32_t>(id); }

// Where a key works: the main window's commands, or the key table of every document. Main
// window keys take precedence over document keys, so the same key may sit in both scopes.
enum class CommandScope { Window, Document };

struct Command {
  std::string name;     // "acNew", "ecLeft": what macro files, plug-ins and tests say
  std::vector<std::string> otherNames;  // further names that find it ("ecLoCase" for 1001)
  std::string caption;  // menu text, "&" before the accelerator letter
  Shortcut key;         // the default key; empty for none
  CommandScope scope = CommandScope::Window;
  int hintId = 0;       // translated hint; 0 keeps `hint` as it is
  std::string hint;
  // Rules asked whenever the menus and toolbar are brought up to date; empty means always.
  std::function<bool()> enabled;
  std::function<bool()> visible;
  // The check mark; a command without this rule never shows one.
  std::function<bool()> checked;
  // What the command does. A command with an editor command and no handler of its own runs
  // that command in the active document, where the document's command hook sees it.
  std::function<void()> run;
  std::optional<EditorCommand> editorCommand;
};

enum class AddResult { Added, NameTaken, KeyTaken, IdTaken };

class CommandTable {
 public:
  CommandTable();
  CommandTable(const CommandTable&) = delete;
  CommandTable& operator=(const CommandTable&) = delete;

  // Adds a command: refused when its name is already in the table (names compared without
  // regard to case) or its key is bound to another command of the same scope. A document
  // command's entry takes its editor command's number as id (refused when that id is in the
  // table); `id` tells the id given. Document commands may repeat an earlier document command's name, as the
  // editor's two name tables do: the earlier one is what the name finds.
  AddResult add(Command command, CommandId* id = nullptr);

  const Command* find(CommandId id) const;
  // The first command of that name in table order, without regard to case.
  const Command* find(std::string_view name) const;
  std::optional<CommandId> idOf(std::string_view name) const;
  // The command whose key this is, in the scope.
  const Command* findKey(Shortcut key, CommandScope scope) const;

  bool isEnabled(CommandId id) const;
  // Runs the command when it is enabled; false when unknown or disabled.
  bool execute(CommandId id);

  // How commands with an editor command and no handler reach the active document.
  void setDocumentRunner(std::function<void(EditorCommand)> runner) { runDocument_ = std::move(runner); }

  // Every command in the order it was added.
  struct Entry {
    CommandId id;
    Command command;
  };
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
  std::int32_t nextId_ = kFirstActionId;
  std::function<void(EditorCommand)> runDocument_;
};

// The editor control's commands and the program's document commands, in the lookup order of
// macro files (the control's table first), with the keys a document binds.
void AddEditorCommands(CommandTable& table);

// One line per key of a scope, "Ctrl+N<TAB>acNew", in table order: the page of keys.
std::vector<std::string> KeyPage(const CommandTable& table, CommandScope scope);

// The help page of keys: one row per key of the main window's commands (key, caption without
// its "&"), in table order, so the page always says what the keys do.
std::string KeyPageHtml(const CommandTable& table);
// Writes that page as helpFolder/Keyboard.htm when its text changed; false when it could not.
bool WriteKeyPage(const CommandTable& table, const std::filesystem::path& helpFolder);

}  // namespace qv
