// Shortcuts as Qt key sequences and Qt key events as shortcuts.
#include "shell/ui/command_keys.h"

#include <QKeyEvent>

namespace qv {

namespace {

// Pairs one virtual key code with one Qt key code; both lookups below read the same table, one in
// each direction.
struct KeyPair {
  std::uint16_t vk;
  int qt;
};

// Only the keys whose two codes differ are listed. Both lookups search this table before trying
// the letter, digit and function-key ranges.
constexpr KeyPair kKeys[] = {
    {vk::Back, Qt::Key_Backspace}, {vk::Tab, Qt::Key_Tab},       {vk::Return, Qt::Key_Return},
    {vk::Escape, Qt::Key_Escape},  {vk::Space, Qt::Key_Space},   {vk::Prior, Qt::Key_PageUp},
    {vk::Next, Qt::Key_PageDown},  {vk::End, Qt::Key_End},       {vk::Home, Qt::Key_Home},
    {vk::Left, Qt::Key_Left},      {vk::Up, Qt::Key_Up},         {vk::Right, Qt::Key_Right},
    {vk::Down, Qt::Key_Down},      {vk::Insert, Qt::Key_Insert}, {vk::Delete, Qt::Key_Delete},
};

int QtKeyOf(std::uint16_t key) {
  for (const KeyPair& k : kKeys)
    if (k.vk == key) return k.qt;
  // Letters and digits pass through unchanged, so 'A' stays 'A'.
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return key;  // Qt uses the same codes
  // Function keys map by their offset from F1: vk::F1 + 4 becomes Qt::Key_F1 + 4, which is F5.
  // This covers 24 keys, F1 to F24.
  if (key >= vk::F1 && key < vk::F1 + 24) return Qt::Key_F1 + (key - vk::F1);
  return 0;
}

std::uint16_t VkOf(int qtKey) {
  for (const KeyPair& k : kKeys)
    if (k.qt == qtKey) return k.vk;
  // Keypad Enter and Backtab (Shift+Tab) have no pair of their own, so they fold into Return and
  // Tab. The reverse lookup always gives Key_Return and Key_Tab.
  if (qtKey == Qt::Key_Enter) return vk::Return;
  if (qtKey == Qt::Key_Backtab) return vk::Tab;
  if ((qtKey >= 'A' && qtKey <= 'Z') || (qtKey >= '0' && qtKey <= '9')) return static_cast<std::uint16_t>(qtKey);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return static_cast<std::uint16_t>(vk::F1 + (qtKey - Qt::Key_F1));
  return 0;
}

}  // namespace

QKeySequence KeySequenceOf(Shortcut s) {
  const int key = QtKeyOf(s.key);
  // A key with no Qt code gives an empty sequence, never one made of modifiers alone.
  if (!key) return {};
  int mods = 0;
  if (s.shift & ssShift) mods |= Qt::SHIFT;
  if (s.shift & ssCtrl) mods |= Qt::CTRL;
  if (s.shift & ssAlt) mods |= Qt::ALT;
  return QKeySequence(key | mods);
}

Shortcut ShortcutOf(const QKeyEvent& e) {
  Shortcut s;
  s.key = VkOf(e.key());
  // An unmapped key returns an empty Shortcut, so its modifiers are dropped as well.
  if (!s.key) return {};
  const Qt::KeyboardModifiers m = e.modifiers();
  if (m & Qt::ShiftModifier) s.shift |= ssShift;
  if (m & Qt::ControlModifier) s.shift |= ssCtrl;
  if (m & Qt::AltModifier) s.shift |= ssAlt;
  return s;
}

}  // namespace qv
