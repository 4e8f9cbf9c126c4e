// Placement of the search tool windows beside the main window.
#include "search/ui/tool_window_place.h"

#include <QLayout>
#include <QWidget>

#include "plugins/plugin_host.h"

namespace qv {

void AdoptByMainWindow(QWidget& window, PluginHost& host) {
  host.SetParentToMainWin(static_cast<PluginWindow>(&window));
}

void ShowAtMainWindowTopRight(QWidget& window, PluginHost& host, bool& placed) {
  const MainWinPos main = host.MainWinPosition();
  const bool place = !placed && main.width > 0;
  auto moveThere = [&] { window.move(main.left + main.width - 10 - window.frameGeometry().width(), main.top); };
  if (place) {
    // Before the window is mapped, so the window manager puts its frame there; the layout's
    // sizes first, so the width is the one shown.
    if (QLayout* layout = window.layout()) layout->activate();
    moveThere();
  }
  window.show();
  if (place) {
    // Where the frame is known by now, its width counts too.
    moveThere();
    placed = true;
  }
  window.raise();
  window.activateWindow();
}

}  // namespace qv
