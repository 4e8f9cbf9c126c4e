// What a view shows, read without drawing: rows, cells and glyphs, colour runs, selection.
#include "editor/screen_layout.h"

#include <gtest/gtest.h>

#include <bitset>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "editor/editor.h"
#include "editor/highlighter.h"

namespace qv {
namespace {

using O = EditorOption;

// Words, blanks (no attribute), and "/* */" comments that continue on the next line.
class WordHighlighter final : public Highlighter {
 public:
  // Registers the two named attributes whose names Colors prints; blank runs carry no attribute
  // and print as "-".
  WordHighlighter() {
    word_ = addAttribute("Word", "Word");
    comment_ = addAttribute("Comment", "Comment");
  }
  std::string languageName() const override { return "Words"; }
  void setLine(std::string_view line, int) override {
    line_ = line;
    end_ = 0;
    next();
  }
  void next() override {
    start_ = end_;
    if (start_ >= line_.size()) return;
    const std::string_view rest = line_.substr(start_);
    if (inComment_ || rest.starts_with("/*")) {
      const std::size_t close = rest.find("*/", inComment_ ? 0 : 2);
      inComment_ = close == std::string_view::npos;
      end_ = inComment_ ? line_.size() : start_ + close + 2;
      attr_ = comment_;
    } else {
      const bool blank = rest[0] == ' ';
      end_ = start_ + 1;
      while (end_ < line_.size() && (line_[end_] == ' ') == blank && !line_.substr(end_).starts_with("/*")) ++end_;
      attr_ = blank ? nullptr : word_;
    }
  }
  bool eol() const override { return start_ >= line_.size(); }
  std::string_view tokenText() const override { return line_.substr(start_, end_ - start_); }
  int tokenKind() const override { return 0; }
  int tokenPosition() const override { return static_cast<int>(start_); }
  HighlighterAttribute* tokenAttribute() const override { return attr_; }
  HighlighterRange range() const override { return inComment_ ? 1 : 0; }
  void setRange(HighlighterRange value) override { inComment_ = value == 1; }
  void resetRange() override { inComment_ = false; }
  HighlighterAttribute* defaultAttribute(DefaultAttribute) const override { return nullptr; }
  const std::bitset<256>& identifierChars() const override { return ident_; }
  bool isCommentKind(int) const override { return false; }
  // Hands out a new highlighter with no line or comment state.
  std::unique_ptr<Highlighter> clone() const override { return std::make_unique<WordHighlighter>(); }

 private:
  std::string_view line_;
  std::size_t start_ = 0, end_ = 0;
  bool inComment_ = false;
  HighlighterAttribute *word_, *comment_, *attr_ = nullptr;
  std::bitset<256> ident_;
};

// Encodes a code point below 0x10000 as UTF-8 in one to three bytes, which covers the glyphs the
// cases expect, such as "·", "»" and "日".
std::string Utf8(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

// "glyph cell[+cells]" per character ("_" no glyph, "^A" a control character), then the
// selected cells and the line-end mark.
std::string Cells(const ScreenRow& row) {
  std::ostringstream out;
  for (const ScreenChar& c : row.chars) {
    // Caret notation adds 0x40, so 0x01 prints as ^A; 0x7F prints as ^?.
    if (c.control) out << '^' << (c.cp == 0x7F ? '?' : static_cast<char>(c.cp + 0x40));
    else out << (c.shown ? Utf8(c.shown) : "_");
    out << c.cell;
    if (c.cells != 1) out << '+' << c.cells;
    out << ' ';
  }
  for (const CellSpan& s : row.selection) out << "sel" << s.cell << '+' << s.cells << ' ';
  if (row.lineEndMark) out << "eol" << *row.lineEndMark;
  std::string s = out.str();
  if (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// "attribute cell+cells" per colour run ("-" the default colours).
std::string Colors(const ScreenRow& row) {
  std::ostringstream out;
  for (const ColorRun& r : row.colors) out << (r.attr ? r.attr->name : "-") << r.cell << '+' << r.cells << ' ';
  std::string s = out.str();
  if (!s.empty()) s.pop_back();
  return s;
}

// One row check: the text is laid out with tab width 4 and the row of line1 (counted from 1) must
// print as the cells string.
struct Case {
  const char* name;
  const char* text;
  int line1;                                     // the row's line
  std::function<void(Editor&)> setup;            // options, scrolling, selection
  const char* cells;
  int visibleCells = 80;
};

TEST(ScreenLayout, CellsGlyphsSelectionAndLineEnd) {
  // Selection ends are {character, line}, both from 1: {2, 1} to {2, 2} covers "b" and "c" of
  // "abc" plus its line-end cell, hence sel1+3. With leftChar 2 the left edge is cell 1, so 日
  // starts at -1.
  const Case cases[] = {
      {"a tab reaches the next stop", "a\tb", 1, nullptr, "a0 _1+3 b4"},
      {"special characters show blanks, tabs and the line end", " \tx\ny", 1,
       [](Editor& e) { e.setOptions({O::eoShowSpecialChars}); }, "·0 »1+3 x4 eol5"},
      {"the last line has no line-end mark", "a\nb", 2, [](Editor& e) { e.setOptions({O::eoShowSpecialChars}); },
       "b0"},
      {"a wide character takes two cells", "日x", 1, nullptr, "日0+2 x2"},
      {"scrolled sideways, cells count from the left edge", "abcdef", 1, [](Editor& e) { e.setLeftChar(3); },
       "c0 d1 e2 f3"},
      {"a wide character cut by the left edge starts before it", "日x", 1, [](Editor& e) { e.setLeftChar(2); },
       "日-1+2 x1"},
      {"control characters", "a\x01\x7f", 1, nullptr, "a0 ^A1 ^?2"},
      {"only the cells that fit are visited", "abcdef", 1, nullptr, "a0 b1 c2", 2},
      {"a selection into the next line covers the line end", "abc\nde", 1,
       [](Editor& e) { e.setSelection({2, 1}, {2, 2}); }, "a0 b1 c2 sel1+3"},
      {"the selection's last line ends where it ends", "abc\nde", 2,
       [](Editor& e) { e.setSelection({2, 1}, {2, 2}); }, "d0 e1 sel0+1"},
      {"a line selection covers the whole line and its end", "ab\ncd", 1,
       [](Editor& e) {
         e.setSelectionMode(SelectionMode::Line);
         e.setSelection({1, 1}, {1, 2});
       },
       "a0 b1 sel0+3"},
      {"a column block past a short line's end", "abcd\nab", 2,
       [](Editor& e) {
         e.setSelectionMode(SelectionMode::Column);
         e.setSelection({4, 1}, {2, 2});
       },
       "a0 b1 sel1+2"},
      {"a selection in cells after a tab", "\tab", 1, [](Editor& e) { e.setSelection({2, 1}, {3, 1}); },
       "_0+4 a4 b5 sel4+1"},
  };
  // Each case gets a new editor, and tab width 4 is set before the case's own setup. Without word
  // wrap the rows follow the lines, so line1 - 1 picks the row.
  for (const Case& c : cases) {
    Editor e;
    e.setText(c.text);
    e.setTabWidth(4);
    if (c.setup) c.setup(e);
    const std::vector<ScreenRowSpan> rows = LayoutRows(e, 0, e.lineCount());
    ScreenOptions options;
    options.visibleCells = c.visibleCells;
    const ScreenRow row = LayoutScreenRow(e, rows[static_cast<size_t>(c.line1 - 1)], options);
    EXPECT_EQ(Cells(row), c.cells) << c.name;
  }
}

TEST(ScreenLayout, ColourRunsFollowTheHighlighterAcrossLines) {
  struct ColourCase {
    const char* name;
    const char* text;
    int line1;
    int leftChar;
    const char* colors;
  };
  // With leftChar 3 the "cd" of "abcd" fills cells 0–1 as Word, the blank cell 2, and "efg" cells
  // 3–5.
  const ColourCase cases[] = {
      {"words and blanks", "ab  cd", 1, 1, "Word0+2 -2+2 Word4+2"},
      {"a comment opened on the line before", "x /* y\nz */ w", 2, 1, "Comment0+4 -4+1 Word5+1"},
      {"a token cut by the left edge keeps its colour", "abcd efg", 1, 3, "Word0+2 -2+1 Word3+3"},
  };
  // One highlighter serves every case and is handed both to the editor and to the layout options.
  WordHighlighter hl;
  for (const ColourCase& c : cases) {
    Editor e;
    e.setText(c.text);
    e.setHighlighter(&hl);
    e.setLeftChar(c.leftChar);
    ScreenOptions options;
    options.highlighter = &hl;
    const std::vector<ScreenRowSpan> rows = LayoutRows(e, 0, e.lineCount());
    EXPECT_EQ(Colors(LayoutScreenRow(e, rows[static_cast<size_t>(c.line1 - 1)], options)), c.colors) << c.name;
  }
}

TEST(ScreenLayout, RowsUnderWordWrapAndBelowTheText) {
  Editor e;
  e.setText("abcdefghij\nxy");
  e.setWordWrap(true);
  e.setWrapWidth(4);
  const std::vector<ScreenRowSpan> expected = {{0, 0, 4}, {0, 4, 8}, {0, 8, 10}, {1, 0, 2}, {2, 0, 0}};
  EXPECT_EQ(LayoutRows(e, 0, 5), expected);
  EXPECT_EQ(LayoutRows(e, 1, 2), (std::vector<ScreenRowSpan>{{0, 4, 8}, {0, 8, 10}})) << "top rows skipped";
  const ScreenRow second = LayoutScreenRow(e, expected[1], ScreenOptions{});
  EXPECT_EQ(Cells(second), "e0 f1 g2 h3") << "cells count from the row's start";
  EXPECT_TRUE(LayoutScreenRow(e, expected[4], ScreenOptions{}).belowText);

  e.setCaretXY({1, 2});
  ScreenOptions current;
  current.colorCurrentLine = true;
  EXPECT_TRUE(LayoutScreenRow(e, expected[3], current).currentLine);
  EXPECT_FALSE(LayoutScreenRow(e, expected[0], current).currentLine);
}

}  // namespace
}  // namespace qv
