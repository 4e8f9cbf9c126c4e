/*
 * Window-free rules the options and file types dialogs apply to their inputs; each returns a new
 * value and keeps no state, so calls can come in any order. ExtensionsToDisplay and
 * DisplayToExtensions form a pair that turns the stored semicolon list into the comma list a field
 * shows and back again.
 */
#include "config/options_rules.h"

#include <algorithm>

#include "platform/settings_tree.h"

namespace qv {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

EditorPageStates EditorPageStatesFor(int tabsMode, bool tabIndentChecked) {
  EditorPageStates s;
  s.tabIndentEnabled = tabsMode == 0;
  // Tabs mode 0 with the box checked gives {true, false}; any other mode gives {false, true}
  // whatever the box.
  s.blockIndentEnabled = !(s.tabIndentEnabled && tabIndentChecked);
  return s;
}

std::string ChooseInstalledFont(const std::vector<std::string>& installed, std::string_view stored) {
  // A non-empty list always yields one of its own entries, in the list's spelling.
  if (installed.empty()) return std::string(stored);
  for (const std::string& f : installed)
    if (SameName(f, stored)) return f;
  return installed.front();
}

// Mask 7 keeps the low three bits: style 9 gives 1.
int EditableFontStyle(int style) { return style & (1 | 2 | 4); }

AssociationChoice ChooseAssociation(std::string_view typed) {
  // "  ..TXT " trims to "..TXT", loses its dots to "TXT" and becomes ".txt".
  std::string_view v = Trim(typed);
  while (!v.empty() && v.front() == '.') v.remove_prefix(1);
  if (v.empty()) return {};
  std::string lower(v);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  for (const char* refused : {"exe", "bat", "pif", "com"})
    if (lower == refused) return {AssociationInput::Refused, {}};
  return {AssociationInput::Add, "." + lower};
}

std::string ExtensionsToDisplay(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    // "*.pas; *.dpr" gives "pas, dpr"; a final ";" adds no empty item at the end.
    if (text.substr(0, 2) == "*.") text.remove_prefix(2);
    const std::size_t end = text.find(';');
    const std::string_view item = text.substr(0, end);
    if (!out.empty()) out += ", ";
    out += item;
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return out;
}

std::string DisplayToExtensions(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const std::size_t end = text.find(',');
    // Items are trimmed: "pas, ,dpr" gives "*.pas;*.;*.dpr" once the last ";" is dropped.
    out += "*." + std::string(Trim(text.substr(0, end))) + ";";
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  if (!out.empty()) out.pop_back();
  return out;
}

std::string WithoutBlanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\t') out += c;
  return out;
}

}  // namespace qv
