/*
 * ProjectUi connects the project manager to the main window, the document services and the
 * settings. The constructor chains its own handlers after any that were already set for a file
 * being loaded or renamed. It also fills the program's project calls and registers the file
 * panel's load and save steps, and the destructor takes both back. As the manager's ProjectHost,
 * it reads and sets each document window's placement, highlighter and caption. It watches every
 * editor window and records its last restored rectangle, so that closing a window hands the
 * manager that window's state. The file panel is only created when first asked for.
 */
#include "projects/project_manager.h"
#include "projects/ui/project_ui.h"

#include <QApplication>
#include <QEvent>
#include <QMdiSubWindow>

#include <filesystem>

#include "config/safe_registry.h"
#include "config/settings_steps.h"
#include "config/shared_dialogs.h"
#include "config/translation.h"
#include "documents/file_pos_history.h"
#include "documents/ui/editor_window.h"
#include "editor/ui/editor_view.h"
#include "highlight/highlighter_table.h"
#include "projects/ui/file_panel.h"
#include "shell/program.h"
#include "shell/ui/command_host.h"
#include "shell/ui/main_window.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

// Set by the constructor and cleared by the destructor only while it still points at that object.
ProjectUi* gInstance = nullptr;
// Both settings steps are registered under this owner, so the destructor removes them in one call.
constexpr const char* kSettingsOwner = "projects";
constexpr std::string_view kFilePanKey = "\\Software\\Quirvane\\Quirvane\\FilePan";
constexpr const char* kProjectFilter = "Project workspace files (*.cpr)|*.cpr";

// Null when there is no editor or when its parent is not an MDI subwindow.
QMdiSubWindow* WindowOf(TfmEditor* editor) {
  return editor ? qobject_cast<QMdiSubWindow*>(editor->parentWidget()) : nullptr;
}

}  // namespace

ProjectUi::ProjectUi(CommandHost& host)
    : QObject(&host), host_(host), main_(static_cast<TfmMain&>(host.window())),
      manager_(std::make_unique<TProjectManager>(*this)) {
  gInstance = this;
  Program& p = host.program();
  DocumentServices& s = p.services();
  // Whatever handler was set before runs first. Every editor showing the document is then watched
  // before the manager and the panel history hear of the load.
  s.fileLoaded = [previous = s.fileLoaded, this](Document& doc) {
    if (previous) previous(doc);
    for (TfmEditor* w : main_.Documents())
      if (&w->document() == &doc) watch(w);
    manager_->FileLoaded(doc);
    if (panel_) panel_->RefreshHistory();
  };
  // The editors are watched before the manager is given doc.FileName() together with newName.
  s.fileRenamed = [previous = s.fileRenamed, this](Document& doc, const std::string& newName) {
    if (previous) previous(doc, newName);
    for (TfmEditor* w : main_.Documents())
      if (&w->document() == &doc) watch(w);
    manager_->FileRenamed(doc.FileName(), newName);
  };
  // The workspace may outlive this object at shut-down.
  p.workspace().bulkOpenHook = [self = QPointer<ProjectUi>(this)](bool on) {
    if (self && self->panel_) self->panel_->SuspendHistory(on);
  };
  ProjectCalls& calls = p.projectCalls();
  calls.isProjectFile = [](const std::string& name) { return IsProjectFile(name); };
  calls.openProjectFile = [this](const std::string& name) {
    // A failed open gives an empty handle list, not the editors of a project that was open before.
    if (!manager_->OpenProjectFile(name, false)) return std::vector<DocumentHandle>{};
    return manager_->OpenEditors();
  };
  calls.openProjectName = [this] { return manager_->IsOpen() ? manager_->FileName() : std::string(); };
  calls.makeFileForUserCommand = [this] { return manager_->MakeFileForUserCommand(); };
  // The open windows' state must be captured before the project closes, or the project could not
  // record it.
  calls.shutDown = [this] {
    manager_->CaptureAllOpen();
    manager_->CloseProject(false);
  };

  SettingsSteps& steps = p.settingsSteps();
  // If the key is missing, visible stays true, so the panel is created and shown.
  steps.onLoad(LoadStep::FilePanel, kSettingsOwner, [this](Registry& reg) {
    bool visible = true;
    if (reg.OpenKey(kFilePanKey, false)) {
      visible = ReadBoolDef(reg, "Vsbl", true);
      reg.CloseKey();
    }
    setPanelVisible(visible);
  });
  // The user's setting is written, not whether the panel is on screen. The panel's own settings
  // are saved only if it exists.
  steps.onSave(SaveStep::FilePanel, kSettingsOwner, [this](Registry& reg) {
    if (reg.OpenKey(kFilePanKey, true)) {
      reg.WriteBool("Vsbl", panelVsbl_);
      reg.CloseKey();
    }
    if (panel_) panel_->SaveSettings(reg);
  });
}

ProjectUi::~ProjectUi() {
  // Clearing the project calls keeps the program from calling lambdas that captured this object.
  host_.program().settingsSteps().remove(kSettingsOwner);
  host_.program().projectCalls() = {};
  if (gInstance == this) gInstance = nullptr;
}

ProjectUi* ProjectUi::Instance() { return gInstance; }

// A project may already be open when the panel is first created, so it is attached here; an
// Attached event that came earlier found no panel to attach.
TfmFilePan* ProjectUi::panel(bool create) {
  if (!panel_ && create) {
    panel_ = new TfmFilePan(*this);
    main_.addDockWidget(Qt::LeftDockWidgetArea, panel_);
    main_.resizeDocks({panel_}, {panel_->startWidth()}, Qt::Horizontal);
    connect(panel_, &TfmFilePan::closedByUser, this, [this] {
      panelVsbl_ = false;
      if (TfmEditor* d = main_.ActiveEditor()) d->view().setFocus();
    });
    if (manager_->IsOpen()) panel_->AttachProject(manager_.get());
  }
  return panel_;
}

// True only when the panel exists, the setting is on and the panel is not hidden.
bool ProjectUi::panelVisible() const { return panel_ && panelVsbl_ && !panel_->isHidden(); }

// Hiding never creates the panel, but the setting is still recorded, so the save step writes
// false.
void ProjectUi::setPanelVisible(bool on) {
  panelVsbl_ = on;
  if (on) {
    panel(true)->show();
  } else if (panel_) {
    panel_->hide();
    if (TfmEditor* d = main_.ActiveEditor()) d->view().setFocus();
  }
}

// setPanelVisible(true) creates the panel, so panel_ is not null on the next line.
void ProjectUi::showProjectPage() {
  setPanelVisible(true);
  panel_->ShowProjectPage(true);
}

void ProjectUi::NewProjectWithDialog() {
  Prompter& prompts = prompter();
  FileDialogRequest request;
  request.caption = TranslatedText(14024, "Create New Project Workspace");
  request.filter = kProjectFilter;
  request.defaultExt = "cpr";
  // If overwriting is declined, the dialog comes back with the chosen name filled in. Cancelling
  // or choosing nothing returns. The recent list changes only when NewProject succeeds.
  for (;;) {
    const auto answer = prompts.saveFile(request);
    if (!answer || answer->files.empty()) return;
    const std::string name = answer->files.front();
    if (!ConfirmOverwrite(name, prompts)) {
      request.fileName = name;
      continue;
    }
    if (manager_->NewProject(name)) workspace().recentProjects().add(manager_->FileName());
    return;
  }
}

void ProjectUi::OpenProjectWithDialog() {
  FileDialogRequest request;
  request.caption = "Open Project Workspace";
  request.filter = kProjectFilter;
  request.defaultExt = "cpr";
  const auto answer = prompter().openFile(request);
  if (!answer || answer->files.empty()) return;
  manager_->OpenProjectFile(answer->files.front(), false);
}

// watched_ keeps repeated calls from the load, rename and placement paths from connecting twice.
// The rectangle is seeded so that a window maximized before its first move still has one.
void ProjectUi::watch(TfmEditor* editor) {
  if (!editor || watched_.contains(editor)) return;
  watched_.insert(editor, true);
  if (QMdiSubWindow* w = WindowOf(editor)) {
    w->installEventFilter(this);
    normalRects_[w] = w->geometry();
  }
  connect(editor, &QObject::destroyed, this, [this, editor] { watched_.remove(editor); });
  // The state is read before the rectangle entry is removed, because stateOf needs that entry for
  // a maximized or minimized window.
  connect(editor, &TfmEditor::closed, this, [this, editor] {
    QMdiSubWindow* w = WindowOf(editor);
    const DocumentWindowState state = stateOf(editor);
    if (w) normalRects_.remove(w);
    manager_->EditorClosed(editor->document(), state);
  });
}

// Only a visible window in its normal state updates the rectangle, so maximizing or minimizing
// never overwrites it. The event is still passed on to the base filter.
bool ProjectUi::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::Move || e->type() == QEvent::Resize) {
    auto* w = qobject_cast<QMdiSubWindow*>(watched);
    if (w && !w->isMaximized() && !w->isMinimized() && w->isVisible()) normalRects_[w] = w->geometry();
  }
  return QObject::eventFilter(watched, e);
}

DocumentWindowState ProjectUi::stateOf(TfmEditor* editor) {
  DocumentWindowState s;
  if (!editor) return s;
  if (QMdiSubWindow* w = WindowOf(editor)) {
    // For example, a maximized window whose last restored rectangle was 10,10,800,600 records that
    // rectangle, not the maximized one. A window with no entry falls back to its current geometry.
    const QRect r = w->isMaximized() || w->isMinimized() ? normalRects_.value(w, w->geometry()) : w->geometry();
    s.placement = {r.left(), r.top(), r.width(), r.height()};
  }
  Program& p = host_.program();
  const Document& doc = editor->document();
  s.highlighter = HandChosenHighlighter(p.highlighters(), doc.FileName(), p.HighlighterEntryOf(doc));
  return s;
}

// ---------------------------------------------------------------------------------------------
// ProjectHost

Workspace& ProjectUi::workspace() { return main_.workspace(); }
DocumentServices& ProjectUi::services() { return host_.program().services(); }
Prompter& ProjectUi::prompter() { return host_.program().prompter(); }

DocumentWindowState ProjectUi::windowState(DocumentHandle doc) { return stateOf(main_.document(doc)); }

// The window is restored first, because geometry set on a maximized window would not be the
// rectangle it shows once restored. The result is then stored as its restored rectangle.
void ProjectUi::setPlacement(DocumentHandle doc, const PlacementRect& r) {
  TfmEditor* editor = main_.document(doc);
  QMdiSubWindow* w = WindowOf(editor);
  if (!w) return;
  watch(editor);
  if (w->isMaximized()) w->showNormal();
  w->setGeometry(r.left, r.top, r.width, r.height);
  normalRects_[w] = w->geometry();
}

void ProjectUi::maximize(DocumentHandle doc) {
  if (QMdiSubWindow* w = WindowOf(main_.document(doc))) w->showMaximized();
}

void ProjectUi::setHighlighter(DocumentHandle doc, const std::string& name) {
  TfmEditor* editor = main_.document(doc);
  HighlighterTable& table = host_.program().highlighters();
  // The index is the entry's offset within entries(); the third entry gives 2. An unknown name or
  // a missing editor leaves the highlighter unchanged.
  if (THighLighter* entry = editor ? table.FindHighlighterByName(name) : nullptr)
    main_.ApplyHighlighter(editor, static_cast<int>(entry - table.entries().data()));
}

void ProjectUi::setCaption(const std::string& caption) { main_.setWindowTitle(QString::fromStdString(caption)); }

void ProjectUi::processEvents() { QApplication::processEvents(); }

// Attached shows the project page only if the panel is already visible, while Created always makes
// the panel visible and then attaches the project.
void ProjectUi::projectEvent(ProjectEvent event) {
  switch (event) {
    case ProjectEvent::Attached:
      if (panel_) panel_->AttachProject(manager_.get());
      if (panelVisible()) panel_->ShowProjectPage(true);
      break;
    case ProjectEvent::Created:
      setPanelVisible(true);
      panel_->AttachProject(manager_.get());
      panel_->ShowProjectPage(true);
      break;
    case ProjectEvent::Detached:
      if (panel_) panel_->AttachProject(nullptr);
      break;
    case ProjectEvent::RowsChanged:
      if (panel_) panel_->RefreshProjectRows();
      break;
  }
}

bool ProjectUi::mainWindowClosing() const { return host_.program().closing(); }

}  // namespace qv
