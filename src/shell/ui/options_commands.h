// The Options menu's Environment Options and the Tools menu's Customize Types: the dialogs of
// the settings and what their changes do to every open document and the main window.
#pragma once
#include <functional>

namespace qv {

class CommandHost;

// windowSwitchesChanged: the main window's tabs follow the switches (tab icons, multi-line tabs).
void RegisterOptionsCommands(CommandHost& host, std::function<void()> windowSwitchesChanged);

}  // namespace qv
