// The search subsystem's commands, host and document hooks.
#include "search/ui/search_commands.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QProgressDialog>

#include "config/safe_registry.h"
#include "config/translation.h"
#include "documents/editing_commands.h"
#include "documents/document.h"
#include "documents/ui/editor_window.h"
#include "editor/ui/editor_view.h"
#include "platform/registry.h"
#include "plugins/plugin_host.h"
#include "search/ui/file_find_window.h"
#include "search/ui/find_dialog.h"
#include "search/ui/multiline_windows.h"
#include "search/multiline_find.h"
#include "search/ui/inc_search_bar.h"
#include "search/ui/search_results_page.h"
#include "shell/program.h"
#include "shell/ui/bottom_window.h"
#include "shell/ui/command_host.h"
#include "config/settings_steps.h"

namespace qv {
namespace {

// Registry key where the incremental-search text is kept between uses.
constexpr const char* kIncSearchKey = "\\Software\\Quirvane\\Quirvane\\IncrementalSearch";

// Reuses the bottom window that the main window already has; otherwise it makes one, passing
// shownFlag by reference to record whether it is shown.
BottomWindow& BottomOf(CommandHost& host, bool& shownFlag) {
  if (BottomWindow* b = BottomWindow::Of(host.window())) return *b;
  // A window built without one gets its own.
  return *new BottomWindow(host.window(), host.documents(), shownFlag);
}

}  // namespace

// finder_ gets this object as its host, and the dialog is built after it because the dialog keeps
// a reference to the finder. The results page is registered as a factory, so it is made when the
// bottom window first needs it.
SearchSubsystem::SearchSubsystem(CommandHost& host)
    : QObject(&host), host_(host), steps_(host.settingsSteps()), bottom_(BottomOf(host, ownBottomShown_)), finder_(std::make_unique<FindReplace>(*this)) {
  setObjectName("SearchSubsystem");
  dialog_ = new TfmFind(*finder_, &host.window());
  bottom_.RegisterPage(kViewSearchResults, QString::fromStdString(TranslatedText(4020, "Search Results")),
                       [](BottomWindow& owner, QWidget* parent) { return new TfmBtmWinSearchResults(owner, parent); });

  // A find run from the dialog in a recording document becomes the macro's find step.
  finder_->onFindRun = [](Document& doc, const TFindData& data) {
    // Recording happens only while the document records and has a recorder. The step is stored as
    // encoded text, which DocumentCommand recognises on playback as an ecFind with non-empty text.
    if (!doc.MacroIsRecording() || !doc.services().recordCommand) return;
    CommandData d;
    d.text = EncodeFindData(data);
    doc.services().recordCommand(doc, ecFind, 0, d);
  };

  DocumentServices& services = host.program().services();
  // The previous handler is captured and called for every other command, so earlier hooks keep
  // working; only the three find commands are taken here.
  services.programCommand = [previous = services.programCommand, this](Document& doc, EditorCommand c, CommandData& d) {
    if (c == ecFind || c == ecFindNext || c == ecFindPrevious)
      DocumentCommand(doc, c, d);
    else if (previous)
      previous(doc, c, d);
  };
  // The dialog is refreshed right after loading, so it shows the loaded texts and histories.
  steps_.onLoad(LoadStep::FindDialog, stepsOwner(), [this](Registry& reg) {
    finder_->LoadFindSettings(reg);
    dialog_->SyncFromState();
  });
  steps_.onSave(SaveStep::FindDialog, stepsOwner(), [this](Registry& reg) { finder_->SaveFindSettings(reg); });
  RegisterCommands();
}

// The settings frame outlives the main window; its steps must not outlive this object.
SearchSubsystem::~SearchSubsystem() {
  // A search still running ends before the host its hits go to.
  delete fileFind_.data();
  delete multilineFind_.data();
  delete multilineRepl_.data();
  // Steps are removed by the owner string, so only this object's load and save steps go.
  steps_.remove(stepsOwner());
}

// The tool windows are the plug-in host's clients, as plug-ins are; they are made once it exists.
TfmFileFind* SearchSubsystem::fileFind() {
  // Stays null until a plug-in host exists; callers get nullptr then, and a later call makes the
  // window.
  PluginHost* tools = CurrentPluginHost();
  if (!fileFind_ && tools) fileFind_ = new TfmFileFind(*tools, host_.program().prompter());
  return fileFind_;
}

// The find and replace windows each get their own MultilineFinder. With no plug-in host nothing is
// shown.
void SearchSubsystem::ShowMultilineFind() {
  PluginHost* tools = CurrentPluginHost();
  if (!multilineFind_ && tools) {
    multilineFindCore_ = std::make_unique<MultilineFinder>(*tools, host_.program().prompter());
    multilineFind_ = new TfmMultilineFind(*multilineFindCore_, *tools);
  }
  if (multilineFind_) multilineFind_->ShowNearMainWindow();
}

void SearchSubsystem::ShowMultilineReplace() {
  PluginHost* tools = CurrentPluginHost();
  if (!multilineRepl_ && tools) {
    multilineReplCore_ = std::make_unique<MultilineFinder>(*tools, host_.program().prompter());
    multilineRepl_ = new TfmMultilineRepl(*multilineReplCore_, *tools);
  }
  if (multilineRepl_) multilineRepl_->ShowNearMainWindow();
}

void SearchSubsystem::ShowFileFind() {
  if (TfmFileFind* w = fileFind()) w->ShowNearMainWindow();
}

std::string SearchSubsystem::stepsOwner() const {
  // The owner name is "search@" followed by this object's address in decimal, so each instance
  // removes only its own steps.
  return "search@" + std::to_string(reinterpret_cast<std::uintptr_t>(this));
}

SearchSubsystem* SearchSubsystem::Of(QObject& commandHost) {
  // Found by the object name set in the constructor, among the host's direct children only.
  return commandHost.findChild<SearchSubsystem*>("SearchSubsystem", Qt::FindDirectChildrenOnly);
}

TfmBtmWinSearchResults* SearchSubsystem::resultsPage() {
  // Page may return null, and each caller checks; the cast relies on kViewSearchResults having
  // been registered with the results-page factory.
  return static_cast<TfmBtmWinSearchResults*>(bottom_.Page(kViewSearchResults));
}

TfmEditor* SearchSubsystem::WindowOf(const Document& doc) const {
  // A linear scan; a document without a window gives nullptr.
  for (TfmEditor* w : host_.documents().documentWindows())
    if (&w->document() == &doc) return w;
  return nullptr;
}

void SearchSubsystem::OpenFind(TfmEditor& doc, bool replaceMode) {
  // Replace mode is refused on a locked document; find mode always opens.
  if (replaceMode && doc.document().Locked()) return;
  dialog_->ShowFor(doc.document(), replaceMode);
}

void SearchSubsystem::DocumentCommand(Document& doc, EditorCommand command, CommandData& data) {
  TfmEditor* window = WindowOf(doc);
  if (command == ecFind) {
    // An ecFind with text is a recorded step played back: it runs without the dialog, and text
    // that does not decode is ignored.
    if (!data.text.empty()) {
      if (const auto step = DecodeFindData(data.text)) {
        finder_->RunFindStep(doc, *step);
        dialog_->SyncFromState();
      }
      return;
    }
    // During playback a bare ecFind repeats the search instead of opening the dialog.
    if (finder_->MacroPlaying()) {
      finder_->repeatSearch = true;
      return;
    }
    if (window) OpenFind(*window, false);
    return;
  }
  // Find Previous maps to direction 1 and Find Next to 0; when FindAgain reports false, the dialog
  // opens if the document has a window.
  const int direction = command == ecFindPrevious ? 1 : 0;
  if (!finder_->FindAgain(doc, direction) && window) OpenFind(*window, false);
}

// ---- incremental search ----------------------------------------------------------------------

TfmIncSearch* SearchSubsystem::IncSearchOf(TfmEditor& doc) const {
  // Looked up by object name among the window's direct children; there is at most one bar because
  // ToggleIncSearch closes an open bar instead of adding another.
  return doc.findChild<TfmIncSearch*>("fmIncSearch", Qt::FindDirectChildrenOnly);
}

void SearchSubsystem::ToggleIncSearch(TfmEditor& doc) {
  if (IncSearchOf(doc)) {
    CloseIncSearch(doc);
    return;
  }
  Registry reg;
  QString remembered;
  // A missing key leaves the remembered text empty.
  if (reg.OpenKeyReadOnly(kIncSearchKey)) remembered = QString::fromStdString(ReadStrDef(reg, "SearchText", ""));
  // The insert index is one before the last layout item; example: view plus status bar gives count
  // 2, so the bar goes in at 1. An empty layout gives index 0 through std::max.
  auto* bar = new TfmIncSearch(doc, remembered);
  // Below the text, above the document's status bar (the last item of its layout).
  if (auto* layout = qobject_cast<QBoxLayout*>(doc.layout()))
    layout->insertWidget(std::max(0, layout->count() - 1), bar);
  bar->show();
  connect(bar, &TfmIncSearch::searched, this, [this](const QString& text) {
    finder_->findText = text.toStdString();
    dialog_->SyncFromState();
  });
  // doc is captured by reference; the bar is its child and dies with it, so the connection cannot
  // outlive the window.
  connect(bar, &TfmIncSearch::closeRequested, this, [this, &doc] { CloseIncSearch(doc); });
  // The view is filtered so that Shift+Insert pastes into the bar; CloseIncSearch removes the
  // filter.
  doc.view().installEventFilter(this);
  bar->eFindText()->setFocus();
}

void SearchSubsystem::CloseIncSearch(TfmEditor& doc) {
  TfmIncSearch* bar = IncSearchOf(doc);
  if (!bar) return;
  Registry reg;
  // The text is written before the bar is deleted, creating the key if needed, and the next
  // ToggleIncSearch reads it back.
  if (reg.OpenKey(kIncSearchKey, true)) reg.WriteString("SearchText", bar->eFindText()->text().toStdString());
  doc.view().removeEventFilter(this);
  delete bar;
  doc.view().setFocus();
}

bool SearchSubsystem::eventFilter(QObject* watched, QEvent* e) {
  // Shift+Insert in a document whose bar is open pastes into the bar.
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // The keypad flag is masked; only Shift without other modifiers counts. A view without an open
    // bar passes the key on.
    if (k->key() == Qt::Key_Insert && (k->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier) {
      for (TfmEditor* w : host_.documents().documentWindows()) {
        if (&w->view() != watched) continue;
        if (TfmIncSearch* bar = IncSearchOf(*w)) {
          bar->PasteIntoBox();
          return true;
        }
      }
    }
  }
  return QObject::eventFilter(watched, e);
}

// ---- FindHost -------------------------------------------------------------------------------

std::vector<Document*> SearchSubsystem::Documents() {
  std::vector<Document*> out;
  // Documents come in the order the document host lists its windows.
  for (TfmEditor* w : host_.documents().documentWindows()) out.push_back(&w->document());
  return out;
}

void SearchSubsystem::BringToFront(Document& doc) {
  // Only documents the workspace has a handle for are activated.
  if (auto handle = host_.program().workspace().handleOf(doc)) host_.program().workspace().ActivateDocument(*handle, true);
}

void SearchSubsystem::CenterCaretLine(Document& doc) {
  if (TfmEditor* w = WindowOf(doc)) {
    // The caret is scrolled into view before its line is centred.
    w->view().ensureCaretVisible();
    w->CenterCaretLine();
  }
}

void SearchSubsystem::EnsureCaretVisible(Document& doc) {
  if (TfmEditor* w = WindowOf(doc)) w->view().ensureCaretVisible();
}

void SearchSubsystem::ClearResults() {
  // The results page is shown before it is cleared, so a new search's hits are visible as they
  // arrive.
  bottom_.ShowBottomView(kViewSearchResults);
  if (TfmBtmWinSearchResults* page = resultsPage()) page->ClearPage();
}

void SearchSubsystem::AddResult(TFindTextResult hit) {
  if (TfmBtmWinSearchResults* page = resultsPage()) page->AddResult(std::move(hit));
}

void SearchSubsystem::ResultsLineDone() {
  if (TfmBtmWinSearchResults* page = resultsPage()) page->Refresh();
}

void SearchSubsystem::SelectFirstResult() {
  if (TfmBtmWinSearchResults* page = resultsPage()) page->SelectFirstResult();
}

bool SearchSubsystem::Progress(double done) {
  if (!progress_) {
    // Made on the first call of a search. done is a fraction from 0 to 1 scaled to 0..1000, e.g.
    // 0.25 gives 250; it appears only once 400 ms have passed.
    progress_ = new QProgressDialog("Searching...", "Cancel", 0, 1000, &host_.window());
    progress_->setObjectName("dlgSearchProgress");
    progress_->setWindowModality(Qt::WindowModal);
    progress_->setMinimumDuration(400);
    // Without auto-close and auto-reset, reaching 1000 neither hides the dialog nor clears a
    // Cancel before ProgressDone.
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
  }
  // The window answers (and Cancel is seen) every 50 ms or so.
  if (sinceEvents_.isValid() && sinceEvents_.elapsed() < 50) return !progress_->wasCanceled();
  sinceEvents_.restart();
  progress_->setValue(static_cast<int>(done * 1000));
  QApplication::processEvents();
  return !progress_->wasCanceled();
}

void SearchSubsystem::ProgressDone() {
  delete progress_;
  progress_ = nullptr;
  // Invalidating the timer makes the next search's first Progress call update and process events
  // at once.
  sinceEvents_.invalidate();
}

Prompter& SearchSubsystem::prompter() { return host_.program().prompter(); }

// ---- commands -------------------------------------------------------------------------------

void SearchSubsystem::RegisterCommands() {
  DocumentHost& docs = host_.documents();
  // Enabled only while there is an active editor; unlocked additionally needs that editor's
  // document not to be locked.
  auto doc = [&docs] { return docs.activeEditor() != nullptr; };
  auto unlocked = [&docs] {
    TfmEditor* d = docs.activeEditor();
    return d && !d->document().Locked();
  };
  auto make = [](const char* name, const char* caption, const char* key) {
    Command c;
    c.name = name;
    c.caption = caption;
    // A key text that does not parse gives an empty Shortcut.
    if (key) c.key = ShortcutFromText(key).value_or(Shortcut{});
    return c;
  };

  // Find, Find Next and Find Previous run in the document, where a macro recorder sees them.
  Command find = make("acEditFnd", "&Find...", "Ctrl+F");
  find.editorCommand = ecFind;
  find.enabled = doc;
  find.hintId = 1312;
  find.hint = "Find text";
  host_.add(Menu::Search, find);
  Command multilineFind = make("acEditMultilineFind", "&Multiline Find...", nullptr);
  multilineFind.enabled = doc;
  multilineFind.run = [this] { ShowMultilineFind(); };
  host_.add(Menu::Search, multilineFind);
  host_.menu(Menu::Search)->addSeparator();
  Command replace = make("acEditRepl", "&Replace...", "Ctrl+R");
  replace.enabled = unlocked;
  replace.hintId = 1314;
  replace.hint = "Replace text";
  // Replace runs directly rather than as an editor command, so it does not pass through
  // programCommand or the macro recorder.
  replace.run = [this, &docs] {
    if (TfmEditor* d = docs.activeEditor()) OpenFind(*d, true);
  };
  host_.add(Menu::Search, replace);
  Command multilineReplace = make("acEditMultilineReplace", "M&ultiline Replace...", nullptr);
  multilineReplace.enabled = doc;
  multilineReplace.run = [this] { ShowMultilineReplace(); };
  host_.add(Menu::Search, multilineReplace);
  host_.menu(Menu::Search)->addSeparator();
  Command next = make("acEditFndNex", "Find &Next", "F3");
  next.editorCommand = ecFindNext;
  next.enabled = doc;
  next.hintId = 1313;
  next.hint = "Find next occurence";
  host_.add(Menu::Search, next);
  Command previous = make("acEditFndPrev", "Find Pr&evious", "Shift+F3");
  previous.editorCommand = ecFindPrevious;
  previous.enabled = doc;
  host_.add(Menu::Search, previous);
  host_.menu(Menu::Search)->addSeparator();
  Command inc = make("acEditIncSearch", "Incremental Searc&h", "Ctrl+K");
  inc.enabled = doc;
  inc.run = [this, &docs] {
    if (TfmEditor* d = docs.activeEditor()) ToggleIncSearch(*d);
  };
  host_.add(Menu::Search, inc);
  host_.menu(Menu::Search)->addSeparator();
  Command fileFind = make("miFindInFiles", "Find in Files", nullptr);
  fileFind.run = [this] { ShowFileFind(); };
  host_.add(Menu::Search, fileFind);
  // The Search menu is visible at all times.
  host_.setMenuVisible(Menu::Search, [] { return true; });

  Command results = make("acSearchResults", "Search &Results", "Ctrl+Shift+F");
  // The check mark follows whether the results view is shown.
  results.checked = [this] { return bottom_.IsViewShown(kViewSearchResults); };
  results.run = [this] { bottom_.ToggleBottomView(kViewSearchResults); };
  host_.add(Menu::View, results);

  Command closeBottom = make("acCloseBtmWin", "", "Esc");
  closeBottom.run = [this, &docs] {
    // Esc first closes the active editor's incremental-search bar; only when there is none does it
    // hide the bottom window.
    if (TfmEditor* d = docs.activeEditor(); d && IncSearchOf(*d))
      CloseIncSearch(*d);
    else
      bottom_.Hide();
  };
  host_.add(Menu::None, closeBottom);
}

// The subsystem is parented to the host through its QObject base, so the host owns it and deletes
// it.
void RegisterSearchCommands(CommandHost& host) { new SearchSubsystem(host); }

}  // namespace qv
