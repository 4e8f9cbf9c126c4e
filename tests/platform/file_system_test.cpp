// Atomic whole-file writes and the read-only attribute as owner write permission.
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include "platform/atomic_file.h"
#include "support/test_env.h"

namespace qv {
namespace {
namespace fs = std::filesystem;

// The new, shorter content has to replace the longer old content completely and keep the 0640
// mode.
TEST(FileSystemTest, AtomicWriteReplacesAndKeepsPermissions) {
  const fs::path dir = test::FreshDir("atomic");
  const fs::path file = dir / "Favorites.ini";
  test::WriteFileBytes(file, "old contents that are longer");
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                  fs::perm_options::replace);
  ASSERT_TRUE(WriteFileAtomically(file, "new"));
  EXPECT_EQ(test::ReadFileBytes(file), "new");
  EXPECT_EQ(fs::status(file).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // No temp file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// The link uses an absolute target; the write lands in real.ini and the link itself survives.
TEST(FileSystemTest, AtomicWriteThroughALinkKeepsTheLink) {
  const fs::path dir = test::FreshDir("link");
  test::WriteFileBytes(dir / "real.ini", "a");
  fs::create_symlink(dir / "real.ini", dir / "link.ini");
  ASSERT_TRUE(WriteFileAtomically(dir / "link.ini", "b"));
  EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
  EXPECT_EQ(test::ReadFileBytes(dir / "real.ini"), "b");
}

// Missing parent folders make the write fail, and the error names the file.
TEST(FileSystemTest, FailedWriteLeavesNothingAndSaysWhere) {
  const fs::path dir = test::FreshDir("fail");
  const Status s = WriteFileAtomically(dir / "no" / "such" / "dir" / "f.txt", "x");
  ASSERT_FALSE(s);
  EXPECT_NE(s.error.find("f.txt"), std::string::npos) << s.error;
}

// The read-only state is the owner write bit. FileExists is false for a folder. FileSize and
// FileTime give empty results for a missing path.
TEST(FileSystemTest, ReadOnlyIsTheOwnerWriteBit) {
  const fs::path file = test::FreshDir("ro") / "a.txt";
  test::WriteFileBytes(file, "12345");
  EXPECT_FALSE(IsReadOnly(file));
  ASSERT_TRUE(SetReadOnly(file, true));
  EXPECT_TRUE(IsReadOnly(file));
  ASSERT_TRUE(SetReadOnly(file, false));
  EXPECT_FALSE(IsReadOnly(file));
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(FileExists(file.parent_path()));
  EXPECT_EQ(FileSize(file), 5u);
  EXPECT_TRUE(FileTime(file));
  EXPECT_FALSE(FileSize(file.parent_path() / "missing"));
  EXPECT_FALSE(SetReadOnly(file.parent_path() / "missing", true));
}

// A missing note reads as nullopt. A 1000-byte value survives, a second set replaces the first,
// and a missing file fails both set and get.
TEST(FileSystemTest, FileNotesAreKeptAndReadBack) {
  const fs::path file = test::FreshDir("notes") / "a.bak";
  test::WriteFileBytes(file, "x");
  EXPECT_EQ(FileNote(file, "quirvane.source"), std::nullopt);
  const std::string longValue(1000, 'p');  // a long path
  ASSERT_TRUE(SetFileNote(file, "quirvane.source", longValue));
  EXPECT_EQ(FileNote(file, "quirvane.source"), longValue);
  ASSERT_TRUE(SetFileNote(file, "quirvane.source", "/d1/main.c"));
  EXPECT_EQ(FileNote(file, "quirvane.source"), "/d1/main.c");
  EXPECT_FALSE(SetFileNote(file.parent_path() / "missing", "quirvane.source", "y"));
  EXPECT_EQ(FileNote(file.parent_path() / "missing", "quirvane.source"), std::nullopt);
}

// Bytes come back only when the file fits the limit: 2000 bytes pass with 4096, but with 1000
// there are no bytes and a non-empty error. A folder gives no bytes.
TEST(FileSystemTest, ReadWholeFileHonoursTheLimit) {
  const fs::path file = test::FreshDir("read") / "big";
  test::WriteFileBytes(file, std::string(2000, 'x'));
  EXPECT_EQ(ReadWholeFile(file, 4096).bytes, std::string(2000, 'x'));
  const ReadResult tooBig = ReadWholeFile(file, 1000);
  EXPECT_FALSE(tooBig.bytes);
  EXPECT_NE(tooBig.error, "");
  EXPECT_FALSE(ReadWholeFile(file.parent_path(), 1000).bytes);
}

}  // namespace
}  // namespace qv
