// Shortcuts as Qt key sequences and Qt key events as shortcuts.
#pragma once
#include <QKeySequence>

#include "editor/shortcut.h"

class QKeyEvent;

namespace qv {

QKeySequence KeySequenceOf(Shortcut s);
// The shortcut of a key event; empty for keys without a virtual key code here.
Shortcut ShortcutOf(const QKeyEvent& e);

}  // namespace qv
