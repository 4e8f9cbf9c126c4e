// Cell arithmetic of a line's characters.
#include "editor/line_cells.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace qv {
namespace {

// Wide and fullwidth ranges (inclusive), sorted.
constexpr std::array<std::pair<char32_t, char32_t>, 60> kWide = {{
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},
    {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},
    {0x2693, 0x2693},   {0x26A1, 0x26A1},   {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},
    {0x26CE, 0x26CE},   {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},
    {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
    {0x27B0, 0x27B0},   {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},
    {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},
    {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4}, {0x17000, 0x18CFF}, {0x1B000, 0x1B2FF},
    {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F251},
    {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F900, 0x1F9FF}, {0x1FA70, 0x1FAFF}, {0x20000, 0x3FFFD},
}};

// True when none of the eight bytes is a tab or has its high bit set: each is one cell.
bool PlainAscii8(const char* p) {
  // memcpy loads the eight bytes with no alignment requirement; callers check that eight bytes
  // remain before they call.
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  // XOR with a tab in every byte turns each tab byte into zero.
  const std::uint64_t tabs = w ^ (kOnes * '\t');
  // Standard zero-byte test: a byte that is zero borrows in the subtraction, and ~tabs keeps its
  // high bit, so the result is nonzero exactly when some byte was a tab. For example 0x09^0x09 =
  // 0, and 0 - 1 gives 0xFF.
  const bool hasTab = ((tabs - kOnes) & ~tabs & kHigh) != 0;
  // The high-bit test rejects UTF-8 and upper-half bytes; other control bytes still count as one
  // cell each.
  return !hasTab && (w & kHigh) == 0;
}

// One character at `at`: its byte length and the cell after it.
void Step(std::string_view text, CellPos& at, DisplayCharset cs, int tabWidth) {
  const auto c = static_cast<unsigned char>(text[static_cast<size_t>(at.col)]);
  if (c == '\t') {
    // Jumps to the next multiple of tabWidth. With width 4, cell 5 goes to 8, and cell 8 goes to
    // 12, so a tab that starts on a stop still takes a full width.
    at.cell = (at.cell / tabWidth + 1) * tabWidth;
    ++at.col;
  } else if (c < 0x80 || cs != DisplayCharset::Utf8) {
    ++at.cell;
    ++at.col;
  } else {
    // A multi-byte UTF-8 character advances by its decoded length and by 1 or 2 cells.
    const DecodedChar d = DecodeAt(text, at.col, cs);
    at.cell += CharCells(d.cp);
    at.col += d.length;
  }
}

}  // namespace

int CharCells(char32_t cp) {
  // Everything below the first range (0x1100) is narrow, so no search is needed.
  if (cp < kWide.front().first) return 1;
  // upper_bound finds the first range that starts after cp, so only the range before it can
  // contain cp. For 0x4E2D that range is {0x4E00, 0x9FFF}, giving 2. For 0x3040 it is {0x2E80,
  // 0x303E}, which ends before it, giving 1.
  auto it = std::upper_bound(kWide.begin(), kWide.end(), cp,
                             [](char32_t v, const std::pair<char32_t, char32_t>& r) { return v < r.first; });
  return it != kWide.begin() && cp <= std::prev(it)->second ? 2 : 1;
}

CellPos StepChar(std::string_view text, CellPos at, DisplayCharset cs, int tabWidth) {
  // A tab width of zero or less is raised to 1 so the division in Step never divides by zero.
  Step(text, at, cs, std::max(tabWidth, 1));
  return at;
}

CellPos AdvanceToColumn(std::string_view text, CellPos from, int stopCol, DisplayCharset cs, int tabWidth) {
  const int size = static_cast<int>(text.size());
  const int stop = std::min(stopCol, size);
  tabWidth = std::max(tabWidth, 1);
  // Step can move past stop when stop falls inside a multi-byte character, so the result is the
  // next character start.
  while (from.col < stop) {
    // The fast path needs eight whole bytes before stop; all eight are then one-cell characters.
    if (stop - from.col >= 8 && PlainAscii8(text.data() + from.col)) {
      from.col += 8;
      from.cell += 8;
      continue;
    }
    Step(text, from, cs, tabWidth);
  }
  // Past the end, one column is one cell. For a 10-byte line that ends at cell 14, stopCol 12
  // gives col 12 and cell 16.
  if (stopCol > from.col && from.col >= size) {
    from.cell += stopCol - from.col;
    from.col = stopCol;
  }
  return from;
}

// The loop keeps going while at < stop, so a column inside a character counts that character.
// Columns past the end add one each: col 15 on a 10-character, 10-byte line gives 15.
int CharsBefore(std::string_view text, int col, DisplayCharset cs) {
  const int size = static_cast<int>(text.size());
  const int stop = std::min(col, size);
  int at = 0, chars = 0;
  while (at < stop) {
    if (stop - at >= 8 && PlainAscii8(text.data() + at)) {
      at += 8;
      chars += 8;
      continue;
    }
    at = NextCharStart(text, at, cs);
    ++chars;
  }
  return chars + std::max(col - size, 0);
}

CellPos CharAtCell(std::string_view text, int cell, DisplayCharset cs, int tabWidth, CellPos at, int limit) {
  const int size = static_cast<int>(text.size());
  const int stop = std::min(size, limit);
  tabWidth = std::max(tabWidth, 1);
  while (at.col < stop) {
    // Skips eight bytes only when all eight cells stay at or before the target cell, so the
    // character that covers the cell is never jumped over.
    if (stop - at.col >= 8 && at.cell + 8 <= cell && PlainAscii8(text.data() + at.col)) {
      at.col += 8;
      at.cell += 8;
      continue;
    }
    CellPos next = at;
    Step(text, next, cs, tabWidth);
    // The target lies inside this character's cells. For a tab from cell 1 to 4, target cell 2
    // returns the tab's start.
    if (next.cell > cell) return at;
    at = next;
  }
  // Extends past the end only when the walk reached the line's end. A walk stopped by limit leaves
  // at.col below size and returns the last character that fit.
  if (at.col >= size && cell > at.cell) {
    at.col += cell - at.cell;
    at.cell = cell;
  }
  return at;
}

CellPos CharFromCell(std::string_view text, int cell, DisplayCharset cs, int tabWidth) {
  CellPos at = CharAtCell(text, cell, cs, tabWidth);
  // Steps past a character that starts before the cell (a wide character or tab the cell splits).
  // A wide character on cells 4 to 5, asked for cell 5, gives the character start at cell 6.
  if (at.cell < cell && at.col < static_cast<int>(text.size())) Step(text, at, cs, std::max(tabWidth, 1));
  return at;
}

}  // namespace qv
