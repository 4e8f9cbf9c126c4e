// The Plugins menu, the Manage Plugins window, the shortcut window and the Plug Panel.
#pragma once
#include <QObject>
#include <QPointer>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "plugins/plugin_manager.h"
#include "plugins/ui/manage_plugins.h"
#include "plugins/ui/plug_panel.h"

namespace qv {

class CommandHost;
class Program;

// The plug-ins of the main window: owns the manager (discovery at start, every plug-in unloaded
// before the window's widgets go) and the windows that show it.
class PluginUi final : public QObject, public PluginWindows {
  Q_OBJECT
 public:
  explicit PluginUi(CommandHost& host);
  ~PluginUi() override;

  PluginManager& manager() { return manager_; }
  PlugPanel& panel() { return panel_; }
  // The Manage Plugins window, made on first use when asked to.
  TfmManagePlugs* manageWindow(bool create);
  TfmQuirvaneShortcut* shortcutWindow(bool create);
  // A plug-in item of the Plugins menu was chosen.
  void pluginItemChosen(const std::string& name);
  // A document got the highlighter of that name.
  void highlighterSet(const std::string& highlighter);

  // PluginWindows, for the host functions.
  bool LoadPlugin(std::string_view name) override;
  bool CreatePluginTab(PluginId id, PluginWindow window, std::int32_t heightOffset) override;
  bool RemovePluginTab(PluginId id) override;
  void NotifyMinimized(PluginId id) override;

 private:
  void rebuildMenu();

  CommandHost& host_;
  Program& program_;
  PlugPanel panel_;
  PluginManager manager_;
  QPointer<TfmManagePlugs> manage_;
  QPointer<TfmQuirvaneShortcut> shortcut_;
  std::vector<std::pair<std::string, std::string>> menuItems_;  // name and shortcut text shown
};

// Puts the plug-ins' commands on the main window; the plug-in manager's side of the host
// functions comes back.
PluginWindows& RegisterPluginCommands(CommandHost& host);

}  // namespace qv
