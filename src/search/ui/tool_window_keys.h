// Alt+letter of a button in a tool window belongs to that button while the window has the focus,
// not to the main window's menu bar of the same letter (tool windows share its shortcuts).
#pragma once
#include <QObject>

class QWidget;

namespace qv {

class ToolWindowMnemonics final : public QObject {
  Q_OBJECT
 public:
  // Watches every widget in the window (call after its widgets are made).
  explicit ToolWindowMnemonics(QWidget& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QWidget& window_;
};

}  // namespace qv
