// Characters of more than one byte, moves by display row under word wrap, and bracket matching
// that looks past strings and comments.
#include <gtest/gtest.h>

#include "editor/editor.h"
#include "editor/highlighter.h"

namespace qv {
namespace {

using O = EditorOption;

// Sets the options first, then the text, then the 1-based caret. The caret's Char counts bytes
// plus one, so in kMixed the characters begin at columns 1, 2, 4, 7, 11 and 12.
std::unique_ptr<Editor> Make(std::string_view text, BufferCoord caret = {1, 1}, EditorOptions opts = {O::eoGroupUndo}) {
  auto e = std::make_unique<Editor>();
  e->setOptions(opts);
  e->setText(text);
  e->setCaretXY(caret);
  return e;
}

// "a", "é" (2 bytes), "€" (3 bytes), a 4-byte emoji, "b": characters start at bytes 0 1 3 6 10 11.
const std::string kMixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" "b";

TEST(EditorCharacters, HorizontalMovesStepWholeUtf8Characters) {
  auto e = Make(kMixed);
  std::vector<int> right;
  for (int i = 0; i < 5; ++i) {
    e->executeCommand(ecRight);
    right.push_back(e->caretXY().Char);
  }
  // Each Right steps over a whole character of 1, 2, 3, 4 and 1 bytes: 1→2→4→7→11→12.
  EXPECT_EQ(right, (std::vector<int>{2, 4, 7, 11, 12}));
  std::vector<int> left;
  for (int i = 0; i < 5; ++i) {
    e->executeCommand(ecLeft);
    left.push_back(e->caretXY().Char);
  }
  EXPECT_EQ(left, (std::vector<int>{11, 7, 4, 2, 1}));

  // After the five Lefts the caret is at column 1; under Windows-1252 two Rights move two bytes,
  // to column 3, which lies inside é.
  e->setDisplayCharset(DisplayCharset::Windows1252);
  e->executeCommand(ecRight);
  e->executeCommand(ecRight);
  EXPECT_EQ(e->caretXY().Char, 3) << "one byte per character in Windows-1252";
  // Column 3 is é's second byte, so going back to UTF-8 snaps the caret to column 2.
  e->setDisplayCharset(DisplayCharset::Utf8);
  EXPECT_EQ(e->caretXY().Char, 2) << "switching back pulls the caret to the character start";
}

TEST(EditorCharacters, PositionsSetFromOutsideLandOnCharacterStarts) {
  auto e = Make(kMixed);
  // Each pair is a column set from outside and where it must land. A column inside a character
  // snaps back to that character's start; for example, 5 and 6 lie in "€" (columns 4..6) and
  // become 4.
  const std::pair<int, int> cases[] = {{3, 2}, {5, 4}, {6, 4}, {9, 7}, {10, 7}, {11, 11}, {12, 12}};
  for (auto [set, expected] : cases) {
    e->setCaretXY({set, 1});
    EXPECT_EQ(e->caretXY().Char, expected) << "caret set to " << set;
    e->setSelection({1, 1}, {set, 1});
    EXPECT_EQ(e->blockEnd().Char, expected) << "selection end set to " << set;
    // ecGotoXY takes its target from the command data's position, and that target is snapped the
    // same way.
    e->executeCommand(ecGotoXY, 0, {BufferCoord{set, 1}, {}});
    EXPECT_EQ(e->caretXY().Char, expected) << "go to " << set;
  }
  e->setCaretXY({2, 1});
  // From column 2, one selecting step right takes both bytes of é.
  e->executeCommand(ecSelRight);
  EXPECT_EQ(e->selText(), "\xC3\xA9");
}

TEST(EditorCharacters, DeletesRemoveWholeCharacters) {
  auto e = Make(kMixed, {12, 1});
  // The caret at column 12 is after "b"; the two backspaces remove "b" and then the 4-byte emoji.
  e->executeCommand(ecDeleteLastChar);
  e->executeCommand(ecDeleteLastChar);
  EXPECT_EQ(e->text(), "a\xC3\xA9\xE2\x82\xAC");
  e->setCaretXY({2, 1});
  e->executeCommand(ecDeleteChar);
  EXPECT_EQ(e->text(), "a\xE2\x82\xAC");
  // The backspaces and the forward delete come back in two undo steps.
  e->executeCommand(ecUndo);
  e->executeCommand(ecUndo);
  EXPECT_EQ(e->text(), kMixed);
}

TEST(EditorCharacters, TypingOverwritesAWholeCharacterAndStringsTypeByCharacter) {
  auto e = Make("\xC3\xA9z", {1, 1});
  e->executeCommand(ecOverwriteMode);
  // In overwrite mode one typed byte replaces the whole two-byte é.
  e->executeCommand(ecChar, 'x');
  EXPECT_EQ(e->text(), "xz");
  e->setCaretXY({1, 1});
  // ecString carries its text in the command data's second field; here the three-byte "€"
  // overwrites one character, "x".
  e->executeCommand(ecString, 0, {std::nullopt, "\xE2\x82\xAC"});
  EXPECT_EQ(e->text(), "\xE2\x82\xACz") << "one typed character replaces one character";

  auto lines = Make("", {1, 1});
  lines->executeCommand(ecString, 0, {std::nullopt, "a\r\nb"});
  EXPECT_EQ(lines->lineCount(), 2) << "CR LF in a typed string is one line break";
  EXPECT_EQ(lines->text(), "a\r\nb");
}

TEST(EditorCharacters, ColumnBlocksAreScreenCellsAndTakeWholeCharacters) {
  struct Case {
    const char* name;
    std::string text;
    BufferCoord anchor, end;
    std::string selected, afterDelete;
  };
  // Anchor and end are byte columns on their own lines; the block is the run of screen cells
  // between them, mapped back on each line to whole characters.
  const Case cases[] = {
      // "é" is two bytes and one cell: cells 2..3 hold "x" above and "d" below.
      {"a two-byte character is one cell", "a\xC3\xA9xy\nbcdef", {3, 2}, {5, 1}, "x\r\nd", "a\xC3\xA9y\r\nbcef"},
      {"the block of the e-acute column", "h\xC3\xA9llo\nworld", {2, 1}, {3, 2}, "\xC3\xA9\r\no", "hllo\r\nwrld"},
      // "中" takes cells 1 and 2: a block of cells 1..3 holds it whole, and "bc" below.
      {"a wide character is two cells", "a\xE4\xB8\xAD" "b\nabcd", {2, 1}, {4, 2}, "\xE4\xB8\xAD\r\nbc", "ab\r\nad"},
      // A block starting in the second cell of a wide character leaves it out.
      {"a block edge never splits a character", "a\xE4\xB8\xAD" "bc\nabcde", {3, 2}, {5, 2}, "",
       "a\xE4\xB8\xAD" "bc\r\nabe"},
  };
  for (const Case& c : cases) {
    auto e = Make(c.text);
    e->executeCommand(ecColumnSelect);
    e->setSelection(c.anchor, c.end);
    // The last case selects nothing, so only its delete result is checked.
    if (!c.selected.empty()) {
      EXPECT_EQ(e->selText(), c.selected) << c.name;
    }
    // A forward delete with a column block removes the block's piece from every line.
    e->executeCommand(ecDeleteChar);
    EXPECT_EQ(e->text(), c.afterDelete) << c.name;
  }
}

TEST(EditorCharacters, WideCharactersTakeTwoCellsForVerticalMoves) {
  auto e = Make("\xE4\xB8\xAD\xE6\x96\x87x\nabcdef", {4, 1});  // after "中": cell 2
  e->executeCommand(ecDown);
  EXPECT_EQ(e->caretXY(), (BufferCoord{3, 2}));
  e->executeCommand(ecRight);
  e->executeCommand(ecUp);
  EXPECT_EQ(e->caretXY(), (BufferCoord{4, 1})) << "cell 3 is inside \"文\": the caret stops before it";
  e->setCaretXY({5, 2});
  e->executeCommand(ecUp);
  EXPECT_EQ(e->caretXY(), (BufferCoord{7, 1})) << "cell 4 is after \"文\"";
}

TEST(EditorCharacters, TabConversionKeepsTheCaretOnItsExpandedColumn) {
  // Tabs expand as ExpandTabs counts, one column a byte: "日本語" is nine columns, its tab
  // reaches column 16, and the caret before "b" stays before it.
  auto e = Make("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\tb", {11, 1});
  ASSERT_TRUE(e->convertTabsAndSpaces(true, 8));
  // As with the other whole-text transforms, the converted text comes back ending in a line break.
  EXPECT_EQ(e->text(), "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E       b\r\n");
  // Before the tab the caret is at 9 bytes + tab + 1 = 11. The tab becomes seven spaces, so the
  // caret moves to 9 + 7 + 1 = 17.
  EXPECT_EQ(e->caretXY(), (BufferCoord{17, 1}));
}

TEST(EditorCharacters, ColumnPasteGoesInAtTheSameCellOnEveryLine) {
  auto e = Make("\xE4\xB8\xAD" "ab\nabcd\nxyz");
  e->executeCommand(ecColumnSelect);
  e->setSelection({2, 2}, {3, 3});
  EXPECT_EQ(e->selText(), "b\r\ny");
  e->executeCommand(ecCopy);
  e->setCaretXY({4, 1});  // after "中": cell 2
  e->executeCommand(ecPaste);
  EXPECT_EQ(e->text(), "\xE4\xB8\xAD" "bab\r\nabycd\r\nxyz") << "line 2's piece lands in cell 2, not at byte 3";
}

TEST(EditorCharacters, ColumnBlockStartedWithShiftDownKeepsItsAnchor) {
  // Column mode, three characters in, Shift+Down twice, Shift+Right: a block over three lines.
  auto e = Make("abcdef\nabcdef\nabcdef\nabcdef");
  e->executeCommand(ecColumnSelect);
  // Three Rights put the caret at column 4; two Shift+Downs then make a block with no width,
  // spread over three lines.
  for (int i = 0; i < 3; ++i) e->executeCommand(ecRight);
  e->executeCommand(ecSelDown);
  e->executeCommand(ecSelDown);
  EXPECT_EQ(e->caretState().selAnchor, (TextPos{0, 3})) << "an empty column block keeps its anchor";
  // Shift+Right widens the block by one cell on all three lines.
  e->executeCommand(ecSelRight);
  EXPECT_EQ(e->selText(), "d\r\nd\r\nd");
  // Shift+Up moves the caret's line, so the block shrinks to two lines.
  e->executeCommand(ecSelUp);
  EXPECT_EQ(e->selText(), "d\r\nd");
}

TEST(EditorCharacters, VerticalMovesKeepTheScreenColumn) {
  auto e = Make("a\xC3\xA9\xE2\x82\xAC" "x\nabcdef", {7, 1});  // after "€": screen column 3
  e->executeCommand(ecDown);
  EXPECT_EQ(e->caretXY(), (BufferCoord{4, 2}));
  e->executeCommand(ecRight);
  e->executeCommand(ecUp);
  EXPECT_EQ(e->caretXY(), (BufferCoord{8, 1})) << "screen column 4 is after \"x\"";
  // The caret after the tab is at screen column 4 with tab width 4, so Down lands after "abcd".
  auto tabs = Make("\tx\nabcdefghij", {2, 1}, {O::eoGroupUndo});
  tabs->setTabWidth(4);
  tabs->executeCommand(ecDown);
  EXPECT_EQ(tabs->caretXY(), (BufferCoord{5, 2})) << "a tab counts to its stop";
}

// A caret start, commands run in order, and the caret expected after them.
struct WrapCase {
  const char* name;
  BufferCoord from;
  std::vector<EditorCommand> commands;
  BufferCoord to;
  // The default is no options at all: a case passes these to Make, replacing its eoGroupUndo
  // default.
  EditorOptions opts = {};
};

TEST(EditorWrapMoves, UpAndDownMoveByDisplayRow) {
  // Width 6: "aaaa bbbb cccc" shows as rows "aaaa ", "bbbb ", "cccc"; then "xy".
  const WrapCase cases[] = {
      {"down to the second row", {3, 1}, {ecDown}, {8, 1}},
      {"down to the third row", {3, 1}, {ecDown, ecDown}, {13, 1}},
      {"down onto the next line", {3, 1}, {ecDown, ecDown, ecDown}, {3, 2}},
      {"up from the next line to the last row", {3, 2}, {ecUp}, {13, 1}},
      {"a row boundary belongs to the later row", {6, 1}, {ecDown, ecDown, ecUp}, {11, 1}},
      {"keep caret x across a short line", {5, 1}, {ecDown, ecDown, ecDown, ecUp}, {15, 1}, {O::eoKeepCaretX}},
      {"without keep caret x the column shrinks", {5, 1}, {ecDown, ecDown, ecDown, ecUp}, {13, 1}},
      {"page down counts rows", {2, 1}, {ecPageDown}, {12, 1}},
      {"select down extends by a row", {1, 1}, {ecSelDown}, {6, 1}},
  };
  for (const auto& c : cases) {
    auto e = Make("aaaa bbbb cccc\nxy", c.from, c.opts);
    e->setWordWrap(true);
    e->setWrapWidth(6);
    // Two lines in the window make Page Down move two display rows: from column 2 in row 1 to the
    // same offset in row 3, column 12.
    e->setLinesInWindow(2);
    e->setCaretXY(c.from);
    for (EditorCommand cmd : c.commands) e->executeCommand(cmd);
    EXPECT_EQ(e->caretXY(), c.to) << c.name;
  }
  // Rows "aaaa ", "bb ", "cccc": a row too short for the column stops on its last character.
  auto e = Make("aaaa bb cccc", {5, 1}, {O::eoKeepCaretX});
  e->setWordWrap(true);
  e->setWrapWidth(6);
  // The row "bb " is three cells, so cell 4 does not fit; the caret stops at column 8, the row's
  // last space.
  e->executeCommand(ecDown);
  EXPECT_EQ(e->caretXY(), (BufferCoord{8, 1}));
  e->executeCommand(ecDown);
  EXPECT_EQ(e->caretXY(), (BufferCoord{13, 1})) << "the remembered column comes back";
}

// Just enough of a language for bracket matching: "// ..." and "/* ... */" comments (the block
// comment spans lines through the range), "..." strings, every other byte a token of its own.
class TinyHighlighter final : public Highlighter {
 public:
  // Registers the three attributes once; comment_ and string_ are also what defaultAttribute gives
  // for Comment and String.
  TinyHighlighter() {
    comment_ = addAttribute("Comment", "Comment");
    string_ = addAttribute("String", "String");
    symbol_ = addAttribute("Symbol", "Symbol");
  }
  std::string languageName() const override { return "Tiny"; }
  // Starts scanning at byte 0 and reads the first token. inBlock_ is not reset here, so a range
  // set earlier through setRange decides whether the line begins inside a block comment.
  void setLine(std::string_view line, int) override {
    line_ = line;
    end_ = 0;
    next();
  }
  void next() override {
    start_ = end_;
    // At the line end no token is read, start_ stays at the end, and eol becomes true.
    if (start_ >= line_.size()) return;
    auto rest = line_.substr(start_);
    if (inBlock_) {
      std::size_t close = rest.find("*/");
      inBlock_ = close == std::string_view::npos;
      end_ = inBlock_ ? line_.size() : start_ + close + 2;
      attr_ = comment_;
    } else if (rest.starts_with("/*")) {
      inBlock_ = true;
      end_ = start_ + 2;
      attr_ = comment_;
    } else if (rest.starts_with("//")) {
      end_ = line_.size();
      attr_ = comment_;
    } else if (rest[0] == '"') {
      std::size_t close = rest.find('"', 1);
      end_ = close == std::string_view::npos ? line_.size() : start_ + close + 1;
      attr_ = string_;
    } else {
      end_ = start_ + 1;
      attr_ = symbol_;
    }
  }
  bool eol() const override { return start_ >= line_.size(); }
  std::string_view tokenText() const override { return line_.substr(start_, end_ - start_); }
  int tokenKind() const override { return 0; }
  int tokenPosition() const override { return static_cast<int>(start_); }
  HighlighterAttribute* tokenAttribute() const override { return attr_; }
  // Range 1 means a block comment is still open where scanning stopped; the editor can give it
  // back to the next line through setRange.
  HighlighterRange range() const override { return inBlock_ ? 1 : 0; }
  void setRange(HighlighterRange value) override { inBlock_ = value == 1; }
  void resetRange() override { inBlock_ = false; }
  HighlighterAttribute* defaultAttribute(DefaultAttribute which) const override {
    return which == DefaultAttribute::Comment ? comment_ : which == DefaultAttribute::String ? string_ : nullptr;
  }
  const std::bitset<256>& identifierChars() const override { return ident_; }
  bool isCommentKind(int) const override { return false; }
  // The clone starts fresh, with no line and no open block.
  std::unique_ptr<Highlighter> clone() const override { return std::make_unique<TinyHighlighter>(); }

 private:
  // A view into the line given to setLine; that text must stay alive while its tokens are read.
  std::string_view line_;
  std::size_t start_ = 0, end_ = 0;
  bool inBlock_ = false;
  HighlighterAttribute *comment_, *string_, *symbol_, *attr_ = nullptr;
  std::bitset<256> ident_;
};

TEST(EditorBrackets, MatchingSkipsStringsAndCommentsAndCrossesLines) {
  const std::string text = "f(a, \")\", /* ) */\n  g(b) // )\n  /* (\n  ) */\n)";
  struct Case {
    const char* name;
    BufferCoord from;
    BufferCoord to;
  };
  const Case cases[] = {
      {"forward over a string, a comment and a block comment", {2, 1}, {1, 5}},
      {"backward to the opening line", {1, 5}, {2, 1}},
      {"inner pair on one line", {4, 2}, {6, 2}},
      {"a bracket in a comment pairs with comment text", {6, 3}, {3, 4}},
  };
  TinyHighlighter hl;
  for (const auto& c : cases) {
    auto e = Make(text, c.from);
    e->setHighlighter(&hl);
    e->executeCommand(ecMatchBracket);
    EXPECT_EQ(e->caretXY(), c.to) << c.name;
  }
  // With no highlighter, the "(" at column 2 pairs with the ")" inside the string at column 7.
  auto plain = Make(text, {2, 1});
  plain->executeCommand(ecMatchBracket);
  EXPECT_EQ(plain->caretXY(), (BufferCoord{7, 1})) << "without a highlighter every bracket counts";

  auto edited = Make(text, {2, 1});
  edited->setHighlighter(&hl);
  edited->setCaretXY({1, 5});
  edited->executeCommand(ecChar, '/');
  edited->executeCommand(ecChar, '/');  // line 5 is now "//)" and the ")" a comment
  edited->setCaretXY({2, 1});
  edited->executeCommand(ecMatchBracket);
  EXPECT_EQ(edited->caretXY(), (BufferCoord{2, 1})) << "ranges follow edits: no partner left";
}

}  // namespace
}  // namespace qv
