// Creating, opening, activating and closing documents, in tab order, without any window.
#include "shell/workspace.h"

#include <filesystem>
#include <system_error>

#include "config/file_names.h"
#include "config/hourglass.h"
#include "config/shared_dialogs.h"
#include "documents/document.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

// An empty name is never a file; directories don't count, and a file-system error counts as not
// existing.
bool FileExists(const std::string& name) {
  std::error_code ec;
  return !name.empty() && fs::is_regular_file(name, ec);
}

// Holds a painting lock for a scope when it was taken, so every exit path releases it.
class PaintLockScope {
 public:
  // With onlyWhenMaximized, BeginPaintLock returns false unless the main window is maximized, so
  // held_ stays false and nothing is released.
  PaintLockScope(Workspace& ws, bool take, bool onlyWhenMaximized = false)
      : ws_(ws), onlyWhenMaximized_(onlyWhenMaximized), held_(take && ws.BeginPaintLock(onlyWhenMaximized)) {}
  ~PaintLockScope() {
    if (held_) ws_.EndPaintLock(onlyWhenMaximized_);
  }
  PaintLockScope(const PaintLockScope&) = delete;
  PaintLockScope& operator=(const PaintLockScope&) = delete;

 private:
  Workspace& ws_;
  bool onlyWhenMaximized_;
  bool held_;
};

}  // namespace

Document* Workspace::document(DocumentHandle doc) const {
  const auto it = docs_.find(doc);
  return it == docs_.end() ? nullptr : it->second;
}

// Reverse lookup by address, linear in the number of documents.
std::optional<DocumentHandle> Workspace::handleOf(const Document& doc) const {
  for (const auto& [handle, d] : docs_)
    if (d == &doc) return handle;
  return std::nullopt;
}

DocumentHandle Workspace::CreateDocument(bool newFile) {
  // Read before the new document becomes active; it decides whether the window is shown as the
  // first one.
  const bool hadActive = order_.active().has_value();
  // The paint lock is taken only when the main window is maximized.
  PaintLockScope lock(*this, true, true);

  // Handles only grow, so a closed document's handle is not given out again.
  const DocumentHandle handle = nextHandle_++;
  Document& doc = windows_.createWindow(handle);
  docs_[handle] = &doc;
  // Every created document starts marked missing and new; callers adjust these flags.
  doc.SetFileMissing(true);
  doc.SetNewFile(true);
  if (newFile) {
    windows_.applyNewFileDefaults(handle);
    doc.SetModified(false);
  }
  // OpenFile decrements the counter again, so opening an existing file does not use up an untitled
  // number.
  ++untitledCounter_;
  const int index = order_.insert(handle);
  windows_.tabInserted(index, handle);
  // The flag is true only for the first document, and never while a project is loading.
  windows_.showWindow(handle, !hadActive && !projectLoading_);
  documentActivated(handle);
  return handle;
}

DocumentHandle Workspace::NewDocument() {
  const DocumentHandle handle = CreateDocument(true);
  Document& doc = *document(handle);
  doc.SetNamingNewDocument(true);
  // Uses the counter as incremented by CreateDocument.
  doc.SetUntitledName(untitledCounter_);
  return handle;
}

DocumentHandle Workspace::CreateBlankDocument() {
  const DocumentHandle handle = NewDocument();
  // This flag lets closeInitialBlank close the document once a file is opened.
  document(handle)->SetInitialBlank(true);
  return handle;
}

// An already open file is only activated; otherwise a regular file is loaded into a new document.
// Any failure removes the name from recent files and reports the error.
bool Workspace::OpenFile(const std::string& rawName) {
  const std::string name = CanonicalFileName(rawName);
  if (const auto open = FindDocument(name)) {
    ActivateDocument(*open);
    return true;
  }
  bool result = false;
  if (FileExists(name)) {
    const DocumentHandle handle = CreateDocument(false);
    const bool loaded = document(handle)->LoadFromFile(name, true);
    --untitledCounter_;
    if (loaded) {
      result = true;
      windows_.documentLoaded(handle);
      closeInitialBlank();
    } else {
      // A failed load closes the half-made document.
      CloseDocument(handle);
    }
  }
  if (!result) {
    recentFiles_.remove(name);
    ShowOpenError(name, windows_.prompter());
  }
  return result;
}

void Workspace::closeInitialBlank() {
  // The blank document is closed only if it still exists and still carries the initial-blank flag.
  const auto blank = blank_.fileOpened();
  if (!blank) return;
  Document* d = document(*blank);
  if (!d || !d->InitialBlank()) return;
  // Read before closing, since closing the blank activates a neighbour tab.
  const auto active = order_.active();
  CloseDocument(*blank);
  // The file just opened stays in front.
  if (active && *active != *blank && document(*active)) ActivateDocument(*active, true);
}

// A missing file still gets a document, marked missing and not new; it takes the name only if a
// placeholder file can be created, otherwise it stays nameless.
void Workspace::OpenFileFromCommandLine(const std::string& rawName, const std::string& currentDir) {
  std::string name = CommandLineFileName(rawName, currentDir);
  if (FileExists(name)) {
    OpenFile(name);
    return;
  }
  const DocumentHandle handle = CreateDocument(true);
  Document& doc = *document(handle);
  doc.SetFileMissing(true);
  doc.SetNewFile(false);
  name = CanonicalFileName(name);
  // Only a name that can be created becomes the document's; the empty file holds its place.
  if (CreatePlaceholderFile(name)) {
    doc.SetFileName(name);
    doc.SetPlaceholderFile(true);
    windows_.documentLoaded(handle);
  }
}

void Workspace::OpenFileList(const std::vector<std::string>& names, bool onlyExisting) {
  // Painting is locked only for more than two files; the bulk-open state and busy cursor cover the
  // whole loop.
  PaintLockScope lock(*this, names.size() > 2);
  BulkOpenScope bulk(*this);
  HourglassScope busy;
  for (const std::string& name : names) {
    // With onlyExisting, names that are not regular files are skipped without the error OpenFile
    // would show.
    if (onlyExisting && !FileExists(CanonicalFileName(name))) continue;
    OpenFile(name);
  }
}

std::optional<DocumentHandle> Workspace::FindDocument(const std::string& name) const {
  // Names compare as the file system does: byte-exact.
  const std::string canonical = CanonicalFileName(name);
  for (DocumentHandle h : order_.tabs())
    if (const Document* d = document(h); d && d->FileName() == canonical) return h;
  return std::nullopt;
}

void Workspace::ActivateDocument(DocumentHandle doc, bool force) {
  if (!document(doc)) return;
  // Nothing to do when the document is already active and in front.
  if (order_.active() == doc && windows_.isInFront(doc)) return;
  // The second argument is true only when not forced and some document is maximized.
  windows_.bringToFront(doc, !force && MaximizedDocument().has_value());
  documentActivated(doc);
}

void Workspace::documentActivated(DocumentHandle doc) {
  if (!document(doc)) return;
  order_.setActive(doc);
  windows_.activeChanged(doc);
}

// Removes the document from the blank marker, the tab order and the map, then activates the tab
// order's successor or, when none is left, clears the active document.
void Workspace::documentClosed(DocumentHandle doc) {
  if (!document(doc)) return;
  blank_.unmark(doc);
  const auto index = order_.indexOf(doc);
  // The index is read before remove, because afterwards the tab has none.
  const auto next = order_.remove(doc);
  docs_.erase(doc);
  if (index) windows_.tabRemoved(*index);
  if (next) {
    ActivateDocument(*next, true);
  } else {
    order_.setActive(std::nullopt);
    // The flag is false while a project is closing.
    windows_.lastDocumentClosed(!projectClosing_);
  }
}

bool Workspace::CloseAll() {
  // Copied first, because each close changes the tab order.
  const std::vector<DocumentHandle> all = order_.tabs();
  {
    PaintLockScope lock(*this, all.size() > 2);
    for (DocumentHandle h : all)
      if (document(h)) CloseDocument(h);
  }
  // Any document still in the tab order after the loop makes the result false.
  const bool allClosed = order_.count() == 0;
  windows_.closeAllFinished(allClosed);
  return allClosed;
}

void Workspace::NextDocument(bool forward) {
  if (const auto next = order_.neighbour(forward)) ActivateDocument(*next, true);
}

bool Workspace::ActivateByAltDigit(int digit) {
  const auto doc = order_.byAltDigit(digit);
  if (doc) ActivateDocument(*doc, true);
  return doc.has_value();
}

void Workspace::VisitEveryDocument() {
  PaintLockScope lock(*this, true);
  // n is fixed before the loop, so NextDocument runs exactly once per tab present at the start.
  for (int i = 0, n = order_.count(); i < n; ++i) NextDocument(true);
}

LastOpenFiles Workspace::CollectLastOpen(const std::string& project) const {
  std::vector<OpenDocumentInfo> tabs;
  std::optional<int> activeIndex;
  for (DocumentHandle h : order_.tabs()) {
    const Document* d = document(h);
    if (!d) continue;
    // The index is a position in the collected list, which skips handles without a document; if
    // the first tab has none and the third is active, the index is 1.
    if (order_.active() == h) activeIndex = static_cast<int>(tabs.size());
    tabs.push_back({d->FileName(), d->FileMissing() || d->NewFile(), d->ProjectFile()});
  }
  return CollectLastOpenFiles(tabs, activeIndex, project);
}

std::optional<DocumentHandle> Workspace::MaximizedDocument() const {
  for (DocumentHandle h : order_.tabs())
    if (windows_.isMaximized(h)) return h;
  return std::nullopt;
}

void Workspace::BeginBulkOpen() {
  // Only the outermost begin calls the hook with true; nested begins only count.
  if (bulkOpen_++ == 0 && bulkOpenHook) bulkOpenHook(true);
}

void Workspace::EndBulkOpen() {
  // An unmatched end is ignored; the hook gets false when the count returns to zero.
  if (bulkOpen_ > 0 && --bulkOpen_ == 0 && bulkOpenHook) bulkOpenHook(false);
}

bool Workspace::BeginPaintLock(bool onlyWhenMaximized) {
  // The return value tells PaintLockScope whether to call EndPaintLock; it is true even when an
  // outer lock already holds updates.
  if (onlyWhenMaximized && !windows_.mainWindowMaximized()) return false;
  if (paintLock_.begin()) windows_.lockUpdates(true);
  return true;
}

void Workspace::EndPaintLock(bool onlyWhenMaximized) {
  // Repeats BeginPaintLock's check with the same flag.
  if (onlyWhenMaximized && !windows_.mainWindowMaximized()) return;
  if (paintLock_.end()) windows_.lockUpdates(false);
}

}  // namespace qv
