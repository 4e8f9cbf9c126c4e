// The File menu's commands that ask a question and work on the program's documents.
#pragma once

namespace qv {

class Program;

// The open dialog (several files at once); the chosen files go to the recent files and open.
void OpenWithDialog(Program& program);
// Saves every modified document.
void SaveAllFiles(Program& program);
// Asks for a new name of the active document's file and renames it.
void RenameActiveFile(Program& program);
// Inserts a chosen file at the caret of the active document, or appends it.
void InsertFileIntoActive(Program& program, bool append);
// Writes the active document's selection to a chosen file.
void WriteBlockOfActive(Program& program);
// Saves the settings now, then exports them to a chosen REGEDIT4 file.
void ExportSettingsWithDialog(Program& program);

}  // namespace qv
