// Cutting output into lines at every kind of break, wherever the reads split it.
#include "tools/output_lines.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Feeds the chunks one by one to a single splitter, then finish() flushes whatever is still
// pending. Every line that comes out must be complete, including a trailing one with no break such
// as "no break". The default limit of 1 << 20 (1048576 bytes) is far above every case here, so no
// line is cut for length.
std::vector<std::string> Split(const std::vector<std::string>& chunks, std::size_t maxLine = 1 << 20) {
  OutputLineSplitter s(maxLine);
  std::vector<OutputLine> out;
  for (const std::string& c : chunks) s.feed(c, out);
  s.finish(out);
  std::vector<std::string> texts;
  for (const OutputLine& l : out) {
    EXPECT_TRUE(l.complete);
    texts.push_back(l.text);
  }
  return texts;
}

TEST(OutputLines, BreaksAreLfCrCrLfAndCrCrLfWhereverTheReadsCut) {
  using V = std::vector<std::string>;
  // "\r\r\n" counts as one break, so "a\r\r\nb" gives only a and b. With no "\n" after it, "\r\r"
  // is two breaks and leaves an empty line. A break at the very end adds no empty last line, and
  // empty input gives no lines at all.
  const std::pair<std::string, V> cases[] = {
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\r\nb", {"a", "b"}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\r\r\r\nb", {"a", "", "b"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\r\r", {"a", ""}},
      {"no break", {"no break"}},
      {std::string("z\0ro\n", 5), {std::string("z\0ro", 4)}},
      {"", {}},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(Split({text}), expected) << "whole: " << testing::PrintToString(text);
    // Every two-piece cut is tried, including cut 0 and cut == size, which pass an empty chunk. A
    // cut between "\r" and "\n", or inside "\r\r\n", must not change the result, so the splitter
    // has to hold a trailing "\r" until the next byte decides it.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      EXPECT_EQ(Split({text.substr(0, cut), text.substr(cut)}), expected)
          << testing::PrintToString(text) << " cut at " << cut;
    }
    V bytes;
    // One chunk per byte is the hardest split: each break sequence arrives a byte at a time.
    for (char c : text) bytes.emplace_back(1, c);
    EXPECT_EQ(Split(bytes), expected) << "byte by byte: " << testing::PrintToString(text);
  }
}

TEST(OutputLines, PartialLinesAreToldApartAndLongLinesComeInPieces) {
  OutputLineSplitter s;
  std::vector<OutputLine> out;
  // feed() hands out only finished lines; the prompt text without a break stays inside the
  // splitter.
  s.feed("done\nPassword: ", out);
  EXPECT_EQ(out, (std::vector<OutputLine>{{"done", true}}));
  OutputLine part;
  // partial() shows the pending text, marked incomplete, without taking it away. The next feed
  // continues that same line, and once it ends, partial() returns false.
  ASSERT_TRUE(s.partial(part));
  EXPECT_EQ(part, (OutputLine{"Password: ", false}));
  s.feed("ok\n", out);
  EXPECT_EQ(out.back(), (OutputLine{"Password: ok", true}));
  EXPECT_FALSE(s.partial(part));

  // With a limit of 8, 20 x's come as 8+8+4 and 16 as 8+8. The exact multiple must not leave an
  // empty piece before the break. Every piece except the last is checked, and the last is the
  // following line.
  for (std::size_t length : {20u, 16u}) {
    OutputLineSplitter small(8);
    std::vector<OutputLine> pieces;
    small.feed(std::string(length, 'x') + "\nnext\n", pieces);
    std::string joined;
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
      EXPECT_LE(pieces[i].text.size(), 8u);
      EXPECT_FALSE(pieces[i].text.empty()) << length;
      joined += pieces[i].text;
    }
    EXPECT_EQ(joined, std::string(length, 'x'));
    EXPECT_EQ(pieces.back().text, "next");
  }
}

}  // namespace
}  // namespace qv
