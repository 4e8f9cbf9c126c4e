// What a view of an Editor shows, row by row and cell by cell, without drawing anything: which
// part of which line each screen row holds, where each visible character sits and what glyph it
// shows, the colour runs of the highlighter's tokens, the selected cells and the line-end mark.
// The view paints from it; tests read it.
#pragma once
#include <optional>
#include <vector>

#include "editor/line_cells.h"

namespace qv {

class Editor;
class Highlighter;
struct HighlighterAttribute;

// One screen row: a line, or a part of it under word wrap.
struct ScreenRowSpan {
  int line = 0;      // 0-based; the editor's lineCount() for rows below the text
  int startCol = 0;  // byte column where the row starts
  int endCol = 0;    // byte column where it ends (exclusive)
  bool operator==(const ScreenRowSpan&) const = default;
};

// The first `count` rows from the editor's top line; under word wrap the top line's first
// `skippedRows` rows are above the screen.
std::vector<ScreenRowSpan> LayoutRows(const Editor& editor, int skippedRows, int count);

// A visible character. Cells count from the left edge of the text area (a wide character cut by
// the left edge starts below 0).
struct ScreenChar {
  int cell = 0;
  int cells = 1;       // 2 for a wide character; a tab its blanks up to the next stop
  char32_t cp = 0;     // the character; U'\t' for a tab
  char32_t shown = 0;  // the glyph drawn, 0 for none (a tab, or a blank without special chars)
  bool control = false;   // a control character, drawn as a box with its caret letter
  bool selected = false;
  int run = 0;         // index of its colour run
};

// Characters next to each other drawn with one attribute (null: the default colours).
struct ColorRun {
  int cell = 0;
  int cells = 0;
  const HighlighterAttribute* attr = nullptr;
};

struct CellSpan {
  int cell = 0;
  int cells = 0;
  bool operator==(const CellSpan&) const = default;
};

struct ScreenRow {
  ScreenRowSpan span;
  bool belowText = false;
  bool currentLine = false;          // coloured as the caret's line
  std::vector<ScreenChar> chars;     // in text order
  std::vector<ColorRun> colors;
  std::vector<CellSpan> selection;   // selected cells, joined, including any past the line's end
  std::optional<int> lineEndMark;    // the cell of the line-end mark (special characters shown)
  CellPos reached;                   // where the walk stopped, cells from the line's start
};

struct ScreenOptions {
  Highlighter* highlighter = nullptr;  // colours from the editor's range cache
  int visibleCells = 80;               // cells across the text area
  bool colorCurrentLine = false;
};

// One row as the view shows it. Only the visible characters are visited, so a line of tens of
// megabytes costs what its visible part costs; the highlighter runs only over the first 256 KB.
ScreenRow LayoutScreenRow(Editor& editor, const ScreenRowSpan& span, const ScreenOptions& options);

}  // namespace qv
