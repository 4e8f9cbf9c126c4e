// Decisions of the options and file types dialogs that need no window.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The options dialog's pages in their order, and the help page of each.
inline constexpr std::array<const char*, 7> kOptionsPageCaptions = {
    "General", "Editor", "Colors", "User Tools", "Associations", "Misc", "Plugin Config"};
inline constexpr std::array<const char*, 7> kOptionsHelpTopics = {
    "OptionsGeneral.htm", "OptionsEditor.htm",       "OptionsColors.htm",      "OptionsUserTools.htm",
    "OptionsAssociations.htm", "OptionsMisc.htm", "OptionsPluginConfig.htm"};

// Editor page: "Tab Indent" only with hard tabs (tabs mode 0); the block indent fields are off
// while "Tab Indent" is enabled and checked.
struct EditorPageStates {
  bool tabIndentEnabled = false;
  bool blockIndentEnabled = false;
  bool operator==(const EditorPageStates&) const = default;
};
EditorPageStates EditorPageStatesFor(int tabsMode, bool tabIndentChecked);

// The font a font list shows: the stored one when installed (name compared without case,
// giving the installed spelling), else the first of the list; the stored name when the list is empty.
std::string ChooseInstalledFont(const std::vector<std::string>& installed, std::string_view stored);

// The style bits the Colors page edits (bold, italic, underline); strike-out is not kept.
int EditableFontStyle(int style);

// What the Associations page's Add does with the typed text.
enum class AssociationInput { Nothing, Refused, Add };
struct AssociationChoice {
  AssociationInput kind = AssociationInput::Nothing;
  std::string entry;  // ".txt" for Add
};
// Trims blanks and leading dots; nothing left gives Nothing; EXE, BAT, PIF and COM (any case)
// are Refused; anything else is ".ext" in lower case.
AssociationChoice ChooseAssociation(std::string_view typed);

// "*.pas;*.dpr" -> "pas, dpr" and back ("pas, dpr" -> "*.pas;*.dpr"); empty items are kept.
std::string ExtensionsToDisplay(std::string_view extensions);
std::string DisplayToExtensions(std::string_view display);

// A user-command set's caption as stored: every blank removed.
std::string WithoutBlanks(std::string_view text);

}  // namespace qv
