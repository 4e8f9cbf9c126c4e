// The diff engine: the rows it gives for hand-checked cases, agreement with a literal
// line-by-line search on random texts, the row invariants, progress and stopping.
#include "compare/diff_engine.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "compare/line_keys.h"
#include "config/text_helpers.h"
#include "editor/text_ops.h"

namespace qv {
namespace {

using Lines = std::vector<std::string>;

// Every line gets a "\n", so an empty list gives "" and a list holding one "" gives one empty
// line.
std::string Join(const Lines& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  return text;
}

// One row pair per entry: "=a" unchanged, "-a" deleted, "+a" inserted, "~a" changed, "." filler,
// the two sides joined by "|".
std::string Side(const DiffResult& r, int side, int row) {
  // The kind's value indexes marks, so the table follows the enum's values: Unchanged 1, Deleted
  // 2, Inserted 3, Changed 4, Filler 5.
  const TrmDiffLine& line = r.rows(side)[std::size_t(row)];
  static const char marks[] = "?=-+~.";
  std::string s(1, marks[int(line.Kind)]);
  // A filler has no line, so its entry is the mark alone, as in ".".
  if (line.isLine()) s += r.lineText(side, row);
  return s;
}

std::vector<std::string> Pairs(const DiffResult& r) {
  std::vector<std::string> out;
  // A size mismatch is reported, but the walk still goes on over rowCount rows.
  EXPECT_EQ(r.Rows1.size(), r.Rows2.size());
  for (int i = 0; i < r.rowCount(); ++i) {
    std::string pair = Side(r, 0, i);
    pair += '|';
    pair += Side(r, 1, i);
    out.push_back(pair);
  }
  return out;
}

// By default only case sensitivity is on, so each case that tests an ignoring option passes its
// own set.
DiffSettings Depth(int depth, TrmDiffOptions options = {TrmDiffOption::fdoCaseSensitive}) {
  DiffSettings s;
  s.matchDepth = depth;
  s.options = options;
  return s;
}

struct RowCase {
  const char* name;
  Lines a, b;
  DiffSettings settings;
  std::vector<std::string> rows;
};

TEST(DiffEngine, RowsOfHandCheckedCases) {
  using O = TrmDiffOption;
  // Ignoring needs both the option and a character set; the option alone removes nothing, as one
  // case below shows.
  DiffSettings ignoreDash = Depth(3, {O::fdoCaseSensitive, O::fdoIgnoreCharacters});
  ignoreDash.ignoredChars = IgnoredCharsOf("-");
  DiffSettings tabs4 = Depth(3);
  tabs4.tabWidth = 4;
  // The "no line taken yet" case starts with depth 1 even though matchDepth is 3. Here x differs
  // from a, and offsets (1, 0) find a, b agreeing with a, b, so the first row is "-x|.". In the
  // "longer on the left" case, after a the first offsets where four lines agree are (3, 1), on b c
  // d e. So p pairs with X, and q and r face fillers.
  const RowCase cases[] = {
      {"one changed line, depth 3",
       {"a", "b", "c", "d", "e", "f", "g"}, {"a", "b", "X", "d", "e", "f", "g"}, Depth(3),
       {"=a|=a", "=b|=b", "~c|~X", "=d|=d", "=e|=e", "=f|=f", "=g|=g"}},
      {"identical", {"a", "b", "a"}, {"a", "b", "a"}, Depth(3), {"=a|=a", "=b|=b", "=a|=a"}},
      {"two lines added at the end", {"a", "b"}, {"a", "b", "c", "d"}, Depth(3),
       {"=a|=a", "=b|=b", ".|+c", ".|+d"}},
      {"no line taken yet: depth 1", {"x", "a", "b", "c"}, {"a", "b", "c"}, Depth(3),
       {"-x|.", "=a|=a", "=b|=b", "=c|=c"}},
      {"changed block longer on the left", {"a", "p", "q", "r", "b", "c", "d", "e"},
       {"a", "X", "b", "c", "d", "e"}, Depth(3),
       {"=a|=a", "~p|~X", "-q|.", "-r|.", "=b|=b", "=c|=c", "=d|=d", "=e|=e"}},
      {"changed block longer on the right", {"a", "p", "b", "c", "d", "e"},
       {"a", "X", "Y", "b", "c", "d", "e"}, Depth(3),
       {"=a|=a", "~p|~X", ".|+Y", "=b|=b", "=c|=c", "=d|=d", "=e|=e"}},
      {"one source empty", {}, {"a", "b"}, Depth(3), {".|+a", ".|+b"}},
      {"other source empty", {"a"}, {}, Depth(3), {"-a|."}},
      {"both empty", {}, {}, Depth(3), {}},
      // Past the end lines count as empty: the trailing blank lines agree with the end.
      {"resync on lines past the end", {"a", "x", ""}, {"a", "y", "z", ""}, Depth(1),
       {"=a|=a", "~x|~y", ".|+z", "=|="}},
      {"trailing white space ignored",
       {"abc", "d"}, {"abc  ", "d"}, Depth(1, {O::fdoCaseSensitive, O::fdoIgnoreTrailingWhiteSpace}),
       {"=abc|=abc  ", "=d|=d"}},
      {"leading white space alone keeps the trailing blanks",
       {"abc", "d"}, {"abc  ", "d"}, Depth(1, {O::fdoCaseSensitive, O::fdoIgnoreLeadingWhiteSpace}),
       {"~abc|~abc  ", "=d|=d"}},
      {"both ends trimmed", {" \tabc\x01", "d"}, {"abc", "d"},
       Depth(1, {O::fdoCaseSensitive, O::fdoIgnoreLeadingWhiteSpace,
                 O::fdoIgnoreTrailingWhiteSpace}),
       {"=        abc\x01|=abc", "=d|=d"}},
      {"ignore characters without characters removes nothing", {"a-b"}, {"ab"},
       Depth(1, {O::fdoCaseSensitive, O::fdoIgnoreCharacters}), {"~a-b|~ab"}},
      {"ignored characters", {"a-b", "c"}, {"ab", "c"}, ignoreDash, {"=a-b|=ab", "=c|=c"}},
      {"case counts", {"ABC"}, {"abc"}, Depth(1), {"~ABC|~abc"}},
      {"case ignored", {"ABC", "x"}, {"abc", "x"}, Depth(1, {}), {"=ABC|=abc", "=x|=x"}},
      {"tab at column 3 becomes two blanks", {"ab\tc", "\tx"}, {"ab  c", "    x"}, tabs4,
       {"=ab  c|=ab  c", "=    x|=    x"}},
  };
  // In the resync case at depth 1, x and y differ after a. The first offsets where two lines agree
  // are (1, 2): they compare "" with "" and then the empty past-end lines. So x pairs with y, z is
  // inserted and the last blank lines match.
  for (const auto& c : cases) {
    const DiffResult r = ComputeDiff(c.settings, Join(c.a), Join(c.b));
    EXPECT_EQ(r.Outcome, DiffOutcome::Completed) << c.name;
    EXPECT_EQ(Pairs(r), c.rows) << c.name;
  }
}

TEST(DiffEngine, SplitsAtEveryBreakKindAndIgnoresTheFinalBreak) {
  // The left text mixes CRLF, CR and LF and has no final break, while the right ends with one.
  // Both give four lines, so a final break adds no empty line.
  const DiffResult r = ComputeDiff(Depth(1), "a\r\nb\rc\nd", "a\nb\nc\nd\n");
  EXPECT_EQ(r.Count1, 4);
  EXPECT_EQ(r.Count2, 4);
  EXPECT_EQ(Pairs(r), (std::vector<std::string>{"=a|=a", "=b|=b", "=c|=c", "=d|=d"}));
  EXPECT_EQ(ComputeDiff(Depth(1), "\n", "").Count1, 1);  // one empty line
}

TEST(DiffEngine, DisplayStringsWithAndWithoutLineNumbers) {
  Lines nine, ten;
  for (int i = 1; i <= 9; ++i) nine.push_back(std::string("l").append(std::to_string(i)));
  ten = nine;
  ten.push_back("l10");
  DiffSettings s = Depth(3);
  s.lineNumbers = true;
  const DiffResult r = ComputeDiff(s, Join(nine), Join(ten));
  // The width is two digits because the longer source has ten lines.
  EXPECT_EQ(r.NumberWidth, 2);
  // The first character of rowString is the kind's value (1 here, 3 inserted, 5 filler below). It
  // is followed by the number padded to NumberWidth, then ": " and the text.
  EXPECT_EQ(r.rowString(0, 8), "\x01" " 9: l9");
  EXPECT_EQ(r.rowString(1, 9), "\x03" "10: l10");
  // Row 9 on the left is the filler facing l10, so it holds only its kind byte and a blank.
  EXPECT_EQ(r.rowString(0, 9), "\x05 ");
  // shownText is rowString without the leading kind byte.
  EXPECT_EQ(r.shownText(0, 8), " 9: l9");
  s.lineNumbers = false;
  const DiffResult plain = ComputeDiff(s, Join(nine), Join(ten));
  EXPECT_EQ(plain.NumberWidth, 0);
  // Without line numbers the width is 0, and the text follows the kind byte directly.
  EXPECT_EQ(plain.rowString(0, 8), "\x01l9");
}

TEST(DiffEngine, DepthAndTabWidthOutsideTheirRangeKeepTheOldValue) {
  TrmMyDiffEngine e;
  // A new engine has depth 3, tab width 8, no options, no line numbers, and Count1 of -1 before
  // any comparison.
  EXPECT_EQ(e.MatchDepth(), 3);
  // Both 0 and 100 are refused, so the depth stays 3; 1 and 99 are the ends of the accepted range.
  e.SetMatchDepth(0);
  e.SetMatchDepth(100);
  EXPECT_EQ(e.MatchDepth(), 3);
  e.SetMatchDepth(99);
  EXPECT_EQ(e.MatchDepth(), 99);
  e.SetMatchDepth(1);
  EXPECT_EQ(e.MatchDepth(), 1);
  // A tab width of 0 is refused and 8 is kept.
  e.SetTabWidth(0);
  EXPECT_EQ(e.TabWidth(), 8);
  EXPECT_TRUE(e.DiffOptions() == TrmDiffOptions{});
  EXPECT_FALSE(e.LineNumbers());
  EXPECT_EQ(e.Count1(), -1);
}

// The recorder counts refreshes and keeps the engine's row count at the last one, so the
// completion handler can tell whether viewers were refreshed first.
struct Recorder : DiffRowsObserver {
  int refreshed = 0;
  std::size_t rows = 0;
  void DiffRowsChanged(const TrmMyDiffEngine& e) override {
    ++refreshed;
    rows = e.Rows1().size();
  }
};

TEST(DiffEngine, ViewersRefreshOnceEachBeforeCompletedAndProgressEndsAt100) {
  TrmMyDiffEngine e;
  Recorder v;
  e.RegisterViewer(&v);
  // Registering the same viewer twice still gives only one refresh per comparison.
  e.RegisterViewer(&v);
  std::vector<int> progress;
  int completedWithRows = -1;
  e.OnProgress = [&](int p) { progress.push_back(p); };
  e.OnDiffCompleted = [&](TrmMyDiffEngine& sender) { completedWithRows = int(v.rows); (void)sender; };
  e.CompareStreams("a\nb\nc\nd\n", "a\nb\nc\nd\n");
  EXPECT_EQ(v.refreshed, 1);
  // The completion handler sees 4 rows in the recorder, so viewers are refreshed before
  // OnDiffCompleted runs.
  EXPECT_EQ(completedWithRows, 4);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 100);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  // Four lines give reports at 25, 50, 75 and 100 percent.
  EXPECT_EQ(progress, (std::vector<int>{25, 50, 75, 100}));

  progress.clear();
  e.UnregisterViewer(&v);
  // Two empty sources report no progress, and the unregistered viewer's count stays at 1.
  e.CompareStreams("", "");
  EXPECT_TRUE(progress.empty());
  EXPECT_EQ(v.refreshed, 1);
  EXPECT_EQ(e.Rows1().size(), 0u);
}

TEST(DiffEngine, ARaisedStopEndsWithoutRows) {
  std::string a, b;
  // With 300,000 lines per side, the comparison runs long enough for the late stop to land inside
  // it.
  for (int i = 0; i < 300000; ++i) a += "line " + std::to_string(i) + "\n";
  for (int i = 0; i < 300000; ++i) b += "other " + std::to_string(i) + "\n";
  std::atomic<bool> stop{true};
  // The flag is already raised, so the comparison ends as Stopped with no rows.
  const DiffResult r = ComputeDiff(Depth(3), a, b, {}, &stop);
  EXPECT_EQ(r.Outcome, DiffOutcome::Stopped);
  EXPECT_TRUE(r.Rows1.empty());
  // Raised during the comparison, from the progress report.
  std::atomic<bool> late{false};
  const DiffResult r2 = ComputeDiff(
      Depth(3), a, a.substr(0, a.size() / 2) + b, [&](int p) { if (p >= 20) late = true; }, &late);
  EXPECT_EQ(r2.Outcome, DiffOutcome::Stopped);
}

// ---- a literal implementation of the walk, for comparison on random texts ----

struct Reference {
  // These are the lines after the same tab expansion and normalising the engine applies.
  std::vector<std::string> n1, n2;  // normalised lines
  DiffRows r1, r2;
  // p1 and p2 count the lines taken from each side and are also the 0-based index of the next
  // untaken line. A row stores the count after taking its line, so rows number from 1.
  int p1 = 0, p2 = 0;

  // An index past the end reads as an empty line, which lets a match window run beyond either
  // source.
  const std::string& at(const std::vector<std::string>& n, std::size_t i) const {
    static const std::string empty;
    return i < n.size() ? n[i] : empty;
  }
  // The match holds when depth + 1 lines agree, starting o1 lines ahead on the left and o2 ahead
  // on the right of the current positions.
  bool match(int o1, int o2, int depth) const {
    for (int k = 0; k <= depth; ++k) {
      if (at(n1, std::size_t(p1 + o1 + k)) != at(n2, std::size_t(p2 + o2 + k))) return false;
    }
    return true;
  }
  void run(const DiffSettings& s) {
    const int c1 = int(n1.size()), c2 = int(n2.size());
    // Equal lines are taken in pairs, and at the first difference the search looks for the nearest
    // offsets where both sides agree again.
    while (p1 < c1 && p2 < c2) {
      while (p1 < c1 && p2 < c2 && match(0, 0, 0)) {
        r1.push_back({++p1, DiffKind::Unchanged});
        r2.push_back({++p2, DiffKind::Unchanged});
      }
      // The run of equal lines may use up one side; the rest of the other side goes to the tail
      // loops below.
      if (p1 >= c1 || p2 >= c2) break;
      // Only the very first search, before any line is taken, uses depth 1.
      const int depth = (p1 == 0 && p2 == 0) ? 1 : s.matchDepth;
      int m = -1, n = -1;
      // Offsets are tried by growing shift. For each sh, t runs from 0 to sh, and (t, sh) is tried
      // before (sh, t). The loop always ends, because once both offsets pass both ends every
      // compared line is empty.
      for (int sh = 0; m < 0; ++sh) {
        for (int t = 0; t <= sh && m < 0; ++t) {
          if (match(t, sh, depth)) {
            m = t, n = sh;
          } else if (t != sh && match(sh, t, depth)) {
            m = sh, n = t;
          }
        }
      }
      // The first min(m, n) skipped lines pair up as Changed, and the rest of the longer side
      // become Deleted or Inserted facing fillers.
      const int paired = std::min(m, n);
      for (int k = 0; k < m || k < n; ++k) {
        if (k < m) {
          r1.push_back({++p1, k < paired ? DiffKind::Changed : DiffKind::Deleted});
        } else {
          r1.push_back({});
        }
        if (k < n) {
          r2.push_back({++p2, k < paired ? DiffKind::Changed : DiffKind::Inserted});
        } else {
          r2.push_back({});
        }
      }
    }
    while (p1 < c1) r1.push_back({++p1, DiffKind::Deleted}), r2.push_back({});
    while (p2 < c2) r1.push_back({}), r2.push_back({++p2, DiffKind::Inserted});
  }
};

Lines RandomLines(std::mt19937& rng, int maxCount, const std::vector<std::string>& alphabet) {
  // The count runs from 0 to maxCount inclusive, so empty sources occur.
  Lines out(std::uniform_int_distribution<int>(0, maxCount)(rng));
  for (auto& l : out) l = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)];
  return out;
}

// b is a with random lines replaced, inserted and removed, so both share long runs.
Lines Mutate(std::mt19937& rng, const Lines& a, const std::vector<std::string>& alphabet) {
  Lines b;
  // Op 0 drops the line, 1 replaces it, and 2 inserts a random line before it. Ops 3 to 9 keep it,
  // so about 70% of lines pass unchanged.
  std::uniform_int_distribution<int> op(0, 9);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  for (const auto& l : a) {
    switch (op(rng)) {
      case 0: break;
      case 1: b.push_back(alphabet[pick(rng)]); break;
      case 2: b.push_back(alphabet[pick(rng)]); b.push_back(l); break;
      default: b.push_back(l);
    }
  }
  return b;
}

TEST(DiffEngine, AgreesWithTheLiteralSearchOnRandomTexts) {
  std::mt19937 rng(1234);
  // The empty string appears twice so blank lines are more common. " a", "a ", "A" and "x\ty"
  // exercise the white-space, case and tab options.
  const std::vector<std::string> alphabet = {"", "", "a", "b", "c", "A", " a", "a ", "x\ty"};
  int compared = 0;
  for (int iteration = 0; iteration < 3000; ++iteration) {
    DiffSettings s;
    s.matchDepth = std::uniform_int_distribution<int>(1, 4)(rng);
    s.tabWidth = std::uniform_int_distribution<int>(1, 5)(rng);
    // Each option value from 0 to 3 is switched on or off at random.
    for (int o = 0; o < 4; ++o) s.options.set(TrmDiffOption(o), rng() % 2 == 0);
    s.ignoredChars = IgnoredCharsOf(rng() % 2 ? "a" : "");
    const Lines a = RandomLines(rng, 14, alphabet);
    // Half the time b is unrelated random lines; otherwise it is a mutation of a sharing long runs
    // with it.
    const Lines b = rng() % 2 ? RandomLines(rng, 14, alphabet) : Mutate(rng, a, alphabet);
    const DiffResult fast = ComputeDiff(s, Join(a), Join(b));

    Reference ref;
    const LineNormalizer norm(s);
    std::string scratch;
    // Tabs are expanded before normalising, in the same order the engine compares lines.
    for (const auto& l : a) ref.n1.emplace_back(norm.normalize(ExpandTabs(l, s.tabWidth), scratch));
    for (const auto& l : b) ref.n2.emplace_back(norm.normalize(ExpandTabs(l, s.tabWidth), scratch));
    ref.run(s);
    // The rows must match exactly, both line numbers and kinds, on each side.
    ASSERT_EQ(fast.Rows1, ref.r1) << "iteration " << iteration << "\n" << Join(a) << "--\n" << Join(b);
    ASSERT_EQ(fast.Rows2, ref.r2) << "iteration " << iteration << "\n" << Join(a) << "--\n" << Join(b);
    ++compared;
  }
  EXPECT_EQ(compared, 3000);
}

// Every line of each source once, in order, on its side; equal rows face equal lines, changed
// face changed, one-sided lines face fillers.
TEST(DiffEngine, RowInvariantsHoldOnLargeRandomTexts) {
  std::mt19937 rng(99);
  // Braces and blank lines recur often among only 40 other distinct lines, so false partial
  // matches are common in up to 3000 lines.
  std::vector<std::string> alphabet = {"", "}", "{"};
  for (int i = 0; i < 40; ++i) alphabet.push_back("line " + std::to_string(i));
  for (int iteration = 0; iteration < 40; ++iteration) {
    DiffSettings s;
    s.matchDepth = std::uniform_int_distribution<int>(1, 6)(rng);
    s.options = {TrmDiffOption::fdoCaseSensitive};
    const Lines a = RandomLines(rng, 3000, alphabet);
    const Lines b = Mutate(rng, a, alphabet);
    const DiffResult r = ComputeDiff(s, Join(a), Join(b));
    ASSERT_EQ(r.Rows1.size(), r.Rows2.size());
    // These are the line numbers expected next on each side; each line must appear once and in
    // order.
    int next1 = 1, next2 = 1;
    for (int i = 0; i < r.rowCount(); ++i) {
      const TrmDiffLine& x = r.Rows1[std::size_t(i)];
      const TrmDiffLine& y = r.Rows2[std::size_t(i)];
      if (x.isLine()) {
        ASSERT_EQ(x.LineNumber, next1++) << i;
      }
      if (y.isLine()) {
        ASSERT_EQ(y.LineNumber, next2++) << i;
      }
      ASSERT_FALSE(!x.isLine() && !y.isLine()) << "two fillers facing at " << i;
      switch (x.Kind) {
        case DiffKind::Unchanged:
          ASSERT_EQ(y.Kind, DiffKind::Unchanged);
          ASSERT_EQ(r.lineText(0, i), r.lineText(1, i));
          break;
        case DiffKind::Changed: ASSERT_EQ(y.Kind, DiffKind::Changed); break;
        case DiffKind::Deleted: ASSERT_EQ(y.Kind, DiffKind::Filler); break;
        case DiffKind::Filler: ASSERT_EQ(y.Kind, DiffKind::Inserted); break;
        // Inserted may appear only on the right, so meeting it on the left fails the test.
        case DiffKind::Inserted: FAIL() << "inserted on the left";
      }
    }
    // After the walk, every line of each source must have been seen.
    EXPECT_EQ(next1 - 1, int(a.size()));
    EXPECT_EQ(next2 - 1, int(b.size()));
  }
}

}  // namespace
}  // namespace qv
