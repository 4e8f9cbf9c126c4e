// File menu commands over the program's documents and dialogs.
#include "shell/file_commands.h"

#include <filesystem>

#include "config/env_options.h"
#include "config/file_names.h"
#include "config/registry_export.h"
#include "config/settings_steps.h"
#include "config/shared_dialogs.h"
#include "config/translation.h"
#include "documents/text_file_handler.h"
#include "highlight/highlighter_table.h"
#include "platform/registry.h"
#include "shell/program.h"

namespace qv {

namespace {

// The active document, or null when no document is active or its handle does not resolve.
Document* Active(Program& p) {
  const auto h = p.workspace().active();
  return h ? p.workspace().document(*h) : nullptr;
}

// Null when there is no document or no highlighter entry for it; the dialog filter is then built
// from null.
const Highlighter* HighlighterOf(Program& p, const Document* d) {
  const THighLighter* entry = d ? p.HighlighterEntryOf(*d) : nullptr;
  return entry ? entry->highlighter : nullptr;
}

}  // namespace

void OpenWithDialog(Program& p) {
  FileDialogRequest request;
  // The filter is built from the active document's highlighter, and its returned index becomes the
  // dialog's filter index.
  const auto filter = p.highlighters().BuildDialogFilter(HighlighterOf(p, Active(p)));
  request.filter = filter.filter;
  request.filterIndex = filter.index;
  request.initialDir = EnvOptions().LastDir;
  request.allowMultiple = true;
  const auto answer = p.prompter().openFile(request);
  // A cancelled dialog or an empty selection changes nothing.
  if (!answer || answer->files.empty()) return;
  // Every chosen file goes into the recent list in canonical form before the files open; the last
  // folder is taken from the first file only.
  for (const std::string& f : answer->files) p.workspace().recentFiles().add(CanonicalFileName(f));
  p.workspace().OpenFileList(answer->files, false);
  NoteLastDir(answer->files.front());
}

void SaveAllFiles(Program& p) {
  for (DocumentHandle h : p.workspace().documents())
    if (Document* d = p.workspace().document(h); d && d->Modified()) d->Save(false);
}

void RenameActiveFile(Program& p) {
  Document* d = Active(p);
  if (!d || !d->fileHandler().CanRename()) return;
  const std::string oldName = d->FileName();
  // The prompt is prefilled with the file's name without its folder.
  const auto answer = p.prompter().input(TranslatedText(1100, "Rename File"), TranslatedText(1101, "New filename:"),
                                         std::filesystem::path(oldName).filename().string());
  if (!answer || answer->empty()) return;
  // The recent list swaps the old name for the new one only when the rename succeeds, and it reads
  // the new name back from the document.
  if (d->fileHandler().RenameTo(*answer)) {
    p.workspace().recentFiles().remove(oldName);
    p.workspace().recentFiles().add(d->FileName());
  }
}

void InsertFileIntoActive(Program& p, bool append) {
  Document* d = Active(p);
  // A locked document is left unchanged, and no dialog is shown.
  if (!d || d->Locked()) return;
  FileDialogRequest request;
  const auto filter = p.highlighters().BuildDialogFilter(HighlighterOf(p, d));
  request.filter = filter.filter;
  request.filterIndex = filter.index;
  request.initialDir = EnvOptions().LastDir;
  const auto answer = p.prompter().openFile(request);
  if (!answer || answer->files.empty()) return;
  // Only the first returned file is inserted or appended; if that fails, the open error is shown
  // for that file.
  const std::string& name = answer->files.front();
  const bool ok = append ? d->AppendFile(name) : d->InsertFile(name);
  if (!ok) ShowOpenError(name, p.prompter());
}

void WriteBlockOfActive(Program& p) {
  Document* d = Active(p);
  // Nothing happens without a selection; the file name comes from the handler's own question, and
  // no answer means nothing is written.
  if (!d || !d->editor().selAvail()) return;
  if (const auto name = d->fileHandler().AskBlockFileName()) d->WriteSelectionToFile(*name);
}

void ExportSettingsWithDialog(Program& p) {
  // Runs before the dialog, so the settings are saved even when the dialog is cancelled.
  SaveSettings();
  FileDialogRequest request;
  request.defaultExt = "reg";
  request.filter = "Registry files (*.reg)|*.reg|All files (*.*)|*.*";
  request.overwritePrompt = true;
  const auto answer = p.prompter().saveFile(request);
  if (!answer || answer->files.empty()) return;
  Registry reg;
  ExportRegistrySettings(reg.tree(), answer->files.front());
}

}  // namespace qv
