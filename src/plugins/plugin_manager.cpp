// Discovery, loading and unloading of plug-ins, and their tabs.
#include "plugins/plugin_manager.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "platform/folders.h"
#include "platform/ini_file.h"
#include "plugins/shared_library.h"

namespace qv {

namespace fs = std::filesystem;

namespace {

// Lower-cases byte by byte through unsigned char, so bytes outside ASCII are handled by the C
// locale's rules.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The size check returns early before either copy is made.
bool EqualNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && Lower(a) == Lower(b); }

std::vector<fs::directory_entry> SortedEntries(const fs::path& folder) {
  std::vector<fs::directory_entry> entries;
  std::error_code ec;
  // Any error, including a missing folder, stops the listing and keeps the entries found so far;
  // sorting by file name gives a fixed order regardless of the file system.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  return entries;
}

}  // namespace

bool IsPluginFolder(const fs::directory_entry& entry) {
  const std::string name = entry.path().filename().string();
  // Hidden names (starting with '.') are never plug-in folders.
  if (name.empty() || name == "." || name == ".." || name.front() == '.') return false;
  struct stat st {};
  // lstat does not follow symbolic links, so a link to a folder fails S_ISDIR; the folder also has
  // to be writable by its owner.
  if (::lstat(entry.path().c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && (st.st_mode & S_IWUSR) != 0;
}

std::string FindPluginLibrary(const fs::path& folder) {
  for (const auto& entry : SortedEntries(folder)) {
    const std::string name = entry.path().filename().string();
    std::error_code ec;
    // Takes the first match in name order whose name starts with "plg" and ends with ".so",
    // ignoring case, and is longer than 6 characters. "plgx.so" qualifies; "plg.so" does not.
    if (name.size() > 6 && Lower(name.substr(0, 3)) == "plg" && Lower(name.substr(name.size() - 3)) == ".so" &&
        entry.is_regular_file(ec))
      return name;
  }
  return {};
}

fs::path PluginIniFile(const fs::path& folder) {
  // Looks for "<folder name>.ini" inside the folder, matching without regard to case.
  const std::string wanted = folder.filename().string() + ".ini";
  for (const auto& entry : SortedEntries(folder))
    if (EqualNoCase(entry.path().filename().string(), wanted)) return entry.path();
  // With no match, the path is built anyway, and the exact-case name is handed to the loader.
  return folder / wanted;
}

std::string ReadPluginShortcut(const fs::path& folder) {
  const IniFile::LoadResult ini = IniFile::Load(PluginIniFile(folder));
  // The [menu] shortcut value; an empty text when the file or key is absent.
  return ini.file.ReadString("menu", "shortcut", "");
}

PluginManager::PluginManager(fs::path pluginsFolder, Prompter& prompter, PluginPanel& panel)
    : folder_(std::move(pluginsFolder)), prompter_(prompter), panel_(panel) {}

PluginManager::~PluginManager() = default;

fs::path PluginManager::DefaultFolder() { return fs::path(ApplicationDirectory()) / "plugins"; }

std::vector<std::string> PluginManager::names() const {
  std::vector<std::string> out;
  // Names in discovery order, which the by-index functions share.
  for (const TPlug& p : plugs_) out.push_back(p.Name);
  return out;
}

void PluginManager::DiscoverPlugins() {
  // Appends to plugs_ without clearing it, so only RefreshPlugins calls it on an empty list;
  // discovery fills in only the listing, with nothing loaded yet.
  for (const auto& entry : SortedEntries(folder_)) {
    if (!IsPluginFolder(entry)) continue;
    const std::string library = FindPluginLibrary(entry.path());
    if (library.empty()) continue;
    TPlug plug;
    // The display name starts equal to the folder name; tabs and refresh matching use FolderName.
    plug.Name = plug.FolderName = entry.path().filename().string();
    plug.DllName = library;
    plug.ShortcutText = ReadPluginShortcut(entry.path());
    plugs_.push_back(std::move(plug));
  }
}

void PluginManager::RefreshPlugins() {
  // Loaded plug-ins are matched to the new list by folder name, and their runtime state and entry
  // points move across.
  std::vector<TPlug> old = std::move(plugs_);
  plugs_.clear();
  DiscoverPlugins();
  for (TPlug& was : old) {
    if (!was.Loaded) continue;
    const auto it = std::find_if(plugs_.begin(), plugs_.end(),
                                 [&](const TPlug& p) { return p.FolderName == was.FolderName; });
    if (it == plugs_.end()) continue;  // its folder is gone; the library stays open unlisted
    it->Loaded = was.Loaded;
    it->Id = was.Id;
    it->HasTab = was.HasTab;
    it->TabWindow = was.TabWindow;
    it->TabHeightOffset = was.TabHeightOffset;
    it->Minimized = was.Minimized;
    it->ShortcutText = was.ShortcutText;
    it->plgWinFree = was.plgWinFree;
    it->plgGetWinHandle = was.plgGetWinHandle;
    it->plgShow = was.plgShow;
    it->plgSetId = was.plgSetId;
    it->library = was.library;
    it->DllName = was.DllName;  // the library that is open, whatever the folder holds now
  }
  notifyChanged();
}

void PluginManager::error(const std::string& text) {
  // Each error is shown to the user as a message box with one OK button.
  prompter_.message("Quirvane", "Error: " + text, MsgIcon::None, MsgButtons::Ok);
}

bool PluginManager::checkIndex(int index) {
  // An index outside the list reports an error to the user as well as returning false.
  if (index >= 0 && index < static_cast<int>(plugs_.size())) return true;
  error("Plugin index is outside range");
  return false;
}

void PluginManager::notifyChanged() {
  // changed is optional; an empty callback makes change notices do nothing.
  if (changed) changed();
}

bool PluginManager::LoadPlugin(int index) {
  if (!checkIndex(index)) return false;
  // Loading a plug-in that is already loaded does nothing and counts as success.
  if (plugs_[static_cast<std::size_t>(index)].Loaded) return true;
  const std::string path = (folder_ / plugs_[static_cast<std::size_t>(index)].FolderName /
                            plugs_[static_cast<std::size_t>(index)].DllName).string();
  std::error_code ec;
  // Checks the file first, so a plug-in deleted since the last refresh gives a clear message
  // instead of a library error.
  if (!fs::is_regular_file(path, ec)) {
    error("Plugin file was not found: " + path + "  Refresh list if plugins on disk have changed.");
    return false;
  }
  const LibraryOpen opened = OpenSharedLibrary(path);
  if (!opened.handle) {
    error("Couldn't load library: " + path);
    return false;
  }
  {
    TPlug& plug = plugs_[static_cast<std::size_t>(index)];
    plug.library = opened.handle;
    plug.Loaded = true;
    // A fresh Id for every load, never 0.
    if (++lastId_ <= 0) lastId_ = 1;
    plug.Id = lastId_;
    plug.plgSetId = reinterpret_cast<PlgSetId>(LibrarySymbol(opened.handle, "plgSetId"));
    plug.plgWinFree = reinterpret_cast<PlgWinFree>(LibrarySymbol(opened.handle, "plgWinFree"));
    plug.plgShow = reinterpret_cast<PlgShow>(LibrarySymbol(opened.handle, "plgShow"));
    plug.plgGetWinHandle = reinterpret_cast<PlgGetWinHandle>(LibrarySymbol(opened.handle, "plgGetWinHandle"));
  }
  // The entry points may call back into the host (and so into this list): take copies first.
  const TPlug plug = plugs_[static_cast<std::size_t>(index)];
  // A missing entry point is reported, but the load still counts as success and the library stays
  // open.
  if (plug.plgSetId)
    plug.plgSetId(plug.Id);
  else
    error("Couldn't get proc address: plgSetId");
  if (!plug.plgWinFree) error("Couldn't get proc address: plgWinFree");
  if (plug.plgShow)
    plug.plgShow();
  else
    error("Couldn't get proc address: plgShow");
  if (plug.plgGetWinHandle) {
    if (!plug.plgGetWinHandle()) error("Plugin window handle invalid: 0");
  } else {
    error("Couldn't get proc address: plgGetWinHandle");
  }
  notifyChanged();
  return true;
}

void PluginManager::ShowPlugin(int index) {
  if (!checkIndex(index)) return;
  // Only calls plgShow when the plug-in is loaded and its entry point was found.
  if (const PlgShow show = plugs_[static_cast<std::size_t>(index)].plgShow;
      show && plugs_[static_cast<std::size_t>(index)].Loaded)
    show();
}

void PluginManager::resetLoadedState(TPlug& plug) {
  plug.Id = 0;
  plug.Minimized = false;
  plug.HasTab = false;
  plug.TabWindow = nullptr;
  // 30 is the same default tab offset that qvCreatePluginTab uses.
  plug.TabHeightOffset = 30;
  plug.Loaded = false;
  plug.plgWinFree = nullptr;
  plug.plgGetWinHandle = nullptr;
  plug.plgShow = nullptr;
  plug.plgSetId = nullptr;
  plug.library = nullptr;
}

bool PluginManager::UnloadPlugin(int index) {
  if (!checkIndex(index)) return false;
  if (!plugs_[static_cast<std::size_t>(index)].Loaded) return false;
  // The folder name is the key used to find the plug-in again after plgWinFree.
  const std::string folderName = plugs_[static_cast<std::size_t>(index)].FolderName;
  if (const PlgWinFree winFree = plugs_[static_cast<std::size_t>(index)].plgWinFree)
    winFree();
  else
    prompter_.message("Quirvane", "plgWinFree is nil", MsgIcon::None, MsgButtons::Ok);
  // plgWinFree may have called back into the list: find the plug-in again.
  const auto it = std::find_if(plugs_.begin(), plugs_.end(), [&](const TPlug& p) { return p.FolderName == folderName; });
  if (it == plugs_.end()) return false;
  TPlug& plug = *it;
  // Whatever the plug-in left in its tab goes while its code is still there to destroy it.
  if (plug.HasTab) {
    panel_.RemoveTab(plug.FolderName);
    plug.HasTab = false;
    plug.TabWindow = nullptr;
  }
  const LibraryClose closed = CloseSharedLibrary(plug.library);
  // On failure the entry keeps its Loaded state, Id and entry points, and the call returns false.
  if (!closed.ok) {
    prompter_.message("Quirvane", "library not freed: " + plug.DllName, MsgIcon::None, MsgButtons::Ok);
    error("Problem unloading library handle: " + std::to_string(plug.Id) + " GetLastError: " +
          std::to_string(closed.code) + " " + closed.error);
    notifyChanged();
    return false;
  }
  // The Id goes back to 0, which FindPluginById never matches.
  resetLoadedState(plug);
  notifyChanged();
  return true;
}

void PluginManager::UnloadAllPlugins() {
  // Goes by index and unloads only the entries marked as loaded.
  for (int i = 0; i < static_cast<int>(plugs_.size()); ++i)
    if (plugs_[static_cast<std::size_t>(i)].Loaded) UnloadPlugin(i);
}

int PluginManager::FindPluginById(PluginId id) const {
  // Id 0 belongs to no loaded plug-in, so the search is skipped.
  if (id == 0) return -1;
  for (std::size_t i = 0; i < plugs_.size(); ++i)
    if (plugs_[i].Loaded && plugs_[i].Id == id) return static_cast<int>(i);
  return -1;
}

int PluginManager::FindPluginByName(std::string_view name) const {
  // The first entry whose Name matches, ignoring case; loaded or not.
  for (std::size_t i = 0; i < plugs_.size(); ++i)
    if (EqualNoCase(plugs_[i].Name, name)) return static_cast<int>(i);
  return -1;
}

bool PluginManager::ClickPluginByName(std::string_view name) {
  const int index = FindPluginByName(name);
  if (index < 0) return false;
  // The caption is taken before loading, because loading can trigger a refresh that rebuilds the
  // list.
  const std::string caption = plugs_[static_cast<std::size_t>(index)].FolderName;
  if (plugs_[static_cast<std::size_t>(index)].Loaded) {
    ShowPlugin(index);
  } else if (!LoadPlugin(index)) {
    // The name was found, so this returns true even though the load failed.
    return true;
  }
  // Searches again by name, since the index may have changed during loading.
  const int now = FindPluginByName(name);
  if (now >= 0 && plugs_[static_cast<std::size_t>(now)].HasTab) panel_.ActivateTab(caption);
  return true;
}

void PluginManager::InManagerBracket(const std::function<void()>& work) {
  // The list is rescanned from disk first, unless the managerVisible callback exists and reports
  // true.
  if (!managerVisible || !managerVisible()) RefreshPlugins();
  work();
  notifyChanged();
}

void PluginManager::LoadPluginsForHighlighter(std::string_view highlighter, const PluginConfig& config) {
  // Remembered so that tabs activated by the plug-ins being loaded do not leave a different tab
  // selected.
  const std::optional<int> activeTab = panel_.ActiveTabIndex();
  InManagerBracket([&] {
    // names() is a copy, so the loop is unaffected by refreshes that happen while loading.
    for (const std::string& name : names())
      if (config.Enabled(highlighter, name)) ClickPluginByName(name);
  });
  if (activeTab) panel_.SetActiveTabIndex(*activeTab);
}

void PluginManager::SetShortcutText(int index, std::string text) {
  // An index outside the list is ignored without an error message, unlike checkIndex.
  if (index < 0 || index >= static_cast<int>(plugs_.size())) return;
  plugs_[static_cast<std::size_t>(index)].ShortcutText = std::move(text);
  notifyChanged();
}

bool PluginManager::LoadPlugin(std::string_view name) {
  bool found = false;
  // The host's entry for qvLoadPlugin: this rescans, then loads the plug-in or shows it.
  InManagerBracket([&] { found = ClickPluginByName(name); });
  return found;
}

bool PluginManager::CreatePluginTab(PluginId id, PluginWindow window, std::int32_t heightOffset) {
  const int index = FindPluginById(id);
  if (index < 0) return false;
  // The panel is shown even when AddTab then fails.
  panel_.ShowPanel();
  TPlug& plug = plugs_[static_cast<std::size_t>(index)];
  // The offset is stored before AddTab, so it remains set even when adding the tab fails.
  plug.TabHeightOffset = heightOffset;
  if (!panel_.AddTab(plug.FolderName, window, heightOffset)) return false;
  plug.HasTab = true;
  plug.TabWindow = window;
  return true;
}

bool PluginManager::RemovePluginTab(PluginId id) {
  const int index = FindPluginById(id);
  if (index < 0) return false;
  TPlug& plug = plugs_[static_cast<std::size_t>(index)];
  // The window goes back to the main window before its tab is removed.
  if (plug.TabWindow) panel_.ReturnToMainWindow(plug.TabWindow);
  panel_.RemoveTab(plug.FolderName);
  plug.HasTab = false;
  plug.TabWindow = nullptr;
  plug.TabHeightOffset = 30;
  return true;
}

void PluginManager::NotifyMinimized(PluginId id) {
  const int index = FindPluginById(id);
  // An unknown or zero id only reports an error; no plug-in's state changes.
  if (index < 0) {
    error("can't find plugin: " + std::to_string(id) +
          "  Make sure the plugin id sent to eNotifyMinimized() is correct in the plugin source code.");
    return;
  }
  plugs_[static_cast<std::size_t>(index)].Minimized = true;
}

}  // namespace qv
