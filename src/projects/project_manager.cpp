// Opening, writing and closing a project, and following its documents.
#include "projects/project_manager.h"

#include <filesystem>
#include <system_error>

#include "config/file_names.h"
#include "config/shared_dialogs.h"
#include "config/text_helpers.h"
#include "config/translation.h"
#include "platform/atomic_file.h"
#include "documents/document.h"
#include "platform/file_system.h"
#include "platform/prompter.h"
#include "shell/workspace.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

// 64 << 20 is 67,108,864 bytes, the cap handed to ReadWholeFile; readAndOpen fails when no bytes
// come back.
constexpr std::uintmax_t kMaxProjectBytes = 64u << 20;

std::string WithoutFolder(const std::string& name) { return fs::path(name).filename().string(); }

// Holds the workspace's painting lock for a scope.
class PaintLock {
 public:
  // The lock is released in the destructor, so readAndOpen ends it even when opening throws into
  // OpenProject's catch. Copying is deleted so each BeginPaintLock gets exactly one EndPaintLock.
  explicit PaintLock(Workspace& ws) : ws_(ws) { ws_.BeginPaintLock(); }
  ~PaintLock() { ws_.EndPaintLock(); }
  PaintLock(const PaintLock&) = delete;
  PaintLock& operator=(const PaintLock&) = delete;

 private:
  Workspace& ws_;
};

}  // namespace

TProjectManager::TProjectManager(ProjectHost& host) : host_(host) {}

void TProjectManager::setFileName(const std::string& name) {
  fileName_ = name;
  if (OnFileNameChange) OnFileNameChange(*this, name);
}

int TProjectManager::FindEntry(const std::string& fileName) const {
  // Names compare as the file system does: byte-exact.
  for (std::size_t i = 0; i < files_.size(); ++i)
    if (files_[i]->FileName() == fileName) return static_cast<int>(i);
  return -1;
}

// An entry with the same name is replaced in place and keeps its position. Through this, duplicate
// stored names in a project file collapse into one row: it sits at the first position and holds
// the last section's state.
TPrjFileData& TProjectManager::AddOrReplace(std::unique_ptr<TPrjFileData> entry) {
  const int at = FindEntry(entry->FileName());
  if (at >= 0) {
    files_[static_cast<std::size_t>(at)] = std::move(entry);
    return *files_[static_cast<std::size_t>(at)];
  }
  files_.push_back(std::move(entry));
  return *files_.back();
}

void TProjectManager::RemoveEntry(const TPrjFileData* entry) {
  std::erase_if(files_, [entry](const auto& e) { return e.get() == entry; });
}

// Every other entry's flag is cleared, so at most one make file exists; nullptr clears it
// everywhere.
void TProjectManager::SetMakeFile(const TPrjFileData* entry) {
  for (auto& e : files_) e->MakeFile = e.get() == entry;
}

TPrjFileData* TProjectManager::MakeFileEntry() const {
  for (const auto& e : files_)
    if (e->MakeFile) return e.get();
  return nullptr;
}

std::optional<DocumentHandle> TProjectManager::DocumentOf(const TPrjFileData& entry) const {
  return host_.workspace().FindDocument(entry.FileName());
}

// The make file's name is returned only when a project is open, an entry has MakeFile set, and the
// active document, if any, belongs to the project; otherwise the result is empty.
std::string TProjectManager::MakeFileForUserCommand() const {
  const TPrjFileData* make = isOpen_ ? MakeFileEntry() : nullptr;
  if (!make) return {};
  Workspace& ws = host_.workspace();
  const auto active = ws.active();
  const Document* doc = active ? ws.document(*active) : nullptr;
  return !doc || doc->ProjectFile() ? make->FileName() : std::string();
}

std::vector<DocumentHandle> TProjectManager::OpenEditors() const {
  std::vector<DocumentHandle> out;
  for (const auto& e : files_)
    if (const auto doc = DocumentOf(*e)) out.push_back(*doc);
  return out;
}

bool TProjectManager::anyMaximized() const { return host_.workspace().MaximizedDocument().has_value(); }

// ---------------------------------------------------------------------------------------------
// State of one document

void TProjectManager::capture(TPrjFileData& e, Document& doc, const DocumentWindowState& window) {
  e.SetFileName(doc.FileName());
  e.TopLine = doc.view().topLine();
  e.Open = true;
  const TextPos caret = doc.view().caret();
  e.CursorX = caret.col;
  e.CursorY = caret.line;
  e.Left = window.placement.left;
  e.Top = window.placement.top;
  e.Width = window.placement.width;
  e.Height = window.placement.height;
  e.Bookmarks = BookmarksOf(doc.editor());
  e.Highlighter = window.highlighter;
}

void TProjectManager::applyState(TPrjFileData& e, DocumentHandle handle, bool maximize) {
  Document* doc = host_.workspace().document(handle);
  if (!doc) return;
  // Placement is applied only when both Width and Height are nonzero. kUnknownPlacement is
  // nonzero, so unknown parts are filled from the current rectangle. Example: Left -9999, Top 10,
  // Width 400, Height 300, with the window now at left 50, sets {50, 10, 400, 300}.
  if (e.Width != 0 && e.Height != 0) {
    const PlacementRect now = host_.windowState(handle).placement;
    if (e.Left == kUnknownPlacement) e.Left = now.left;
    if (e.Top == kUnknownPlacement) e.Top = now.top;
    if (e.Width == kUnknownPlacement) e.Width = now.width;
    if (e.Height == kUnknownPlacement) e.Height = now.height;
    host_.setPlacement(handle, {e.Left, e.Top, e.Width, e.Height});
  }
  // Maximizing follows setPlacement, so the saved rectangle is set as the normal one first.
  if (maximize) host_.maximize(handle);
  doc->view().setCaret({e.CursorY, e.CursorX});
  doc->view().setTopLine(e.TopLine);
  ApplyBookmarks(doc->editor(), e.Bookmarks);
  if (!e.Highlighter.empty()) host_.setHighlighter(handle, e.Highlighter);
}

bool TProjectManager::OpenEntry(TPrjFileData& entry, bool maximize) {
  Workspace& ws = host_.workspace();
  DocumentServices& services = host_.services();
  services.projectLoad = true;
  const bool opened = ws.OpenFile(entry.FileName());
  services.projectLoad = false;  // an already open document did not load, so the flag is still up
  // A failed open marks the entry closed, so the next save writes Open=0 for it.
  const auto doc = opened ? ws.FindDocument(entry.FileName()) : std::nullopt;
  if (!doc) {
    entry.Open = false;
    return false;
  }
  ws.ActivateDocument(*doc);
  applyState(entry, *doc, maximize);
  entry.Open = true;
  ws.document(*doc)->SetProjectFile(true);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

bool TProjectManager::readAndOpen(const std::string& fileName) {
  ReadResult read = ReadWholeFile(fileName, kMaxProjectBytes);
  if (!read.bytes) return false;
  ProjectFileContent content = ParseProjectText(*read.bytes);
  RelativePath = content.general.relativePath;
  root_ = content.general.root;
  // Names are still the stored, relative forms here; they are resolved below, once root_ and the
  // project file give the base folder.
  for (TPrjFileData& e : content.entries) AddOrReplace(std::make_unique<TPrjFileData>(std::move(e)));
  host_.setCaption("Quirvane - " + WithoutFolder(fileName));
  setFileName(fileName);

  Workspace& ws = host_.workspace();
  std::optional<DocumentHandle> active;
  {
    PaintLock lock(ws);
    BulkOpenScope bulk(ws);
    const std::string base = ProjectBaseFolder(root_, fileName);
    int p = 0;
    // p is the 1-based position among all entries, closed ones included, which matches how
    // SaveProject numbers ActiveFile.
    for (auto& e : files_) {
      ++p;
      e->SetFileName(ResolveProjectName(e->FileName(), base));
      if (!e->Open) continue;
      if (OpenEntry(*e, content.general.maximized) && p == content.general.activeFile) active = DocumentOf(*e);
    }
    // The active document is brought forward again after all opens, because each OpenEntry
    // activates its own document.
    if (active) ws.ActivateDocument(*active, true);
  }
  // The warning comes after the lock scope closes, so the window paints again before the message
  // shows. Missing entries do not make the open fail.
  if (content.missingCount > 0) {
    // A file cut short opens with what it holds; the user learns what was lost.
    host_.prompter().message(
        "Quirvane",
        FormatText("The project file '%s' is damaged: %s of its %s entries are missing.",
                   {fileName, std::to_string(content.missingCount), std::to_string(content.general.filesCount)}),
        MsgIcon::Warning, MsgButtons::Ok);
  }
  return true;
}

bool TProjectManager::OpenProject(const std::string& fileName) {
  // A file that is not a project is refused before anything closes, and a cancelled close keeps
  // the current project open.
  if (!IsProjectFile(fileName)) return false;
  if (!CloseProject(true)) return false;
  files_.clear();
  IsLoading = true;
  host_.workspace().SetProjectLoading(true);
  bool ok = false;
  try {
    // A std::exception from reading becomes a failure, so the loading flags below are lowered in
    // that case too.
    ok = readAndOpen(fileName);
  } catch (const std::exception&) {
    ok = false;
  }
  IsLoading = false;
  host_.workspace().SetProjectLoading(false);
  isOpen_ = ok;
  if (ok) {
    host_.projectEvent(ProjectEvent::Attached);
  } else {
    // On failure the entries and the name are reset; documents that readAndOpen already opened are
    // not closed here.
    ShowOpenError(fileName, host_.prompter());
    files_.clear();
    setFileName("");
    host_.setCaption("Quirvane");
  }
  return ok;
}

bool TProjectManager::NewProject(const std::string& fileName) {
  // Nothing is written yet; the file is created when SaveProject runs, for instance from
  // CloseProject.
  if (!CloseProject(true)) return false;
  files_.clear();
  const std::string name = CanonicalFileName(fileName);
  setFileName(name);
  host_.setCaption("Quirvane - " + WithoutFolder(name));
  isOpen_ = true;
  RelativePath = false;
  root_.clear();
  host_.projectEvent(ProjectEvent::Created);
  return true;
}

bool TProjectManager::SaveProject(const std::string& fileName) {
  if (!isOpen_ || fileName.empty()) return true;
  std::vector<const TPrjFileData*> order;
  if (pageOrder) order = pageOrder();
  if (order.size() == files_.size()) {
    // The page's row order becomes the list's.
    std::vector<std::unique_ptr<TPrjFileData>> sorted;
    for (const TPrjFileData* row : order)
      for (auto& e : files_)
        if (e && e.get() == row) sorted.push_back(std::move(e));
    // The new order replaces the list only when every row matched an entry. The e check skips
    // entries already moved out, so a row listed twice is taken once.
    if (sorted.size() == order.size()) files_ = std::move(sorted);
  }
  Workspace& ws = host_.workspace();
  ProjectGeneral g;
  const auto active = ws.active();
  const std::string base = ProjectBaseFolder(root_, fileName);
  std::vector<TPrjFileData> stored;
  stored.reserve(files_.size());
  for (std::size_t i = 0; i < files_.size(); ++i) {
    TPrjFileData& e = *files_[i];
    // Only entries flagged Open refresh their state from their documents; closed entries keep
    // their last captured state.
    const auto doc = e.Open ? DocumentOf(e) : std::nullopt;
    if (doc) capture(e, *ws.document(*doc), host_.windowState(*doc));
    // ActiveFile is the 1-based position of the entry whose document is active, and stays 0 when
    // none is.
    if (active && DocumentOf(e) == active) g.activeFile = static_cast<int>(i) + 1;
    stored.push_back(e);
    // Only the copy gets the relative name, while the live entry keeps its absolute one. Example:
    // with base "D:/p", "D:/p/a.c" is stored as "a.c".
    stored.back().SetFileName(StoredProjectName(e.FileName(), base));
  }
  g.maximized = anyMaximized();
  g.relativePath = RelativePath;
  g.root = root_;
  std::vector<const TPrjFileData*> entries;
  for (const TPrjFileData& e : stored) entries.push_back(&e);
  // On failure the error is shown and false is returned, which stops CloseProject from detaching.
  if (!WriteFileAtomically(fileName, ProjectFileText(g, entries)).ok()) {
    ShowSaveError(fileName, host_.prompter());
    return false;
  }
  return true;
}

bool TProjectManager::CloseProject(bool ask) {
  if (!isOpen_) return true;
  Workspace& ws = host_.workspace();
  bool ok = true;
  // With documents open and asking on, Cancel keeps everything, Yes saves and then closes every
  // document, and No detaches without saving and leaves the documents open.
  if (ask && ws.order().count() > 0) {
    const MsgResult answer = host_.prompter().message(
        "Quirvane", TranslatedText(1011, "Close all open files?"), MsgIcon::None, MsgButtons::YesNoCancel);
    if (answer == MsgResult::Cancel) return false;
    if (answer == MsgResult::Yes) {
      ok = SaveProject(fileName_);
      // The files stay open when their state could not be kept.
      if (ok) {
        // The closing flag stays raised across the closes and the processEvents call, and is
        // lowered only after both.
        ws.SetProjectClosing(true);
        for (DocumentHandle h : ws.documents())
          if (ws.document(h)) ws.CloseDocument(h);
        host_.processEvents();
        ws.SetProjectClosing(false);
      }
    }
  } else {
    // Without a prompt, or with no documents open, the project is saved and the documents stay
    // open.
    ok = SaveProject(fileName_);
  }
  if (!ok) return false;
  files_.clear();
  isOpen_ = false;
  setFileName("");
  host_.setCaption("Quirvane");
  for (DocumentHandle h : ws.documents())
    if (Document* d = ws.document(h)) d->SetProjectFile(false);
  host_.projectEvent(ProjectEvent::Detached);
  return true;
}

bool TProjectManager::OpenProjectFile(const std::string& rawName, bool mustExist) {
  const std::string name = CanonicalFileName(rawName);
  RecentList& recent = host_.workspace().recentProjects();
  std::error_code ec;
  if (mustExist && !fs::exists(name, ec)) {
    ShowOpenError(name, host_.prompter());
    recent.remove(name);
    return false;
  }
  const bool ok = OpenProject(name);
  // Success adds the name to the recent list; any failure, including a cancelled close, removes
  // it.
  if (ok) recent.add(name);
  else recent.remove(name);
  return ok;
}

// ---------------------------------------------------------------------------------------------
// Documents

void TProjectManager::OpenAllFiles() {
  PaintLock lock(host_.workspace());
  BulkOpenScope bulk(host_.workspace());
  // The maximized state is read once before the loop, so every entry opens the same way.
  const bool maximize = anyMaximized();
  for (std::size_t i = 0; i < files_.size(); ++i) OpenEntry(*files_[i], maximize);
}

void TProjectManager::CloseAllFiles() {
  Workspace& ws = host_.workspace();
  PaintLock lock(ws);
  std::vector<std::string> names;
  // The names are copied first, so the closes do not run while files_ is being walked.
  for (const auto& e : files_) names.push_back(e->FileName());
  for (const std::string& name : names)
    if (const auto doc = ws.FindDocument(name)) ws.CloseDocument(*doc);
}

void TProjectManager::EditorClosed(Document& doc, const DocumentWindowState& window) {
  if (!isOpen_ || doc.NewFile()) return;
  const int at = FindEntry(doc.FileName());
  if (at < 0) return;
  TPrjFileData& e = *files_[static_cast<std::size_t>(at)];
  capture(e, doc, window);
  // capture marks the entry open, so Open is cleared after it: the state is kept, but the next
  // project open leaves this file closed.
  e.Open = false;
  host_.projectEvent(ProjectEvent::RowsChanged);
}

void TProjectManager::CaptureAllOpen() {
  if (!isOpen_) return;
  Workspace& ws = host_.workspace();
  for (auto& e : files_) {
    const auto doc = DocumentOf(*e);
    if (!doc) continue;
    Document* d = ws.document(*doc);
    if (!d || d->NewFile()) continue;
    capture(*e, *d, host_.windowState(*doc));
    e->Open = true;
  }
}

void TProjectManager::FileRenamed(const std::string& oldName, const std::string& newName) {
  if (!isOpen_ || oldName == newName) return;
  const int at = FindEntry(oldName);
  if (at < 0) return;
  files_[static_cast<std::size_t>(at)]->SetFileName(newName);
  host_.projectEvent(ProjectEvent::RowsChanged);
}

void TProjectManager::FileLoaded(Document& doc) {
  if (!isOpen_ || doc.FileMissing()) return;
  const int at = FindEntry(doc.FileName());
  if (at < 0) return;
  doc.SetProjectFile(true);
  files_[static_cast<std::size_t>(at)]->Open = true;
  host_.projectEvent(ProjectEvent::RowsChanged);
}

std::vector<std::string> TProjectManager::ProjectFilesCaptions() const {
  std::vector<std::string> out;
  int n = 0;
  for (const auto& e : files_) {
    ++n;
    std::string name = e->FileName();
    // An ampersand in a name shows as itself.
    std::string shown;
    // Example: the third entry "R&D.txt" shows as "&3 R&&D.txt". From the tenth entry on, no "&"
    // goes before the number, as in "10 a.c".
    for (char c : name) shown += c == '&' ? std::string("&&") : std::string(1, c);
    out.push_back((n <= 9 ? "&" : "") + std::to_string(n) + " " + shown);
  }
  return out;
}

}  // namespace qv
