// Shortcut integers and their menu text form.
#include "editor/shortcut.h"

#include <array>
#include <utility>

namespace qv {

namespace {

// Modifier bits sit above the low byte that holds the key, so Ctrl+K ('K' is 75) is stored as 75 +
// 16384 = 16459.
constexpr int kShiftBit = 8192, kCtrlBit = 16384, kAltBit = 32768;

// Keys with names of their own; letters, digits and F1 to F24 are named by rule.
constexpr std::array<std::pair<std::uint16_t, std::string_view>, 15> kKeyNames = {{
    {vk::Back, "BkSp"},
    {vk::Tab, "Tab"},
    {vk::Return, "Enter"},
    {vk::Escape, "Esc"},
    {vk::Space, "Space"},
    {vk::Prior, "PgUp"},
    {vk::Next, "PgDn"},
    {vk::End, "End"},
    {vk::Home, "Home"},
    {vk::Left, "Left"},
    {vk::Up, "Up"},
    {vk::Right, "Right"},
    {vk::Down, "Down"},
    {vk::Insert, "Ins"},
    {vk::Delete, "Del"},
}};

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folds only ASCII capitals, so names compare without regard to case.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string KeyName(std::uint16_t key) {
  // Named keys are checked before the letter, digit and F-key rules.
  for (const auto& [code, name] : kKeyNames)
    if (code == key) return std::string(name);
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, static_cast<char>(key));
  if (key >= vk::F1 && key < vk::F1 + 24) return "F" + std::to_string(key - vk::F1 + 1);
  // An empty name makes ShortcutText return empty text for this key.
  return {};
}

std::optional<std::uint16_t> KeyOfName(std::string_view name) {
  for (const auto& [code, n] : kKeyNames)
    if (SameText(n, name)) return code;
  // A single character is a letter or a digit; a lone "f" is the letter F, not an F-key.
  if (name.size() == 1) {
    char c = name[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<std::uint16_t>(c);
    return std::nullopt;
  }
  // "F" with one or two digits, so "F05" reads as F5, while "F0" and "F25" fall through to
  // nothing.
  if (name.size() >= 2 && name.size() <= 3 && (name[0] == 'F' || name[0] == 'f')) {
    int n = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 24) return static_cast<std::uint16_t>(vk::F1 + n - 1);
  }
  return std::nullopt;
}

}  // namespace

int Shortcut::value() const {
  // Only the low byte of the key is kept.
  int v = key & 0xFF;
  if (shift & ssShift) v += kShiftBit;
  if (shift & ssCtrl) v += kCtrlBit;
  if (shift & ssAlt) v += kAltBit;
  return v;
}

Shortcut Shortcut::fromValue(int value) {
  Shortcut s;
  // Bits between the key byte and the Shift bit, and bits above the Alt bit, are dropped.
  s.key = static_cast<std::uint16_t>(value & 0xFF);
  if (value & kShiftBit) s.shift |= ssShift;
  if (value & kCtrlBit) s.shift |= ssCtrl;
  if (value & kAltBit) s.shift |= ssAlt;
  return s;
}

std::string ShortcutText(Shortcut s) {
  const std::string name = KeyName(s.key);
  if (name.empty()) return {};
  std::string out;
  if (s.shift & ssShift) out += "Shift+";
  if (s.shift & ssCtrl) out += "Ctrl+";
  if (s.shift & ssAlt) out += "Alt+";
  return out + name;
}

std::optional<Shortcut> ShortcutFromText(std::string_view text) {
  Shortcut s;
  // Peels one "Modifier+" prefix per pass: "ctrl+Shift+k" sets Ctrl, then Shift, and leaves "k".
  // Repeating a modifier is accepted, and an empty or unknown prefix such as "+K" rejects the
  // whole text.
  for (;;) {
    const std::size_t plus = text.find('+');
    // A lone "+" at the end would be the key itself, which has no name here.
    if (plus == std::string_view::npos || plus + 1 == text.size()) break;
    const std::string_view mod = text.substr(0, plus);
    if (SameText(mod, "Shift")) s.shift |= ssShift;
    else if (SameText(mod, "Ctrl")) s.shift |= ssCtrl;
    else if (SameText(mod, "Alt")) s.shift |= ssAlt;
    else return std::nullopt;
    text.remove_prefix(plus + 1);
  }
  // What remains must be a whole key name, so "Ctrl++" and an empty text give nothing.
  const auto key = KeyOfName(text);
  if (!key) return std::nullopt;
  s.key = *key;
  return s;
}

}  // namespace qv
