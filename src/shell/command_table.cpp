// The command table: adding with its checks, lookups, and the editor's commands as entries.
#include "shell/command_table.h"

#include <fstream>
#include <iterator>

#include "documents/editing_commands.h"
#include "platform/atomic_file.h"

namespace qv {

namespace {

// True when the name matches the command's own name or any of its other names, compared with
// SameName; add uses it to refuse duplicate names, and find(name) uses it for its second pass.
bool HasName(const Command& c, std::string_view name) {
  if (SameName(c.name, name)) return true;
  for (const std::string& n : c.otherNames)
    if (SameName(n, name)) return true;
  return false;
}

}  // namespace

CommandTable::CommandTable() = default;

// Scans every entry once and checks names and key together, so the first clash in table order
// decides the result; nothing is stored unless every check passes.
AddResult CommandTable::add(Command command, CommandId* id) {
  const bool document = command.scope == CommandScope::Document;
  for (const Entry& e : entries_) {
    // Two document commands may share names, which lets AddEditorCommands add a name from both
    // name tables; any other pair must differ in every name, and the new command's other names are
    // checked as well.
    const bool bothDocument = document && e.command.scope == CommandScope::Document;
    if (!bothDocument) {
      if (HasName(e.command, command.name)) return AddResult::NameTaken;
      for (const std::string& n : command.otherNames)
        if (HasName(e.command, n)) return AddResult::NameTaken;
    }
    // An empty key never clashes, and a key clashes only with an entry of the same scope, so one
    // key can be bound once per scope.
    if (!command.key.empty() && e.command.scope == command.scope && e.command.key == command.key)
      return AddResult::KeyTaken;
  }
  CommandId newId{};
  // A document command with an editor command takes that command's number, so a second entry for
  // the same editor command gets IdTaken; every other command takes the next counter value from
  // kFirstActionId on, e.g. 100000, then 100001.
  if (command.scope == CommandScope::Document && command.editorCommand) {
    newId = IdOf(*command.editorCommand);
    if (find(newId)) return AddResult::IdTaken;
  } else {
    newId = static_cast<CommandId>(nextId_++);
  }
  // Only added commands use up a counter value; a refused command returns before nextId_ advances.
  entries_.push_back({newId, std::move(command)});
  if (id) *id = newId;
  return AddResult::Added;
}

const Command* CommandTable::find(CommandId id) const {
  for (const Entry& e : entries_)
    if (e.id == id) return &e.command;
  return nullptr;
}

const Command* CommandTable::find(std::string_view name) const {
  // Primary names first, so a command's own name is never shadowed by another's second name.
  for (const Entry& e : entries_)
    if (SameName(e.command.name, name)) return &e.command;
  // Second pass over all names, so another name is reached only when no command has it as its own
  // name.
  for (const Entry& e : entries_)
    if (HasName(e.command, name)) return &e.command;
  return nullptr;
}

std::optional<CommandId> CommandTable::idOf(std::string_view name) const {
  const Command* c = find(name);
  if (!c) return std::nullopt;
  // Maps the found command back to its entry by address; entries_ does not change between find and
  // this loop, so the pointer still matches.
  for (const Entry& e : entries_)
    if (&e.command == c) return e.id;
  return std::nullopt;
}

const Command* CommandTable::findKey(Shortcut key, CommandScope scope) const {
  // An empty key means "no key", so it finds nothing even though many commands store an empty key.
  if (key.empty()) return nullptr;
  for (const Entry& e : entries_)
    if (e.command.scope == scope && e.command.key == key) return &e.command;
  return nullptr;
}

bool CommandTable::isEnabled(CommandId id) const {
  const Command* c = find(id);
  // An unknown id counts as disabled; a command without an enabled rule counts as enabled.
  return c && (!c->enabled || c->enabled());
}

bool CommandTable::execute(CommandId id) {
  const Command* c = find(id);
  // Same test as isEnabled. A handler of its own wins over the editor command; a command with
  // neither, or with an editor command but no runner set, returns false.
  if (!c || (c->enabled && !c->enabled())) return false;
  if (c->run) {
    // The handler may change the table (a plug-in loading its commands): run a copy.
    const auto run = c->run;
    run();
    return true;
  }
  if (c->editorCommand && runDocument_) {
    runDocument_(*c->editorCommand);
    return true;
  }
  return false;
}

void AddEditorCommands(CommandTable& table) {
  // The default keys come first and the program's bindings are applied over them, so each document
  // command gets the key in effect after both.
  KeyStrokes keys = KeyStrokes::defaults();
  ApplyProgramKeyBindings(keys);
  auto add = [&](std::string_view name, EditorCommand number, std::vector<std::string> otherNames = {}) {
    Command c;
    c.name = std::string(name);
    c.otherNames = std::move(otherNames);
    c.scope = CommandScope::Document;
    c.editorCommand = number;
    // Only commands that appear in the key strokes get a key; the rest keep an empty one.
    if (const auto k = keys.findCommand(number)) c.key = {k->key, k->shift};
    table.add(std::move(c));
  };
  // The control's names come first: 1001 is written as ecUserFirst, and the name ecToggleCase
  // finds the control's 622.
  for (const auto& [name, number] : kEditorCommandNames) {
    const EditorCommand c = CommandOfNumber(number);
    // The first program command also answers to its program name as a second name.
    if (c == kProgramCommandFirst) add(name, c, {std::string(*ProgramCommandName(c))});
    else add(name, c);
  }
  // The remaining program commands, from first + 1 through last inclusive, each under its program
  // name.
  for (std::int32_t n = CommandNumber(kProgramCommandFirst) + 1; n <= CommandNumber(kProgramCommandLast); ++n)
    add(*ProgramCommandName(CommandOfNumber(n)), CommandOfNumber(n));
}

std::vector<std::string> KeyPage(const CommandTable& table, CommandScope scope) {
  std::vector<std::string> out;
  // Commands without a key are left out; each line is the shortcut text, a tab, then the command's
  // name.
  for (const auto& e : table.entries())
    if (e.command.scope == scope && !e.command.key.empty())
      out.push_back(ShortcutText(e.command.key) + "\t" + e.command.name);
  return out;
}

namespace {

// Escapes &, < and > so the text can stand as HTML element content.
std::string HtmlText(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

// "Save A&ll Files" -> "Save All Files"; "&&" stays one "&".
std::string WithoutAccelerator(std::string_view caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    // An "&" with a character after it is dropped and that character is kept; an "&" at the very
    // end is dropped.
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    else if (caption[i] == '&') continue;
    out += caption[i];
  }
  return out;
}

}  // namespace

std::string KeyPageHtml(const CommandTable& table) {
  std::string rows;
  for (const auto& e : table.entries()) {
    const Command& c = e.command;
    // Only main-window commands with a key get a row; document keys are not listed.
    if (c.scope != CommandScope::Window || c.key.empty()) continue;
    std::string what = WithoutAccelerator(c.caption);
    while (!what.empty() && what.back() == '.') what.pop_back();
    if (what.empty()) what = c.name;
    rows += "<tr><td><kbd>" + HtmlText(ShortcutText(c.key)) + "</kbd></td><td>" + HtmlText(what) + "</td></tr>\n";
  }
  return "<!DOCTYPE html>\n<!-- Written by the program from its table of commands. -->\n"
         "<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Keyboard shortcuts</title>"
         "<link rel=\"stylesheet\" href=\"style.css\"></head>\n<body>\n<nav><a href=\"Topics.htm\">Contents</a></nav>\n"
         "<h1>Keyboard shortcuts</h1>\n<table>\n<tr><th>Keys</th><th>Command</th></tr>\n" +
         rows +
         "</table>\n<h2>File tabs</h2>\n<table>\n"
         "<tr><td><kbd>Alt+1</kbd> &hellip; <kbd>Alt+0</kbd></td><td>Tabs 1 to 10</td></tr>\n"
         "<tr><td><kbd>Ctrl+F6</kbd> / <kbd>Shift+Ctrl+F6</kbd></td><td>Next / previous document in tab order</td></tr>\n"
         "</table>\n</body></html>\n";
}

bool WriteKeyPage(const CommandTable& table, const std::filesystem::path& helpFolder) {
  const std::filesystem::path file = helpFolder / "Keyboard.htm";
  const std::string page = KeyPageHtml(table);
  std::ifstream in(file, std::ios::binary);
  // When the file already holds exactly this page, nothing is written and the call succeeds.
  if (in && std::string(std::istreambuf_iterator<char>(in), {}) == page) return true;
  in.close();
  std::error_code ec;
  // An error here is kept in ec and not reported; the result comes only from the atomic write.
  std::filesystem::create_directories(helpFolder, ec);
  return WriteFileAtomically(file, page).ok();
}

}  // namespace qv
