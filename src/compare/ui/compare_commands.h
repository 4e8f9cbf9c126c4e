// Tools > Compare...: the command that opens the File Compare dialog, and the program's side of
// file compare (its documents, opening and activating them, the open dialog).
#pragma once

namespace qv {

class CommandHost;

void RegisterCompareCommands(CommandHost& host);

}  // namespace qv
