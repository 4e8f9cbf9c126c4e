// Where the search tool windows first appear: made the main window's own through the plug-in host
// and shown at its top edge, 10 pixels from its right edge, as the host reports its position.
#pragma once

class QWidget;

namespace qv {

class PluginHost;

// Makes the window the main window's (it stays a window of its own, on top of the main window).
void AdoptByMainWindow(QWidget& window, PluginHost& host);
// Shows, raises and activates the window; the first time (placed false) it is moved to the main
// window's top edge, 10 pixels from its right edge, and placed becomes true.
void ShowAtMainWindowTopRight(QWidget& window, PluginHost& host, bool& placed);

}  // namespace qv
