// A key with its modifiers as menus, settings and macro files name it: one integer, or the
// menu text form "Shift+Ctrl+K".
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "editor/keystrokes.h"

namespace qv {

struct Shortcut {
  std::uint16_t key = 0;  // virtual key code; 0 is no key
  std::uint8_t shift = ssNone;

  bool empty() const { return key == 0; }
  bool operator==(const Shortcut&) const = default;
  auto operator<=>(const Shortcut&) const = default;

  // The stored integer: the key code plus 8192 for Shift, 16384 for Ctrl, 32768 for Alt.
  int value() const;
  static Shortcut fromValue(int value);
};

// "Shift+", "Ctrl+", "Alt+" in this order, then the key's name; empty for no key.
std::string ShortcutText(Shortcut s);
// The reverse, modifiers in any order and without regard to case; nothing when the text names
// no key (an empty text included).
std::optional<Shortcut> ShortcutFromText(std::string_view text);

}  // namespace qv
