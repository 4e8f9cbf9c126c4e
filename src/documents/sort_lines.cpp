// Sorting the selected lines.
#include "documents/sort_lines.h"

#include <algorithm>
#include <numeric>

namespace qv {

namespace {

// Only ASCII A-Z is folded. Other bytes, including those of 128 and above, compare by their
// unsigned value.
unsigned char Lower(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

// A prefix sorts first: "ab" comes before "ABC".
bool LessIgnoringCase(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Lower(x) < Lower(y); });
}

}  // namespace

// The sort is stable, so lines equal without regard to case, such as "b" and "B", keep their
// order.
void SortIgnoringCase(std::vector<std::string>& lines) {
  std::stable_sort(lines.begin(), lines.end(),
                   [](const std::string& a, const std::string& b) { return LessIgnoringCase(a, b); });
}

void SortLines(Editor& editor, const EditingContext& ctx) {
  if (ctx.locked || editor.readOnly() || !editor.selAvail()) return;
  const CaretState before = editor.caretState();
  const SelectionMode mode = editor.selectionMode();
  const BufferCoord b = editor.blockBegin(), e = editor.blockEnd();
  int first = b.Line, last = e.Line;
  // A normal selection that ends at column 1 of a later line does not take that line.
  if (mode == SelectionMode::Normal && e.Char == 1 && last > first) --last;

  editor.beginUndoBlock();
  // A block reaching into the text's last line gets a final line break to end with.
  if (last == editor.lineCount()) {
    const int len = static_cast<int>(editor.line(last).size());
    editor.replaceRange({len + 1, last}, {len + 1, last}, "\r\n");
  }
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(last - first + 1));
  for (int l = first; l <= last; ++l) lines.emplace_back(editor.line(l));

  if (mode == SelectionMode::Column) {
    // The keys are the characters whose first screen cell lies inside the block.
    const auto cells = editor.columnBlockCells();
    std::vector<std::string_view> keys;
    keys.reserve(lines.size());
    for (int l = first; l <= last; ++l) {
      const std::string& s = lines[static_cast<std::size_t>(l - first)];
      const int size = static_cast<int>(s.size());
      const auto [from, to] = editor.columnBlockOnLine(l, cells);
      // A line too short to reach the block gets an empty key, which sorts ahead of all others.
      keys.push_back(from < size ? std::string_view(s).substr(from, std::min(to, size) - from) : std::string_view{});
    }
    std::vector<std::size_t> order(lines.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Indices are sorted instead of lines, because the keys are views into lines and whole lines
    // must move with their keys.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
      return LessIgnoringCase(keys[x], keys[y]);
    });
    std::vector<std::string> sorted;
    sorted.reserve(lines.size());
    for (std::size_t i : order) sorted.push_back(std::move(lines[i]));
    lines = std::move(sorted);
  } else {
    SortIgnoringCase(lines);
  }
  std::string out;
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  // Cells are measured before the replacement, while the old text still lies under the selection.
  const int anchorCell = editor.cellOf(Editor::toCoord(before.selAnchor));
  const int endCell = editor.cellOf(Editor::toCoord(before.selEnd));
  editor.replaceRange({1, first}, {1, last + 1}, out);
  // Other lines now stand where the block was: a column block is put back by cells.
  if (mode == SelectionMode::Column)
    editor.setColumnBlockCells(before.selAnchor.line + 1, anchorCell, before.selEnd.line + 1, endCell);
  else
    editor.setCaretState(before);
  editor.endUndoBlock();
}

}  // namespace qv
