// Find in files: masks, phrases over CR LF texts, the walk, the threaded search and its counts,
// and hits equal to grep's over a generated tree.
#include "search/file_find.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <tuple>

#include "editor/search_engine.h"
#include "search/file_masks.h"
#include "search/file_searcher.h"
#include "search/file_walker.h"
#include "search/phrase_search.h"
#include "support/test_env.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::FreshDir;
using test::WriteFileBytes;

// The static holder keeps the last run alive after return, so the pointer stored through keep
// stays valid until the next call replaces it.
std::vector<TFindTextResult> RunToEnd(FileFindRequest request, FileFind** keep = nullptr) {
  static std::unique_ptr<FileFind> last;
  last = std::make_unique<FileFind>(std::move(request), 2);
  last->Start();
  last->WaitFinished();
  if (keep) *keep = last.get();
  return last->TakeHits();
}

// Masks default to "*.*", which the mask table shows also matches names without a dot.
FileFindRequest InFolder(const fs::path& dir, std::string phrase, std::string masks = "*.*") {
  FileFindRequest r;
  r.folder = dir.string();
  r.phrase = std::move(phrase);
  r.masks = std::move(masks);
  return r;
}

// "name:line:column" of each hit, file names relative to dir.
std::vector<std::string> Places(const std::vector<TFindTextResult>& hits, const fs::path& dir) {
  std::vector<std::string> out;
  const std::string prefix = dir.string() + "/";
  for (const auto& h : hits) {
    // rfind with position 0 is a starts-with test; names outside dir are kept whole.
    std::string name = h.FileName.rfind(prefix, 0) == 0 ? h.FileName.substr(prefix.size()) : h.FileName;
    out.push_back(name + ":" + std::to_string(h.Line) + ":" + std::to_string(h.Column));
  }
  return out;
}

// The cases show that "*.*" matches names without a dot, extensions match regardless of case, a
// leading space is part of the mask, and an empty mask matches nothing.
TEST(FileMasks, MatchingTable) {
  struct Case {
    const char* mask;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "Makefile", true},  {"*.*", "a.c", true},       {"*.pas", "unit.PAS", true},
      {"*.pas", "unit.pas.bak", false}, {"a?c.h", "abc.h", true}, {"a?c.h", "ac.h", false},
      {"*", ".hidden", true},     {" *.inc", "x.inc", false}, {"*.c*", "x.cpp", true},
      {"", "x", false},           {"data.*", "data", true},   {"*a*b*c", "xaxbxc", true},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskMatches(c.mask, c.name), c.match) << c.mask << " vs " << c.name;
}

TEST(FileMasks, SplitAsWrittenWithExclusions) {
  // Pieces are split on semicolons as written: the space before *.inc stays, empty pieces are
  // dropped, and pieces starting with ! become exclusions matched against names.
  FileMasks m("*.pas; *.inc;;!*.o;!build");
  EXPECT_EQ(m.includes(), (std::vector<std::string>{"*.pas", " *.inc"}));
  EXPECT_TRUE(m.Excluded("x.o"));
  EXPECT_TRUE(m.Excluded("build"));
  EXPECT_FALSE(m.Excluded("x.pas"));
  EXPECT_EQ(FileMasks("!.git").includes(), (std::vector<std::string>{"*"})) << "only exclusions search the rest";
}

TEST(PhraseSearch, TextForms) {
  struct Case {
    const char* in;
    std::string escapes, crlf, joined;
  } cases[] = {
      {"a\\tb", "a\tb", "a\\tb", "a\\tb"},
      {"a\\nb", "a\r\nb", "a\\nb", "a\\nb"},
      {"a\\\\nb", "a\\nb", "a\\\\nb", "a\\\\nb"},
      {"a\\d\\", "a\\d\\", "a\\d\\", "a\\d\\"},
      {"x\ny\r\nz\rw\n", "x\ny\r\nz\rw\n", "x\r\ny\r\nz\r\nw\r\n", "x\r\ny\r\nz\r\nw"},
      {"\n\n", "\n\n", "\r\n\r\n", "\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeSearchEscapes(c.in), c.escapes) << c.in;
    EXPECT_EQ(WithCrLfBreaks(c.in), c.crlf) << c.in;
    std::string joined;
    JoinLinesCrLf(c.in, joined);
    EXPECT_EQ(joined, c.joined) << c.in;
  }
}

TEST(PhraseSearch, HitsTable) {
  struct Case {
    const char* phrase;
    bool regex, caseSensitive;
    std::string text;
    std::vector<std::size_t> starts;
  } cases[] = {
      {"aa", false, false, "aaaa", {0, 1, 2}},                      // overlapping literal hits
      {"AB", false, false, "ab Ab aB", {0, 3, 6}},
      {"AB", false, true, "ab Ab AB", {6}},
      {"a\\tb", true, false, "a\tb a\\tb", {0}},                    // escape decoded
      {"a\\tb", false, false, "a\tb a\\tb", {4}},                   // four characters
      {"a\\nb", true, true, "xa\r\nb", {1}},
      {"a\nb", false, true, "a\r\nb a\nb", {0}},                    // typed break is CR LF
      {"x*", true, false, "ab", {0, 1, 2}},                          // empty matches end
      {"AB", true, false, "ab", {0}},                                // regex without case
  };
  for (const Case& c : cases) {
    PhraseSearch p;
    ASSERT_FALSE(p.Set(c.phrase, {c.regex, c.caseSensitive})) << c.phrase;
    std::vector<std::size_t> starts;
    p.ForEachHit(c.text, 0, c.text.size(), [&](std::size_t pos, std::size_t) {
      starts.push_back(pos);
      // Returning false stops the walk; the cap of 100 keeps a runaway pattern from looping
      // forever.
      return starts.size() < 100;
    });
    EXPECT_EQ(starts, c.starts) << c.phrase << " in " << c.text;
  }
  PhraseSearch bad;
  EXPECT_TRUE(bad.Set("a(b", {true, false}).has_value()) << "the engine's complaint comes back";
  // An empty phrase fails with the same message the file search checks give.
  EXPECT_EQ(bad.Set("", {false, false}), std::optional<std::string>("Enter a search phrase"));
}

// The cases show the longest run of characters every match must contain: "pthread_" (8 characters)
// over "_lock" (5), and "def" over "ab". An empty result is given when alternatives, inline
// options or multi-character escapes are involved.
TEST(PhraseSearch, RequiredLiteralOfARegularExpression) {
  struct Case {
    const char* pattern;
    bool caseSensitive;
    const char* literal;
  } cases[] = {
      {"[A-Z]+_MAX\\b", true, "_MAX"},
      {"pthread_[a-z]+_lock", true, "pthread_"},
      {"abc?def", true, "def"},          // c is optional
      {"ab(cdefgh)?x", true, "ab"},      // the group may be absent
      {"foo|barbaz", true, ""},          // alternatives
      {"(?i)needle", true, ""},          // inline options
      {"a\\.b\\.c", true, "a.b.c"},      // escaped punctuation is itself
      {"\\d+\\.\\d+", true, "."},
      {"x{2}yz", true, "yz"},
      {"ab{2,3}cd", true, "cd"},         // the repeat's digits are not text
      {"x\\cAyz", true, ""},            // escapes that take further characters
      {"x\\x41yz", true, ""},
      {"ab\\p{Lu}cd", true, ""},
      {"task_struct", false, "truct"},  // k and s have look-alikes without case
      {"[]a]bc", true, "bc"},
  };
  for (const Case& c : cases) EXPECT_EQ(RequiredLiteral(c.pattern, c.caseSensitive), c.literal) << c.pattern;
}

// The cases mark as line bound only patterns that can never match a line break, so a file can be
// searched one line at a time; dots, negated sets, \s, anchors and case-free letters rule that
// out.
TEST(PhraseSearch, LineBoundPatterns) {
  struct Case {
    const char* pattern;
    bool caseSensitive;
    bool lineBound;
  } cases[] = {
      {"[A-Z]+_MAX\\b", true, true},   {"pthread_[a-z]+_lock", true, true}, {"foo\\d+\\.x", true, true},
      {"a.b", true, false},             {"[^a]b", true, false},             {"a\\sb", true, false},
      {"^ab", true, false},             {"ab$", true, false},               {"a[[:space:]]b", true, false},
      {"ab\\x41", true, false},         {"\xc3\xa9t\xc3\xa9", true, false},         {"[a-z]+x", false, false},
      {"task", false, false},           {"tab\\tend", false, true},         {"a\\Wb", true, false},
  };
  for (const Case& c : cases) EXPECT_EQ(LineBoundPattern(c.pattern, c.caseSensitive), c.lineBound) << c.pattern;
}

// Searching only the lines that hold the required literal finds what a search of the whole text
// finds.
TEST(PhraseSearch, LineByLineEqualsWholeText) {
  // A fixed seed gives the same 4000-piece text on every run, mixing CR LF and bare LF before they
  // are normalised.
  std::mt19937 rng(3);
  const char* pieces[] = {"FOO_MAX", "foo_max", "x", " ", "pthread_", "mutex", "_lock", "1", "\r\n", "\n", "_MAX", "A"};
  std::string raw;
  for (int i = 0; i < 4000; ++i) raw += pieces[rng() % std::size(pieces)];
  std::string text;
  JoinLinesCrLf(raw, text);
  // The patterns include alternatives without a required literal, so the whole-text path is
  // checked as well as the line-by-line path.
  for (const char* pattern : {"[A-Z]+_MAX\\b", "pthread_[a-z]+_lock", "x_MAX|FOO", "(A|x)_MAX1"}) {
    for (bool caseSensitive : {true, false}) {
      PhraseSearch p;
      ASSERT_FALSE(p.Set(pattern, {true, caseSensitive}));
      std::vector<std::pair<std::size_t, std::size_t>> ours, whole;
      p.ForEachHit(text, 0, text.size(), [&](std::size_t pos, std::size_t len) {
        ours.emplace_back(pos, len);
        return true;
      });
      auto engine = MakeSearchEngine(true);
      SearchOptions so;
      so.matchCase = caseSensitive;
      ASSERT_FALSE(engine->setPattern(pattern, so));
      for (const SearchHit& h : engine->findAll(text)) whole.emplace_back(h.position, h.length);
      // A non-empty result keeps the comparison from passing on two empty lists.
      EXPECT_FALSE(whole.empty()) << pattern;
      EXPECT_EQ(ours, whole) << pattern << (caseSensitive ? " with case" : " without case");
    }
  }
}

TEST(FileFind, InputChecks) {
  const fs::path dir = FreshDir("checks");
  struct Case {
    FileFindRequest request;
    std::optional<std::string> message;
  } cases[] = {
      {InFolder(dir, ""), "Enter a search phrase"},
      {InFolder("", "x"), "Enter a folder to search through"},
      {InFolder(dir, "x", ""), "Enter a file type (masks) to search, separated by semi colons"},
      {InFolder(dir / "missing", "x"), "The folder '" + (dir / "missing").string() + "' does not exist."},
      {InFolder(dir, "x"), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckFileFindRequest(c.request), c.message) << c.request.folder;
  FileFindRequest regex = InFolder(dir, "(");
  regex.regex = true;
  // A regex that does not compile is rejected before the search starts.
  EXPECT_TRUE(CheckFileFindRequest(regex).has_value());
}

TEST(FileFind, MaskOrderLinesAndColumns) {
  const fs::path dir = FreshDir("order");
  WriteFileBytes(dir / "a.pas", "x\nfoo foo\n");
  WriteFileBytes(dir / "b.inc", "foo\r\n");
  WriteFileBytes(dir / "c.txt", "zz\rfoo\r");  // CR alone breaks lines
  auto pasThenInc = Places(RunToEnd(InFolder(dir, "foo", "*.pas;*.inc")), dir);
  // Hits follow mask order, then file position. Lines count from 0 and columns from 1, so the
  // second foo on "foo foo" is at 1:5.
  EXPECT_EQ(pasThenInc, (std::vector<std::string>{"a.pas:1:1", "a.pas:1:5", "b.inc:0:1"}));
  auto twice = Places(RunToEnd(InFolder(dir, "FOO", "*.pas;*.*")), dir);
  EXPECT_EQ(std::count(twice.begin(), twice.end(), "a.pas:1:5"), 2) << "a file matched by two masks is searched twice";
  EXPECT_EQ(std::count(twice.begin(), twice.end(), "c.txt:1:1"), 1);
  // 6 hits: a.pas gives 2 under each of its two masks, plus one each in b.inc and c.txt.
  EXPECT_EQ(twice.size(), 6u);
}

TEST(FileFind, HitsKeepTheirLineTextAcrossLineBreaks) {
  const fs::path dir = FreshDir("multi");
  WriteFileBytes(dir / "m.txt", "one\nend of a\nb starts\n");
  // The typed LF in the phrase stands for CR LF, matching the file's lines after they are joined
  // with CR LF.
  FileFindRequest literal = InFolder(dir, "a\nb");
  auto hits = RunToEnd(literal);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].Line, 1);
  EXPECT_EQ(hits[0].Column, 8);
  // A hit spanning lines reports the text of the line where it starts; the a in "end of a" is at
  // column 8.
  EXPECT_EQ(hits[0].LineText, "end of a");
  EXPECT_EQ(hits[0].Length, 4) << "a, CR, LF, b";
  FileFindRequest regex = InFolder(dir, "a\\nb");
  regex.regex = true;
  EXPECT_EQ(Places(RunToEnd(regex), dir), (std::vector<std::string>{"m.txt:1:8"}));
  FileFindRequest end = InFolder(dir, "s$");
  end.regex = true;
  // The joined text has no break after the last line, so $ matches at the end of "b starts".
  EXPECT_EQ(Places(RunToEnd(end), dir), (std::vector<std::string>{"m.txt:2:8"})) << "no break after the last line";
}

TEST(FileFind, SkipsAndCountsWhatCannotBeSearched) {
  const fs::path dir = FreshDir("bad");
  WriteFileBytes(dir / "text.txt", "key\n");
  // The zero byte makes this file count as not text.
  WriteFileBytes(dir / "bin.dat", std::string("key\0key", 7));
  ASSERT_EQ(symlink((dir / "gone.txt").c_str(), (dir / "dangling.txt").c_str()), 0);
  ASSERT_EQ(mkfifo((dir / "pipe.txt").c_str(), 0600), 0);
  const std::string oddName = "\xff\xfe-latin.txt";
  WriteFileBytes(dir / oddName, "a key\n");
  fs::create_directory(dir / "sub");
  // A link back to the parent folder; the walk must not follow it, or deep.txt and the top files
  // would be hit again.
  ASSERT_EQ(symlink("..", (dir / "sub" / "loop").c_str()), 0);
  WriteFileBytes(dir / "sub" / "deep.txt", "key key\n");
  WriteFileBytes(dir / "linked.txt", "");
  fs::remove(dir / "linked.txt");
  // linked.txt is replaced by a link to text.txt, and following it gives its own hit.
  ASSERT_EQ(symlink((dir / "text.txt").c_str(), (dir / "linked.txt").c_str()), 0);

  FileFindRequest r = InFolder(dir, "key");
  r.subfolders = true;
  FileFind* run = nullptr;
  auto places = Places(RunToEnd(r, &run), dir);
  std::sort(places.begin(), places.end());
  EXPECT_EQ(places, (std::vector<std::string>{"linked.txt:0:1", "sub/deep.txt:0:1", "sub/deep.txt:0:5",
                                              "text.txt:0:1", oddName + ":0:3"}));
  const FileFindCounts counts = run->Counts();
  // bin.dat and the pipe are counted as not text, and neither produces a hit.
  EXPECT_EQ(counts.notText, 2u) << "the zero byte file and the pipe";
  EXPECT_EQ(counts.unreadable, 1u) << "the dangling link";
  EXPECT_EQ(counts.withHits, 4u);
  // 5 hits in 4 files: deep.txt holds two of them.
  EXPECT_EQ(counts.hits, 5u);
  const auto problems = run->Problems();
  ASSERT_EQ(problems.size(), 1u);
  // Only the dangling link is reported as a problem, with a non-empty reason.
  EXPECT_EQ(problems[0].path, (dir / "dangling.txt").string());
  EXPECT_FALSE(problems[0].why.empty());
}

TEST(FileFind, SubfoldersOnlyWhenAskedAndExclusionsLeaveFoldersOut) {
  const fs::path dir = FreshDir("sub");
  WriteFileBytes(dir / "top.c", "hit\n");
  WriteFileBytes(dir / "top.o", "hit\n");
  fs::create_directories(dir / "src" / "deep");
  fs::create_directories(dir / "build");
  WriteFileBytes(dir / "src" / "deep" / "d.c", "hit\n");
  WriteFileBytes(dir / "build" / "b.c", "hit\n");
  // Without subfolders only top-level files are searched; *.* matches top.o as well.
  auto flat = Places(RunToEnd(InFolder(dir, "hit", "*.*")), dir);
  std::sort(flat.begin(), flat.end());
  EXPECT_EQ(flat, (std::vector<std::string>{"top.c:0:1", "top.o:0:1"}));
  // !build leaves out the whole folder and !*.o leaves out top.o, while src/deep is still
  // searched.
  FileFindRequest deep = InFolder(dir, "hit", "*.*;!build;!*.o");
  deep.subfolders = true;
  auto all = Places(RunToEnd(deep), dir);
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<std::string>{"src/deep/d.c:0:1", "top.c:0:1"}));
  std::vector<std::string> problems;
  std::atomic<bool> stop{false};
  // The first callback ignores files and the second collects problem paths; stop stays false
  // throughout.
  WalkFiles((dir / "nowhere").string(), FileMasks("*"), {}, {[](std::string) {}, [&](const std::string& f, const std::string&) {
                                                               problems.push_back(f);
                                                             }},
            stop);
  // A missing start folder is reported once, with a trailing slash added to its path.
  EXPECT_EQ(problems, (std::vector<std::string>{(dir / "nowhere").string() + "/"}));
}

TEST(FileFind, OpenFilesSearchADocumentsTextInsteadOfItsFile) {
  const fs::path dir = FreshDir("open");
  WriteFileBytes(dir / "saved.txt", "old word\n");
  WriteFileBytes(dir / "plain.txt", "word\n");
  FileFindRequest r;
  r.openFiles = true;
  r.phrase = "word";
  // Text supplied for a file is searched in place of the file on disk; nullopt makes the search
  // read the file. Hits follow the list order.
  r.files = {{(dir / "saved.txt").string(), std::string("new\r\nthe word")}, {(dir / "plain.txt").string(), std::nullopt}};
  EXPECT_EQ(Places(RunToEnd(r), dir), (std::vector<std::string>{"saved.txt:1:5", "plain.txt:0:1"}));
}

TEST(FileFind, CancelEndsTheSearchAndTheLimitIsReported) {
  const fs::path dir = FreshDir("cancel");
  const std::string longLine(20000, 'a');
  for (int i = 0; i < 200; ++i) WriteFileBytes(dir / "f" += std::to_string(i), longLine);
  FileFind find(InFolder(dir, "a"), 2);
  find.Start();
  // Cancelling straight after Start ends the run early: fewer than all hits, the run marked
  // cancelled, and Done true after waiting.
  find.Cancel();
  find.WaitFinished();
  EXPECT_TRUE(find.Cancelled());
  EXPECT_LT(find.TakeHits().size(), 200u * 20000u);
  EXPECT_TRUE(find.Done());

  FileFind many(InFolder(dir, "a"), 2);
  many.Start();
  many.WaitFinished();
  // 200 files of 20000 a's give 4,000,000 single-character hits.
  EXPECT_TRUE(many.HitLimitReached()) << "4,000,000 hits on long lines are more than the limit";
  const std::size_t kept = many.TakeHits().size();
  // Each kept hit stores up to kMaxResultLineText bytes of line text, which bounds how many fit in
  // kMaxHitBytes.
  EXPECT_LE(kept, FileFind::kMaxHitBytes / kMaxResultLineText);
  EXPECT_GT(kept, 0u);
}

TEST(FileFind, HugeSparseFileIsSearchedToItsEnd) {
  const fs::path dir = FreshDir("huge");
  const fs::path big = dir / "big.log";
  {
    std::ofstream f(big, std::ios::binary);
    std::string head;
    while (head.size() < 70000) head += "just some text\n";
    f << head << "needle\n";
    // 2^31 plus 100 bytes; the gap holds no line breaks, so the zeros stay on the line after
    // needle and last needle lands two lines further on.
    f.seekp((std::streamoff{1} << 31) + 100);  // past 2 GB, the gap reads as zero bytes
    f << "\nlast needle\n";
  }
  FileFind* run = nullptr;
  auto hits = RunToEnd(InFolder(dir, "needle"), &run);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].Line, 70000 / 15 + 1);
  EXPECT_EQ(hits[1].Line, hits[0].Line + 2);
  // "last needle" puts needle at column 6.
  EXPECT_EQ(hits[1].Column, 6);
  EXPECT_EQ(run->Counts().unreadable, 0u);
}

// Hits of a recursive literal search equal grep's: same files, lines and columns.
TEST(FileFind, RecursiveLiteralHitsEqualGrep) {
  // Without grep there is nothing to compare against, so the test is skipped rather than failed.
  if (system("command -v grep >/dev/null 2>&1") != 0) GTEST_SKIP() << "grep is not installed";
  const fs::path dir = FreshDir("grep");
  std::mt19937 rng(7);
  const char* words[] = {"alpha", "needle", "Needle", "x", "needles", "=", "  ", "\t", "nee", "dle", "NEEDLE"};
  for (int f = 0; f < 60; ++f) {
    // 60 files spread over d0 to d4 and e0 to e2 by f mod 5 and f mod 3.
    fs::path sub = dir / (std::string("d") + std::to_string(f % 5)) / (std::string("e") + std::to_string(f % 3));
    fs::create_directories(sub);
    std::string text;
    // Every seventh file uses CR LF. Every eleventh loses its final LF, so for f=0, which is both,
    // a lone CR ends the file.
    const bool crlf = f % 7 == 0;
    for (int line = 0; line < 200; ++line) {
      const int n = static_cast<int>(rng() % 12);
      for (int w = 0; w < n; ++w) text += words[rng() % std::size(words)];
      text += crlf ? "\r\n" : "\n";
    }
    if (f % 11 == 0) text.pop_back();  // no break at the end
    WriteFileBytes(sub / (std::string("f") + std::to_string(f) + ".txt"), text);
  }
  // grep -I skips this file as binary, which matches the search skipping files with a zero byte.
  WriteFileBytes(dir / "d0" / "binary.dat", std::string("needle\0", 7));
  ASSERT_EQ(symlink("..", (dir / "d1" / "up").c_str()), 0);

  struct Case {
    const char* phrase;
    bool caseSensitive;
    const char* grepFlags;
  } cases[] = {{"needle", true, "-rnobIF"}, {"NeEdLe", false, "-rnobIiF"}, {"e\tn", true, "-rnobIF"}};
  for (const Case& c : cases) {
    FileFindRequest r = InFolder(dir, c.phrase);
    r.subfolders = true;
    r.caseSensitive = c.caseSensitive;
    std::set<std::string> ours;
    // Our lines count from 0 and grep's from 1, hence the +1.
    for (const auto& h : RunToEnd(r)) ours.insert(h.FileName + ":" + std::to_string(h.Line + 1) + ":" + std::to_string(h.Column));

    // LC_ALL=C makes grep compare bytes, like the search; the phrase and folder are quoted for the
    // shell.
    const std::string command = std::string("LC_ALL=C grep ") + c.grepFlags + " -e '" + c.phrase + "' '" + dir.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> theirs;
    std::map<std::string, std::string> contents;
    char line[4096];
    while (fgets(line, sizeof line, pipe)) {
      // file:line:byte offset:match
      std::string s(line);
      std::size_t c1 = s.find(':');
      std::size_t c2 = s.find(':', c1 + 1);
      const std::string file = s.substr(0, c1);
      const std::string lineNo = s.substr(c1 + 1, c2 - c1 - 1);
      const std::size_t offset = std::stoul(s.substr(c2 + 1));
      if (!contents.count(file)) contents[file] = test::ReadFileBytes(file);
      const std::string& bytes = contents[file];
      // Searching from offset - 1 finds the LF before the match. At offset 0 there is none and the
      // column is 1.
      const std::size_t lf = offset == 0 ? std::string::npos : bytes.rfind('\n', offset - 1);
      // A match at offset 10 after an LF at 6 gets column 4; with CR LF the CR stays on the
      // previous line and does not shift columns.
      const std::size_t column = offset - (lf == std::string::npos ? 0 : lf + 1) + 1;
      theirs.insert(file + ":" + lineNo + ":" + std::to_string(column));
    }
    pclose(pipe);
    // Each phrase must produce grep hits, or the equality check would pass on two empty sets.
    EXPECT_FALSE(theirs.empty()) << c.phrase << ": the fixture must hold hits";
    EXPECT_EQ(ours, theirs) << "phrase " << c.phrase;
  }
}

}  // namespace
}  // namespace qv
