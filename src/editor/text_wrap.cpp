// Soft-wrap layout of a line, and the row index of long lines.
#include "editor/text_wrap.h"

#include <algorithm>

#include "editor/line_cells.h"
#include "editor/text_buffer.h"

namespace qv {

namespace {

constexpr std::size_t kEntries = 4;

// Appends to rows the row starts after rowStart, wrapping from rowStart (a row start) on. Stops
// early when stopAt says so: it gets each new row start and returns true to stop there.
template <typename StopAt>
std::int64_t WrapFrom(std::string_view line, int rowStart, const WrapLayout& l, std::vector<int>& rows,
                      StopAt stopAt) {
  const int width = std::max(l.width, 1);
  const int n = static_cast<int>(line.size());
  int display = 0;     // cells within the row
  int lastBreak = -1;  // column after the last blank in this row
  int i = rowStart;
  while (i < n) {
    CellPos next = StepChar(line, CellPos{i, display}, l.charset, l.tabWidth);
    if (next.cell > width && i > rowStart) {
      const int brk = lastBreak > rowStart ? lastBreak : i;
      rows.push_back(brk);
      if (stopAt(brk)) return i - rowStart;
      rowStart = brk;
      lastBreak = -1;
      display = CellsBetween(line, rowStart, i, l.charset, l.tabWidth);
      next = StepChar(line, CellPos{i, display}, l.charset, l.tabWidth);
    }
    display = next.cell;
    const char c = line[static_cast<std::size_t>(i)];
    if (c == ' ' || c == '\t') lastBreak = i + 1;
    i = next.col;
  }
  return i - rowStart;
}

}  // namespace

std::vector<int> wrapRows(std::string_view line, int width, int tabWidth, DisplayCharset cs) {
  std::vector<int> rows{0};
  WrapFrom(line, 0, WrapLayout{width, tabWidth, cs}, rows, [](int) { return false; });
  return rows;
}

std::vector<int> wrapRows(std::string_view line, int width, int tabWidth) {
  return wrapRows(line, width, tabWidth, DisplayCharset::Windows1252);
}

int rowOfColumn(const std::vector<int>& rows, int col) {
  auto it = std::upper_bound(rows.begin(), rows.end(), col);
  return std::max(0, static_cast<int>(it - rows.begin()) - 1);
}

WrapIndex::WrapIndex(const TextBuffer& buffer) : buffer_(buffer) {}
WrapIndex::~WrapIndex() = default;

const std::vector<int>& WrapIndex::rows(int line0, const WrapLayout& layout) {
  const std::string_view text = buffer_.line(line0);
  if (text.size() < static_cast<std::size_t>(kIndexedFrom)) {
    scratch_.assign(1, 0);
    WrapFrom(text, 0, layout, scratch_, [](int) { return false; });
    return scratch_;
  }
  ++clock_;
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.line == line0; });
  if (it != entries_.end() && it->layout == layout) {
    if (it->pending) update(*it, text);
    it->used = clock_;
    return it->starts;
  }
  if (it == entries_.end()) {
    if (entries_.size() < kEntries) it = entries_.emplace(entries_.end());
    else it = std::min_element(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
  }
  Entry& e = *it;
  e = Entry{line0, layout, {0}, false, 0, 0, 0, clock_};
  bytesWrapped_ += WrapFrom(text, 0, layout, e.starts, [](int) { return false; });
  return e.starts;
}

// Rows that start well before the edit stay; from there the line is wrapped again until a new
// row start meets an old one (shifted by the edit) past the edit, after which the old rows hold.
void WrapIndex::update(Entry& e, std::string_view text) {
  e.pending = false;
  const int delta = e.newLength - (e.oldTo - e.from);
  std::vector<int> old = std::move(e.starts);
  // A row's break is decided by bytes a little past its end, so start two rows before the edit.
  const int r = std::max(0, rowOfColumn(old, e.from) - 2);
  e.starts.assign(old.begin(), old.begin() + r + 1);
  const int editEnd = e.from + e.newLength;
  auto oldAfter = std::lower_bound(old.begin(), old.end(), e.oldTo);
  bool met = false;
  bytesWrapped_ += WrapFrom(text, old[static_cast<std::size_t>(r)], e.layout, e.starts, [&](int start) {
    if (start < editEnd) return false;
    const int oldStart = start - delta;
    while (oldAfter != old.end() && *oldAfter < oldStart) ++oldAfter;
    met = oldAfter != old.end() && *oldAfter == oldStart;
    return met;
  });
  if (met) {
    for (auto k = oldAfter + 1; k != old.end(); ++k) e.starts.push_back(*k + delta);
  }
}

void WrapIndex::beginLineEdit(int line0) { editingLine_ = line0; }

void WrapIndex::endLineEdit(int line0, int from, int to, int length) {
  editingLine_ = -1;
  for (Entry& e : entries_) {
    if (e.line != line0) continue;
    if (!e.pending) {
      e.pending = true;
      e.from = from;
      e.oldTo = to;
      e.newLength = length;
    } else if (from == e.from + e.newLength && to == from) {
      e.newLength += length;  // typing on before the rows were asked for again
    } else if (to == from + length && from >= e.from && to <= e.from + e.newLength) {
      // replaced inside the pending range by as many bytes: the range covers it
    } else {
      e.line = -1;
    }
  }
}

void WrapIndex::linesReplaced(const BufferChange& c) {
  if (editingLine_ == c.line && c.removed == 1 && c.inserted == 1) return;  // endLineEdit follows
  const int shift = c.inserted - c.removed;
  for (Entry& e : entries_) {
    if (e.line < 0 || e.line < c.line) continue;
    if (e.line >= c.line + c.removed) e.line += shift;
    else e.line = -1;
  }
}

}  // namespace qv
