// The program's plug-in host: the documents of the main window, its console and results pages,
// its file panel and the plug-in manager's windows behind the host functions.
#pragma once
#include <QObject>

#include <memory>

namespace qv {

class CommandHost;
class PluginWindows;
class ProgramPluginHost;

// Makes the host over the main window and installs it as the current one (for the exported
// functions and the program's own tools) until the main window goes. Returns it.
ProgramPluginHost& InstallPluginHost(CommandHost& host, PluginWindows& plugins);

}  // namespace qv
