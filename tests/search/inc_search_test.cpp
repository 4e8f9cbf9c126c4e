// Incremental search: typing from the start position, Next and Previous.
#include "search/inc_search.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using Sel = std::pair<BufferCoord, BufferCoord>;

TEST(IncSearch, TypingNextAndPrevious) {
  // Each step: an action ("=text" types the box's whole text, ">" Next, "<" Previous), then the
  // selection expected after it (begin == end: no selection, the caret there).
  struct Step {
    std::string action;
    Sel expected;
  };
  const Step steps[] = {
      {"=a", {{4, 1}, {5, 1}}},
      {"=ab", {{4, 1}, {6, 1}}},      // again from the start position
      {"=abz", {{4, 1}, {4, 1}}},     // not there: the caret at the start position
      {"=abzq", {{4, 1}, {4, 1}}},
      {"=ab", {{4, 1}, {6, 1}}},
      {"=", {{4, 1}, {4, 1}}},        // emptied: back to the start, nothing selected
      {"=ABC", {{4, 1}, {7, 1}}},     // case-insensitive
      {">", {{8, 1}, {11, 1}}},
      {">", {{1, 2}, {4, 2}}},
      {">", {{1, 2}, {4, 2}}},        // no further hit: nothing changes
      {"<", {{8, 1}, {11, 1}}},       // backwards from the hit's start
      {"=abd", {{12, 1}, {15, 1}}},
  };
  Editor e;
  e.setText("xx abc ABC abd\nabc");
  e.setCaretXY({4, 1});
  IncSearch inc(e);
  for (const Step& s : steps) {
    if (s.action[0] == '=')
      inc.TextChanged(s.action.substr(1));
    else if (s.action == ">")
      inc.FindNext();
    else
      inc.FindPrevious();
    EXPECT_EQ((Sel{e.blockBegin(), e.blockEnd()}), s.expected) << s.action;
    EXPECT_EQ(e.selAvail(), s.expected.first != s.expected.second) << s.action;
  }
  EXPECT_EQ(inc.Start(), (BufferCoord{4, 1}));
}

TEST(IncSearch, GrowingTextFindsWhatAFreshSearchFinds) {
  // A hit for the shorter text that the longer one does not continue.
  Editor e;
  e.setText("ab ax abc");
  e.setCaretXY({1, 1});
  IncSearch inc(e);
  inc.TextChanged("a");
  inc.TextChanged("ab");
  inc.TextChanged("abc");
  EXPECT_EQ((Sel{e.blockBegin(), e.blockEnd()}), (Sel{{7, 1}, {10, 1}}));
  inc.TextChanged("ax");
  EXPECT_EQ((Sel{e.blockBegin(), e.blockEnd()}), (Sel{{4, 1}, {6, 1}}));
}

}  // namespace
}  // namespace qv
