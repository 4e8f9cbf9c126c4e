// Program folders follow the environment; seeding copies only what the user does not have.
#include "platform/folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "support/test_env.h"

namespace qv {
namespace {
namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // The old value is kept only when the variable is set, so the destructor can tell an unset
  // variable from an empty one.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    // A null value means the variable is unset for the scope.
    if (value) setenv(name, value, 1); else unsetenv(name);
  }
  // The destructor puts the old value back, or unsets the variable if it was unset. Scoped objects
  // end in reverse order, so nested overrides unwind correctly.
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1); else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// QUIRVANE_HOME wins; otherwise XDG_DATA_HOME/quirvane is used, otherwise
// HOME/.local/share/quirvane. A relative XDG_CONFIG_HOME is ignored in favour of HOME/.config.
// Every result ends in "/" and the folder is created.
TEST(FoldersTest, EachFolderFollowsItsVariableAndIsCreated) {
  const fs::path root = test::FreshDir("folders");
  ScopedEnv home("HOME", (root / "home").c_str());
  {
    ScopedEnv q("QUIRVANE_HOME", (root / "prog").c_str());
    EXPECT_EQ(ApplicationDirectory(), (root / "prog").string() + "/");
  }
  // QUIRVANE_HOME now stays unset for the rest of the test, after the inner scope restored it.
  ScopedEnv q("QUIRVANE_HOME", nullptr);
  {
    ScopedEnv data("XDG_DATA_HOME", (root / "data").c_str());
    EXPECT_EQ(ApplicationDirectory(), (root / "data" / "quirvane").string() + "/");
  }
  ScopedEnv data("XDG_DATA_HOME", nullptr);
  ScopedEnv config("XDG_CONFIG_HOME", "relative/ignored");
  ScopedEnv cache("XDG_CACHE_HOME", nullptr);
  // The three calls run while the array is built, after every variable above has been set.
  const struct {
    std::string got;
    fs::path expected;
  } cases[] = {
      {ApplicationDirectory(), root / "home" / ".local" / "share" / "quirvane"},
      {AppDataDirectory(), root / "home" / ".config" / "quirvane"},
      {LocalTempDirectory(), root / "home" / ".cache" / "quirvane" / "Temp"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.got, c.expected.string() + "/");
    EXPECT_TRUE(fs::is_directory(c.expected)) << c.expected;
  }
}

TEST(FoldersTest, SeedingCopiesWhatIsMissingAndNeverOverwrites) {
  const fs::path root = test::FreshDir("seed");
  const fs::path res = root / "resources";
  const fs::path prog = root / "program";
  test::WriteFileBytes(res / "Highlighters" / "Lua.chl", "shipped lua");
  test::WriteFileBytes(res / "Template" / "c.ctpl", "shipped template");
  test::WriteFileBytes(res / "default.mac", "shipped macros");
  fs::create_directories(res / "plugins" / "empty");
  test::WriteFileBytes(prog / "default.mac", "my macros");
  test::WriteFileBytes(prog / "Template" / "c.ctpl", "my template");

  const SeedResult first = SeedProgramFolder(res, prog);
  EXPECT_EQ(first.copied, 1);
  EXPECT_TRUE(first.errors.empty());
  EXPECT_EQ(test::ReadFileBytes(prog / "Highlighters" / "Lua.chl"), "shipped lua");
  EXPECT_EQ(test::ReadFileBytes(prog / "default.mac"), "my macros");
  EXPECT_EQ(test::ReadFileBytes(prog / "Template" / "c.ctpl"), "my template");
  EXPECT_TRUE(fs::is_directory(prog / "plugins" / "empty"));

  // A file the user deleted comes back; one they changed does not.
  fs::remove(prog / "Highlighters" / "Lua.chl");
  test::WriteFileBytes(prog / "default.mac", "changed again");
  // Only the deleted Lua.chl is copied again; the changed default.mac is left alone.
  EXPECT_EQ(SeedProgramFolder(res, prog).copied, 1);
  EXPECT_EQ(test::ReadFileBytes(prog / "default.mac"), "changed again");
}

// A shipped plug-in library that differs replaces the older one, while the user's p.ini is kept.
// No "plgp.so.new" is left behind. A second run copies nothing because the library now matches.
TEST(FoldersTest, ShippedPluginLibrariesReplaceOlderCopiesButNotTheUsersSettings) {
  const fs::path root = test::FreshDir("seedplug");
  const fs::path res = root / "resources";
  const fs::path prog = root / "program";
  test::WriteFileBytes(res / "plugins" / "p" / "plgp.so", "library v2");
  test::WriteFileBytes(res / "plugins" / "p" / "p.ini", "[menu]\nshortcut=Ctrl+1\n");
  test::WriteFileBytes(prog / "plugins" / "p" / "plgp.so", "library v1");
  test::WriteFileBytes(prog / "plugins" / "p" / "p.ini", "[menu]\nshortcut=Ctrl+9\n");

  const SeedResult upgraded = SeedProgramFolder(res, prog);
  EXPECT_TRUE(upgraded.errors.empty());
  EXPECT_EQ(upgraded.copied, 1);
  EXPECT_EQ(test::ReadFileBytes(prog / "plugins" / "p" / "plgp.so"), "library v2");
  EXPECT_EQ(test::ReadFileBytes(prog / "plugins" / "p" / "p.ini"), "[menu]\nshortcut=Ctrl+9\n");
  EXPECT_FALSE(fs::exists(prog / "plugins" / "p" / "plgp.so.new"));
  EXPECT_EQ(SeedProgramFolder(res, prog).copied, 0) << "an unchanged library is not copied again";
}

TEST(FoldersTest, ResourceFolderIsTheFirstThatExists) {
  const fs::path root = test::FreshDir("res");
  fs::create_directories(root / "share" / "quirvane");
  // The first candidate does not exist. From the program path root/bin/quirvane the second
  // candidate is root/share/quirvane, which does exist.
  const auto candidates = ResourceDirectoryCandidates(root / "missing", root / "bin" / "quirvane");
  ASSERT_EQ(candidates.size(), 2u);
  EXPECT_EQ(FindResourceDirectory(candidates), root / "share" / "quirvane");
  // With no existing candidate the result is an empty path, and seeding from an empty path copies
  // nothing.
  EXPECT_EQ(FindResourceDirectory({root / "none"}), fs::path());
  EXPECT_EQ(SeedProgramFolder(fs::path(), root / "prog").copied, 0);
  // Installed beside share/quirvane, the program takes those defaults over the build's.
  fs::create_directories(root / "build-resources");
  // Both folders now exist and share/quirvane is still chosen, so it comes before the given folder
  // in the candidate list.
  EXPECT_EQ(FindResourceDirectory(ResourceDirectoryCandidates(root / "build-resources", root / "bin" / "quirvane")),
            root / "share" / "quirvane");
}

}  // namespace
}  // namespace qv
