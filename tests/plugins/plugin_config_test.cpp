// "plugcfg.ini": reading per highlighter, writing only what is enabled.
#include <gtest/gtest.h>

#include "plugins/plugin_config.h"
#include "support/test_env.h"

namespace qv::test {
namespace {

// The HTML section's name is matched against "html", so section names compare without regard to
// case. "yes" under C++ reads as disabled, so only the word true, in any case, enables a plug-in.
// An empty highlighter or plug-in name, or a highlighter with no section, also gives false.
TEST(PluginConfig, ReadsTrueWithoutRegardToCase) {
  const PluginConfig config = PluginConfig::Parse(
      "[HTML]\r\nhtmlpreview=true\r\ntidy=TRUE\r\nwordcount=false\r\ngone=true\r\n[C++]\r\nwordcount=yes\r\n");
  struct Case {
    const char* highlighter;
    const char* plugin;
    bool enabled;
  };
  // Each case is a highlighter, a plug-in name and the expected Enabled result; the failure
  // message names the pair.
  const Case cases[] = {
      {"HTML", "htmlpreview", true},  {"HTML", "tidy", true},     {"HTML", "wordcount", false},
      {"HTML", "missing", false},     {"html", "htmlpreview", true}, {"C++", "wordcount", false},
      {"Pascal", "htmlpreview", false}, {"", "htmlpreview", false}, {"HTML", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(config.Enabled(c.highlighter, c.plugin), c.enabled) << c.highlighter << " / " << c.plugin;

  // A section naming a plug-in that no longer exists is ignored: only known names are listed.
  EXPECT_EQ(config.ListFor("HTML", {"wordcount", "htmlpreview"}),
            (std::vector<TPlugCfg>{{"wordcount", false}, {"htmlpreview", true}}));
}

TEST(PluginConfig, WritesOnlyTheEnabledEntries) {
  // The test makes no "sub" folder itself, so Write has to create the missing folder before it can
  // save the file.
  const auto file = FreshDir("plugcfg_write") / "sub" / "plugcfg.ini";
  const PluginConfigLists lists = {
      {"HTML", {{"htmlpreview", true}, {"wordcount", false}}},
      {"Plain text", {{"htmlpreview", false}, {"wordcount", true}}},
      {"Pascal", {{"htmlpreview", false}}},
  };
  ASSERT_TRUE(PluginConfig::Write(file, lists).ok());
  const PluginConfig back = PluginConfig::Load(file);
  EXPECT_TRUE(back.error().empty());
  // Pascal gets no section in the file, yet reads back with both plug-ins false: ListsFor lists
  // every known name and fills absent entries with false.
  EXPECT_EQ(back.ListsFor({"HTML", "Plain text", "Pascal"}, {"htmlpreview", "wordcount"}),
            (PluginConfigLists{{"HTML", {{"htmlpreview", true}, {"wordcount", false}}},
                               {"Plain text", {{"htmlpreview", false}, {"wordcount", true}}},
                               {"Pascal", {{"htmlpreview", false}, {"wordcount", false}}}}));
  const std::string text = ReadFileBytes(file);
  // Disabled entries are left out of the file entirely. Reading them back as false relies on a
  // missing key meaning disabled.
  EXPECT_EQ(text.find("false"), std::string::npos) << text;
  EXPECT_EQ(text.find("Pascal"), std::string::npos) << "a highlighter without enabled plug-ins gets no section\n"
                                                     << text;
}

TEST(PluginConfig, AMissingFileIsEmptyAndAFailedWriteKeepsTheOldFile) {
  const auto dir = FreshDir("plugcfg_fail");
  // A file that does not exist loads with no error, and every plug-in reads as disabled.
  const PluginConfig none = PluginConfig::Load(dir / "plugcfg.ini");
  EXPECT_TRUE(none.error().empty());
  EXPECT_FALSE(none.Enabled("HTML", "htmlpreview"));

  // The file's folder is a file: nothing can be written below it.
  WriteFileBytes(dir / "notadir", "old");
  // The target's folder is a regular file, so the write must report failure through ok() rather
  // than succeed silently.
  EXPECT_FALSE(PluginConfig::Write(dir / "notadir" / "plugcfg.ini", {{"HTML", {{"x", true}}}}).ok());
  // The blocking file's bytes are checked afterwards to show that the failed write did not touch
  // it.
  EXPECT_EQ(ReadFileBytes(dir / "notadir"), "old");
}

}  // namespace
}  // namespace qv::test
