// Screen cells of a line's bytes, the one place that turns byte columns into what the user sees:
// a tab reaches the next tab stop, a wide character (CJK, most emoji) takes two cells, every
// other character one. Found without building a table for the whole line: a line can be tens of
// megabytes, so plain ASCII goes eight bytes at a time. Past the end of a line every byte column
// is one cell.
#pragma once
#include <climits>
#include <string_view>

#include "editor/display_charset.h"

namespace qv {

// How many cells a character takes: 2 for East Asian wide and fullwidth characters and emoji
// presentations, 1 for the rest.
int CharCells(char32_t cp);

// A character start (byte column) and the screen cell where it is drawn.
struct CellPos {
  int col = 0;
  int cell = 0;
};

// The character at `at` (a character start inside the line) passed over.
CellPos StepChar(std::string_view text, CellPos at, DisplayCharset cs, int tabWidth);

// Moves `from` (a character start) forward to the character start at or after byte column
// `stopCol`; past the end each column is one cell.
CellPos AdvanceToColumn(std::string_view text, CellPos from, int stopCol, DisplayCharset cs, int tabWidth);

// The character that covers screen cell `cell`, walking from `from`; past the end of the line,
// one column a cell. The walk stops at byte column `limit` (a row's end under word wrap) when
// that comes first.
CellPos CharAtCell(std::string_view text, int cell, DisplayCharset cs, int tabWidth, CellPos from = {},
                   int limit = INT_MAX);

// The first character start whose cell is at or after `cell` (a wide character that `cell`
// splits is passed over); past the end of the line, one column a cell.
CellPos CharFromCell(std::string_view text, int cell, DisplayCharset cs, int tabWidth);

// Screen cell of byte column col (a column inside a character counts from that character's end).
inline int CellOfColumn(std::string_view text, int col, DisplayCharset cs, int tabWidth) {
  return AdvanceToColumn(text, CellPos{}, col, cs, tabWidth).cell;
}

// The column byte column col reaches with tabs expanded and every other byte one column, as
// ExpandTabs counts; and the first byte column at or after an expanded column (past the end of
// the line, one column a byte).
inline int ExpandedColumn(std::string_view text, int col, int tabWidth) {
  return CellOfColumn(text, col, DisplayCharset::Windows1252, tabWidth);
}
inline int ColumnAtExpanded(std::string_view text, int expanded, int tabWidth) {
  return CharFromCell(text, expanded, DisplayCharset::Windows1252, tabWidth).col;
}

// Characters before byte column col (a column inside a character counts that character); past
// the end of the line, one character a column.
int CharsBefore(std::string_view text, int col, DisplayCharset cs);

// Cells from byte column from (a character start, cell 0 there) to byte column to.
inline int CellsBetween(std::string_view text, int from, int to, DisplayCharset cs, int tabWidth) {
  return AdvanceToColumn(text, CellPos{from, 0}, to, cs, tabWidth).cell;
}

}  // namespace qv
