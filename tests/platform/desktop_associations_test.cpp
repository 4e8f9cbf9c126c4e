// File associations in a private XDG world, checked with the desktop's own xdg-mime.
#include "platform/desktop_associations.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>

#include "support/test_env.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh root with its own data and config homes, and /usr/share as the only
// system data folder.
class DesktopAssociationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test::FreshDir("xdg");
    folders_.dataHome = root_ / "data";
    folders_.configHome = root_ / "config";
    folders_.dataDirs = {"/usr/share"};
  }

  // What xdg-mime answers as the default application of the type in this world.
  std::string QueryDefault(const std::string& type) const {
    // The paths are single-quoted for the shell. XDG_CURRENT_DESKTOP and DE are blanked so the
    // answer does not depend on the desktop the test runs under.
    const std::string cmd = "env XDG_CONFIG_HOME='" + folders_.configHome.string() + "' XDG_DATA_HOME='" +
                            folders_.dataHome.string() + "' XDG_DATA_DIRS=/usr/share XDG_CURRENT_DESKTOP= " +
                            "DE= xdg-mime query default " + type + " 2>/dev/null";
    // pclose closes the pipe. If popen fails, p is null, the loop is skipped and the answer is
    // empty.
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 256> buf{};
    while (p && fgets(buf.data(), buf.size(), p.get())) out += buf.data();
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
  }

  fs::path root_;
  DesktopFolders folders_;
};

TEST_F(DesktopAssociationsTest, AddingTxtMakesTheProgramTheDefaultAndRemovingUndoesIt) {
  // xdg-mime answers only with an entry whose program exists: this test program stands in.
  const std::string program = fs::read_symlink("/proc/self/exe").string();
  DesktopAssociations a(folders_, program);
  ASSERT_TRUE(a.RegisterDocumentType());
  const std::string entry = test::ReadFileBytes(a.desktopEntryFile());
  EXPECT_NE(entry.find("Exec=" + program + " %F"), std::string::npos) << entry;
  EXPECT_EQ(a.MimeTypeOf(".txt"), "text/plain");

  ASSERT_TRUE(a.AssociateExtension(".txt"));
  EXPECT_EQ(QueryDefault("text/plain"), "quirvane.desktop");
  const auto listed = a.ListAssociations();
  EXPECT_NE(std::find(listed.begin(), listed.end(), ".txt"), listed.end()) << "listing shows .txt";

  ASSERT_TRUE(a.RemoveAssociation(".txt"));
  EXPECT_NE(QueryDefault("text/plain"), "quirvane.desktop");
  EXPECT_TRUE(a.ListAssociations().empty());
}

// Associating puts the entry ahead of the existing text/plain default and leaves other types
// alone. Removing restores the old default. "TXT" and "txt" name the same extension.
TEST_F(DesktopAssociationsTest, OtherProgramsDefaultsAreKept) {
  test::WriteFileBytes(folders_.configHome / "mimeapps.list",
                       "[Default Applications]\nimage/png=viewer.desktop;\ntext/plain=other.desktop;\n");
  DesktopAssociations a(folders_, "/usr/bin/quirvane");
  ASSERT_TRUE(a.AssociateExtension("TXT"));
  std::string text = test::ReadFileBytes(a.mimeAppsFile());
  EXPECT_NE(text.find("image/png=viewer.desktop;"), std::string::npos) << text;
  EXPECT_NE(text.find("text/plain=quirvane.desktop;other.desktop;"), std::string::npos) << text;
  ASSERT_TRUE(a.RemoveAssociation("txt"));
  text = test::ReadFileBytes(a.mimeAppsFile());
  EXPECT_NE(text.find("text/plain=other.desktop;"), std::string::npos) << "the other program is the default again:\n" << text;
  EXPECT_EQ(text.find("quirvane.desktop"), std::string::npos) << text;
}

// An extension no type claims has an empty type until it is associated; association then creates
// application/x-quirvane-<ext>.
TEST_F(DesktopAssociationsTest, AnExtensionNoTypeKnowsGetsATypeOfItsOwn) {
  DesktopAssociations a(folders_, "/usr/bin/quirvane");
  EXPECT_EQ(a.MimeTypeOf("qvzz"), "");
  ASSERT_TRUE(a.AssociateExtension("qvzz"));
  EXPECT_EQ(a.MimeTypeOf(".qvzz"), "application/x-quirvane-qvzz");
  EXPECT_EQ(a.ListAssociations(), std::vector<std::string>{".qvzz"});
}

// A regular file where a parent folder is needed makes creating the config folder fail. The
// message says "could not be written" and the blocking file keeps its content.
TEST_F(DesktopAssociationsTest, UnwritableFolderGivesAMessageAndChangesNothing) {
  test::WriteFileBytes(root_ / "blocked", "a file where the folder should be");
  folders_.configHome = root_ / "blocked" / "config";
  DesktopAssociations a(folders_, "/usr/bin/quirvane");
  const Status s = a.AssociateExtension("txt");
  ASSERT_FALSE(s);
  EXPECT_NE(s.error.find("could not be written"), std::string::npos) << s.error;
  EXPECT_EQ(test::ReadFileBytes(root_ / "blocked"), "a file where the folder should be");
}

// Forms are lowercased and given a leading dot, and a file name gives its last extension; "" and
// "." give "".
TEST(NormalizeExtension, Forms) {
  const std::pair<const char*, const char*> cases[] = {
      {"txt", ".txt"}, {".TXT", ".txt"}, {"name.Pas", ".pas"}, {"", ""}, {".", ""}};
  for (const auto& [in, want] : cases) EXPECT_EQ(NormalizeExtension(in), want) << "'" << in << "'";
}

}  // namespace
}  // namespace qv
