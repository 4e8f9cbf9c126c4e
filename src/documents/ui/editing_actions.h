// The editing commands' entries in the command table (Edit and Format menus, bookmarks and Go
// To Line), and the hook that puts the program's editor commands on a document's editor.
#pragma once
#include <functional>

#include "documents/editing_commands.h"

namespace qv {

class CommandHost;

// Puts the program's commands, their keys and the typing aids on a document's editor.
// `context` is asked on every command (give it the program's EditingMemory so Go To Line
// proposes the last line across documents; without a clipboard it uses the desktop's);
// `other` gets Find, Find Next and Find Previous.
void InstallEditingCommands(Editor& editor, std::function<EditingContext()> context,
                            std::function<void(EditorCommand, CommandData&)> other = {});

// The Edit menu, the Format menu, the bookmark submenus and Go To Line of the View menu.
void RegisterEditingCommands(CommandHost& host);

// The document pop-up menu "pmEditor" (right click in the text) over the registered commands:
// Undo, Redo, Close, Cut, Copy, Paste, Delete, Copy Filename, Select All.
void AddDocumentPopupMenu(CommandHost& host);

}  // namespace qv
