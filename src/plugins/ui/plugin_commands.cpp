// The plug-ins in the main window.
#include "plugins/ui/plugin_commands.h"

#include <QObject>

#include "platform/prompter.h"
#include "plugins/program_plugin_host.h"
#include "shell/program.h"
#include "shell/ui/command_host.h"

namespace qv {

namespace {

// No plug-in is loaded yet: every Id is unknown and no name is found.
class NoPlugins final : public QObject, public PluginWindows {
 public:
  explicit NoPlugins(CommandHost& host) : QObject(&host), host_(host) {}
  bool LoadPlugin(std::string_view) override { return false; }
  bool CreatePluginTab(PluginId, PluginWindow, std::int32_t) override { return false; }
  bool RemovePluginTab(PluginId) override { return false; }
  void NotifyMinimized(PluginId id) override {
    host_.program().prompter().message(
        "Quirvane",
        "Error: can't find plugin: " + std::to_string(id) +
            "  Make sure the plugin id sent to eNotifyMinimized() is correct in the plugin source code.",
        MsgIcon::Error, MsgButtons::Ok);
  }

 private:
  CommandHost& host_;
};

}  // namespace

PluginWindows& RegisterPluginCommands(CommandHost& host) { return *new NoPlugins(host); }

}  // namespace qv
