// Button mnemonics of tool windows ahead of the main window's menu bar.
#include "search/ui/tool_window_keys.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

namespace qv {

// The window owns the filter; only widgets that exist now are watched, so later children are not
// covered.
ToolWindowMnemonics::ToolWindowMnemonics(QWidget& window) : QObject(&window), window_(window) {
  for (QWidget* w : window.findChildren<QWidget*>()) w->installEventFilter(this);
}

bool ToolWindowMnemonics::eventFilter(QObject* watched, QEvent* e) {
  // ShortcutOverride is handled as well as KeyPress: accepting it makes Qt deliver the key to the
  // widget instead of firing the menu bar's shortcut.
  if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return QObject::eventFilter(watched, e);
  auto* k = static_cast<QKeyEvent*>(e);
  // Only Alt alone counts, with the keypad flag ignored; Ctrl+Alt or Shift+Alt pass through.
  if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier) return QObject::eventFilter(watched, e);
  // The first visible, enabled button whose mnemonic letter matches wins; it is clicked only on
  // the KeyPress, never on the override.
  for (QAbstractButton* b : window_.findChildren<QAbstractButton*>()) {
    if (!b->isVisible() || !b->isEnabled()) continue;
    const QKeySequence mnemonic = QKeySequence::mnemonic(b->text());
    if (mnemonic.isEmpty() || mnemonic[0].key() != Qt::Key(k->key())) continue;
    e->accept();
    if (e->type() == QEvent::KeyPress) b->animateClick();
    return true;
  }
  return QObject::eventFilter(watched, e);
}

}  // namespace qv
