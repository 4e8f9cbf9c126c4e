// Saving beside the file: permissions, links and failed writes leave the old file as it was.
#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/test_env.h"

namespace qv {
namespace {
namespace fs = std::filesystem;

// Only the permission bits are kept, masked with 07777. The stat result is not checked, so a
// missing file leaves the zeroed struct and gives 0.
mode_t ModeOf(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 07777;
}

// Runs the save in a child limited to `limit` bytes per file, as a full disk would; true when
// the child reported success.
bool SaveUnderFileSizeLimit(const fs::path& target, const std::string& content, rlim_t limit) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
    // child, so WriteFileAtomically gets the chance to clean up and report failure.
    std::signal(SIGXFSZ, SIG_IGN);
    // The soft and hard limits are both set to `limit`.
    const rlimit rl{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &rl);
    ::_exit(WriteFileAtomically(target, content) ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Only a normal exit with status 0 counts as success; death by a signal counts as failure.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Counts every entry directly inside dir, so a temporary file left beside the target raises the
// count.
std::size_t EntryCount(const fs::path& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {}));
}

// The old file's mode 0750 has to carry over to the replacement.
TEST(AtomicFile, ReplacesContentAndKeepsPermissions) {
  const auto dir = test::FreshDir("atomic-perm");
  const auto file = dir / "script.sh";
  test::WriteFileBytes(file, "old");
  ::chmod(file.c_str(), 0750);
  const Status s = WriteFileAtomically(file, "new content");
  ASSERT_TRUE(s) << s.error;
  EXPECT_EQ(test::ReadFileBytes(file), "new content");
  EXPECT_EQ(ModeOf(file), 0750u);
  EXPECT_EQ(EntryCount(dir), 1u) << "no temporary file is left beside it";
}

TEST(AtomicFile, CreatesANewFileWithTheUsualPermissions) {
  const auto dir = test::FreshDir("atomic-new");
  // A umask of 022 makes a new file 0644; the old mask is put back right away so later tests are
  // unaffected.
  const mode_t mask = ::umask(022);
  const bool ok = WriteFileAtomically(dir / "fresh.txt", "x").ok();
  ::umask(mask);
  ASSERT_TRUE(ok);
  EXPECT_EQ(test::ReadFileBytes(dir / "fresh.txt"), "x");
  EXPECT_EQ(ModeOf(dir / "fresh.txt"), 0644u);
}

// The link has to stay a link while its target receives the new content.
TEST(AtomicFile, WritesThroughASymbolicLink) {
  const auto dir = test::FreshDir("atomic-link");
  fs::create_directories(dir / "real");
  test::WriteFileBytes(dir / "real" / "target.txt", "old");
  fs::create_symlink("real/target.txt", dir / "link.txt");
  ASSERT_TRUE(WriteFileAtomically(dir / "link.txt", "through"));
  EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
  EXPECT_EQ(test::ReadFileBytes(dir / "real" / "target.txt"), "through");
}

// Replacing the file beside it would split the two names; rewriting in place keeps both on the
// same content, with a link count of 2.
TEST(AtomicFile, HardLinkedFileIsRewrittenInPlace) {
  const auto dir = test::FreshDir("atomic-hard");
  test::WriteFileBytes(dir / "a.txt", "old");
  fs::create_hard_link(dir / "a.txt", dir / "b.txt");
  ASSERT_TRUE(WriteFileAtomically(dir / "a.txt", "shared"));
  EXPECT_EQ(test::ReadFileBytes(dir / "b.txt"), "shared");
  EXPECT_EQ(fs::hard_link_count(dir / "a.txt"), 2u);
}

TEST(AtomicFile, FailedWriteLeavesTheOldFileIntact) {
  const auto dir = test::FreshDir("atomic-full");
  const std::string old = "the version on disk\r\n";
  // 64 KiB against a 4096-byte limit makes the write fail part way through.
  const std::string big(64 * 1024, 'n');
  struct Case {
    const char* name;
    bool hardLinked;  // forces the in-place path, which must undo itself
  };
  for (const Case c : {Case{"beside", false}, Case{"in place", true}}) {
    const auto sub = dir / c.name;
    fs::create_directories(sub);
    test::WriteFileBytes(sub / "doc.txt", old);
    if (c.hardLinked) fs::create_hard_link(sub / "doc.txt", sub / "other-name.txt");
    EXPECT_FALSE(SaveUnderFileSizeLimit(sub / "doc.txt", big, 4096)) << c.name;
    EXPECT_EQ(test::ReadFileBytes(sub / "doc.txt"), old) << c.name;
    // In the hard-linked case the second name is an expected entry, not a leftover.
    EXPECT_EQ(EntryCount(sub), c.hardLinked ? 2u : 1u) << c.name << ": temp file left behind";
    // A small save under the same limit succeeds, showing that the failed attempt left nothing in
    // the way.
    EXPECT_TRUE(SaveUnderFileSizeLimit(sub / "doc.txt", "small", 4096)) << c.name;
    EXPECT_EQ(test::ReadFileBytes(sub / "doc.txt"), "small") << c.name;
  }
}

TEST(AtomicFile, RefusesAFolderAndAMissingFolder) {
  const auto dir = test::FreshDir("atomic-bad");
  // Errors take the form Cannot write "<path>": <system reason>.
  const std::pair<fs::path, std::string> cases[] = {
      {dir, "Cannot write \"" + dir.string() + "\": Is a directory."},
      {dir / "no" / "such" / "file.txt",
       "Cannot write \"" + (dir / "no" / "such" / "file.txt").string() + "\": No such file or directory."},
  };
  for (const auto& [target, message] : cases) EXPECT_EQ(WriteFileAtomically(target, "x").error, message);
  // Refusing the folder as a target must leave the folder in place.
  EXPECT_TRUE(fs::is_directory(dir));
}

// A writer that is begun and partly written but destroyed without finishing must leave the old
// content and no temporary file.
TEST(AtomicFile, DroppedWriterChangesNothing) {
  const auto dir = test::FreshDir("atomic-drop");
  test::WriteFileBytes(dir / "f.txt", "keep");
  {
    AtomicFileWriter writer(dir / "f.txt");
    ASSERT_TRUE(writer.begin());
    ASSERT_TRUE(writer.write("half"));
  }
  EXPECT_EQ(test::ReadFileBytes(dir / "f.txt"), "keep");
  EXPECT_EQ(EntryCount(dir), 1u);
}

}  // namespace
}  // namespace qv
