// Each subsystem's commands, in menu order. A new subsystem adds its one call here.
#include "compare/ui/compare_commands.h"
#include "documents/ui/editing_actions.h"
#include "macros/ui/macro_commands.h"
#include "output/ui/output_commands.h"
#include "plugins/ui/plugin_commands.h"
#include "projects/ui/project_commands.h"
#include "search/ui/search_commands.h"
#include "shell/ui/command_host.h"
#include "shell/ui/plugin_host_window.h"
#include "statistics/ui/text_stats_dialog.h"
#include "templates/ui/template_commands.h"
#include "tools/ui/tools_commands.h"

namespace qv {

// Registration order is menu order.
void RegisterSubsystemCommands(CommandHost& host) {
  RegisterOutputCommands(host);
  RegisterEditingCommands(host);
  RegisterSearchCommands(host);
  RegisterToolsCommands(host);
  RegisterCompareCommands(host);
  RegisterStatisticsCommands(host);
  RegisterTemplateCommands(host);
  RegisterMacroCommands(host);
  RegisterProjectCommands(host);
  // RegisterPluginCommands returns the plug-in windows the host is built over, so the host is
  // installed only after those commands exist.
  InstallPluginHost(host, RegisterPluginCommands(host));
}

}  // namespace qv
