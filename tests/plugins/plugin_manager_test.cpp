// The plug-in manager with real libraries: discovery rules, the load and unload steps and their
// messages, tabs by Id, refreshing, and no mapping left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/scripted_prompter.h"
#include "plugins/plugin_manager.h"
#include "support/test_env.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// The Plug Panel as a list of tab captions, first = newest.
class FakePanel final : public PluginPanel {
 public:
  // Captions are kept newest first, because AddTab inserts at the front.
  std::vector<std::string> tabs;
  std::vector<std::string> calls;
  int active = -1;
  // Stays false until ShowPanel is called; while it is false, ActiveTabIndex reports nullopt.
  bool exists = false;

  void ShowPanel() override {
    exists = true;
    calls.push_back("show");
  }
  // Refuses a null window or a caption that is already present. Otherwise it inserts the caption
  // at the front, makes it active and records the offset.
  bool AddTab(const std::string& caption, PluginWindow window, std::int32_t offset) override {
    if (!window || std::find(tabs.begin(), tabs.end(), caption) != tabs.end()) return false;
    tabs.insert(tabs.begin(), caption);
    active = 0;
    calls.push_back("add " + caption + " " + std::to_string(offset));
    return true;
  }
  // The removal is recorded even when no such caption exists.
  void RemoveTab(const std::string& caption) override {
    if (auto it = std::find(tabs.begin(), tabs.end(), caption); it != tabs.end()) tabs.erase(it);
    calls.push_back("remove " + caption);
  }
  // An unknown caption leaves the active index unchanged.
  void ActivateTab(const std::string& caption) override {
    if (auto it = std::find(tabs.begin(), tabs.end(), caption); it != tabs.end()) active = int(it - tabs.begin());
  }
  std::optional<int> ActiveTabIndex() const override {
    if (!exists) return std::nullopt;
    return active;
  }
  void SetActiveTabIndex(int index) override { active = index; }
  void ReturnToMainWindow(PluginWindow) override { calls.push_back("return"); }
};

// Builds a path from the PLUGIN_FIXTURES directory, the fixture name and ".so".
std::string Fixture(const std::string& name) { return std::string(PLUGIN_FIXTURES) + "/" + name + ".so"; }

class PluginManagerTest : public ::testing::Test {
 protected:
  // Each test gets a fresh root with an empty plugins folder. QV_PROBE_LOG is pointed at
  // calls.log, and the fixture libraries append their entry-point calls there, as the expected
  // texts show.
  PluginManagerTest() {
    root = FreshDir("plugin_manager");
    folder = root / "plugins";
    fs::create_directories(folder);
    log = root / "calls.log";
    setenv("QV_PROBE_LOG", log.c_str(), 1);
  }
  // Unsetting the variable keeps later tests from writing into this test's log.
  ~PluginManagerTest() override { unsetenv("QV_PROBE_LOG"); }

  // plugins/<name>/<library>.so copied from a fixture.
  fs::path install(const std::string& name, const std::string& fixture = "plgprobe",
                   const std::string& library = "plgprobe.so") {
    // Creates the plug-in's folder first, because copy_file does not create parent folders.
    // Overwriting allows the same folder to be reinstalled.
    fs::create_directories(folder / name);
    fs::copy_file(Fixture(fixture), folder / name / library, fs::copy_options::overwrite_existing);
    return folder / name;
  }
  // Reads the log and then deletes it, so the next call returns only entries written after this
  // one.
  std::string calls() {
    std::ifstream in(log);
    std::stringstream s;
    s << in.rdbuf();
    fs::remove(log);
    return s.str();
  }
  PluginManager& manager() {
    if (!manager_) {
      // Discovery runs once, when the manager is created. Files installed before the first call
      // are seen, and later changes need RefreshPlugins.
      manager_ = std::make_unique<PluginManager>(folder, prompter, panel);
      manager_->DiscoverPlugins();
    }
    return *manager_;
  }
  // Scans the process's memory map for the library's path. This only works where /proc/self/maps
  // exists.
  static bool Mapped(const fs::path& library) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
      if (line.find(library.string()) != std::string::npos) return true;
    return false;
  }

  fs::path root, folder, log;
  ScriptedPrompter prompter{[](const std::string& what) { ADD_FAILURE() << what; }};
  FakePanel panel;

 private:
  std::unique_ptr<PluginManager> manager_;
};

// The expected list excludes hidden, read-only and symlinked folders, a folder without a library
// and a loose .so file. alpha, which has two libraries, uses plgFirst.so. beta takes its shortcut
// from Beta.INI despite the different case. The list comes back sorted by name.
TEST_F(PluginManagerTest, DiscoveryKeepsOnlyPlainFoldersWithALibrary) {
  install("beta");
  install("alpha", "plgprobe", "plgSecond.so");
  fs::copy_file(Fixture("plgprobe"), folder / "alpha" / "plgFirst.so");
  fs::create_directories(folder / "nolib");
  std::ofstream(folder / "nolib" / "readme.txt") << "no library here";
  install(".hidden");
  install("readonly");
  ::chmod((folder / "readonly").c_str(), 0555);
  install("target");
  fs::create_directory_symlink(folder / "target", folder / "link");
  std::ofstream(folder / "plgloose.so") << "a file, not a folder";
  std::ofstream(folder / "beta" / "Beta.INI") << "[menu]\nshortcut=Ctrl+Alt+B\n";

  std::vector<std::string> names;
  for (const TPlug& p : manager().plugs()) names.push_back(p.Name + ":" + p.DllName + ":" + p.ShortcutText);
  EXPECT_EQ(names, (std::vector<std::string>{"alpha:plgFirst.so:", "beta:plgprobe.so:Ctrl+Alt+B", "target:plgprobe.so:"}));
  ::chmod((folder / "readonly").c_str(), 0755);
  // Every discovered plug-in starts unloaded with Id 0 and a tab height offset of 30, and its
  // folder name equals its name.
  for (const TPlug& p : manager().plugs()) {
    EXPECT_EQ(p.FolderName, p.Name);
    EXPECT_FALSE(p.Loaded);
    EXPECT_EQ(p.Id, 0);
    EXPECT_EQ(p.TabHeightOffset, 30);
  }
}

// A successful load assigns a non-zero Id and calls plgSetId with it, then plgShow, then
// plgGetWinHandle, in that order.
TEST_F(PluginManagerTest, LoadingCallsTheEntryPointsInOrderAndUnloadingFreesTheLibrary) {
  install("probe");
  ASSERT_TRUE(manager().LoadPlugin(0));
  const TPlug& p = manager().plugs()[0];
  EXPECT_TRUE(p.Loaded);
  EXPECT_NE(p.Id, 0);
  EXPECT_EQ(calls(), "plgSetId " + std::to_string(p.Id) + "\nplgShow 0\nplgGetWinHandle 0\n");
  EXPECT_EQ(manager().FindPluginById(p.Id), 0);
  // Showing a plug-in that is already loaded calls only plgShow.
  manager().ShowPlugin(0);
  EXPECT_EQ(calls(), "plgShow 0\n");

  const PluginId firstId = p.Id;
  // Unloading calls plgWinFree and resets Loaded and Id. After that the old Id no longer resolves,
  // and a second unload reports false.
  ASSERT_TRUE(manager().UnloadPlugin(0));
  EXPECT_EQ(calls(), "plgWinFree 0\n");
  EXPECT_FALSE(p.Loaded);
  EXPECT_EQ(p.Id, 0);
  EXPECT_EQ(manager().FindPluginById(firstId), -1) << "an unloaded plug-in's Id is unknown";
  EXPECT_FALSE(manager().UnloadPlugin(0)) << "unloading twice does nothing";

  ASSERT_TRUE(manager().LoadPlugin(0));
  // Ids are not reused across loads of the same plug-in.
  EXPECT_NE(manager().plugs()[0].Id, firstId) << "a new load gives a new Id";
}

// The check runs after every unload, so a library left mapped by any one of the ten rounds fails
// the test.
TEST_F(PluginManagerTest, TenLoadsAndUnloadsLeaveNoMapping) {
  const fs::path library = install("probe") / "plgprobe.so";
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(manager().LoadPlugin(0)) << "load " << i;
    ASSERT_TRUE(Mapped(library)) << "load " << i << " maps the library";
    ASSERT_TRUE(manager().UnloadPlugin(0)) << "unload " << i;
    ASSERT_FALSE(Mapped(library)) << "unload " << i << " left the library mapped";
  }
}

// The manager is created before gone's library is deleted, so discovery still lists gone. The
// names sort as broken at index 0 and gone at index 1; with two plug-ins, -1 and 2 fall outside
// the range.
TEST_F(PluginManagerTest, FailuresAreReportedAndLeaveThePluginUnloaded) {
  install("gone");
  fs::create_directories(folder / "broken");
  std::ofstream(folder / "broken" / "plgbroken.so") << "this is not a shared library";
  manager();
  fs::remove(folder / "gone" / "plgprobe.so");

  prompter.answerMessage(MsgResult::Ok, "Error: Couldn't load library: " + (folder / "broken" / "plgbroken.so").string());
  EXPECT_FALSE(manager().LoadPlugin(0));
  prompter.answerMessage(MsgResult::Ok, "Error: Plugin file was not found: " + (folder / "gone" / "plgprobe.so").string() +
                                            "  Refresh list if plugins on disk have changed.");
  EXPECT_FALSE(manager().LoadPlugin(1));
  for (int bad : {-1, 2}) {
    prompter.answerMessage(MsgResult::Ok, "Error: Plugin index is outside range");
    EXPECT_FALSE(manager().LoadPlugin(bad));
  }
  for (const TPlug& p : manager().plugs()) EXPECT_FALSE(p.Loaded) << p.Name;
  // No scripted answers are left pending, which shows that each failure produced exactly its one
  // message.
  EXPECT_EQ(prompter.pending(), 0u);
}

// The names sort a, b, c. a_none lacks all four entry points: each gets one message, in the
// scripted order, and the plug-in still counts as loaded.
TEST_F(PluginManagerTest, MissingEntryPointsAreReportedButLoadingGoesOn) {
  install("a_none", "plgnoentries");
  install("b_nullwin", "plgnullwindow");
  install("c_nofree", "plgnowinfree");
  for (const char* name : {"plgSetId", "plgWinFree", "plgShow", "plgGetWinHandle"})
    prompter.answerMessage(MsgResult::Ok, std::string("Error: Couldn't get proc address: ") + name);
  EXPECT_TRUE(manager().LoadPlugin(0));
  EXPECT_TRUE(manager().plugs()[0].Loaded);

  // The null-window fixture is reported with handle 0 but still loads.
  prompter.answerMessage(MsgResult::Ok, "Error: Plugin window handle invalid: 0");
  EXPECT_TRUE(manager().LoadPlugin(1));

  prompter.answerMessage(MsgResult::Ok, "Error: Couldn't get proc address: plgWinFree");
  EXPECT_TRUE(manager().LoadPlugin(2));
  // Unloading c_nofree reports the missing plgWinFree, yet the library is unmapped afterwards.
  prompter.answerMessage(MsgResult::Ok, "plgWinFree is nil");
  EXPECT_TRUE(manager().UnloadPlugin(2)) << "the library is freed all the same";
  EXPECT_FALSE(Mapped(folder / "c_nofree" / "plgprobe.so"));
}

// Offset 40 is accepted on creation. Removing the tab resets the offset to 30, and a second tab
// under the same caption is refused until the first one is removed.
TEST_F(PluginManagerTest, TabsByIdAndUnknownIds) {
  install("probe");
  ASSERT_TRUE(manager().LoadPlugin(0));
  const PluginId id = manager().plugs()[0].Id;
  int window = 0;
  EXPECT_TRUE(manager().CreatePluginTab(id, &window, 40));
  EXPECT_FALSE(manager().CreatePluginTab(id, &window, 30)) << "a tab of that caption exists";
  EXPECT_TRUE(manager().plugs()[0].HasTab);
  EXPECT_EQ(manager().plugs()[0].TabWindow, &window);
  EXPECT_TRUE(manager().RemovePluginTab(id));
  EXPECT_FALSE(manager().plugs()[0].HasTab);
  EXPECT_EQ(manager().plugs()[0].TabHeightOffset, 30);
  EXPECT_TRUE(manager().CreatePluginTab(id, &window, 30)) << "after removing, a tab can be made again";
  EXPECT_EQ(panel.tabs, std::vector<std::string>{"probe"});

  // For Ids 0, one past the real Id and -1, creating or removing a tab fails without any message,
  // since none is scripted. NotifyMinimized alone shows one.
  for (PluginId unknown : {0, id + 1, -1}) {
    EXPECT_FALSE(manager().CreatePluginTab(unknown, &window, 30));
    EXPECT_FALSE(manager().RemovePluginTab(unknown));
    prompter.answerMessage(MsgResult::Ok, "Error: can't find plugin: " + std::to_string(unknown) +
                                              "  Make sure the plugin id sent to eNotifyMinimized()");
    manager().NotifyMinimized(unknown);
  }
  manager().NotifyMinimized(id);
  EXPECT_TRUE(manager().plugs()[0].Minimized);

  // Unloading also removes the plug-in's tab and clears its minimized flag.
  ASSERT_TRUE(manager().UnloadPlugin(0));
  EXPECT_TRUE(panel.tabs.empty()) << "unloading removes the tab";
  EXPECT_FALSE(manager().plugs()[0].Minimized);
}

// Before the refresh, keep sits at index 0. Afterwards arrived takes index 0 and keep moves to
// index 1, still loaded with its old Id, while vanish is gone from the list.
TEST_F(PluginManagerTest, RefreshKeepsLoadedPluginsAndDropsVanishedFolders) {
  install("keep");
  install("vanish");
  ASSERT_TRUE(manager().LoadPlugin(0));
  const PluginId id = manager().plugs()[0].Id;
  install("arrived");
  fs::remove_all(folder / "vanish");
  manager().RefreshPlugins();
  std::vector<std::string> names = manager().names();
  EXPECT_EQ(names, (std::vector<std::string>{"arrived", "keep"}));
  EXPECT_TRUE(manager().plugs()[1].Loaded);
  EXPECT_EQ(manager().plugs()[1].Id, id);
  // Unloads keep at its new index, so it is not left loaded when the test ends.
  EXPECT_TRUE(manager().UnloadPlugin(1));
}

// The first click on a plug-in that is not loaded loads it. The call to calls() then discards the
// load's log, so only later calls are compared.
TEST_F(PluginManagerTest, ClickByNameLoadsThenShows) {
  install("Probe");
  EXPECT_FALSE(manager().ClickPluginByName("nothing"));
  EXPECT_TRUE(manager().ClickPluginByName("probe")) << "names compare without regard to case";
  EXPECT_TRUE(manager().plugs()[0].Loaded);
  calls();
  EXPECT_TRUE(manager().ClickPluginByName("PROBE"));
  EXPECT_EQ(calls(), "plgShow 0\n") << "a loaded plug-in is shown, not loaded again";
}

// The names sort as count, other, preview. Both true spellings load their plug-ins, other stays
// unloaded, and gone, which has no folder, is skipped. The panel's active index of 3 is the same
// after loading.
TEST_F(PluginManagerTest, HighlighterConfigurationLoadsItsPlugins) {
  install("preview");
  install("other");
  install("count");
  const PluginConfig config = PluginConfig::Parse("[HTML]\npreview=TRUE\ncount=true\nother=false\ngone=true\n");
  panel.exists = true;
  panel.active = 3;
  manager().LoadPluginsForHighlighter("HTML", config);
  std::vector<std::string> loaded;
  for (const TPlug& p : manager().plugs())
    if (p.Loaded) loaded.push_back(p.Name);
  EXPECT_EQ(loaded, (std::vector<std::string>{"count", "preview"}));
  EXPECT_EQ(panel.active, 3) << "the tab that was active is active again";
  // A highlighter without a section loads nothing; other, at index 1, stays unloaded.
  manager().LoadPluginsForHighlighter("Pascal", config);
  EXPECT_EQ(manager().plugs()[1].Loaded, false);
}

}  // namespace
}  // namespace qv::test
