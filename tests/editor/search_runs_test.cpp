// Searching over many lines passes runs of lines without a possible hit at once: every hit is
// still found, in both directions, across block boundaries and at the edges of runs.
#include <gtest/gtest.h>

#include <random>

#include "editor/editor.h"
#include "editor/search_plain.h"
#include "editor/search_replace.h"

namespace qv {
namespace {

TEST(SearchRuns, FindsWhatALineByLineSearchFinds) {
  // 20,000 lines over many 16 KB blocks; hits on chosen lines, among them the first, the last,
  // short lines shorter than the needle and lines after edits split a block.
  std::mt19937 rng(7);
  std::string text;
  std::vector<int> hitLines;  // 1-based
  const int n = 20000;
  for (int i = 1; i <= n; ++i) {
    const bool hit = i == 1 || i == n || rng() % 997 == 0;
    std::string line = (i % 50 == 0) ? "ab" : "some text of line " + std::to_string(i);
    if (hit) {
      line.insert(line.size() / 2, "NeedLe");
      hitLines.push_back(i);
    }
    text += line;
    if (i < n) text += '\n';
  }
  Editor e;
  e.setText(text);
  e.setCaretXY({1, 9000});
  e.setSelText("x\ny");  // an edit in the middle: its block no longer lies as it was loaded
  if (std::find(hitLines.begin(), hitLines.end(), 9000) != hitLines.end()) FAIL() << "pick another seed";
  for (int& l : hitLines)
    if (l > 9000) ++l;

  PlainSearch engine;
  for (bool matchCase : {false, true}) {
    const std::string needle = matchCase ? "NeedLe" : "needle";
    std::vector<int> forward, backward;
    e.setCaretXY({1, 1});
    SearchReplaceOptions o;
    o.matchCase = matchCase;
    while (SearchReplace(e, engine, needle, {}, o).count == 1) forward.push_back(e.caretXY().Line);
    e.setCaretXY({static_cast<int>(e.line(e.lineCount()).size()) + 1, e.lineCount()});
    o.backwards = true;
    while (SearchReplace(e, engine, needle, {}, o).count == 1) backward.insert(backward.begin(), e.caretXY().Line);
    EXPECT_EQ(forward, hitLines) << matchCase;
    EXPECT_EQ(backward, hitLines) << matchCase;
  }
}

TEST(SearchRuns, AHitNeverSpansTwoLinesLyingBackToBack) {
  Editor e;
  e.setText("xxNee\ndleyy\nneedle");  // "Nee" + "dle" touch in memory, but are two lines
  PlainSearch engine;
  e.setCaretXY({1, 1});
  ASSERT_EQ(SearchReplace(e, engine, "needle", {}, {}).count, 1);
  EXPECT_EQ(e.blockBegin(), (BufferCoord{1, 3}));
}

}  // namespace
}  // namespace qv
