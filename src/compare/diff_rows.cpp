/*
 * Formats rows for display and finds difference blocks for moving between them. Each move is first
 * computed on one side by NextOnSide or PrevOnSide. The two sides are then combined: the smaller
 * row for forward moves, the larger for backward ones, and a side with no result yields the other
 * side's.
 */
#include "compare/diff_rows.h"

#include <algorithm>

namespace qv {

int DecimalDigits(std::int64_t n) {
  int d = 1;
  for (n = n < 0 ? -n : n; n >= 10; n /= 10) ++d;
  return d;
}

std::string DiffRowShownText(const TrmDiffLine& row, std::string_view text, bool lineNumbers,
                             int numberWidth) {
  // A filler shows one blank and no line number, even when numbers are on.
  if (!row.isLine()) return " ";
  std::string out;
  if (lineNumbers) {
    const std::string number = std::to_string(row.LineNumber);
    out.reserve(text.size() + number.size() + 2 + std::size_t(std::max(0, numberWidth)));
    if (int pad = numberWidth - int(number.size()); pad > 0) out.append(std::size_t(pad), ' ');
    out += number;
    out += ": ";
  }
  out += text;
  return out;
}

std::string DiffRowString(const TrmDiffLine& row, std::string_view text, bool lineNumbers,
                          int numberWidth) {
  std::string out;
  out += char(row.Kind);
  out += DiffRowShownText(row, text, lineNumbers, numberWidth);
  return out;
}

namespace {

bool IsDiff(const DiffRows& rows, int i) {
  return i >= 0 && i < int(rows.size()) && rows[std::size_t(i)].isDifference();
}

std::optional<int> Smaller(std::optional<int> a, std::optional<int> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

std::optional<int> Larger(std::optional<int> a, std::optional<int> b) {
  if (!a) return b;
  if (!b) return a;
  return std::max(*a, *b);
}

std::optional<int> NextOnSide(const DiffRows& rows, int selected) {
  const int n = int(rows.size());
  int i = selected + 1;
  // Inside a block the rest of that block is skipped first, so the next move reaches the following
  // block rather than the next row.
  if (IsDiff(rows, selected)) {
    while (i < n && IsDiff(rows, i)) ++i;
  }
  while (i < n && !IsDiff(rows, i)) ++i;
  return i < n ? std::optional<int>(i) : std::nullopt;
}

int BlockStart(const DiffRows& rows, int i) {
  while (IsDiff(rows, i - 1)) --i;
  return i;
}

std::optional<int> PrevOnSide(const DiffRows& rows, int selected) {
  // The min handles a selection past the end, as LastOnSide passes rows.size().
  int i = std::min(selected, int(rows.size())) - 1;
  if (IsDiff(rows, selected)) {
    while (i >= 0 && IsDiff(rows, i)) --i;
  }
  while (i >= 0 && !IsDiff(rows, i)) --i;
  // For example rows Deleted, Deleted, Unchanged, Deleted with selected 3: i starts at 2, steps
  // back to 1, and BlockStart moves it to 0.
  return i >= 0 ? std::optional<int>(BlockStart(rows, i)) : std::nullopt;
}

std::optional<int> LastOnSide(const DiffRows& rows) {
  return PrevOnSide(rows, int(rows.size()));
}

}  // namespace

std::optional<int> FirstDifference(const DiffRows& left, const DiffRows& right) {
  return Smaller(NextOnSide(left, -1), NextOnSide(right, -1));
}

std::optional<int> LastDifference(const DiffRows& left, const DiffRows& right) {
  return Larger(LastOnSide(left), LastOnSide(right));
}

std::optional<int> NextDifference(const DiffRows& left, const DiffRows& right, int selected) {
  return Smaller(NextOnSide(left, selected), NextOnSide(right, selected));
}

std::optional<int> PrevDifference(const DiffRows& left, const DiffRows& right, int selected) {
  return Larger(PrevOnSide(left, selected), PrevOnSide(right, selected));
}

}  // namespace qv
