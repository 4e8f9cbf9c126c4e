// The options dialog's "Plugin Config" page: per highlighter, which plug-ins load when a document
// gets it. Works on copies; Apply rewrites "plugcfg.ini" when a check changed.
#pragma once
#include <QWidget>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/settings_tree.h"
#include "plugins/plugin_config.h"

class QComboBox;
class QListWidget;

namespace qv {

class PluginConfigPage final : public QWidget {
  Q_OBJECT
 public:
  explicit PluginConfigPage(QWidget* parent = nullptr);

  // Reads the file into one list per highlighter (in the order given) and shows the list of
  // the highlighter at `selected`.
  void load(const std::vector<std::string>& highlighters, const std::vector<std::string>& plugins,
            int selected, std::filesystem::path file);
  // Rewrites the file (only the enabled entries) when a check changed since the last write.
  Status apply();

  QComboBox* types() const { return cbFtype_; }
  QListWidget* plugs() const { return clbPlugs_; }
  const PluginConfigLists& lists() const { return lists_; }

  // A check was changed and not yet written; kept for the whole run of the program, so a later
  // Apply writes what an earlier dialog changed and cancelled.
  static bool& ConfigChanged();

 private:
  void showList(int index);

  QComboBox* cbFtype_ = nullptr;
  QListWidget* clbPlugs_ = nullptr;
  PluginConfigLists lists_;
  std::filesystem::path file_;
};

}  // namespace qv
