// Tools > User Command 1 to 4 (F9 to F12), View > Console Output, the output console page of
// the bottom window and the user commands' settings.
#pragma once

namespace qv {

class CommandHost;

void RegisterToolsCommands(CommandHost& host);

}  // namespace qv
