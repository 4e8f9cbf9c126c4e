// The Plugins menu, the Manage Plugins window, the shortcut window and the Plug Panel.
#pragma once

namespace qv {

class CommandHost;
class PluginWindows;

// Puts the plug-ins' commands on the main window; the plug-in manager's side of the host
// functions comes back.
PluginWindows& RegisterPluginCommands(CommandHost& host);

}  // namespace qv
