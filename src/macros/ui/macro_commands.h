// Tools > Record Macro, Play Macro and Manage Macros, and macro hotkeys in the documents.
#pragma once
#include <vector>

#include "editor/shortcut.h"
#include "macros/macro_file.h"

namespace qv {

class CommandHost;
class CommandTable;
class KeyStrokes;
class Prompter;

// The hotkey checks of the start / edit dialog. documentKeys is given in start mode only.
// Returns -2 when refused, -1 when accepted, or the index of the macro that gives the hotkey up.
int CheckMacroHotkey(const std::vector<Macro>& macros, Shortcut hotkey, Shortcut initial,
                     const KeyStrokes* documentKeys, const CommandTable& table, Prompter& prompter);

void RegisterMacroCommands(CommandHost& host);

}  // namespace qv
