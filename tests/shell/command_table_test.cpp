/*
 * Checks keyboard shortcuts and the command table. Shortcuts convert between text such as
 * "Ctrl+N", a packed integer and back. The table refuses a taken name, a taken id or a key already
 * bound in the same scope, and looks commands up by id, name or key per scope. It runs them
 * through their enabling rule or hands editor commands to the document runner, and it renders key
 * pages as text lines and as HTML. The editor command set from AddEditorCommands is checked
 * against both name tables.
 */
#include "shell/command_table.h"

#include <gtest/gtest.h>

#include <set>

#include "documents/editing_commands.h"

namespace qv {
namespace {

// Each case must hold in all four directions: shortcut to text, text to shortcut, shortcut to
// number and number back to shortcut.
TEST(Shortcut, TextAndNumberFormsRoundTrip) {
  struct Case {
    Shortcut key;
    const char* text;
    int value;
  };
  // The numbers show the packing: the key code plus 8192 for Shift, 16384 for Ctrl and 32768 for
  // Alt, so Shift+Ctrl+K is 24576 + 'K'; function keys run on consecutively, F3 being 114 and F12
  // 123. Text always lists Shift before Ctrl.
  const Case cases[] = {
      {{vk::letter('N'), ssCtrl}, "Ctrl+N", 16384 + 'N'},
      {{vk::letter('K'), ssShift | ssCtrl}, "Shift+Ctrl+K", 8192 + 16384 + 'K'},
      {{vk::letter('X'), ssAlt}, "Alt+X", 32768 + 'X'},
      {{vk::function(3), ssShift}, "Shift+F3", 8192 + 114},
      {{vk::function(12), ssCtrl}, "Ctrl+F12", 16384 + 123},
      {{vk::digit(0), ssCtrl | ssShift}, "Shift+Ctrl+0", 8192 + 16384 + '0'},
      {{vk::Delete, ssNone}, "Del", 46},
      {{vk::Escape, ssNone}, "Esc", 27},
      {{vk::Back, ssAlt}, "Alt+BkSp", 32768 + 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortcutText(c.key), c.text);
    EXPECT_EQ(ShortcutFromText(c.text), c.key) << c.text;
    EXPECT_EQ(c.key.value(), c.value) << c.text;
    EXPECT_EQ(Shortcut::fromValue(c.value), c.key) << c.text;
  }
  // Modifiers in any order and case are read; texts that name no key are nothing.
  EXPECT_EQ(ShortcutFromText("ctrl+shift+k"), (Shortcut{vk::letter('K'), ssShift | ssCtrl}));
  // Each yields an empty optional: nothing after a modifier, an unknown modifier or key name, F0
  // and F25 out of range, and a bare or doubled plus.
  for (const char* bad : {"", "Ctrl+", "Hyper+K", "Ctrl+NoSuchKey", "F25", "F0", "+", "Ctrl++"})
    EXPECT_FALSE(ShortcutFromText(bad)) << bad;
  EXPECT_EQ(ShortcutText({}), "");
}

// Helper making a command with only a name and an optional key; it lands in the window scope, as
// findKey with CommandScope::Window shows below.
Command Action(std::string name, Shortcut key = {}) {
  Command c;
  c.name = std::move(name);
  c.key = key;
  return c;
}

TEST(CommandTable, RefusesATakenNameOrAKeyBoundTwiceInOneScope) {
  CommandTable t;
  CommandId first{}, second{};
  ASSERT_EQ(t.add(Action("acNew", {vk::letter('N'), ssCtrl}), &first), AddResult::Added);
  // Names compare without regard to case, so "ACNEW" collides with "acNew".
  EXPECT_EQ(t.add(Action("ACNEW")), AddResult::NameTaken);
  // The same key in the same scope is refused and the entry is not stored.
  EXPECT_EQ(t.add(Action("acOther", {vk::letter('N'), ssCtrl})), AddResult::KeyTaken);
  // The same key in the documents' scope is allowed: the window's command wins there.
  Command doc = Action("ecInsertLine", {vk::letter('N'), ssCtrl});
  doc.scope = CommandScope::Document;
  // The editor command gives this entry its id, IdOf(ecInsertLine), which is what find looks up
  // below.
  doc.editorCommand = ecInsertLine;
  EXPECT_EQ(t.add(doc), AddResult::Added);
  EXPECT_EQ(t.add(Action("acOpen", {vk::letter('O'), ssCtrl}), &second), AddResult::Added);
  EXPECT_NE(first, second);
  EXPECT_EQ(t.find(first)->name, "acNew");
  EXPECT_EQ(t.idOf("acopen"), second);
  EXPECT_EQ(t.findKey({vk::letter('N'), ssCtrl}, CommandScope::Window)->name, "acNew");
  EXPECT_EQ(t.findKey({vk::letter('N'), ssCtrl}, CommandScope::Document)->name, "ecInsertLine");
  EXPECT_EQ(t.find(IdOf(ecInsertLine))->name, "ecInsertLine");
  // A second entry for one editor command is refused.
  Command again = doc;
  again.name = "ecInsertLineAgain";
  again.key = {};
  // Refused because the id comes from the editor command, even with a new name and no key.
  EXPECT_EQ(t.add(again), AddResult::IdTaken);
  // Only acNew, ecInsertLine and acOpen were stored; the three refused adds left nothing behind.
  EXPECT_EQ(t.entries().size(), 3u);
}

TEST(CommandTable, ExecuteHonoursTheEnablingRuleAndRunsEditorCommandsInTheDocument) {
  CommandTable t;
  int runs = 0;
  bool enabled = false;
  Command c = Action("acThing");
  // The rule captures `enabled` by reference, so it is read afresh on each execute.
  c.enabled = [&] { return enabled; };
  c.run = [&] { ++runs; };
  CommandId thing{};
  t.add(c, &thing);
  Command undo = Action("acEditUndo");
  undo.editorCommand = ecUndo;
  CommandId undoId{};
  t.add(undo, &undoId);
  std::vector<EditorCommand> ran;
  // A command that carries an editorCommand is not run through its own callback but handed to this
  // runner.
  t.setDocumentRunner([&](EditorCommand e) { ran.push_back(e); });

  // Disabled: execute reports false and the run callback is not called.
  EXPECT_FALSE(t.execute(thing));
  enabled = true;
  EXPECT_TRUE(t.execute(thing));
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(t.execute(undoId));
  EXPECT_EQ(ran, std::vector<EditorCommand>{ecUndo});
  // An id that names no command also gives false.
  EXPECT_FALSE(t.execute(static_cast<CommandId>(123456789)));
}

TEST(CommandTable, EditorCommandNamesRoundTripInTheMacroFilesLookupOrder) {
  CommandTable t;
  AddEditorCommands(t);
  std::set<std::int32_t> ids;
  for (const auto& e : t.entries()) {
    // Every id must be unique across entries and equal IdOf of the entry's editor command.
    EXPECT_TRUE(ids.insert(IdNumber(e.id)).second) << e.command.name;
    ASSERT_TRUE(e.command.editorCommand);
    EXPECT_EQ(IdOf(*e.command.editorCommand), e.id);
  }
  // Every name of both tables finds a command of its number, except the two names that a
  // macro file reads as another command.
  for (const auto& [name, number] : kEditorCommandNames) EXPECT_EQ(t.idOf(name), IdOf(CommandOfNumber(number))) << name;
  // Numbers 1001 to 1024 are the program's own commands; each is found by number, and each name
  // resolves to the same number except ecToggleCase, which name lookup resolves to 622.
  for (std::int32_t n = 1001; n <= 1024; ++n) {
    const std::string_view name = *ProgramCommandName(CommandOfNumber(n));
    const std::int32_t expected = name == "ecToggleCase" ? 622 : n;
    EXPECT_EQ(t.idOf(name), static_cast<CommandId>(expected)) << name;
    EXPECT_TRUE(t.find(static_cast<CommandId>(n))) << n;
  }
  EXPECT_EQ(t.find(IdOf(kProgramCommandFirst))->name, "ecUserFirst");
  EXPECT_EQ(t.idOf("ECLOCASE"), IdOf(ecLoCase));
  // The document's keys: stock ones and the program's, with the removed ones gone.
  EXPECT_EQ(t.findKey({vk::letter('G'), ssCtrl}, CommandScope::Document)->name, "ecGoToLine");
  EXPECT_EQ(t.findKey({vk::Back, ssNone}, CommandScope::Document)->name, "ecDeleteLastChar");
  EXPECT_EQ(t.findKey({vk::Delete, ssNone}, CommandScope::Document)->name, "ecDeleteChar");
  EXPECT_EQ(t.findKey({vk::letter('M'), ssCtrl}, CommandScope::Document)->name, "ecMatchBracket");
  // After AddEditorCommands no document command is bound to Ctrl+N.
  EXPECT_EQ(t.findKey({vk::letter('N'), ssCtrl}, CommandScope::Document), nullptr);
  // Each KeyPage line is the key text, a tab, then the command name.
  const auto page = KeyPage(t, CommandScope::Document);
  EXPECT_NE(std::find(page.begin(), page.end(), "Ctrl+G\tecGoToLine"), page.end());
}

TEST(CommandTable, KeyHelpPageListsEveryWindowKeyAndNothingElse) {
  CommandTable t;
  // Key text is parsed, and an empty one gives an empty Shortcut; document commands get an editor
  // command number so the table accepts them.
  auto add = [&t](const char* name, const char* caption, const char* key, CommandScope scope = CommandScope::Window) {
    Command c;
    c.name = name;
    c.caption = caption;
    c.key = ShortcutFromText(key).value_or(Shortcut{});
    c.scope = scope;
    if (scope == CommandScope::Document) c.editorCommand = EditorCommand{601};
    t.add(std::move(c));
  };
  add("acNew", "&New", "Ctrl+N");
  add("acSaveAs", "Save &As...", "");
  add("acTags", "Tags && <Marks>...", "Shift+Ctrl+T");
  add("acCloseBtmWin", "", "Esc");
  add("ecDocOnly", "Doc", "Ctrl+Q", CommandScope::Document);
  const std::string page = KeyPageHtml(t);
  // The rows show the rendering: "&" accelerator marks are dropped, "&&" becomes one "&" that is
  // HTML-escaped with the angle brackets, a trailing "..." is cut, and an empty caption falls back
  // to the command name; a command without a key or in the document scope gets no row.
  const std::pair<const char*, bool> rows[] = {
      {"<td><kbd>Ctrl+N</kbd></td><td>New</td>", true},
      {"<td><kbd>Shift+Ctrl+T</kbd></td><td>Tags &amp; &lt;Marks&gt;</td>", true},
      {"<td><kbd>Esc</kbd></td><td>acCloseBtmWin</td>", true},
      {"Save As", false},
      {"Ctrl+Q", false},
  };
  for (const auto& [row, present] : rows)
    EXPECT_EQ(page.find(row) != std::string::npos, present) << row << "\n" << page;
}

}  // namespace
}  // namespace qv
