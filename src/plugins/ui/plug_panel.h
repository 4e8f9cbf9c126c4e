// The Plug Panel: a dock on the right of the main window holding the plug-in window, whose page
// control has one tab per plug-in window put there.
#pragma once
#include <QDockWidget>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>

#include "plugins/plugin_manager.h"

class QMainWindow;
class QTabWidget;

namespace qv {

// The plug-in window: the page control with its tabs at the bottom.
class TfmPlugWin final : public QWidget {
  Q_OBJECT
 public:
  explicit TfmPlugWin(QWidget* parent = nullptr);
  QTabWidget* pageControl() const { return pageControl_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  friend class PlugPanel;
  // Places the window of every tab again: page control width, height less the tab's offset.
  void placeWindows();
  QTabWidget* pageControl_ = nullptr;
};

class PlugPanel final : public PluginPanel {
 public:
  explicit PlugPanel(QMainWindow& mainWindow);
  ~PlugPanel() override;

  // The dock and the plug-in window, nullptr until first shown.
  QDockWidget* dock() const { return dock_; }
  TfmPlugWin* plugWin() const { return plugWin_; }
  // "View Plug Tabs".
  void ShowPanel() override;
  bool AddTab(const std::string& caption, PluginWindow window, std::int32_t heightOffset) override;
  void RemoveTab(const std::string& caption) override;
  void ActivateTab(const std::string& caption) override;
  std::optional<int> ActiveTabIndex() const override;
  void SetActiveTabIndex(int index) override;
  void ReturnToMainWindow(PluginWindow window) override;

  // Whether the pointer is a widget that exists now (compared, never dereferenced first).
  static QWidget* LiveWidget(PluginWindow window);

 private:
  int indexOf(const std::string& caption) const;

  QMainWindow& main_;
  QPointer<QDockWidget> dock_;
  QPointer<TfmPlugWin> plugWin_;
};

}  // namespace qv
