// Pages of a printed text: rows per page, wrapping, tabs, cut lines, highlighter state.
#include "output/page_layout.h"

#include <gtest/gtest.h>

#include "output/word_highlighter.h"

namespace qv {
namespace {

// Each row as "line:text" with runs placed at their cells.
std::vector<std::string> Rows(const PageLayout& layout, int page) {
  // Pads each row with spaces up to every run's cell. A ':' marks the first row of a line and a
  // '+' marks a wrapped continuation row.
  std::vector<std::string> out;
  for (const PrintRow& row : layout.rows(page)) {
    std::string text;
    for (const PrintRun& run : row.runs) {
      if (static_cast<int>(text.size()) < run.cell) text.resize(static_cast<std::size_t>(run.cell), ' ');
      text += run.text;
    }
    out.push_back(std::to_string(row.line) + (row.firstOfLine ? ":" : "+") + text);
  }
  return out;
}

using Strings = std::vector<std::string>;

// The pages are 4 cells wide with 3 rows each, and long lines wrap. In "l\tm" the tab moves from
// cell 1 to cell 4 and fills the row, so 'm' wraps onto page 3. Pages are numbered from 1, and a
// page past the last one has no rows.
TEST(PageLayout, WrapsLongLinesAndFillsPages) {
  TextBuffer text;
  text.setText("abcdefghij\r\nk\r\n\r\nl\tm");
  PageLayout layout(text, DisplayCharset::Utf8, nullptr, PageGeometry{4, 3, true, 4});
  ASSERT_TRUE(layout.build());
  ASSERT_EQ(layout.pageCount(), 3);
  EXPECT_EQ(Rows(layout, 1), (Strings{"0:abcd", "0+efgh", "0+ij"}));
  EXPECT_EQ(Rows(layout, 2), (Strings{"1:k", "2:", "3:l   "}));
  EXPECT_EQ(Rows(layout, 3), (Strings{"3+m"}));
  EXPECT_TRUE(layout.rows(4).empty());
}

// Without wrapping, each line is cut at 5 cells. A two-byte character takes a single cell, so the
// second line keeps five characters.
TEST(PageLayout, WithoutWrapLongLinesAreCut) {
  TextBuffer text;
  text.setText("abcdefghij\r\n\xC3\xA9t\xC3\xA9 ok");
  PageLayout layout(text, DisplayCharset::Utf8, nullptr, PageGeometry{5, 10, false, 8});
  ASSERT_TRUE(layout.build());
  EXPECT_EQ(Rows(layout, 1), (Strings{"0:abcde", "1:\xC3\xA9t\xC3\xA9 o"}));
}

// Each page holds one row. The highlighter state at the end of page 1 carries into page 2, so "y)"
// keeps attribute 4 and "12" at cell 3 gets attribute 2.
TEST(PageLayout, RunsCarryAttributesAndPagesKnowTheStateBeforeThem) {
  TextBuffer text;
  text.setText("A (x\r\ny) 12");
  test::WordHighlighter h;
  PageLayout layout(text, DisplayCharset::Utf8, &h, PageGeometry{80, 1, true, 8});
  ASSERT_TRUE(layout.build());
  ASSERT_EQ(layout.pageCount(), 2);
  const auto page2 = layout.rows(2);
  ASSERT_EQ(page2.size(), 1u);
  ASSERT_EQ(page2[0].runs.size(), 3u);
  EXPECT_EQ(page2[0].runs[0].text, "y)");
  EXPECT_EQ(page2[0].runs[0].attribute, 4);  // still inside the comment opened on page 1
  EXPECT_EQ(page2[0].runs[2].text, "12");
  EXPECT_EQ(page2[0].runs[2].cell, 3);
  EXPECT_EQ(page2[0].runs[2].attribute, 2);
}

// Empty text still makes one page. A progress callback that returns false cancels the build, and
// build then returns false.
TEST(PageLayout, EmptyTextIsOnePageAndBuildCanBeCancelled) {
  TextBuffer text;
  PageLayout layout(text, DisplayCharset::Utf8, nullptr, PageGeometry{});
  ASSERT_TRUE(layout.build());
  EXPECT_EQ(layout.pageCount(), 1);
  EXPECT_FALSE(layout.build([](int, int) { return false; }));
}

// White and kClWindow print as black, and every other colour, kClNone included, is returned
// unchanged.
TEST(PrintForeground, WhiteTextPrintsBlack) {
  EXPECT_EQ(PrintForeground(0xFFFFFF), 0x000000u);
  EXPECT_EQ(PrintForeground(kClWindow), 0x000000u);
  EXPECT_EQ(PrintForeground(Rgb(0, 0, 128)), Rgb(0, 0, 128));
  EXPECT_EQ(PrintForeground(kClWindowText), kClWindowText);
  EXPECT_EQ(PrintForeground(kClNone), kClNone);
}

}  // namespace
}  // namespace qv
