// "plugcfg.ini": which plug-ins load when a document gets a highlighter. One section per
// highlighter name, one key per plug-in name, "true" (in any case) to load it.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ini_file.h"

namespace qv {

// A plug-in name and whether it loads for one highlighter.
struct TPlugCfg {
  std::string name;
  bool enabled = false;
  bool operator==(const TPlugCfg&) const = default;
};

// Every highlighter's list, in the order the caller keeps the highlighters.
using PluginConfigLists = std::vector<std::pair<std::string, std::vector<TPlugCfg>>>;

class PluginConfig {
 public:
  // "plugcfg.ini" in the application-data folder.
  static std::filesystem::path DefaultFileName();

  // A missing file is an empty configuration; an unreadable one too, with the reason in error.
  static PluginConfig Load(const std::filesystem::path& file);
  static PluginConfig Parse(std::string_view text);
  const std::string& error() const { return error_; }

  // The value of [highlighter] plugin is "true", compared without regard to case.
  bool Enabled(std::string_view highlighter, std::string_view plugin) const;
  // One entry per plug-in name, in the order given.
  std::vector<TPlugCfg> ListFor(std::string_view highlighter, const std::vector<std::string>& plugins) const;
  // ListFor for each highlighter name.
  PluginConfigLists ListsFor(const std::vector<std::string>& highlighters,
                             const std::vector<std::string>& plugins) const;

  // The file's text for these lists: only the enabled entries, as "name=true".
  static std::string Text(const PluginConfigLists& lists);
  // Replaces the file whole with Text(lists); on failure the old file stays as it was.
  static Status Write(const std::filesystem::path& file, const PluginConfigLists& lists);

 private:
  IniFile ini_;
  std::string error_;
};

}  // namespace qv
