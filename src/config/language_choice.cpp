// Choosing the user-interface language.
#include "config/language_choice.h"

#include <algorithm>

#include "config/safe_registry.h"
#include "platform/folders.h"

namespace qv {
namespace {

constexpr std::string_view kGlobalKey = "\\Software\\Quirvane\\Quirvane\\Global\\";

// Folds only ASCII capitals and requires equal lengths, so "DE.lng" matches "de.lng" but any other
// letters must match exactly.
bool SameNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

}  // namespace

std::filesystem::path LanguageFolder() { return std::filesystem::path(ApplicationDirectory()) / "language"; }

bool LoadLanguage(const std::string& name) { return LoadLanguageFrom(LanguageFolder(), name); }

std::string ReadLanguageSetting(Registry& reg) {
  // A key that cannot be opened gives the same empty result as the built-in English.
  if (!reg.OpenKey(kGlobalKey, true)) return {};
  return ReadStrDef(reg, "Language", "");
}

void WriteLanguageSetting(Registry& reg, const std::string& name) {
  // The in-use name changes before the write, even when the key cannot be opened.
  LanguageInUse() = name;
  if (reg.OpenKey(kGlobalKey, true)) reg.WriteString("Language", name);
}

std::string& LanguageInUse() {
  static std::string name;
  return name;
}

std::vector<LanguageEntry> LanguageChoices(const std::filesystem::path& folder) {
  // Entry 0 is always English with an empty file name, so PreselectedLanguage searches from 1 and
  // falls back to 0.
  std::vector<LanguageEntry> choices{{"English", ""}};
  for (LanguageEntry& e : ListLanguages(folder)) choices.push_back(std::move(e));
  return choices;
}

std::size_t PreselectedLanguage(const std::vector<LanguageEntry>& choices, const std::string& setting) {
  if (setting.empty()) return 0;
  for (std::size_t i = 1; i < choices.size(); ++i)
    if (SameNoCase(choices[i].fileName, setting)) return i;
  return 0;
}

bool ApplyLanguageChoice(std::string& setting, const std::vector<LanguageEntry>& choices,
                         std::size_t preselected, std::size_t chosen, const std::filesystem::path& folder,
                         Prompter& prompter) {
  // With three choices and preselected 1, chosen 1 or 3 returns false and shows nothing; chosen 2
  // takes that entry's file name.
  if (chosen == preselected || chosen >= choices.size()) return false;
  setting = choices[chosen].fileName;
  LoadLanguageFrom(folder, setting);
  // The message follows whether or not the file loaded.
  prompter.message(TranslatedText(1014, "Warning"),
                   TranslatedText(8013, "Language will be changed when program is restarted."),
                   MsgIcon::Warning, MsgButtons::Ok);
  return true;
}

}  // namespace qv
