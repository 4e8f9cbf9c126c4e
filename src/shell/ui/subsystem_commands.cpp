// Each subsystem's commands, in menu order. A new subsystem adds its one call here.
#include "compare/ui/compare_commands.h"
#include "documents/ui/editing_actions.h"
#include "projects/ui/project_commands.h"
#include "search/ui/search_commands.h"
#include "shell/ui/command_host.h"

namespace qv {

void RegisterSubsystemCommands(CommandHost& host) {
  RegisterEditingCommands(host);
  RegisterSearchCommands(host);
  RegisterCompareCommands(host);
  RegisterProjectCommands(host);
}

}  // namespace qv
