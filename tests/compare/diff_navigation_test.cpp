// Moving between differences over the two sides of a result.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "compare/diff_rows.h"

namespace qv {
namespace {

// One letter per row: u unchanged, d deleted, i inserted, c changed, f filler.
DiffRows Rows(const std::string& kinds) {
  // n counts only real rows, so fillers take no number: "ufd" gives 1, a filler, then 2.
  DiffRows rows;
  int n = 0;
  for (char k : kinds) {
    switch (k) {
      case 'u': rows.push_back({++n, DiffKind::Unchanged}); break;
      case 'd': rows.push_back({++n, DiffKind::Deleted}); break;
      case 'i': rows.push_back({++n, DiffKind::Inserted}); break;
      case 'c': rows.push_back({++n, DiffKind::Changed}); break;
      default: rows.push_back({});
    }
  }
  return rows;
}

struct NavCase {
  const char* name;
  const char* left;
  const char* right;
  int selected;
  std::optional<int> next, prev;
};

// A block is a run of changed, deleted or inserted rows on one side; fillers and unchanged rows
// are not part of one. Next skips the rest of any block holding the selected row and returns the
// start of the next block on either side. For example, "uddffuu" against "uffiiuu" from row 1
// gives 3, where the right side's block starts.
TEST(DiffNavigation, NextAndPrevSkipTheCurrentBlockOnEachSide) {
  constexpr std::nullopt_t none = std::nullopt;
  const NavCase cases[] = {
      //                                 0123456789
      {"from nothing selected", "uuccuuduuu", "uuccuufuuu", -1, 2, none},
      {"from an unchanged row before a block", "uuccuuduuu", "uuccuufuuu", 1, 2, none},
      {"inside a block", "uuccuuduuu", "uuccuufuuu", 2, 6, none},
      {"at the end of a block", "uuccuuduuu", "uuccuufuuu", 3, 6, none},
      {"after the last block", "uuccuuduuu", "uuccuufuuu", 8, none, 6},
      {"inserted rows face fillers on the left", "uuffuuuu", "uuiiuuuu", 2, none, none},
      {"deleted then inserted: one block per side", "uddffuu", "uffiiuu", 1, 3, none},
      {"from the second side's block", "uddffuu", "uffiiuu", 3, none, 1},
      {"changed then deleted is one block on the left", "ucdud", "ucfuf", 1, 4, none},
      {"prev goes to the first row of the block before", "uccuucu", "uccuucu", 5, none, 1},
      {"no differences", "uuu", "uuu", 1, none, none},
  };
  // A selection of -1 acts like a row before the first: it finds the same next block as row 1
  // does.
  for (const auto& c : cases) {
    const DiffRows l = Rows(c.left), r = Rows(c.right);
    EXPECT_EQ(NextDifference(l, r, c.selected), c.next) << c.name;
    EXPECT_EQ(PrevDifference(l, r, c.selected), c.prev) << c.name;
  }
}

// In "uufuuddu" against "uuiuuffu", the right side's block starts at 2 and the left's at 5, giving
// first 2 and last 5. "uccc" has a single block starting at 1, so first and last agree.
TEST(DiffNavigation, FirstAndLastTakeTheBlockStartsOfBothSides) {
  struct Case {
    const char* left;
    const char* right;
    std::optional<int> first, last;
  } cases[] = {
      {"uuccuuduuu", "uuccuufuuu", 2, 6},
      {"uufuuddu", "uuiuuffu", 2, 5},
      {"uccc", "uccc", 1, 1},
      {"uuu", "uuu", std::nullopt, std::nullopt},
      {"", "", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FirstDifference(Rows(c.left), Rows(c.right)), c.first) << c.left;
    EXPECT_EQ(LastDifference(Rows(c.left), Rows(c.right)), c.last) << c.left;
  }
}

}  // namespace
}  // namespace qv
