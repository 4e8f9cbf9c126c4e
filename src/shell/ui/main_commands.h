// The main window's own commands, registered into the command table and its menus.
#pragma once

namespace qv {

class CommandHost;
class TfmMain;

void RegisterMainWindowCommands(CommandHost& host, TfmMain& window);

}  // namespace qv
