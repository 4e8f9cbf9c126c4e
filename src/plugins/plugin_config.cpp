// Reading and writing "plugcfg.ini".
#include "plugins/plugin_config.h"

#include <algorithm>
#include <cctype>

#include "platform/atomic_file.h"
#include "platform/folders.h"

namespace qv {

namespace {

// Trims spaces at both ends, then compares to "true" ignoring case: " TRUE " is true, while "yes",
// "1" and "truex" are false.
bool IsTrue(std::string_view value) {
  while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front()))) value.remove_prefix(1);
  while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) value.remove_suffix(1);
  constexpr std::string_view kTrue = "true";
  return value.size() == kTrue.size() &&
         std::equal(value.begin(), value.end(), kTrue.begin(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

}  // namespace

std::filesystem::path PluginConfig::DefaultFileName() {
  return std::filesystem::path(AppDataDirectory()) / "plugcfg.ini";
}

PluginConfig PluginConfig::Load(const std::filesystem::path& file) {
  IniFile::LoadResult loaded = IniFile::Load(file);
  PluginConfig config;
  // The ini is whatever IniFile::Load produced, even when it also reports an error.
  config.ini_ = std::move(loaded.file);
  config.error_ = std::move(loaded.error);
  return config;
}

PluginConfig PluginConfig::Parse(std::string_view text) {
  PluginConfig config;
  config.ini_ = IniFile::Parse(text);
  return config;
}

bool PluginConfig::Enabled(std::string_view highlighter, std::string_view plugin) const {
  // Empty names are never enabled, which matches Text never writing them.
  if (highlighter.empty() || plugin.empty()) return false;
  // A missing key reads as "", which is false.
  return IsTrue(ini_.ReadString(highlighter, plugin, ""));
}

std::vector<TPlugCfg> PluginConfig::ListFor(std::string_view highlighter,
                                            const std::vector<std::string>& plugins) const {
  std::vector<TPlugCfg> list;
  list.reserve(plugins.size());
  // Each plug-in name is checked on its own, so duplicate names give duplicate entries.
  for (const std::string& name : plugins) list.push_back({name, Enabled(highlighter, name)});
  return list;
}

PluginConfigLists PluginConfig::ListsFor(const std::vector<std::string>& highlighters,
                                         const std::vector<std::string>& plugins) const {
  PluginConfigLists lists;
  lists.reserve(highlighters.size());
  for (const std::string& h : highlighters) lists.emplace_back(h, ListFor(h, plugins));
  return lists;
}

// Builds the file text from scratch: disabled entries are left out, so on reading they match
// absent ones, and keys from the old file that are missing from lists are dropped.
std::string PluginConfig::Text(const PluginConfigLists& lists) {
  IniFile ini;
  for (const auto& [highlighter, list] : lists)
    for (const TPlugCfg& entry : list)
      if (entry.enabled && !highlighter.empty() && !entry.name.empty())
        ini.WriteString(highlighter, entry.name, "true");
  return ini.Text();
}

Status PluginConfig::Write(const std::filesystem::path& file, const PluginConfigLists& lists) {
  std::error_code ec;
  // A failure to create the folder is ignored here; it shows up as the failed status of the write
  // that follows.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  return WriteFileAtomically(file, Text(lists));
}

}  // namespace qv
