// Counting lines, characters and comments; the percent row and the clipboard text.
#include "statistics/text_statistics.h"

#include <gtest/gtest.h>

#include "editor/highlighter.h"
#include "editor/text_buffer.h"
#include "highlight/languages/languages.h"

namespace qv {
namespace {

// expected lists lines, non-empty lines, characters, non-blank characters and commented
// characters, in the order the checks below read them.
struct CountCase {
  const char* what;
  const char* text;
  bool cpp;  // scanned by the C/C++ highlighter, else no highlighter
  TextStatistics expected;
};

TEST(TextStatistics, CountsTable) {
  // For "x = 1; // hi": 12 characters, 8 of them non-blank, and 5 commented, because "// hi"
  // counts its blank. The block case counts 4 + 4 commented characters over two lines. Each byte
  // above 127 counts as its own non-blank character.
  const CountCase cases[] = {
      {"empty document", "", false, {0, 0, 0, 0, 0}},
      {"blanks and tabs only", " \t \t", false, {1, 0, 4, 0, 0}},
      {"breaks not counted", "ab\r\n\r\ncd", false, {3, 2, 4, 4, 0}},
      {"control characters are blanks", "\x01x\x1f", false, {1, 1, 3, 1, 0}},
      {"bytes above 127 are characters", "\xc3\xa9 ", false, {1, 1, 3, 2, 0}},
      {"no highlighter, no comments", "a // b", false, {1, 1, 6, 4, 0}},
      {"comment after code", "x = 1; // hi", true, {1, 1, 12, 8, 5}},
      {"block comment over lines", "a /* b\nc */ d", true, {2, 2, 12, 8, 8}},
      {"code only", "int x;", true, {1, 1, 6, 5, 0}},
  };
  for (const CountCase& c : cases) {
    TextBuffer text;
    text.setText(c.text);
    // With a null highlighter nothing is recognised as a comment, so commentedCharacters stays 0.
    const TextStatistics got = CountTextStatistics(text, c.cpp ? lang::MakeCppHighlighter() : nullptr);
    EXPECT_EQ(got.lines, c.expected.lines) << c.what;
    EXPECT_EQ(got.nonEmptyLines, c.expected.nonEmptyLines) << c.what;
    EXPECT_EQ(got.characters, c.expected.characters) << c.what;
    EXPECT_EQ(got.nonBlankCharacters, c.expected.nonBlankCharacters) << c.what;
    EXPECT_EQ(got.commentedCharacters, c.expected.commentedCharacters) << c.what;
  }
}

// Slices of any size give the whole count, comments spanning slice borders included.
TEST(TextStatistics, SlicedCountEqualsWholeCount) {
  std::string s;
  // Every seventh line opens a block comment that closes three lines later, and the other lines
  // end in a line comment, so slices of 1 or 3 lines cut through open comments.
  for (int i = 0; i < 500; ++i) s += i % 7 == 0 ? "/* open\n" : i % 7 == 3 ? "close */ x\n" : "code; // c\n";
  TextBuffer text;
  text.setText(s);
  const TextStatistics whole = CountTextStatistics(text, lang::MakeCppHighlighter());
  for (int slice : {1, 3, 64}) {
    StatisticsCounter counter(text, lang::MakeCppHighlighter());
    int steps = 0;
    while (!counter.step(slice)) ++steps;
    EXPECT_EQ(counter.result(), whole) << "slice " << slice;
    EXPECT_EQ(counter.counted(), counter.total());
    // For example, with 500 lines and slice 64 this asks for at least 500 / 64 - 1 = 6 unfinished
    // steps.
    EXPECT_GE(steps, text.lineCount() / slice - 1);
  }
  EXPECT_GT(whole.commentedCharacters, 0);
}

TEST(TextStatistics, PercentTable) {
  const struct {
    std::int64_t part, whole;
    const char* expected;
  } cases[] = {{3, 8, "37.5"}, {1, 3, "33.3"}, {1, 2, "50"}, {0, 5, "0"}, {2, 3, "66.7"}, {5, 5, "100"},
               {1, 2000, "0.1"}, {1, 3000, "0"}};
  // One decimal, rounded, with a trailing ".0" dropped: 1/2000 is 0.05 and gives "0.1", while
  // 1/3000 is about 0.033 and gives "0".
  for (const auto& c : cases) EXPECT_EQ(FormatPercent(c.part, c.whole), c.expected) << c.part << "/" << c.whole;
}

TEST(TextStatistics, RowsAndClipboard) {
  TextStatistics empty;
  std::vector<StatisticsRow> rows = StatisticsRows(empty, std::nullopt);
  ASSERT_EQ(rows.size(), 5u) << "an untitled empty document has no file rows and no percent row";
  EXPECT_EQ(rows[0], (StatisticsRow{"Lines", "0"}));
  EXPECT_EQ(rows[4], (StatisticsRow{"Commented char count", "0"}));

  // The std::nullopt field adds no row, so the eight rows are the file name, Modified, the five
  // counts and the percent, which is 3/8 = 37.5.
  const TextStatistics some{2, 1, 8, 6, 3};
  StatisticsFile file{"/tmp/a.c", std::nullopt, std::string("1/2/26 10:00")};
  rows = StatisticsRows(some, file);
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0], (StatisticsRow{"File name", "/tmp/a.c"}));
  EXPECT_EQ(rows[1], (StatisticsRow{"Modified", "1/2/26 10:00"})) << "an unreadable date has no row";
  EXPECT_EQ(rows[7], (StatisticsRow{"Commented char count percent", "37.5"}));
  // A tab between label and value, CR LF between rows, and nothing after the last row.
  EXPECT_EQ(StatisticsClipboardText({{"Lines", "2"}, {"Characters", "8"}}), "Lines\t2\r\nCharacters\t8");
}

}  // namespace
}  // namespace qv
