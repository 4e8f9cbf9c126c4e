// The Files page's file list: mask patterns, matching, order and the listing of a folder.
#include "projects/folder_listing.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_env.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// An empty mask, or one of only separators and spaces, gives the single pattern "*". Otherwise the
// mask is split at ';' and each piece is trimmed, as "*.c; *.h ;Makefile" shows.
TEST(FolderListing, MasksSplitIntoPatterns) {
  struct Case {
    const char* mask;
    std::vector<std::string> patterns;
  };
  const Case cases[] = {
      {"*.*", {"*.*"}},
      {"", {"*"}},
      {" ; ;", {"*"}},
      {"*.c; *.h ;Makefile", {"*.c", "*.h", "Makefile"}},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskPatternList(c.mask), c.patterns) << "'" << c.mask << "'";
}

// "x.H" matches "*.h", yet "makefile" does not match "Make*". "*.*" also takes a name with no dot,
// and "?" stands for exactly one character, so "ab.txt" fails "?.txt".
TEST(FolderListing, NamesMatchAnyPattern) {
  struct Case {
    const char* mask;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.*", "README", true},   {"*.*", "a.txt", true},    {"*.c;*.h", "x.H", true},
      {"*.c;*.h", "x.cpp", false}, {"?.txt", "ab.txt", false}, {"", ".hidden", true},
      {"Make*", "Makefile", true}, {"Make*", "makefile", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesAnyPattern(MaskPatternList(c.mask), c.name), c.matches) << c.mask << " / " << c.name;
}

TEST(FolderListing, ListsMatchingFilesWithoutFoldersInOrder) {
  const fs::path dir = test::FreshDir("folder_listing");
  // Writing "sub.txt/x" makes "sub.txt" a folder whose name fits the mask.
  for (const char* name : {"b.txt", "A.txt", "a.TXT", "c.log", ".hidden.txt", "sub.txt/x"})
    test::WriteFileBytes(dir / name, "x");
  // "link.txt" points to that folder and must be left out, while "broken.txt" points at nothing
  // and is still listed.
  fs::create_directory_symlink(dir / "sub.txt", dir / "link.txt");
  fs::create_symlink(dir / "gone", dir / "broken.txt");
  const std::atomic<bool> go{false};
  // The expected order puts ".hidden.txt" first and "A.txt" before "a.TXT" and "b.txt". Hidden
  // names are not skipped.
  EXPECT_EQ(ListMatchingFiles(dir.string(), MaskPatternList("*.txt"), go),
            (std::vector<std::string>{".hidden.txt", "A.txt", "a.TXT", "b.txt", "broken.txt"}))
      << "folders and links to folders are left out; case decides only between equal names";
  EXPECT_EQ(ListMatchingFiles(dir.string(), MaskPatternList("*.log"), go), std::vector<std::string>{"c.log"});
  EXPECT_TRUE(ListMatchingFiles((dir / "missing").string(), MaskPatternList("*.*"), go).empty());
  // With the flag already set, the listing returns nothing, even for a folder that has matching
  // files.
  const std::atomic<bool> stop{true};
  EXPECT_TRUE(ListMatchingFiles(dir.string(), MaskPatternList("*.*"), stop).empty()) << "a cancelled listing";
}

}  // namespace
}  // namespace qv
