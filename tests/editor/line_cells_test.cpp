/*
 * Checks how one line's bytes map to screen cells. CharCells gives a code point's width, and
 * CellOfColumn turns a byte column into a cell, with tabs reaching the next stop. CharAtCell and
 * CharFromCell turn a cell back into a character's starting column. CellsBetween measures a column
 * range, and CharsBefore counts characters. Under UTF-8 a multi-byte sequence is one character;
 * under Windows-1252 each byte is one.
 */
#include "editor/line_cells.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

constexpr DisplayCharset kUtf8 = DisplayCharset::Utf8;

TEST(LineCells, WideCharactersTakeTwoCells) {
  struct Case { char32_t cp; int cells; };
  const Case cases[] = {
      {U'a', 1},       {0xE9, 1},      {0x4E2D, 2} /* CJK */, {0x3042, 2} /* hiragana */,
      {0xAC00, 2} /* hangul */,        {0xFF21, 2} /* fullwidth A */,        {0xFF61, 1} /* halfwidth */,
      {0x1F600, 2} /* emoji */,        {0x2500, 1} /* box drawing */,        {0x20000, 2},
      {0x303F, 1},     {0x3000, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(CharCells(c.cp), c.cells) << std::hex << static_cast<unsigned>(c.cp);
}

TEST(LineCells, ColumnsAndCellsMapBothWays) {
  // tab to 4, e-acute (2 bytes, 1 cell), CJK (3 bytes, 2 cells), x, emoji (4 bytes, 2 cells)
  const std::string line = "\t\xC3\xA9\xE4\xB8\xAD" "x\xF0\x9F\x98\x80";
  struct Case { int col; int cell; };
  // Traced with tab width 4: the tab at column 0 ends at cell 4, the e-acute (columns 1–2) takes
  // cell 4, the CJK character (3–5) cells 5–6, x cell 7 and the emoji (7–10) cells 8–9. Column 11,
  // the end, is cell 10, and past the end each column adds one cell, so column 13 is cell 12.
  const Case starts[] = {{0, 0}, {1, 4}, {3, 5}, {6, 7}, {7, 8}, {11, 10}, {13, 12}};
  for (const Case& c : starts) {
    EXPECT_EQ(CellOfColumn(line, c.col, kUtf8, 4), c.cell) << "column " << c.col;
    EXPECT_EQ(CharAtCell(line, c.cell, kUtf8, 4).col, c.col) << "cell " << c.cell;
  }
  // CharAtCell rounds a cell down to the character holding it. CharFromCell rounds up to the next
  // character start unless the cell is a character's first, as cell 5 is for the CJK character.
  EXPECT_EQ(CharAtCell(line, 2, kUtf8, 4).col, 0) << "inside the tab";
  EXPECT_EQ(CharAtCell(line, 6, kUtf8, 4).col, 3) << "second cell of the wide character";
  EXPECT_EQ(CharFromCell(line, 6, kUtf8, 4).col, 6) << "a block starting in its second cell leaves it out";
  EXPECT_EQ(CharFromCell(line, 5, kUtf8, 4).col, 3);
  EXPECT_EQ(CellsBetween(line, 3, 7, kUtf8, 4), 3);
  EXPECT_EQ(CharAtCell(line, 9, kUtf8, 4, CellPos{}, 6).col, 6) << "stops at the limit";
  // Read as Windows-1252 every byte is one narrow character.
  EXPECT_EQ(CellOfColumn(line, 11, DisplayCharset::Windows1252, 4), 14);
}

TEST(LineCells, LongAsciiRunsMatchCharacterByCharacter) {
  std::string line(1000, 'a');
  line[500] = '\t';
  line.replace(700, 0, "\xE4\xB8\xAD");
  for (int col : {0, 7, 8, 499, 500, 501, 700, 703, 1003}) {
    int cell = 0;
    for (int i = 0; i < col;) {
      // Reference count: a tab jumps to the next multiple of 8, so cell 500 becomes 504, and the
      // three bytes inserted at 700 advance two cells at once.
      if (line[static_cast<size_t>(i)] == '\t') cell = (cell / 8 + 1) * 8, ++i;
      else if (i == 700) cell += 2, i += 3;
      else ++cell, ++i;
    }
    EXPECT_EQ(CellOfColumn(line, col, kUtf8, 8), cell) << col;
    EXPECT_EQ(CharAtCell(line, cell, kUtf8, 8).col, col) << col;
  }
}

TEST(LineCells, CharactersBeforeAColumn) {
  // tab, e-acute (2 bytes), CJK (3 bytes), x, emoji (4 bytes), then 20 ASCII letters
  const std::string line = "\t\xC3\xA9\xE4\xB8\xAD" "x\xF0\x9F\x98\x80" + std::string(20, 'a');
  struct Case { int col; DisplayCharset cs; int chars; };
  const Case cases[] = {
      {0, kUtf8, 0},  {1, kUtf8, 1},  {2, kUtf8, 2} /* inside e-acute */, {3, kUtf8, 2}, {6, kUtf8, 3},
      {7, kUtf8, 4},  {11, kUtf8, 5}, {31, kUtf8, 25}, {34, kUtf8, 28} /* past the end */,
      {11, DisplayCharset::Windows1252, 11}, {34, DisplayCharset::Windows1252, 34},
  };
  // Column 2 falls inside the e-acute and already counts it, as column 3 does; the line is 31
  // bytes of 25 characters, and each byte past the end adds one, so column 34 gives 28.
  for (const Case& c : cases) EXPECT_EQ(CharsBefore(line, c.col, c.cs), c.chars) << "column " << c.col;
  EXPECT_EQ(CharsBefore("\xFF\xFE" "ab", 4, kUtf8), 4) << "bytes that start no sequence are a character each";
}

}  // namespace
}  // namespace qv
