// The text buffer: reading and writing files, text assignment, and the editing primitives.
#include "editor/text_buffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "support/test_env.h"

namespace qv {
namespace {

// Copies every line in order through lineCopy, so a whole buffer compares as one vector.
std::vector<std::string> Lines(const TextBuffer& b) {
  std::vector<std::string> out;
  for (int i = 0; i < b.lineCount(); ++i) out.push_back(b.lineCopy(i));
  return out;
}

using S = std::vector<std::string>;

struct LoadCase {
  std::string bytes;
  S lines;
  LineBreak style;
};

// Loaded bytes keep a final break as a last empty line and keep NUL bytes inside lines. Empty
// input is one empty line with CrLf style, and bytes() must rebuild every input exactly.
TEST(TextBufferLoad, SplitsLikeTheFileReaderAndWritesBackByteForByte) {
  const std::string zeros("a\0b\r\n\0", 6);
  const LoadCase cases[] = {
      {"", {""}, LineBreak::CrLf},
      {"a\r\nb\r\n", {"a", "b", ""}, LineBreak::CrLf},
      {"a\r\nb", {"a", "b"}, LineBreak::CrLf},
      {"a\nb\n", {"a", "b", ""}, LineBreak::Lf},
      {"a\rb\r", {"a", "b", ""}, LineBreak::Cr},
      {"\n\n", {"", "", ""}, LineBreak::Lf},
      {"one line", {"one line"}, LineBreak::CrLf},
      {zeros, {std::string("a\0b", 3), std::string("\0", 1)}, LineBreak::CrLf},
  };
  for (const auto& c : cases) {
    TextBuffer b;
    b.loadBytes(c.bytes);
    EXPECT_EQ(Lines(b), c.lines) << "bytes: " << c.bytes;
    EXPECT_EQ(b.lineBreak(), c.style) << "bytes: " << c.bytes;
    EXPECT_EQ(b.bytes(), c.bytes) << "round trip of: " << c.bytes;
  }
}

TEST(TextBufferLoad, MixedBreaksSplitEverywhereAndWriteInTheRecordedStyle) {
  TextBuffer b;
  b.loadBytes("a\rb\r\nc\nd");
  EXPECT_EQ(Lines(b), (S{"a", "b", "c", "d"}));
  // The style recorded is the first break met, a lone CR here; bytes(CrLf) rewrites every break
  // whatever it was.
  EXPECT_EQ(b.lineBreak(), LineBreak::Cr);
  EXPECT_EQ(b.bytes(LineBreak::CrLf), "a\r\nb\r\nc\r\nd");
}

TEST(TextBufferLoad, FileRoundTripForEveryBreakStyleAcrossChunkBoundaries) {
  auto dir = test::FreshDir("buffer_files");
  for (std::string br : {"\r\n", "\n", "\r"}) {
    std::string bytes;
    for (int i = 0; i < 60000; ++i) bytes += "line " + std::to_string(i) + std::string(i % 7, '\0') + br;
    auto path = dir / "f.txt";
    test::WriteFileBytes(path, bytes);
    TextBuffer b;
    ASSERT_TRUE(b.loadFile(path.string()).ok);
    EXPECT_EQ(b.lineCount(), 60001);
    EXPECT_EQ(b.line(59999), "line 59999" + std::string(59999 % 7, '\0'));
    EXPECT_EQ(b.bytes(), bytes) << "break of length " << br.size();
  }
}

TEST(TextBufferLoad, AMarkIsLeftOutAndTheBreaksMetAreRecorded) {
  auto dir = test::FreshDir("buffer_marks");
  struct Case {
    std::string bytes;
    S lines;
    LineBreak first;
    LineBreak dominant;  // CR LF anywhere, else LF, else CR
  };
  // "a\rb\n" meets CR first, but LF dominates because there is no CR LF; with only the mark, both
  // styles stay CrLf.
  const Case cases[] = {
      {"\xEF\xBB\xBF" "a\nb\r\nc", {"a", "b", "c"}, LineBreak::Lf, LineBreak::CrLf},
      {"\xEF\xBB\xBF" "a\rb\n", {"a", "b", ""}, LineBreak::Cr, LineBreak::Lf},
      {"\xEF\xBB\xBF\r\r", {"", "", ""}, LineBreak::Cr, LineBreak::Cr},
      {"\xEF\xBB\xBF", {""}, LineBreak::CrLf, LineBreak::CrLf},
  };
  for (const auto& c : cases) {
    auto path = dir / "m.txt";
    test::WriteFileBytes(path, c.bytes);
    TextBuffer b;
    // The second argument is the mark the file has to begin with, and it is not part of the first
    // line.
    ASSERT_TRUE(b.loadFile(path.string(), "\xEF\xBB\xBF").ok) << c.bytes;
    EXPECT_EQ(Lines(b), c.lines) << c.bytes;
    EXPECT_EQ(b.lineBreak(), c.first) << c.bytes;
    EXPECT_EQ(b.dominantLineBreak(), c.dominant) << c.bytes;
  }
  test::WriteFileBytes(dir / "plain.txt", "no mark\n");
  TextBuffer b;
  b.setText("keep");
  // A file without the mark fails to load and leaves the earlier text as it was.
  EXPECT_FALSE(b.loadFile((dir / "plain.txt").string(), "\xEF\xBB\xBF").ok);
  EXPECT_EQ(b.text(), "keep");
}

// Loaded text stays in the store it was read into; blocks copy their bytes out when edited, and
// runs hand out every line once, in order.
TEST(TextBufferLoad, EditsOfLoadedBlocksLeaveTheOthersAndRunsCoverEveryLine) {
  std::string bytes;
  for (int i = 0; i < 20000; ++i) bytes += "row " + std::to_string(i) + (i % 3 ? "\r\n" : "\n");
  TextBuffer b;
  b.loadBytes(bytes);
  b.insert({10000, 0}, "X");
  b.erase({15000, 0}, {15002, 0});
  b.replace({0, 0}, {0, 3}, "first\nsecond");
  std::string joined;
  int next = 0;
  // Each run must be lines first to first + lines - 1 joined without breaks, following on from the
  // previous run with no gap or overlap. The callback returns true on every run.
  b.forEachRun([&](std::string_view run, int first, int lines) {
    EXPECT_EQ(first, next);
    std::string expected;
    for (int i = first; i < first + lines; ++i) expected += b.line(i);
    EXPECT_EQ(run, expected) << "run from line " << first;
    next = first + lines;
    return true;
  });
  // The runs together must reach the last line.
  EXPECT_EQ(next, b.lineCount());
  EXPECT_EQ(b.line(0), "first");
  EXPECT_EQ(b.line(1), "second 0");
  EXPECT_EQ(b.line(10001), "Xrow 10000");
  EXPECT_EQ(b.line(15001), "row 15002");
  EXPECT_EQ(b.line(19998), "row 19999");
}

// A file is read in pieces: a break whose first byte ends a piece, or the file, still counts once.
TEST(TextBufferLoad, BreaksAtTheEndsOfTheReadPiecesCountOnce) {
  constexpr std::size_t piece = TextBuffer::kReadPiece;
  const std::string mark = "\xEF\xBB\xBF";
  struct Case {
    std::string mark, br;
    LineBreak style;
  };
  const Case cases[] = {{"", "\r\n", LineBreak::CrLf}, {mark, "\r\n", LineBreak::CrLf}, {"", "\r", LineBreak::Cr}, {mark, "\n", LineBreak::Lf}};
  auto dir = test::FreshDir("buffer_pieces");
  for (const auto& c : cases) {
    // The two breaks begin on the last byte of the first and of the second piece.
    const std::string a(piece - 1 - c.mark.size(), 'a'), b(piece - c.br.size(), 'b');
    test::WriteFileBytes(dir / "p.txt", c.mark + a + c.br + b + c.br + "end");
    TextBuffer t;
    ASSERT_TRUE(t.loadFile((dir / "p.txt").string(), c.mark).ok);
    EXPECT_TRUE(Lines(t) == (S{a, b, "end"})) << t.lineCount() << " lines; break of length " << c.br.size()
                                              << ", mark " << c.mark.size();
    EXPECT_EQ(t.lineBreak(), c.style);
    // bytes() leaves out the mark that was read.
    EXPECT_TRUE(t.bytes() == a + c.br + b + c.br + "end");
  }
  // A file of exactly one piece whose last byte is a CR.
  test::WriteFileBytes(dir / "cr.txt", std::string(piece - 1, 'x') + "\r");
  TextBuffer t;
  ASSERT_TRUE(t.loadFile((dir / "cr.txt").string()).ok);
  // The final CR still ends a line, giving an empty second line and Cr style.
  EXPECT_TRUE(Lines(t) == (S{std::string(piece - 1, 'x'), ""})) << t.lineCount() << " lines";
  EXPECT_EQ(t.lineBreak(), LineBreak::Cr);
}

TEST(TextBufferLoad, MissingFileIsAnErrorAndKeepsTheText) {
  TextBuffer b;
  b.setText("keep");
  auto r = b.loadFile((test::FreshDir("missing") / "nope.txt").string());
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.empty());
  EXPECT_EQ(b.text(), "keep");
}

TEST(TextBufferAssign, SplitsAtAnyBreakAndDropsTheFinalEmptyLine) {
  const std::pair<std::string, S> cases[] = {
      {"", {""}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"a\n\n", {"a", ""}},
      {"\r\n", {""}},
  };
  // Unlike loadBytes, setText drops one final empty line. "a\r\n" is just "a", "a\n\n" keeps one
  // empty line, and a lone break is one empty line.
  for (const auto& [text, lines] : cases) {
    TextBuffer b;
    b.setText(text);
    EXPECT_EQ(Lines(b), lines) << "text: " << text;
  }
}

TEST(TextBufferEdit, InsertAndEraseAcrossLines) {
  TextBuffer b;
  b.setText("hello\r\nworld");
  EXPECT_EQ(b.insert({0, 5}, ",\r\nnew\nline "), (TextPos{2, 5}));
  EXPECT_EQ(Lines(b), (S{"hello,", "new", "line ", "world"}));
  b.erase({0, 6}, {2, 5});
  EXPECT_EQ(Lines(b), (S{"hello,", "world"}));
  // Ordered as {0,2} to {1,3}, the erase keeps "he" and the "ld" of "world".
  b.erase({1, 3}, {0, 2});  // reversed ends are ordered
  EXPECT_EQ(Lines(b), (S{"held"}));
  // Column 99 clamps to the line's end at 4, and the returned position is after the "!", column 5.
  EXPECT_EQ(b.insert({5, 99}, "!"), (TextPos{0, 5}));  // clamped to the end
  EXPECT_EQ(b.text(), "held!");
}

TEST(TextBufferEdit, LineOperationsAndListeners) {
  TextBuffer b;
  b.setText("a\nb\nc");
  std::vector<BufferChange> seen;
  int id = b.addListener([&](const BufferChange& c) { seen.push_back(c); });
  b.insertLine(1, "x");
  // Inserting at index lineCount appends a line.
  b.insertLine(4, "end");
  EXPECT_EQ(Lines(b), (S{"a", "x", "b", "c", "end"}));
  b.deleteLines(4, 1);
  b.deleteLines(0, 2);
  EXPECT_EQ(Lines(b), (S{"b", "c"}));
  b.replaceLine(1, "C");
  EXPECT_EQ(b.text("\n"), "b\nC");
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front().line, 1);
  EXPECT_EQ(seen.front().inserted, 2);
  // Once the id from addListener is removed, clear reports nothing to the old callback.
  b.removeListener(id);
  size_t count = seen.size();
  b.clear();
  EXPECT_EQ(seen.size(), count);
  EXPECT_TRUE(b.isEmpty());
}

TEST(TextBufferEdit, OffsetsCountBreaksOfTheGivenLength) {
  TextBuffer b;
  b.setText("ab\ncde\n\nf");
  // offsetOf counts each break as the given length. {1,1} is "ab" plus a 2-byte break plus 1 = 5;
  // {3,1} is 2+1+3+1+0+1+1 = 9.
  EXPECT_EQ(b.offsetOf({1, 1}, 2), 5);
  EXPECT_EQ(b.offsetOf({3, 1}, 1), 9);
  for (int br : {1, 2}) {
    for (int line = 0; line < b.lineCount(); ++line)
      for (int col = 0; col <= b.lineLength(line); ++col) {
        TextPos p{line, col};
        // posOf inverts offsetOf at every position, line ends included, for either break length.
        EXPECT_EQ(b.posOf(b.offsetOf(p, br), br), p) << line << "," << col << " break " << br;
      }
  }
  // size(2) is 6 characters plus three 2-byte breaks, 12.
  EXPECT_EQ(b.size(2), 12);
}

// Many random edits over many blocks, checked against a plain vector of lines.
TEST(TextBufferEdit, RandomEditsMatchASimpleModel) {
  std::mt19937 rng(7);
  TextBuffer b;
  std::string init;
  for (int i = 0; i < 5000; ++i) init += std::string(rng() % 40, char('a' + i % 26)) + "\n";
  b.setText(init);
  std::vector<std::string> model = Lines(b);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  // Each step either inserts up to 2999 letters with about one LF in 30, or erases from a point to
  // a point up to 200 lines further. The line count and one random line are compared after every
  // step.
  for (int step = 0; step < 3000; ++step) {
    int l1 = pick(static_cast<int>(model.size()));
    int c1 = pick(static_cast<int>(model[l1].size()) + 1);
    if (rng() % 2) {
      std::string t;
      int n = pick(3000);
      for (int i = 0; i < n; ++i) t += (rng() % 30 == 0) ? '\n' : char('A' + rng() % 26);
      b.insert({l1, c1}, t);
      std::string tail = model[l1].substr(c1);
      model[l1].resize(c1);
      std::vector<std::string> parts{""};
      for (char ch : t) {
        if (ch == '\n') parts.emplace_back();
        else parts.back().push_back(ch);
      }
      model[l1] += parts[0];
      // The model splits the insert at LF: the first part joins line l1, later parts become new
      // lines, and the old tail of l1 ends the last part.
      for (size_t k = 1; k < parts.size(); ++k) model.insert(model.begin() + l1 + k, parts[k]);
      model[l1 + parts.size() - 1] += tail;
    } else {
      int l2 = std::min<int>(l1 + pick(200), static_cast<int>(model.size()) - 1);
      int c2 = pick(static_cast<int>(model[l2].size()) + 1);
      // On a single line the columns are put in order; across lines l2 is already below l1.
      if (l2 == l1 && c2 < c1) std::swap(c1, c2);
      b.erase({l1, c1}, {l2, c2});
      // The model keeps l1 up to c1 and l2 from c2, dropping the lines between.
      model[l1] = model[l1].substr(0, c1) + model[l2].substr(c2);
      model.erase(model.begin() + l1 + 1, model.begin() + l2 + 1);
    }
    ASSERT_EQ(b.lineCount(), static_cast<int>(model.size())) << "step " << step;
    int probe = pick(static_cast<int>(model.size()));
    ASSERT_EQ(b.line(probe), model[probe]) << "step " << step << " line " << probe;
  }
  EXPECT_EQ(Lines(b), model);
}

// A loaded block keeps its line starts in two bytes each; edits that push a start past 64 KB
// must keep every line where it was.
TEST(TextBufferEdit, LinesStayWholeWhenABlockGrowsPastSixtyFourKilobytes) {
  // 70000 characters is more than 65535, so each case pushes a later line start beyond what two
  // bytes hold.
  const std::string big(70000, 'x');
  struct Case {
    const char* what;
    std::function<void(TextBuffer&)> edit;
    S lines;
  };
  const Case cases[] = {
      {"a long insert in the first line", [&](TextBuffer& b) { b.insert({0, 1}, big); }, {"a" + big, "b", "c"}},
      {"a long insert with breaks", [&](TextBuffer& b) { b.insert({1, 0}, big + "\n" + big + "\n"); },
       {"a", big, big, "b", "c"}},
      {"joining a long line with the next block's lines", [&](TextBuffer& b) {
         b.insert({0, 1}, big + "\n" + std::string(5000, 'y') + "\n" + std::string(5000, 'z'));
         b.erase({0, 70001}, {1, 2500});
       }, {"a" + big + std::string(2500, 'y'), std::string(5000, 'z'), "b", "c"}},
  };
  for (const auto& c : cases) {
    TextBuffer b;
    b.loadBytes("a\nb\nc");
    c.edit(b);
    EXPECT_TRUE(Lines(b) == c.lines) << c.what << ": " << b.lineCount() << " lines";
  }
}

TEST(TextBufferEdit, LongSingleLineTakesEdits) {
  TextBuffer b;
  b.loadBytes(std::string(3'000'000, 'x'));
  b.insert({0, 1'500'000}, "\r\n");
  EXPECT_EQ(b.lineCount(), 2);
  EXPECT_EQ(b.lineLength(1), 1'500'000);
  b.erase({0, 1'500'000}, {1, 0});
  EXPECT_EQ(b.lineLength(0), 3'000'000);
}

}  // namespace
}  // namespace qv
