// The result rows of a comparison: per side, one entry per row, both sides aligned row by row;
// and the moves between differences that the viewer offers.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

enum class DiffKind : std::uint8_t {
  Unchanged = 1,  // equals the line facing it
  Deleted = 2,    // in source 1 only; a filler faces it
  Inserted = 3,   // in source 2 only; a filler faces it
  Changed = 4,    // differs from the line facing it, which is Changed too
  Filler = 5,     // no line; keeps both sides aligned
};

// One row of one side. A filler row has LineNumber 0.
struct TrmDiffLine {
  std::int32_t LineNumber = 0;  // 1-based line of its source
  DiffKind Kind = DiffKind::Filler;
  bool operator==(const TrmDiffLine&) const = default;
  bool isLine() const { return Kind != DiffKind::Filler; }
  bool isDifference() const {
    return Kind == DiffKind::Deleted || Kind == DiffKind::Inserted || Kind == DiffKind::Changed;
  }
};

using DiffRows = std::vector<TrmDiffLine>;

// The row's display string: the kind as its first character, then, with line numbers, the
// number right-aligned to numberWidth and ": ", then the line's text; a filler is the kind and
// one blank.
std::string DiffRowString(const TrmDiffLine& row, std::string_view text, bool lineNumbers,
                          int numberWidth);

// The text shown for the row: its display string without the kind character.
std::string DiffRowShownText(const TrmDiffLine& row, std::string_view text, bool lineNumbers,
                             int numberWidth);

// Number of decimal digits of n (1 for 0).
int DecimalDigits(std::int64_t n);

// Moving between differences over both sides. A difference row carries a line of kind Deleted,
// Inserted or Changed; a block is a maximal run of them on one side. Each move is computed on
// both sides and combined; nothing when there is no such row.
std::optional<int> FirstDifference(const DiffRows& left, const DiffRows& right);
std::optional<int> LastDifference(const DiffRows& left, const DiffRows& right);
// From the row after `selected` (-1 for none), past the rest of the selected row's block.
std::optional<int> NextDifference(const DiffRows& left, const DiffRows& right, int selected);
// Before `selected`, past the start of its block: the first row of the previous block.
std::optional<int> PrevDifference(const DiffRows& left, const DiffRows& right, int selected);

}  // namespace qv
