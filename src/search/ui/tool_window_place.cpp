// Placement of the search tool windows beside the main window.
#include "search/ui/tool_window_place.h"

#include <QWidget>

#include "plugins/plugin_host.h"

namespace qv {

void AdoptByMainWindow(QWidget& window, PluginHost& host) {
  host.SetParentToMainWin(static_cast<PluginWindow>(&window));
}

void ShowAtMainWindowTopRight(QWidget& window, PluginHost& host, bool& placed) {
  window.show();
  if (!placed) {
    // Once shown, the window's size and frame are those that count for its right edge.
    const MainWinPos main = host.MainWinPosition();
    if (main.width > 0) {
      window.move(main.left + main.width - 10 - window.frameGeometry().width(), main.top);
      placed = true;
    }
  }
  window.raise();
  window.activateWindow();
}

}  // namespace qv
