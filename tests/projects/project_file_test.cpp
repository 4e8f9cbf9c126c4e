// Project files: reading (defaults, damaged and foreign files), writing, relative names and
// the signature test.
#include <gtest/gtest.h>

#include <filesystem>

#include "projects/project_file.h"
#include "support/test_env.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Fixtures are read from the source tree, so QUIRVANE_SOURCE_DIR must name it when the tests are
// built.
fs::path Fixture(const char* name) { return fs::path(QUIRVANE_SOURCE_DIR) / "tests/projects/fixtures" / name; }

// Collects entry names in file order, so a whole list can be compared in one check.
std::vector<std::string> Names(const ProjectFileContent& c) {
  std::vector<std::string> out;
  for (const auto& e : c.entries) out.push_back(e.FileName());
  return out;
}

// The fixture stores names with backslashes. They are read back as written, and only
// ResolveProjectName turns them into paths under a base folder.
TEST(ProjectFileRead, AFileMadeElsewhereReadsEveryField) {
  const ProjectFileContent c = ParseProjectText(test::ReadFileBytes(Fixture("made_elsewhere.cpr")));
  EXPECT_EQ(c.general.activeFile, 2);
  EXPECT_TRUE(c.general.maximized);
  EXPECT_TRUE(c.missingSections.empty());
  // An assertion is used because both entries are indexed below.
  ASSERT_EQ(Names(c), (std::vector<std::string>{"src\\page.tpl", "..\\build\\makefile"}));
  const TPrjFileData& page = c.entries[0];
  EXPECT_TRUE(page.Open);
  EXPECT_FALSE(page.MakeFile);
  EXPECT_EQ(std::vector<int>({page.Left, page.Top, page.Width, page.Height}), std::vector<int>({0, 0, 620, 410}));
  EXPECT_EQ(std::vector<int>({page.TopLine, page.CursorX, page.CursorY}), std::vector<int>({12, 4, 20}));
  EXPECT_EQ(page.Highlighter, "HTML");
  EXPECT_EQ(page.Bookmarks, (TBookmarkList{{1, 1, 31}}));
  EXPECT_TRUE(c.entries[1].MakeFile);
  // "..\\build\\makefile" goes one folder up from /work/proj and gives /work/build/makefile.
  EXPECT_EQ(ResolveProjectName(page.FileName(), "/work/proj"), "/work/proj/src/page.tpl");
  EXPECT_EQ(ResolveProjectName(c.entries[1].FileName(), "/work/proj"), "/work/build/makefile");
}

TEST(ProjectFileRead, DefaultsSkipsAndDamage) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> names;
    std::vector<int> missing;
  };
  // Every case shares this General section, so differences come only from the file sections.
  const std::string head = "[General]\nSignature=Quirvane project file\n";
  const Case cases[] = {
      {"an entry without Name is skipped", head + "FilesCount=3\n[File1]\nName=a\n[File2]\nOpen=1\n[File3]\nName=c\n",
       {"a", "c"}, {}},
      {"an empty Name is skipped too", head + "FilesCount=2\n[File1]\nName=\n[File2]\nName=b\n", {"b"}, {}},
      {"sections beyond FilesCount are ignored", head + "FilesCount=1\n[File1]\nName=a\n[File2]\nName=b\n", {"a"}, {}},
      {"no FilesCount reads no entry", head + "[File1]\nName=a\n", {}, {}},
      {"keys and sections in any case", head + "filescount=1\n[FILE1]\nNAME=a\n", {"a"}, {}},
      {"sections the text lacks are named", head + "FilesCount=3\n[File1]\nName=a\n", {"a"}, {2, 3}},
      {"a huge count costs nothing", head + "FilesCount=2000000000\n[File1]\nName=a\n", {"a"}, {}},
  };
  // The count of missing sections is checked against the numbers of the sections the text lacks,
  // such as 2 and 3 when FilesCount is 3 and only "File1" exists.
  for (const Case& c : cases) {
    const ProjectFileContent read = ParseProjectText(c.text);
    EXPECT_EQ(Names(read), c.names) << c.what;
    // The huge count is checked apart because its missing list is capped rather than spelled out
    // in the case.
    if (std::string(c.what) != "a huge count costs nothing") {
      EXPECT_EQ(read.missingSections, c.missing) << c.what;
    } else {
      EXPECT_EQ(read.missingSections.size(), 100u) << "only the first hundred are named";
    }
  }
}

TEST(ProjectFileRead, MissingKeysTakeTheirDefaults) {
  // The text has no Signature line and still yields its entry.
  const ProjectFileContent c = ParseProjectText("[General]\nFilesCount=1\n[File1]\nName=x.c\n");
  // With no keys given, maximized reads as true while relativePath is false and activeFile is 0.
  EXPECT_TRUE(c.general.maximized);
  EXPECT_FALSE(c.general.relativePath);
  EXPECT_EQ(c.general.activeFile, 0);
  ASSERT_EQ(c.entries.size(), 1u);
  const TPrjFileData& e = c.entries[0];
  // Placement fields default to kUnknownPlacement, while top line and cursor default to 0.
  EXPECT_EQ(std::vector<int>({e.Left, e.Top, e.Width, e.Height}),
            std::vector<int>(4, kUnknownPlacement));
  EXPECT_EQ(std::vector<int>({e.TopLine, e.CursorX, e.CursorY}), std::vector<int>(3, 0));
  EXPECT_FALSE(e.Open);
  EXPECT_FALSE(e.MakeFile);
  EXPECT_TRUE(e.Bookmarks.empty());
}

TEST(ProjectFileRead, BookmarkValuesDefaultToZeroAndCannotOutnumberTheKeys) {
  // Only Bookmark0 has keys, so a BookmarkCount of 99999999 still yields one bookmark, and its
  // missing middle value reads as 0.
  const ProjectFileContent c = ParseProjectText(
      "[General]\nFilesCount=1\n[File1]\nName=x\nBookmarkCount=99999999\nBookmark0Index=3\nBookmark0Y=7\n");
  ASSERT_EQ(c.entries.size(), 1u);
  EXPECT_EQ(c.entries[0].Bookmarks, (TBookmarkList{{3, 0, 7}}));
}

TEST(ProjectFileWrite, TheWorkedExampleIsWrittenLineForLine) {
  // Reading the fixture and writing it back must give the same bytes, except for the two names
  // rewritten with '/'.
  const std::string expected = test::ReadFileBytes(Fixture("made_elsewhere.cpr"));
  ProjectFileContent c = ParseProjectText(expected);
  // Written on this system with "/" between names.
  c.entries[0].SetFileName("src/page.tpl");
  c.entries[1].SetFileName("../build/makefile");
  std::string want = expected;
  // Each backslash name is replaced at its first place in the expected text.
  for (auto [from, to] : {std::pair{"src\\page.tpl", "src/page.tpl"}, {"..\\build\\makefile", "../build/makefile"}})
    want.replace(want.find(from), std::string(from).size(), to);
  // Entries are passed as pointers, in the order they are to be written.
  EXPECT_EQ(ProjectFileText(c.general, {&c.entries[0], &c.entries[1]}), want);
}

// kUnknownPlacement, a negative offset, two bookmarks, the make flag and non-default general
// fields must all survive a write followed by a read.
TEST(ProjectFileWrite, NegativeNumbersAndFlagsRoundTrip) {
  TPrjFileData e("a.c");
  e.Left = kUnknownPlacement;
  e.Top = -5;
  e.Bookmarks = {{0, 2, 3}, {9, 1, 100}};
  e.MakeFile = true;
  ProjectGeneral g;
  g.relativePath = true;
  g.maximized = false;
  g.root = "../r";
  const ProjectFileContent back = ParseProjectText(ProjectFileText(g, {&e}));
  ASSERT_EQ(back.entries.size(), 1u);
  EXPECT_EQ(back.entries[0].Left, kUnknownPlacement);
  EXPECT_EQ(back.entries[0].Top, -5);
  EXPECT_EQ(back.entries[0].Bookmarks, e.Bookmarks);
  EXPECT_TRUE(back.entries[0].MakeFile);
  EXPECT_TRUE(back.general.relativePath);
  EXPECT_FALSE(back.general.maximized);
  EXPECT_EQ(back.general.root, "../r");
}

// Names under the base become relative, names outside it climb with "..", and a name starting with
// two slashes is stored as given. Only an exact match counts, so "/work/Proj" is a different
// folder.
TEST(ProjectNames, StoredNamesAreRelativeToTheBase) {
  struct Case {
    const char* file;
    const char* base;
    const char* stored;
  };
  const Case cases[] = {
      {"/work/proj/a.c", "/work/proj", "a.c"},
      {"/work/proj/src/b.c", "/work/proj", "src/b.c"},
      {"/work/lib/u.h", "/work/proj", "../lib/u.h"},
      {"/data/x.txt", "/work/proj", "../../data/x.txt"},
      {"/work/proj/./src/../a.c", "/work/proj/", "a.c"},
      {"//server/share/f.c", "/work/proj", "//server/share/f.c"},
      {"/work/Proj/a.c", "/work/proj", "../Proj/a.c"},  // names differ in case: other folders here
      {"/a.c", "/", "a.c"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StoredProjectName(c.file, c.base), c.stored) << c.file << " in " << c.base;
    // The case spelled with "/./" and ".." resolves to its cleaned form, not to the spelling
    // given, so it is left out of the round trip.
    if (std::string(c.file).find("/./") == std::string::npos) {
      EXPECT_EQ(ResolveProjectName(c.stored, c.base), c.file) << "back from " << c.stored;
    }
  }
}

// Both '\\' and '/' separate names. Relative names are joined to /work/proj, a single leading
// separator starts at the root, a double one is kept, and "C:" is kept with its separators turned
// into '/'.
TEST(ProjectNames, StoredNamesResolveFromEitherSeparator) {
  struct Case {
    const char* stored;
    const char* resolved;
  };
  const Case cases[] = {
      {"a.c", "/work/proj/a.c"},
      {"src\\b.c", "/work/proj/src/b.c"},
      {"..\\lib\\u.h", "/work/lib/u.h"},
      {".\\x\\..\\y.c", "/work/proj/y.c"},
      {"\\etc\\hosts", "/etc/hosts"},
      {"/abs/z.c", "/abs/z.c"},
      {"\\\\server\\share\\f.c", "//server/share/f.c"},
      {"C:\\data\\x.txt", "C:/data/x.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveProjectName(c.stored, "/work/proj"), c.resolved) << c.stored;
}

// An empty root falls back to the project file's folder. A relative root, with either separator,
// is resolved against that folder, so "..\\tree" gives /work/tree.
TEST(ProjectNames, TheBaseIsRootWhenSet) {
  EXPECT_EQ(ProjectBaseFolder("", "/work/proj/demo.cpr"), "/work/proj");
  EXPECT_EQ(ProjectBaseFolder("/src/tree", "/work/proj/demo.cpr"), "/src/tree");
  EXPECT_EQ(ProjectBaseFolder("..\\tree", "/work/proj/demo.cpr"), "/work/tree");
}

// A file passes only with the cpr extension, in any case, and a General section whose signature
// matches without regard to case. Other text, another extension, or a binary file fails.
TEST(ProjectFileSignature, OnlyCprFilesWithTheSignature) {
  const fs::path dir = test::FreshDir("project_signature");
  struct Case {
    const char* name;
    std::string text;
    bool project;
  };
  const Case cases[] = {
      {"ok.cpr", "[General]\nSignature=Quirvane project file\n", true},
      {"upper.CPR", "[general]\nsignature=QUIRVANE PROJECT FILE\n", true},
      {"other.cpr", "[General]\nSignature=Some other file\n", false},
      {"none.cpr", "just text\n", false},
      {"ok.txt", "[General]\nSignature=Quirvane project file\n", false},
      {"binary.cpr", std::string("\0\xff[General]\0\n", 13), false},
  };
  // Each case writes its own file into a fresh folder before it is tested.
  for (const Case& c : cases) {
    test::WriteFileBytes(dir / c.name, c.text);
    EXPECT_EQ(IsProjectFile((dir / c.name).string()), c.project) << c.name;
  }
  // A name with nothing on disk fails, and so does a folder carrying the extension.
  EXPECT_FALSE(IsProjectFile((dir / "missing.cpr").string()));
  fs::create_directories(dir / "folder.cpr");
  EXPECT_FALSE(IsProjectFile((dir / "folder.cpr").string()));
}

}  // namespace
}  // namespace qv
