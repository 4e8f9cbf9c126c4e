// The file operations of a document that ask the user: save name, backup, copy, rename, revert.
#include "documents/text_file_handler.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "config/text_helpers.h"
#include "documents/document.h"
#include "documents/document_messages.h"
#include "platform/atomic_file.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

// A filter is a list of "label|pattern|" pairs, and the trailing '|' lets the highlighter filters
// be appended directly.
constexpr std::string_view kAllFilesFilter = "All files (*.*)|*.*|";

// Only '/' separates folders, and a name without one is returned whole.
std::string FileNamePart(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// A name without '/' has no folder part, and "/a.txt" also gives an empty folder.
std::string FolderPart(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

// An error while checking counts as the file not existing.
bool Exists(const std::string& name) {
  std::error_code ec;
  return fs::exists(name, ec);
}

}  // namespace

// Read-only here means the owner write bit is clear. A file stat cannot reach is not reported as
// read-only.
bool IsReadOnlyFile(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

bool ClearReadOnly(const std::string& name) {
  std::error_code ec;
  fs::permissions(name, fs::perms::owner_write, fs::perm_options::add, ec);
  return !ec;
}

std::string TEditorFileHandler::BackupFileName() const {
  return qv::BackupFileName(editor_.FileName(), editor_.services().settings.backup);
}

bool TEditorFileHandler::BackupExists() const {
  return qv::BackupExists(editor_.FileName(), editor_.services().settings.backup);
}

bool TEditorFileHandler::MakeBackup() {
  const auto outcome = MakeBackupCopy(editor_.FileName(), editor_.services().settings.backup);
  // Every outcome except Failed counts as success.
  if (outcome != BackupOutcome::Failed) return true;
  ShowErrorMessage(editor_.services().prompter, MessageText(kMsgBackupFailed, {BackupFileName()}));
  return false;
}

bool TEditorFileHandler::CanRevertToSaved() const {
  return editor_.Modified() && !editor_.NewFile() && !editor_.FileMissing();
}

bool TEditorFileHandler::CanRename() const { return !editor_.NewFile() && !editor_.FileMissing(); }

void TEditorFileHandler::SaveViewState() {
  const DocumentView& view = editor_.view();
  savedCaret_ = view.caret();
  savedTopLine_ = view.topLine();
  savedLeftChar_ = view.leftChar();
}

void TEditorFileHandler::RestoreViewState() {
  DocumentView& view = editor_.view();
  view.setCaret(savedCaret_);
  view.setTopLine(savedTopLine_);
  view.setLeftChar(savedLeftChar_);
}

void TEditorFileHandler::RevertToSaved() {
  const std::string name = editor_.FileName();
  if (AskWarning(editor_.services().prompter, MessageText(kMsgRevertSaved, {name}),
                 MsgButtons::OkCancel) != MsgResult::Ok) {
    return;
  }
  SaveViewState();
  // The view is restored even when loading fails.
  if (!editor_.LoadFromFile(name, false)) editor_.ReportOpenError(name);
  RestoreViewState();
}

void TEditorFileHandler::RevertToBackup() {
  // Never another file's backup, even when the command is run without being enabled.
  if (!BackupExists()) return;
  const std::string backup = BackupFileName();
  if (AskWarning(editor_.services().prompter, MessageText(kMsgRevertBackup, {backup}),
                 MsgButtons::OkCancel) != MsgResult::Ok) {
    return;
  }
  // Loading from the backup is followed by setting the document's name back to its own file, so a
  // later save writes there and not over the backup.
  const std::string own = editor_.FileName();
  SaveViewState();
  const bool loaded = editor_.LoadFromFile(backup, false);
  RestoreViewState();
  editor_.SetFileName(own);
  editor_.SetFileMissing(!Exists(own));
  // The stamp taken from the backup would make the own file look changed on disk.
  editor_.RememberFileTime();
  if (!loaded) {
    editor_.ReportOpenError(backup);
    return;
  }
  // Marked modified only after a successful load, so the restored text can be saved to the own
  // file.
  editor_.SetModified(true);
}

bool TEditorFileHandler::RenameTo(const std::string& requested) {
  const std::string oldName = editor_.FileName();
  std::string newName = requested;
  // A bare name is put into the old file's folder, so renaming "notes" keeps it beside the old
  // file.
  if (newName.find('/') == std::string::npos) {
    const std::string folder = FolderPart(oldName);
    if (!folder.empty()) newName = folder + "/" + newName;
  }
  std::error_code ec;
  // An existing target is refused unless it is the same file as the old one. When equivalence
  // cannot be determined, the rename is refused.
  if (Exists(newName) && !fs::equivalent(newName, oldName, ec)) {
    ShowErrorMessage(editor_.services().prompter, MessageText(kMsgRenameExists));
    return false;
  }
  if (std::rename(oldName.c_str(), newName.c_str()) != 0) {
    ShowErrorMessage(editor_.services().prompter,
                     MessageText(kMsgRenameFailed, {oldName, newName}));
    return false;
  }
  editor_.SetFileName(newName);
  return true;
}

std::optional<std::string> TEditorFileHandler::RunSaveDialog(bool rememberExtension) {
  DocumentServices& services = editor_.services();
  if (!services.prompter) return std::nullopt;
  FileDialogRequest request;
  request.filter = std::string(kAllFilesFilter) + services.highlighterFilters;
  // Index 1 is the "All files" entry that always comes first in the filter.
  request.filterIndex = editor_.Highlighter().filter.empty()
                            ? 1
                            : FilterIndexOf(request.filter, editor_.Highlighter().filter);
  std::string rememberedExt;
  if (!editor_.FileMissing()) {
    std::string name = editor_.FileName();
    const std::string base = FileNamePart(name);
    const std::size_t dot = base.find_last_of('.');
    if (dot != std::string::npos) {
      if (rememberExtension) rememberedExt = base.substr(dot + 1);
      // For "/d/notes.txt" the base is "notes.txt" with its dot at 5, so 4 characters are erased,
      // leaving "/d/notes" as the suggestion and "txt" as the remembered extension.
      name.erase(name.size() - (base.size() - dot));
    }
    request.fileName = name;
    request.initialDir = FolderPart(editor_.FileName());
  }
  if (services.activate) services.activate(editor_);
  for (;;) {
    const auto answer = services.prompter->saveFile(request);
    if (!answer || answer->files.empty() || answer->files.front().empty()) return std::nullopt;
    std::string chosen = answer->files.front();
    // A typed name without a dot gets the remembered extension while the filter is unchanged, or
    // else the default extension of a chosen filter other than "All files".
    if (FileNamePart(chosen).find('.') == std::string::npos) {
      std::string ext;
      if (!rememberedExt.empty() && answer->filterIndex == request.filterIndex) {
        ext = rememberedExt;
      } else if (answer->filterIndex > 1) {
        ext = FilterDefaultExt(request.filter, answer->filterIndex);
      }
      if (!ext.empty()) chosen += "." + ext;
    }
    if (!Exists(chosen)) return chosen;
    if (AskWarning(services.prompter, MessageText(kMsgReplaceFile, {chosen}),
                   MsgButtons::OkCancel) == MsgResult::Ok) {
      return chosen;
    }
    // Declining to replace opens the dialog again with the chosen name and filter kept.
    request.fileName = chosen;
    request.filterIndex = answer->filterIndex;
  }
}

std::optional<std::string> TEditorFileHandler::AskSaveName(bool forceDialog) {
  std::string name = editor_.FileName();
  // A document counts as untitled only when it is new and has no file on disk.
  const bool untitled = editor_.NewFile() && editor_.FileMissing();
  if (forceDialog || name.empty() || untitled) {
    auto chosen = RunSaveDialog(true);
    if (!chosen) return std::nullopt;
    name = *chosen;
  }
  if (Exists(name) && IsReadOnlyFile(name)) {
    if (AskWarning(editor_.services().prompter, MessageText(kMsgReadOnlySave, {name}),
                   MsgButtons::OkCancel) != MsgResult::Ok) {
      return std::nullopt;
    }
    // The write bit is added only after the user agrees to save over the read-only file.
    ClearReadOnly(name);
  }
  return name;
}

std::optional<std::string> TEditorFileHandler::AskBlockFileName() { return RunSaveDialog(false); }

bool TEditorFileHandler::WriteLines(const TextBuffer& lines, TTextFormat format,
                                    const std::string& name) {
  // Replacing beside the file would otherwise overwrite a read-only file without asking.
  if (name.empty() || IsReadOnlyFile(name)) return false;
  const bool utf16 =
      format == TTextFormat::tfUnicode || format == TTextFormat::tfUnicodeBigEndian;
  // Marked formats use the document's own line break, and the others use the format's.
  const std::string_view lineBreak = IsMarkedFormat(format)
                                         ? lineBreakBytes(editor_.MarkedLineBreak())
                                         : LineBreakOf(format);
  const MarkedTextEncoder encoder(format);

  // Written in pieces of about a megabyte: a large document is never copied whole.
  constexpr std::size_t kPiece = 1 << 20;
  AtomicFileWriter writer(name);
  if (!writer.begin() || !writer.write(ByteOrderMark(format))) return false;
  std::string piece;
  std::string encoded;
  const auto flush = [&] {
    encoded.clear();
    encoder.encode(piece, encoded);
    piece.clear();
    return writer.write(encoded);
  };
  piece.reserve(kPiece + kPiece / 4);
  bool ok = true;
  // Breaks go only between lines, so no break follows the last line.
  for (int i = 0; ok && i < lines.lineCount(); ++i) {
    if (i > 0) piece.append(lineBreak);
    piece.append(lines.line(i));
    if (piece.size() >= kPiece) ok = flush();
  }
  // The final flush runs even for an empty piece and writes what is left below a megabyte.
  if (ok) ok = flush();
  // Half a code unit read from an odd-length UTF-16 file goes back where it was.
  if (ok && utf16 && editor_.StrayByte()) {
    const char stray = static_cast<char>(*editor_.StrayByte());
    ok = writer.write(std::string_view(&stray, 1));
  }
  // Nothing is committed once any write has failed.
  return ok && writer.commit();
}

// A copy is written under the chosen name while the document keeps its own name and modified
// state.
void TEditorFileHandler::CopyTo() {
  const auto name = AskSaveName(true);
  if (!name) return;
  if (!WriteLines(editor_.lines(), editor_.TextFormat(), *name)) {
    ShowErrorMessage(editor_.services().prompter, MessageText(kMsgErrorSaving, {*name}));
  }
}

}  // namespace qv
