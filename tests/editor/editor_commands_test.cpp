// Editor commands by family: moves, selection, typing and deleting, clipboard, blocks, case, undo.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/editor.h"
#include "editor/text_ops.h"
#include "editor/text_wrap.h"

namespace qv {
namespace {

using O = EditorOption;

// A fresh editor with the given text, options and caret (1-based).
std::unique_ptr<Editor> Make(std::string_view text, BufferCoord caret = {1, 1},
                             EditorOptions opts = {O::eoGroupUndo, O::eoEnhanceEndKey}) {
  // Unlike the Make in the other test file, this one adds eoEnhanceEndKey to the defaults. Cases
  // that pass their own options replace both defaults.
  auto e = std::make_unique<Editor>();
  e->setOptions(opts);
  e->setText(text);
  e->setCaretXY(caret);
  return e;
}

// With opts left empty, a move runs without eoGroupUndo or eoEnhanceEndKey; this is why "end"
// reaches column 6 while the enhanced cases stop at 4 first.
struct MoveCase {
  const char* name;
  std::string text;
  BufferCoord from;
  EditorCommand command;
  BufferCoord to;
  EditorOptions opts = {};
};

TEST(EditorMoves, CaretMovesByCommand) {
  const MoveCase cases[] = {
      {"left wraps to previous line end", "ab\ncd", {1, 2}, ecLeft, {3, 1}},
      {"right wraps to next line", "ab\ncd", {3, 1}, ecRight, {1, 2}},
      {"right goes past the end", "ab\ncd", {3, 1}, ecRight, {4, 1}, {O::eoScrollPastEol}},
      {"down clamps to a short line", "abcdef\nab", {5, 1}, ecDown, {3, 2}},
      {"up from the first line stays", "ab", {2, 1}, ecUp, {2, 1}},
      {"word right", "foo bar.baz", {1, 1}, ecWordRight, {5, 1}},
      {"word right from last word to end", "foo bar", {5, 1}, ecWordRight, {8, 1}},
      {"word right at line end", "foo\nbar", {4, 1}, ecWordRight, {1, 2}},
      {"word left", "foo bar", {7, 1}, ecWordLeft, {5, 1}},
      {"word left at line start", "foo\nbar", {1, 2}, ecWordLeft, {4, 1}},
      {"home", "  abc", {4, 1}, ecLineStart, {1, 1}},
      {"enhanced home goes to first non-blank", "  abc", {5, 1}, ecLineStart, {3, 1}, {O::eoEnhanceHomeKey}},
      {"enhanced home then column 1", "  abc", {3, 1}, ecLineStart, {1, 1}, {O::eoEnhanceHomeKey}},
      {"end", "abc  ", {1, 1}, ecLineEnd, {6, 1}},
      {"enhanced end stops after the text", "abc  ", {1, 1}, ecLineEnd, {4, 1}, {O::eoEnhanceEndKey}},
      {"enhanced end then the true end", "abc  ", {4, 1}, ecLineEnd, {6, 1}, {O::eoEnhanceEndKey}},
      {"editor top", "a\nb\nc", {1, 3}, ecEditorTop, {1, 1}},
      {"editor bottom", "a\nb\ncc", {1, 1}, ecEditorBottom, {3, 3}},
  };
  for (const auto& c : cases) {
    auto e = Make(c.text, {1, 1}, c.opts);
    e->setCaretXY(c.from);
    e->executeCommand(c.command);
    EXPECT_EQ(e->caretXY(), c.to) << c.name;
    // No plain move may leave a selection behind, including the moves that wrap across lines.
    EXPECT_FALSE(e->selAvail()) << c.name;
  }
}

TEST(EditorMoves, VerticalMovesRememberTheColumn) {
  auto e = Make("abcdef\nab\nabcdef", {6, 1});
  e->executeCommand(ecDown);
  EXPECT_EQ(e->caretXY(), (BufferCoord{3, 2}));
  e->setOptions({O::eoKeepCaretX});
  e->setCaretXY({6, 1});
  e->executeCommand(ecDown);
  e->executeCommand(ecDown);
  EXPECT_EQ(e->caretXY(), (BufferCoord{6, 3}));
}

TEST(EditorMoves, PagesUseTheViewHeight) {
  std::string text;
  // 100 lines of "line", each ending in a break, so the text has 101 lines.
  for (int i = 0; i < 100; ++i) text += "line\n";
  auto e = Make(text);
  e->setLinesInWindow(10);
  e->executeCommand(ecPageDown);
  EXPECT_EQ(e->caretXY().Line, 11);
  EXPECT_EQ(e->topLine(), 11);
  e->executeCommand(ecPageBottom);
  EXPECT_EQ(e->caretXY().Line, 20);
  e->executeCommand(ecSelPageUp);
  EXPECT_EQ(e->caretXY().Line, 10);
  EXPECT_EQ(e->blockBegin(), (BufferCoord{1, 10}));
  EXPECT_EQ(e->blockEnd(), (BufferCoord{1, 20}));
}

TEST(EditorSelection, SelectingCommandsAndModes) {
  auto e = Make("hello world\nsecond line\nthird", {1, 1});
  e->executeCommand(ecSelWordRight);
  EXPECT_EQ(e->selText(), "hello ");
  e->executeCommand(ecSelDown);
  EXPECT_EQ(e->selText(), "hello world\r\nsecond");
  e->executeCommand(ecSelectAll);
  EXPECT_EQ(e->selText(), "hello world\r\nsecond line\r\nthird");
  e->setCaretXY({3, 2});
  e->executeCommand(ecSelWord);
  EXPECT_EQ(e->selText(), "second");
  e->executeCommand(ecColumnSelect);
  // A column block from {2,1} to {4,3} takes columns 2..3 of each line.
  e->setSelection({2, 1}, {4, 3});
  EXPECT_EQ(e->selText(), "el\r\nec\r\nhi");
  e->executeCommand(ecLineSelect);
  e->setSelection({2, 1}, {2, 2});
  EXPECT_EQ(e->selText(), "hello world\r\nsecond line\r\n");
  CommandData to;
  to.pos = BufferCoord{3, 3};
  e->executeCommand(ecNormalSelect);
  e->setCaretXY({1, 3});
  // ecSelGotoXY extends the selection from the caret at {1,3} to the position in the command data,
  // {3,3}.
  e->executeCommand(ecSelGotoXY, 0, to);
  EXPECT_EQ(e->selText(), "th");
}

// The commands run in order, each with its char, and the caret is checked after the last one; opts
// default to eoGroupUndo only.
struct EditCase {
  const char* name;
  std::string text;
  BufferCoord caret;
  std::vector<std::pair<EditorCommand, char>> commands;
  std::string result;
  BufferCoord caretAfter;
  EditorOptions opts = {O::eoGroupUndo};
};

TEST(EditorEditing, TypingAndDeleting) {
  const EditCase cases[] = {
      {"type", "ac", {2, 1}, {{ecChar, 'b'}}, "abc", {3, 1}},
      {"type past end pads", "a", {4, 1}, {{ecChar, 'x'}}, "a  x", {5, 1}, {O::eoScrollPastEol}},
      {"backspace joins lines", "ab\ncd", {1, 2}, {{ecDeleteLastChar, 0}}, "abcd", {3, 1}},
      {"delete joins lines", "ab\ncd", {3, 1}, {{ecDeleteChar, 0}}, "abcd", {3, 1}},
      {"delete word", "foo bar baz", {5, 1}, {{ecDeleteWord, 0}}, "foo baz", {5, 1}},
      {"delete last word", "foo bar baz", {8, 1}, {{ecDeleteLastWord, 0}}, "foo  baz", {5, 1}},
      {"delete to line start", "abcdef", {4, 1}, {{ecDeleteBOL, 0}}, "def", {1, 1}},
      {"delete to line end", "abcdef", {4, 1}, {{ecDeleteEOL, 0}}, "abc", {4, 1}},
      {"delete line", "a\nb\nc", {1, 2}, {{ecDeleteLine, 0}}, "a\r\nc", {1, 2}},
      {"delete last line", "a\nb", {1, 2}, {{ecDeleteLine, 0}}, "a", {1, 1}},
      {"clear all", "a\nb", {1, 2}, {{ecClearAll, 0}}, "", {1, 1}},
      {"line break", "abcd", {3, 1}, {{ecLineBreak, 0}}, "ab\r\ncd", {1, 2}},
      {"line break with auto indent", "  ab", {5, 1}, {{ecLineBreak, 0}}, "  ab\r\n  ", {3, 2}, {O::eoAutoIndent}},
      {"line break trims trailing blanks", "ab  cd", {5, 1}, {{ecLineBreak, 0}}, "ab\r\ncd", {1, 2},
       {O::eoTrimTrailingSpaces}},
      {"insert line keeps the caret", "abcd", {3, 1}, {{ecInsertLine, 0}}, "ab\r\ncd", {3, 1}},
      {"overwrite", "abc", {2, 1}, {{ecOverwriteMode, 0}, {ecChar, 'X'}, {ecChar, 'Y'}, {ecChar, 'Z'}}, "aXYZ", {5, 1}},
      {"tab to spaces", "ab", {3, 1}, {{ecTab, 0}}, "ab      ", {9, 1}, {O::eoTabsToSpaces}},
      {"hard tab", "ab", {3, 1}, {{ecTab, 0}}, "ab\t", {4, 1}},
      {"smart tab to the word above", "foo     bar\nx", {2, 2}, {{ecTab, 0}}, "foo     bar\r\nx       ", {9, 2},
       {O::eoTabsToSpaces, O::eoSmartTabs}},
      {"smart tab delete goes back to the indent above", "  a\n      b", {7, 2}, {{ecDeleteLastChar, 0}},
       "  a\r\n  b", {3, 2}, {O::eoSmartTabs, O::eoSmartTabDelete}},
      {"match bracket forward", "(a(b)c)", {1, 1}, {{ecMatchBracket, 0}}, "(a(b)c)", {7, 1}},
      {"match bracket backward across lines", "{\n x\n}", {1, 3}, {{ecMatchBracket, 0}}, "{\r\n x\r\n}", {1, 1}},
      {"upper case word", "abc def", {2, 1}, {{ecUpperCase, 0}}, "ABC def", {2, 1}},
      {"title case block without selection does nothing", "abc", {2, 1}, {{ecUpperCaseBlock, 0}}, "abc", {2, 1}},
  };
  // Each case starts from a fresh editor. The text comes back with CRLF breaks, whatever break the
  // case loaded.
  for (const auto& c : cases) {
    auto e = Make(c.text, {1, 1}, c.opts);
    e->setCaretXY(c.caret);
    for (auto [cmd, ch] : c.commands) e->executeCommand(cmd, ch);
    EXPECT_EQ(e->text(), c.result) << c.name;
    EXPECT_EQ(e->caretXY(), c.caretAfter) << c.name;
  }
}

TEST(EditorClipboard, CopyCutPasteAndColumnBlocks) {
  // Keeps the clipboard's text together with its selection mode, which decides how a paste is
  // placed.
  MemoryClipboard clip;
  auto e = Make("one two\nthree\nfour");
  e->setClipboard(&clip);
  e->setSelection({1, 1}, {4, 1});
  e->executeCommand(ecCut);
  EXPECT_EQ(e->text(), " two\r\nthree\r\nfour");
  ASSERT_TRUE(clip.get());
  EXPECT_EQ(clip.get()->text, "one");
  e->setCaretXY({5, 1});
  // "one" was cut from columns 1..3. Pasting at column 5, after " two", leaves the caret right
  // after the pasted text, at 5 + 3 = 8.
  e->executeCommand(ecPaste);
  EXPECT_EQ(e->text(), " twoone\r\nthree\r\nfour");
  EXPECT_EQ(e->caretXY(), (BufferCoord{8, 1}));

  // A column block pastes at the same column on the following lines; the caret goes below it.
  clip.set({"XY\r\nZW", SelectionMode::Column});
  // Scrolling past the line end is on, so a column paste can place its pieces at a column beyond a
  // short line.
  e->setOptions({O::eoScrollPastEol});
  e->setText("ab\ncd");
  e->setCaretXY({2, 1});
  e->executeCommand(ecPaste);
  EXPECT_EQ(e->text(), "aXYb\r\ncZWd\r\n");
  EXPECT_EQ(e->caretXY(), (BufferCoord{2, 3}));
  // A single undo takes back the whole column paste.
  e->executeCommand(ecUndo);
  EXPECT_EQ(e->text(), "ab\r\ncd");

  e->executeCommand(ecColumnSelect);
  e->setSelection({1, 1}, {2, 2});
  e->executeCommand(ecCopy);
  // A copy of a column block records Column mode, so that a later paste places one piece per line.
  EXPECT_EQ(clip.get()->mode, SelectionMode::Column);
  EXPECT_EQ(clip.get()->text, "a\r\nc");
}

TEST(EditorBlocks, IndentAndUnindent) {
  struct Case {
    const char* name;
    std::string text;
    BufferCoord b, end;
    EditorCommand cmd;
    EditorOptions opts;
    std::string result;
  };
  // A block indent adds two blanks by default. A selection that ends at column 1 of a line leaves
  // that line out.
  const Case cases[] = {
      {"indent with blanks", "a\nb\nc", {1, 1}, {2, 2}, ecBlockIndent, {}, "  a\r\n  b\r\nc"},
      {"a selection ending in column 1 leaves that line", "a\nb\nc", {1, 1}, {1, 3}, ecBlockIndent, {},
       "  a\r\n  b\r\nc"},
      {"indent with a tab", "a\nb\nc", {1, 1}, {2, 3}, ecBlockIndent, {O::eoTabsInBlockIndent}, "\ta\r\n\tb\r\n\tc"},
      {"tabs-to-spaces wins over tabs in block indent", "a", {1, 1}, {2, 1}, ecBlockIndent,
       {O::eoTabsInBlockIndent, O::eoTabsToSpaces}, "  a"},
      {"unindent one blank", " a\n    b", {1, 1}, {2, 2}, ecBlockUnindent, {}, "a\r\n  b"},
      {"unindent one tab", "\t\ta\n b", {1, 1}, {2, 2}, ecBlockUnindent, {O::eoTabsInBlockIndent}, "\ta\r\n b"},
      {"tab with a selection indents", "a\nb", {1, 1}, {2, 2}, ecTab, {}, "  a\r\n  b"},
      {"shift tab with a selection unindents", "  a\n  b", {1, 1}, {2, 2}, ecShiftTab, {}, "a\r\nb"},
  };
  for (const auto& c : cases) {
    auto e = Make(c.text, {1, 1}, c.opts);
    e->setSelection(c.b, c.end);
    e->executeCommand(c.cmd);
    EXPECT_EQ(e->text(), c.result) << c.name;
    e->executeCommand(ecUndo);
    // Making the source text again turns its breaks into CRLF, so the compare matches the undone
    // text, which must come back in one undo.
    EXPECT_EQ(e->text(), Make(c.text)->text()) << c.name << ": one undo step";
  }
  auto e = Make("ab\ncd");
  e->setSelection({2, 1}, {2, 2});
  e->executeCommand(ecBlockIndent);
  // The indent shifts both block ends and the caret by the indent width: column 2 becomes column 4
  // on both lines.
  EXPECT_EQ(e->blockBegin(), (BufferCoord{4, 1}));
  EXPECT_EQ(e->blockEnd(), (BufferCoord{4, 2}));
  EXPECT_EQ(e->caretXY(), (BufferCoord{4, 2}));
}

TEST(EditorCase, CaseCommandsKeepTheSelection) {
  auto e = Make("hello World\nabc");
  e->setSelection({1, 1}, {3, 2});
  e->executeCommand(ecUpperCaseBlock);
  EXPECT_EQ(e->text(), "HELLO WORLD\r\nABc");
  EXPECT_EQ(e->blockBegin(), (BufferCoord{1, 1}));
  EXPECT_EQ(e->blockEnd(), (BufferCoord{3, 2}));
  // Toggle flips every letter in the block; title case then capitalizes the first letter of each
  // word, and the block stays selected throughout.
  e->executeCommand(ecToggleCase);
  EXPECT_EQ(e->text(), "hello world\r\nabc");
  e->executeCommand(ecTitleCase);
  EXPECT_EQ(e->text(), "Hello World\r\nAbc");
  EXPECT_TRUE(e->selAvail());
}

TEST(EditorUndo, GroupingStepsAndTheModifiedFlag) {
  auto e = Make("");
  EXPECT_FALSE(e->modified());
  // ecString inserts "abc" as one step, and the typed "d" and "e" make a second step under
  // eoGroupUndo.
  e->executeCommand(ecString, 0, {std::nullopt, "abc"});
  e->executeCommand(ecChar, 'd');
  e->executeCommand(ecChar, 'e');
  EXPECT_EQ(e->text(), "abcde");
  EXPECT_TRUE(e->modified());
  e->executeCommand(ecUndo);
  EXPECT_EQ(e->text(), "abc") << "typing is one step under eoGroupUndo";
  e->executeCommand(ecUndo);
  EXPECT_EQ(e->text(), "");
  // The modified flag follows the saved state: undoing back to the empty text clears it.
  EXPECT_FALSE(e->modified()) << "back at the saved state";
  e->executeCommand(ecRedo);
  e->executeCommand(ecRedo);
  EXPECT_EQ(e->text(), "abcde");
  EXPECT_EQ(e->caretXY(), (BufferCoord{6, 1}));
  // Marking "abcde" as saved makes the next undo leave the saved state, so the flag comes back on.
  e->setModified(false);
  e->executeCommand(ecUndo);
  EXPECT_TRUE(e->modified());
  e->executeCommand(ecChar, 'x');
  EXPECT_FALSE(e->canRedo()) << "a new edit clears redo";
  EXPECT_TRUE(e->modified());

  // With no options, each typed character is its own undo step.
  auto ungrouped = Make("", {1, 1}, {});
  ungrouped->executeCommand(ecChar, 'a');
  ungrouped->executeCommand(ecChar, 'b');
  ungrouped->executeCommand(ecUndo);
  EXPECT_EQ(ungrouped->text(), "a");
}

TEST(EditorUndo, UndoRestoresCaretAndSelection) {
  auto e = Make("abc def");
  e->setSelection({1, 1}, {4, 1});
  // Typing over the selected "abc" replaces it with "X". Undo restores both the text and the
  // selection, and redo puts the caret after "X".
  e->executeCommand(ecChar, 'X');
  EXPECT_EQ(e->text(), "X def");
  e->executeCommand(ecUndo);
  EXPECT_EQ(e->text(), "abc def");
  EXPECT_EQ(e->selText(), "abc");
  EXPECT_FALSE(e->modified());
  e->executeCommand(ecRedo);
  EXPECT_EQ(e->caretXY(), (BufferCoord{2, 1}));
  // Clearing the lists leaves the modified flag as it was.
  e->clearUndoRedo();
  EXPECT_FALSE(e->canUndo());
  EXPECT_TRUE(e->modified()) << "clearing the lists does not make the text saved";
}

TEST(EditorUndo, AnUndoBlockIsOneStepWhateverTheCaretDoes) {
  auto e = Make("abc\ndef", {1, 1});
  e->beginUndoBlock();
  e->setCaretXY({2, 1});
  e->executeCommand(ecChar, 'X');
  e->setCaretXY({1, 2});
  e->executeCommand(ecChar, 'Y');
  e->executeCommand(ecRight);
  e->executeCommand(ecString, 0, {std::nullopt, "Z"});
  e->setSelection({1, 1}, {2, 1});
  e->executeCommand(ecDeleteChar);
  e->endUndoBlock();
  EXPECT_EQ(e->text(), "Xbc\r\nYdZef");
  e->executeCommand(ecUndo);
  EXPECT_EQ(e->text(), "abc\r\ndef") << "one undo takes back every edit of the block";
  EXPECT_FALSE(e->canUndo());
  EXPECT_EQ(e->caretXY(), (BufferCoord{1, 1})) << "the caret goes back to where the block began";
  e->executeCommand(ecRedo);
  EXPECT_EQ(e->text(), "Xbc\r\nYdZef");
}

TEST(EditorUndo, HistoryKeepsOnlyTheTextThatIsNotInTheBuffer) {
  // Both texts are 100000 bytes, so the counts show which one the history holds.
  const std::string oldText(100000, 'a'), newText(100000, 'b');
  auto e = Make(oldText);
  e->selectAll();
  e->setSelText(newText);
  // After the replace, only the old text is kept for undo. After the undo only the new text is
  // kept, and after redo the old text again.
  EXPECT_EQ(e->undoTextBytes(), oldText.size()) << "the new text is in the buffer already";
  e->undo();
  EXPECT_EQ(e->text(), oldText);
  EXPECT_EQ(e->undoTextBytes(), newText.size());
  e->redo();
  EXPECT_EQ(e->text(), newText);
  EXPECT_EQ(e->undoTextBytes(), oldText.size());
}

TEST(EditorUndo, PaintLockTakesThePaintHandlerAwayUntilTheLastLevel) {
  auto e = Make("a");
  int painted = 0;
  e->onPaintTransient = [&](TransientType) { ++painted; };
  // The locks nest. The handler is taken away at the first begin and comes back only when the last
  // end balances it.
  e->beginUndoPaintLock();
  e->beginUndoPaintLock();
  EXPECT_FALSE(e->onPaintTransient);
  EXPECT_TRUE(e->updateLocked());
  e->endUndoPaintLock();
  EXPECT_FALSE(e->onPaintTransient);
  e->endUndoPaintLock();
  ASSERT_TRUE(e->onPaintTransient);
  EXPECT_FALSE(e->updateLocked());
  e->onPaintTransient(TransientType::After);
  EXPECT_EQ(painted, 1);
}

TEST(EditorEvents, ProcessCommandCanCancelOrReplace) {
  auto e = Make("abc");
  std::vector<EditorCommand> processed;
  std::vector<EditorCommand> user;
  unsigned status = 0;
  int changes = 0;
  // The handler cancels a forward delete by turning it into ecNone, and changes a typed 'q' to 'Q'
  // before it is run.
  e->onProcessCommand = [](EditorCommand& c, char& ch, CommandData&) {
    if (c == ecDeleteChar) c = ecNone;
    if (c == ecChar && ch == 'q') ch = 'Q';
  };
  e->onProcessUserCommand = [&](EditorCommand& c, char&, CommandData&) { user.push_back(c); };
  e->onCommandProcessed = [&](EditorCommand c, char, const CommandData&) { processed.push_back(c); };
  e->onStatusChange = [&](unsigned bits) { status |= bits; };
  e->onChange = [&] { ++changes; };
  e->executeCommand(ecDeleteChar);
  EXPECT_EQ(e->text(), "abc");
  e->executeCommand(ecChar, 'q');
  EXPECT_EQ(e->text(), "Qabc");
  // Only the typed character changed the text, so onChange fired once.
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(status & scCaretX);
  EXPECT_TRUE(status & scModified);
  // Command number 1004 reaches onProcessUserCommand; ecCollapseAll does not.
  e->executeCommand(CommandOfNumber(1004));
  e->executeCommand(ecCollapseAll);
  EXPECT_EQ(user, (std::vector<EditorCommand>{CommandOfNumber(1004)}));
  // The cancelled delete is not reported as processed, while ecCollapseAll is, even though it left
  // the text alone.
  EXPECT_EQ(processed, (std::vector<EditorCommand>{ecChar, CommandOfNumber(1004), ecCollapseAll}));
  EXPECT_EQ(e->text(), "Qabc");
}

TEST(EditorModes, ReadOnlyRefusesEditsButAllowsMoves) {
  auto e = Make("abc");
  e->setReadOnly(true);
  // Each command is sent with 'x' as its char, and none of them may change the text.
  for (EditorCommand c : {ecChar, ecDeleteChar, ecLineBreak, ecClearAll, ecPaste, ecDeleteLine, ecTab})
    e->executeCommand(c, 'x');
  EXPECT_EQ(e->text(), "abc");
  e->executeCommand(ecRight);
  EXPECT_EQ(e->caretXY(), (BufferCoord{2, 1}));
  // Toggling insert mode is not an edit, so it still works while read-only.
  e->executeCommand(ecToggleMode);
  EXPECT_FALSE(e->insertMode());
}

TEST(EditorMarks, SetMarkerTogglesAndFollowsTheText) {
  auto e = Make("a\nb\nc", {1, 3});
  e->executeCommand(SetMarkerCommand(2));
  ASSERT_TRUE(e->marker(2));
  e->setCaretXY({1, 1});
  e->executeCommand(ecLineBreak);
  EXPECT_EQ(e->marker(2)->Line, 4);
  e->executeCommand(GotoMarkerCommand(2));
  EXPECT_EQ(e->caretXY(), (BufferCoord{1, 4}));
  // The caret is now on the marked line, so setting marker 2 again removes it.
  e->executeCommand(SetMarkerCommand(2));
  EXPECT_FALSE(e->marker(2));
}

TEST(EditorKeys, DefaultBindingsAndChanges) {
  KeyStrokes k = KeyStrokes::defaults();
  EXPECT_EQ(k.find(vk::Left, ssShift | ssCtrl), ecSelWordLeft);
  EXPECT_EQ(k.find(vk::letter('Z'), ssCtrl), ecUndo);
  EXPECT_EQ(k.find(vk::digit(3), ssCtrl | ssShift), SetMarkerCommand(3));
  // add refuses a key stroke that already has a command; removing the binding first frees the key
  // for ecMatchBracket.
  EXPECT_FALSE(k.add(ecMatchBracket, vk::letter('M'), ssCtrl)) << "already bound";
  EXPECT_TRUE(k.remove(vk::letter('M'), ssCtrl));
  EXPECT_TRUE(k.add(ecMatchBracket, vk::letter('M'), ssCtrl));
  EXPECT_EQ(k.find(vk::letter('M'), ssCtrl), ecMatchBracket);
  // Removing a stroke with no binding reports false.
  EXPECT_FALSE(k.remove(vk::F1 + 20, ssNone));
  auto e = Make("ab");
  EXPECT_TRUE(e->executeKey(vk::End, ssNone));
  EXPECT_EQ(e->caretXY(), (BufferCoord{3, 1}));
  EXPECT_EQ(editorCommandName(ecSelGotoXY), "ecSelGotoXY");
  // The name lookup matches regardless of letter case, and an unknown name gives nullopt.
  EXPECT_EQ(editorCommandFromName("ECUSERFIRST"), ecUserFirst);
  EXPECT_EQ(editorCommandFromName("ecNoSuch"), std::nullopt);
}

TEST(EditorAdditions, TrailingBlanksTabsAndCaretCharacter) {
  auto e = Make("a  \nb\t\nc");
  // The call returns true when it changed something. The trimmed text ends in a line break, and a
  // second call finds nothing left to trim.
  EXPECT_TRUE(e->removeTrailingBlanks());
  EXPECT_EQ(e->text(), "a\r\nb\r\nc\r\n");
  EXPECT_FALSE(e->removeTrailingBlanks());
  // One undo brings back every trimmed blank and the original breaks.
  e->executeCommand(ecUndo);
  EXPECT_EQ(e->text(), "a  \r\nb\t\r\nc");

  auto t = Make("a\tb");
  // With tab width 4, the tab after "a" reaches column 5, so it becomes three spaces.
  EXPECT_TRUE(t->convertTabsAndSpaces(true, 4));
  EXPECT_EQ(t->text(), "a   b\r\n");

  auto c = Make("ab", {2, 1});
  EXPECT_EQ(c->charAtCaret(), 'b');
  c->setOptions({O::eoScrollPastEol});
  c->setCaretXY({5, 1});
  // Past the end of the line there is no character under the caret, so '\0' comes back.
  EXPECT_EQ(c->charAtCaret(), '\0');
}

// Without a selection the whole text is transformed, but the caret stays by its text and nothing
// is left selected, so the next key does not replace the document.
TEST(EditorAdditions, WholeTextTransformsKeepTheCaretAndSelectNothing) {
  struct Case {
    const char* name;
    std::string text;
    BufferCoord caret;
    bool toSpaces;  // ignored when trimming
    bool trim;
    std::string after;
    BufferCoord caretAfter;
  };
  // In the second case, column 6 lies in the trailing blanks and moves back to column 4, the end
  // of the kept text. In the fourth case, eight spaces become two tabs, so column 10 becomes
  // column 4.
  const Case cases[] = {
      {"trim, caret after a kept character", "a  \nbc\t\nd", {2, 2}, false, true, "a\r\nbc\r\nd\r\n", {2, 2}},
      {"trim, caret in the removed blanks", "abc   \nx", {6, 1}, false, true, "abc\r\nx\r\n", {4, 1}},
      {"tabs to spaces, caret after the tab's text", "\tx\n\ty", {3, 2}, true, false,
       "    x\r\n    y\r\n", {6, 2}},
      {"spaces to tabs, caret after the text", "        x\nq", {10, 1}, false, false, "\t\tx\r\nq\r\n", {4, 1}},
      {"spaces to tabs, caret on a later line", "q\n        x  ", {3, 2}, false, false,
       "q\r\n\t\tx  \r\n", {2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = Make(c.text, c.caret);
    ASSERT_FALSE(e->selAvail());
    EXPECT_TRUE(c.trim ? e->removeTrailingBlanks() : e->convertTabsAndSpaces(c.toSpaces, 4));
    EXPECT_EQ(e->text(), c.after);
    EXPECT_FALSE(e->selAvail());
    EXPECT_EQ(e->caretXY(), c.caretAfter);
    // One typed 'Z' must only insert: the line count stays the number of '\n' in `after` plus one,
    // the extra line coming after the final break.
    e->executeCommand(ecChar, 'Z');
    EXPECT_EQ(e->lines().lineCount(), static_cast<int>(std::count(c.after.begin(), c.after.end(), '\n')) + 1)
        << "a typed key replaced text";
    EXPECT_NE(e->text().find('Z'), std::string::npos);
  }

  // Column mode without a block stays column mode.
  auto col = Make("a \nb ", {2, 1});
  // Column mode with no block stays in force after the transform, and it leaves nothing selected.
  col->setSelectionMode(SelectionMode::Column);
  EXPECT_TRUE(col->removeTrailingBlanks());
  EXPECT_EQ(col->selectionMode(), SelectionMode::Column);
  EXPECT_FALSE(col->selAvail());

  // With a selection the transformed lines stay selected.
  auto sel = Make("a \nb \nc ", {1, 1});
  sel->setSelection({1, 1}, {1, 3});
  EXPECT_TRUE(sel->removeTrailingBlanks());
  EXPECT_EQ(sel->text(), "a\r\nb\r\nc ");
  EXPECT_TRUE(sel->selAvail());
  EXPECT_EQ(sel->selText(), "a\r\nb\r\n");
}

TEST(EditorWrap, HomeAndEndMoveByDisplayRow) {
  // wrapRows gives the byte offset where each display row starts. A word longer than the width is
  // cut at the width, as in 0, 3, 6.
  EXPECT_EQ(wrapRows("aaaa bbbb cccc", 6, 8), (std::vector<int>{0, 5, 10}));
  EXPECT_EQ(wrapRows("abcdefgh", 3, 8), (std::vector<int>{0, 3, 6}));
  auto e = Make("aaaa bbbb cccc", {2, 1});
  e->setWordWrap(true);
  e->setWrapWidth(6);
  // The first End stops at the end of the caret's row, after "aaaa "; a second End goes on to the
  // end of the whole line.
  e->executeCommand(ecLineEnd);
  EXPECT_EQ(e->caretXY(), (BufferCoord{6, 1})) << "end of the first row";
  e->executeCommand(ecLineEnd);
  EXPECT_EQ(e->caretXY(), (BufferCoord{15, 1})) << "then the end of the whole line";
  e->setCaretXY({8, 1});
  // Home from column 8 stops at the start of its row, column 6. Selecting Home from there goes on
  // to column 1 and selects the first row's text.
  e->executeCommand(ecLineStart);
  EXPECT_EQ(e->caretXY(), (BufferCoord{6, 1})) << "start of the row";
  e->executeCommand(ecSelLineStart);
  EXPECT_EQ(e->caretXY(), (BufferCoord{1, 1})) << "then column 1 of the line";
  EXPECT_EQ(e->selText(), "aaaa ");
}

}  // namespace
}  // namespace qv
