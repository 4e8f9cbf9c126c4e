// The word-count tab's counting.
#include <gtest/gtest.h>

#include "wordcount/word_counts.h"

namespace {

using qvplug::CountWords;
using qvplug::WordCounts;

// Characters count spaces and tabs but not line breaks, so "ab\r\nc" gives 3 and "  two\twords  "
// gives 13. Empty text still has one line, and a lone CR breaks a line just as CR LF does. Words
// split only at white space, so "x=foo; y" holds two.
TEST(WordCountsTest, WordsLinesAndCharacters) {
  struct Case {
    const char* text;
    WordCounts want;
  };
  const Case cases[] = {
      {"", {0, 1, 0}},
      {"one", {1, 1, 3}},
      {"  two\twords  ", {2, 1, 13}},
      {"ab\r\nc", {2, 2, 3}},
      {"a\r\n\r\nb", {2, 3, 2}},
      {"end\r\n", {1, 2, 3}},
      {"lone\rcr\nlf", {3, 3, 8}},
      {"x=foo; y", {2, 1, 8}},
      {"gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC", {2, 1, 7}},  // "grüße €": characters, not bytes
  };
  for (const Case& c : cases) {
    const WordCounts got = CountWords(c.text);
    EXPECT_EQ(got.words, c.want.words) << '"' << c.text << '"';
    EXPECT_EQ(got.lines, c.want.lines) << '"' << c.text << '"';
    EXPECT_EQ(got.characters, c.want.characters) << '"' << c.text << '"';
  }
}

}  // namespace
