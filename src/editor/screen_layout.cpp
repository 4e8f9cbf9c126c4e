// Rows, cells, colour runs and selection of what a view shows.
#include "editor/screen_layout.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "editor/editor.h"
#include "editor/highlighter.h"
#include "editor/range_cache.h"

namespace qv {
namespace {

// Highlighting a line further than this would make every repaint of a huge line slow.
constexpr int kHighlightReach = 256 * 1024;

// Bytes below space and DEL count as control characters; a tab is checked separately by the
// caller.
bool IsControl(char32_t cp) { return cp < 0x20 || cp == 0x7F; }

// Extends the last span when the new cells start where it ends: {3,2} plus cell 5 gives {3,3},
// while cell 7 opens a new span.
void AddCells(std::vector<CellSpan>& spans, int cell, int cells) {
  if (!spans.empty() && spans.back().cell + spans.back().cells == cell) spans.back().cells += cells;
  else spans.push_back({cell, cells});
}

}  // namespace

// Editor lines are 1-based (line + 1), while rows hold 0-based lines. skippedRows drops wrap rows
// of the top line only, and without word wrap it has no effect.
std::vector<ScreenRowSpan> LayoutRows(const Editor& editor, int skippedRows, int count) {
  std::vector<ScreenRowSpan> rows;
  rows.reserve(static_cast<size_t>(std::max(0, count)));
  const int lines = editor.lineCount();
  int skip = skippedRows;
  for (int line = editor.topLine() - 1; line < lines && static_cast<int>(rows.size()) < count; ++line) {
    const int size = static_cast<int>(editor.line(line + 1).size());
    if (!editor.wordWrap()) {
      rows.push_back({line, 0, size});
      continue;
    }
    const std::vector<int>& starts = editor.wrapRowsOf(line + 1);
    // std::exchange hands the skip count to the first wrapped line and zero to every later one.
    for (size_t r = static_cast<size_t>(std::exchange(skip, 0)); r < starts.size() && static_cast<int>(rows.size()) < count; ++r)
      rows.push_back({line, starts[r], r + 1 < starts.size() ? starts[r + 1] : size});
  }
  while (static_cast<int>(rows.size()) < count) rows.push_back({lines, 0, 0});
  return rows;
}

ScreenRow LayoutScreenRow(Editor& editor, const ScreenRowSpan& span, const ScreenOptions& options) {
  ScreenRow out;
  out.span = span;
  if (span.line >= editor.lineCount()) {
    out.belowText = true;
    return out;
  }
  const std::string_view text = editor.line(span.line + 1);
  const int size = static_cast<int>(text.size());
  const bool wrap = editor.wordWrap();
  // Without wrap, leftChar is the 1-based first visible cell; with wrap, cells count from each
  // row's start.
  const int leftCell = wrap ? 0 : editor.leftChar() - 1;
  const int tabWidth = editor.tabWidth();
  const DisplayCharset cs = editor.displayCharset();
  const bool special = editor.has(EditorOption::eoShowSpecialChars);

  // The selected byte columns of this line, and whether the selection runs past its end.
  int selFrom = 0, selTo = -1;
  bool selToEnd = false;
  if (editor.selAvail()) {
    const BufferCoord b = editor.blockBegin();
    const BufferCoord e = editor.blockEnd();
    const int line1 = span.line + 1;
    if (line1 >= b.Line && line1 <= e.Line) {
      switch (editor.selectionMode()) {
        case SelectionMode::Normal:
          // BufferCoord.Char is 1-based. Every line except the selection's last also selects past
          // its end, for the line break.
          selFrom = line1 == b.Line ? b.Char - 1 : 0;
          selTo = line1 == e.Line ? e.Char - 1 : size;
          selToEnd = line1 != e.Line;
          break;
        case SelectionMode::Line:
          selFrom = 0;
          selTo = size;
          selToEnd = true;
          break;
        case SelectionMode::Column:
          // A column block gives byte columns per line and never selects past the end on its own.
          std::tie(selFrom, selTo) = editor.columnBlockOnLine(line1, editor.columnBlockCells());
          break;
      }
    }
  }
  // The current line is coloured only when there is no selection.
  out.currentLine = options.colorCurrentLine && !editor.selAvail() && editor.caretXY().Line == span.line + 1;

  // Walk only the visible characters, in token order; cells count from the row's start (the
  // line's start without word wrap).
  const CellPos first = wrap ? CellPos{span.startCol, 0} : CharAtCell(text, leftCell, cs, tabWidth);
  // When scrolled past the end, the column is clamped to size and the cell moves back by the same
  // amount. A 10-byte line with first {14,16} starts at {10,12}.
  CellPos at{std::min(first.col, size), 0};
  at.cell = first.cell - (first.col - at.col);  // past the end each column is one cell
  bool done = false;
  auto walk = [&](int to, const HighlighterAttribute* attr) {
    while (at.col < to && !done) {
      if (at.col >= span.endCol) {
        done = true;
        break;
      }
      const CellPos next = StepChar(text, at, cs, tabWidth);
      // Cells are relative to the view's left edge. A tab or wide character that straddles the
      // edge (c0 < 0 < c1) is still emitted, with a negative cell.
      const int c0 = at.cell - leftCell;
      const int c1 = next.cell - leftCell;
      if (c0 > options.visibleCells) {
        done = true;
        break;
      }
      if (c1 > 0) {
        const bool isTab = text[static_cast<size_t>(at.col)] == '\t';
        ScreenChar ch;
        ch.cell = c0;
        ch.cells = c1 - c0;
        ch.cp = isTab ? U'\t' : DecodeAt(text, at.col, cs).cp;
        // A tab shows as » with special characters on, or as nothing otherwise; a space shows as a
        // middle dot.
        ch.shown = isTab ? (special ? U'\u00BB' : 0) : (ch.cp == U' ' && special) ? U'\u00B7' : ch.cp;
        ch.control = !isTab && IsControl(ch.cp);
        // The selection is half-open; the default selTo of -1 selects nothing.
        ch.selected = at.col >= selFrom && at.col < selTo;
        ColorRun* run = out.colors.empty() ? nullptr : &out.colors.back();
        // Adjacent characters with the same attribute share one colour run, and ch.run indexes
        // that run.
        if (run && run->attr == attr && run->cell + run->cells == c0) {
          run->cells += ch.cells;
        } else {
          out.colors.push_back({c0, ch.cells, attr});
        }
        ch.run = static_cast<int>(out.colors.size()) - 1;
        if (ch.selected) AddCells(out.selection, c0, ch.cells);
        out.chars.push_back(ch);
      }
      at = next;
    }
  };

  Highlighter* h = options.highlighter;
  // Highlighting needs a non-empty line, a start column within kHighlightReach, and a range cache,
  // which gives the line's start range without scanning the lines above it.
  if (h && size > 0 && at.col < kHighlightReach && editor.rangeCache()) {
    h->setRange(editor.rangeCache()->rangeAtLineStart(span.line));
    h->setLine(text, span.line);
    // Tokens wholly left of the view cost a highlighter step but no walk, since walk does nothing
    // when its end is not past at.col; gaps between tokens get no attribute.
    while (!h->eol() && !done && at.col < span.endCol) {
      const int start = h->tokenPosition();
      const int end = start + static_cast<int>(h->tokenText().size());
      if (start > at.col) walk(start, nullptr);
      walk(end, h->tokenAttribute());
      h->next();
    }
  }
  // The rest of the line goes uncoloured: no highlighter, past the reach, or tokens that ended
  // early.
  if (!done && at.col < size) walk(size, nullptr);
  out.reached = at;

  // Selection past the line's end, and the line-end mark.
  if (span.endCol == size && at.col >= size) {
    const int endCell = at.cell - leftCell;
    if (selToEnd || (editor.selectionMode() == SelectionMode::Column && selTo > size)) {
      // Past the line's end, a line break takes one selected cell. A column block with size 10,
      // selFrom 12 and selTo 15 selects 3 cells starting 2 cells after the end.
      const int extra = selToEnd ? 1 : selTo - std::max(size, selFrom);
      const int startCell = selToEnd ? endCell : endCell + std::max(0, selFrom - size);
      AddCells(out.selection, startCell, extra);
    }
    // No line-end mark is set on the last line, which has no line break.
    if (special && span.line + 1 < editor.lineCount()) out.lineEndMark = endCell;
  }
  return out;
}

}  // namespace qv
