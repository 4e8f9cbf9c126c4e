// Search result rows: the hit framed in its line, tabs expanded, and the copy texts.
#include "search/search_results.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(SearchResults, RowPartsAroundTheHit) {
  struct Case {
    TFindTextResult hit;
    int tabWidth;
    std::string display;
  };
  const Case cases[] = {
      {{"f", 3, 0, "x alpha y", 5}, 8, "x \x01" "alpha\x02 y"},
      {{"f", 1, 4, "abc", 3}, 8, "\x01" "abc\x02"},
      // Tabs before and inside the hit keep their stops: "a" then 3 blanks, hit "b" + 3 blanks.
      {{"f", 3, 0, "a\tb\tc", 2}, 4, "a   \x01" "b   \x02" "c"},
      {{"f", 9, 0, "short", 3}, 8, "short\x01\x02"},     // past the end: cut to the line
      {{"f", 4, 0, "abcdef", 99}, 8, "abc\x01" "def\x02"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResultDisplayText(c.hit, c.tabWidth), c.display) << c.hit.LineText;
}

TEST(SearchResults, PrefixAndCopyTextsShowTheEditorsLineNumber) {
  SearchResults r;
  r.Add({"/src/a.c", 1, 0, "int\tx;", 3});
  r.Add({"/src/b.c", 5, 41, "  return x;", 6});
  EXPECT_EQ(ResultPrefix(r.At(0)), "/src/a.c (1): ");
  EXPECT_EQ(ResultCopyLine(r.At(1)), "/src/b.c (42):   return x;");
  EXPECT_EQ(ResultsCopyText(r), "/src/a.c (1): int\tx;\n/src/b.c (42):   return x;\n");
  r.Clear();
  EXPECT_TRUE(r.Empty());
  EXPECT_EQ(ResultsCopyText(r), "");
}

}  // namespace
}  // namespace qv
