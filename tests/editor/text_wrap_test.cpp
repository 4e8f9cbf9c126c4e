// Soft-wrap rows and the row index of long lines.
#include "editor/text_wrap.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "editor/text_buffer.h"

namespace qv {
namespace {

TEST(TextWrap, RowsBreakAfterBlanksAndGiveWideCharactersTwoCells) {
  struct Case {
    const char* name;
    std::string line;
    int width;
    DisplayCharset cs;
    std::vector<int> rows;
  };
  const Case cases[] = {
      {"after blanks", "aaaa bbbb cccc", 6, DisplayCharset::Utf8, {0, 5, 10}},
      {"hard without blanks", "abcdefgh", 3, DisplayCharset::Utf8, {0, 3, 6}},
      // Two wide characters fill four cells of five; the third does not fit.
      {"wide characters", "\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87", 5, DisplayCharset::Utf8, {0, 6}},
      {"a row never starts inside a sequence", "ab\xC3\xA9" "cd", 3, DisplayCharset::Utf8, {0, 4}},
      {"every byte a character in Windows-1252", "ab\xC3\xA9" "cd", 3, DisplayCharset::Windows1252, {0, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(wrapRows(c.line, c.width, 8, c.cs), c.rows) << c.name;
}

// A long line edited at random places: the index must always give what wrapping the whole line
// gives, and an edit near the end must not wrap the line from its start again.
TEST(WrapIndex, EditedLongLineMatchesAFreshWrap) {
  std::mt19937 rng(7);
  std::string line;
  for (int i = 0; i < 20000; ++i) {
    const int k = static_cast<int>(rng() % 10);
    line += k == 0 ? " " : k == 1 ? "\xE4\xB8\xAD" : k == 2 ? "\t" : "x";
  }
  TextBuffer buffer;
  buffer.setText("short\n" + line + "\nafter");
  WrapIndex index(buffer);
  const int id = buffer.addListener([&](const BufferChange& c) { index.linesReplaced(c); });
  const WrapLayout layout{37, 4, DisplayCharset::Utf8};
  EXPECT_EQ(index.rows(1, layout), wrapRows(buffer.line(1), 37, 4, DisplayCharset::Utf8));
  const char* pieces[] = {"a", " ", "\xE4\xB8\xAD", "\t", "", "word "};
  for (int round = 0; round < 200; ++round) {
    const int size = buffer.lineLength(1);
    int from = static_cast<int>(rng() % static_cast<unsigned>(size + 1));
    while (from > 0 && (static_cast<unsigned char>(buffer.line(1)[static_cast<size_t>(from)]) & 0xC0) == 0x80) --from;
    int to = from;
    if (rng() % 3 == 0 && to < size) {
      ++to;
      while (to < size && (static_cast<unsigned char>(buffer.line(1)[static_cast<size_t>(to)]) & 0xC0) == 0x80) ++to;
    }
    const std::string piece = pieces[rng() % 6];
    index.beginLineEdit(1);
    buffer.replace({1, from}, {1, to}, piece);
    index.endLineEdit(1, from, to, static_cast<int>(piece.size()));
    if (round % 3 == 0) continue;  // several edits before the rows are asked for again
    ASSERT_EQ(index.rows(1, layout), wrapRows(buffer.line(1), 37, 4, DisplayCharset::Utf8)) << "round " << round;
  }
  // Typing at the end wraps a few rows again, not the line.
  const auto before = index.bytesWrapped();
  const int end = buffer.lineLength(1);
  index.beginLineEdit(1);
  buffer.replace({1, end}, {1, end}, "z");
  index.endLineEdit(1, end, end, 1);
  EXPECT_EQ(index.rows(1, layout), wrapRows(buffer.line(1), 37, 4, DisplayCharset::Utf8));
  EXPECT_LT(index.bytesWrapped() - before, 1000);
  // Lines above it come and go: the rows follow the line.
  buffer.replace({0, 0}, {0, 0}, "new\n");
  const auto afterShift = index.bytesWrapped();
  EXPECT_EQ(index.rows(2, layout), wrapRows(buffer.line(2), 37, 4, DisplayCharset::Utf8));
  EXPECT_EQ(index.bytesWrapped(), afterShift) << "kept, not wrapped again";
  buffer.removeListener(id);
}

}  // namespace
}  // namespace qv
