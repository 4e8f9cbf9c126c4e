// The plug-ins below the program folder's "plugins" folder: finding them, loading and unloading
// their libraries, calling their four entry points, and their tabs in the Plug Panel.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prompter.h"
#include "plugins/plugin_config.h"
#include "plugins/program_plugin_host.h"

namespace qv {

using PlgSetId = void (*)(std::int32_t);
using PlgShow = void (*)();
using PlgGetWinHandle = void* (*)();
using PlgWinFree = void (*)();

// One plug-in of the list. Invariant: Loaded exactly while library is open; Id is 0 unless loaded.
struct TPlug {
  std::string Name;        // the folder's name
  std::string DllName;     // the library's file name inside the folder
  std::string FolderName;  // the folder's name; also its tab's caption
  bool Loaded = false;
  PluginId Id = 0;
  bool HasTab = false;
  PluginWindow TabWindow = nullptr;
  std::int32_t TabHeightOffset = 30;
  std::string ShortcutText;  // from the folder's ini file, [menu] shortcut
  bool Minimized = false;
  PlgWinFree plgWinFree = nullptr;
  PlgGetWinHandle plgGetWinHandle = nullptr;
  PlgShow plgShow = nullptr;
  PlgSetId plgSetId = nullptr;
  void* library = nullptr;
};

// The Plug Panel as the manager uses it; the UI implements it.
class PluginPanel {
 public:
  virtual ~PluginPanel() = default;
  // Shows the panel with the plug-in window in it (made on first use).
  virtual void ShowPanel() = 0;
  // A new first, active tab holding the window; false when a tab of that caption exists or the
  // window is not a live window.
  virtual bool AddTab(const std::string& caption, PluginWindow window, std::int32_t heightOffset) = 0;
  // Removes and frees the first tab of that caption (and what is still inside it).
  virtual void RemoveTab(const std::string& caption) = 0;
  virtual void ActivateTab(const std::string& caption) = 0;
  // The plug-in window's active tab, nothing while the window does not exist.
  virtual std::optional<int> ActiveTabIndex() const = 0;
  virtual void SetActiveTabIndex(int index) = 0;
  // Makes the window a child of the main window again (when it is still a live window).
  virtual void ReturnToMainWindow(PluginWindow window) = 0;
};

class PluginManager final : public PluginWindows {
 public:
  PluginManager(std::filesystem::path pluginsFolder, Prompter& prompter, PluginPanel& panel);
  ~PluginManager() override;
  PluginManager(const PluginManager&) = delete;
  PluginManager& operator=(const PluginManager&) = delete;

  // "plugins/" in the program folder.
  static std::filesystem::path DefaultFolder();
  const std::filesystem::path& folder() const { return folder_; }

  const std::vector<TPlug>& plugs() const { return plugs_; }
  std::vector<std::string> names() const;

  // Appends one record per plug-in folder, in name order.
  void DiscoverPlugins();
  // Rediscovers; loaded plug-ins whose folder is still there keep their state.
  void RefreshPlugins();
  bool LoadPlugin(int index);
  void ShowPlugin(int index);
  bool UnloadPlugin(int index);
  void UnloadAllPlugins();
  // The first loaded plug-in with that Id, or -1 (0 is never found).
  int FindPluginById(PluginId id) const;
  // The first plug-in of that name without regard to case, or -1.
  int FindPluginByName(std::string_view name) const;
  // Loads the named plug-in, or shows it when loaded; its tab becomes active. False when none
  // has that name.
  bool ClickPluginByName(std::string_view name);
  // Loads or shows every plug-in configured for the highlighter, then reactivates the tab that
  // was active.
  void LoadPluginsForHighlighter(std::string_view highlighter, const PluginConfig& config);
  // Sets the shortcut text kept for the plug-in (after its ini file was written).
  void SetShortcutText(int index, std::string text);

  // The Manage Plugins window: whether it is shown (a hidden one refreshes the list before work
  // done for a menu item, a plug-in or a highlighter), and the report after any change of the list.
  std::function<bool()> managerVisible;
  std::function<void()> changed;

  // PluginWindows, for the host functions.
  bool LoadPlugin(std::string_view name) override;
  bool CreatePluginTab(PluginId id, PluginWindow window, std::int32_t heightOffset) override;
  bool RemovePluginTab(PluginId id) override;
  void NotifyMinimized(PluginId id) override;

  // Runs work as a menu item does: a hidden manager window refreshes the list first.
  void InManagerBracket(const std::function<void()>& work);

 private:
  bool checkIndex(int index);
  void error(const std::string& text);
  void notifyChanged();
  static void resetLoadedState(TPlug& plug);

  std::filesystem::path folder_;
  Prompter& prompter_;
  PluginPanel& panel_;
  std::vector<TPlug> plugs_;
  PluginId lastId_ = 0;
};

// Whether the folder entry counts as a plug-in folder: a real folder (no link), not hidden,
// writable by its owner, not "." or "..".
bool IsPluginFolder(const std::filesystem::directory_entry& entry);
// The first "plg*.so" in the folder in name order (the prefix without regard to case), or "".
std::string FindPluginLibrary(const std::filesystem::path& folder);
// [menu] shortcut of the folder's "<folder name>.ini" (name found without regard to case).
std::string ReadPluginShortcut(const std::filesystem::path& folder);
// The ini file's path (the existing one, else the exact name).
std::filesystem::path PluginIniFile(const std::filesystem::path& folder);

}  // namespace qv
