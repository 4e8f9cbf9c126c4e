// Favorites file and the selection rules of the panel's lists.
#include <gtest/gtest.h>

#include "projects/panel_lists.h"
#include "support/test_env.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// "gone.txt" is dropped because it is absent from disk, and the folder is kept because it exists.
// "File4" follows a missing "File3", so it is never read.
TEST(Favorites, LoadingStopsAtAGapAndSkipsNamesGoneFromDisk) {
  const fs::path dir = test::FreshDir("favorites");
  const std::string kept = (dir / "kept.txt").string(), gone = (dir / "gone.txt").string();
  test::WriteFileBytes(kept, "x");
  fs::create_directories(dir / "folder");
  test::WriteFileBytes(dir / "Favorites.ini", "[Quirvane Favorites]\r\nFile0=" + gone + "\r\nFile1=" + kept +
                                                  "\r\nFile2=" + (dir / "folder").string() + "\r\nFile4=" + kept + "\r\n");
  EXPECT_EQ(ReadFavorites(dir / "Favorites.ini"), (std::vector<std::string>{kept, (dir / "folder").string()}));

  // With "File1" missing, reading stops after "File0" even though "File2" names an existing
  // folder. The lines here end in LF alone and still parse.
  test::WriteFileBytes(dir / "gap.ini", "[Quirvane Favorites]\nFile0=" + kept + "\nFile2=" + (dir / "folder").string() + "\n");
  EXPECT_EQ(ReadFavorites(dir / "gap.ini"), std::vector<std::string>{kept});

  // Writing numbers entries from "File0", ends each line with CR LF and replaces the file's
  // earlier contents.
  ASSERT_TRUE(WriteFavorites(dir / "Favorites.ini", {kept}));
  EXPECT_EQ(test::ReadFileBytes(dir / "Favorites.ini"), "[Quirvane Favorites]\r\nFile0=" + kept + "\r\n");
  EXPECT_TRUE(ReadFavorites(dir / "missing.ini").empty());
}

TEST(Favorites, OnlyNewNamesThatExistAreAdded) {
  const fs::path dir = test::FreshDir("favorites_add");
  const std::string a = (dir / "a.txt").string();
  test::WriteFileBytes(a, "x");
  // A name is refused when it is empty, already in the list, or absent from disk.
  EXPECT_TRUE(CanAddFavorite({}, a));
  EXPECT_FALSE(CanAddFavorite({a}, a));
  EXPECT_FALSE(CanAddFavorite({}, ""));
  EXPECT_FALSE(CanAddFavorite({}, (dir / "none.txt").string()));
}

TEST(PanelLists, TypeAheadPagingAndTheRowAfterRemoval) {
  const std::vector<std::string> rows{"readme.txt", "Main.cpp", "make.sh"};
  struct Typed {
    const char* text;
    int row;
  };
  // Prefixes compare without case: "ma" picks "Main.cpp" at row 1, "MAK" picks "make.sh", and an
  // empty prefix picks row 0. A prefix longer than every row gives -1.
  for (const Typed& t : {Typed{"ma", 1}, Typed{"MAK", 2}, Typed{"", 0}, Typed{"x", -1}, Typed{"make.sh.bak", -1}})
    EXPECT_EQ(FirstRowStartingWith(rows, t.text), t.row) << t.text;

  // Results stay within the rows: with three rows, 1 moved by 9 gives 2 and -1 moved by 1 gives 0.
  // With no rows the answer is -1.
  EXPECT_EQ(StepRow(0, -1, 3), 0);
  EXPECT_EQ(StepRow(1, 9, 3), 2);
  EXPECT_EQ(StepRow(-1, 1, 3), 0);
  EXPECT_EQ(StepRow(0, 1, 0), -1);

  // The removed row's index is kept while it still exists; past the end it becomes the last row (5
  // of 3 gives 2), and an empty list gives -1.
  EXPECT_EQ(RowAfterRemoval(1, 3), 1);
  EXPECT_EQ(RowAfterRemoval(5, 3), 2);
  EXPECT_EQ(RowAfterRemoval(0, 0), -1);
}

}  // namespace
}  // namespace qv
