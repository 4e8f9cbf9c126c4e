// The main window: document windows, file tabs, menus, status bar, tray and settings.
#include "shell/ui/main_window.h"
#include "shell/ui/options_commands.h"
#include "shell/ui/action_icons.h"
#include "platform/ui/desktop_icon.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <system_error>

#include "config/editor_cfg.h"
#include "config/env_options.h"
#include "config/language_choice.h"
#include "config/safe_registry.h"
#include "config/settings_steps.h"
#include "config/translation.h"
#include "config/ui/language_menu.h"
#include "config/ui/translate_widget.h"
#include "documents/file_pos_history.h"
#include "documents/text_file_handler.h"
#include "documents/ui/editing_actions.h"
#include "documents/ui/editor_window.h"
#include "documents/ui/file_icon_pool.h"
#include "editor/editor_commands.h"
#include "editor/ui/editor_view.h"
#include "highlight/highlighter_table.h"
#include "platform/folders.h"
#include "platform/registry.h"
#include "platform/ui/help_page.h"
#include "shell/ui/bottom_window.h"
#include "shell/ui/file_tab_row.h"
#include "shell/ui/main_commands.h"
#include "shell/ui/window_activation.h"

namespace qv {
namespace fs = std::filesystem;

namespace {


// Conversions between std::string and QString, used throughout the window.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
// The translated text for the id, falling back to the English text given, returned as a QString.
QString Tr(int id, const char* english) { return Q(TranslatedText(id, english)); }

// The window's restored placement as the placement routines see it.
class MainWindowPlacement final : public PlacedWindow {
 public:
  explicit MainWindowPlacement(QMainWindow& w) : w_(w) {}
  WindowPlacement placement() const override {
    // For a maximized or minimized window the normal geometry is reported, so the saved placement
    // is the restored one. Width and height become right and bottom: a window at 100,50 sized
    // 900x640 gives right 1000 and bottom 690.
    const QRect r = w_.isMaximized() || w_.isMinimized() ? w_.normalGeometry() : w_.geometry();
    return {{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}, w_.isMaximized()};
  }
  void setNormalRect(const NormalRect& rect) override {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // A rect 300 px wide or less, or 50 px high or less, is ignored and the window keeps its size.
    // This agrees with the minimum width of 301 set in the constructor.
    if (width > 300 && height > 50) w_.setGeometry(rect.left, rect.top, width, height);
  }
  void maximize() override {}  // done at the end of the first show

 private:
  QMainWindow& w_;
};

}  // namespace

// The main window as the workspace sees it: document windows in the MDI area and the tab row.
class TfmMain::WindowSide final : public ProgramWindow {
 public:
  explicit WindowSide(TfmMain& w) : w_(w) {}

  // The workspace calls this to make the window for a new handle; makeDocumentWindow records the
  // editor and window in docs_.
  Document& createWindow(DocumentHandle handle) override { return w_.makeDocumentWindow(handle); }
  void applyNewFileDefaults(DocumentHandle handle) override {
    TfmEditor* editor = w_.document(handle);
    Document& doc = editor->document();
    const THighLighter& entry = w_.highlighters().HighlighterForNewDocument(EditorCfg().DefaultHighlighter);
    // The highlighter's index is the entry's position in the table, worked out by pointer
    // difference from entries().data().
    doc.SetHighlighter({static_cast<int>(&entry - w_.highlighters().entries().data()), entry.defaultFilter});
    // The stored format is clamped to 0..3 before the cast, so a setting of 7 becomes 3 and -1
    // becomes 0.
    doc.SetTextFormat(static_cast<TTextFormat>(std::clamp(EditorCfg().DefaultTextFormat, 0, 3)));
    editor->SetWordwrap(EditorCfg().WordwrapByDefault);
  }
  void showWindow(DocumentHandle handle, bool maximized) override {
    TfmEditor* editor = w_.document(handle);
    QMdiSubWindow* window = w_.docs_[handle].window;
    editor->setWindowTitle(editor->Caption());
    w_.syncHighlighter(editor);
    if (maximized)
      window->showMaximized();
    else
      window->show();
    // Activating the sub-window makes the area report it, and its handler then tells the workspace
    // that this document became active.
    w_.mdi_->setActiveSubWindow(window);
  }
  void closeWindow(DocumentHandle handle) override {
    if (const auto it = w_.docs_.find(handle); it != w_.docs_.end()) it->second.window->close();
  }
  void bringToFront(DocumentHandle handle, bool redrawAtOnce) override {
    // Painting is turned back on only when no paint lock is counted, so an outer lock keeps the
    // window frozen until it ends.
    if (redrawAtOnce) w_.setUpdatesEnabled(false);
    w_.mdi_->setActiveSubWindow(w_.docs_[handle].window);
    if (!w_.updatesEnabled() && w_.paintLockCount() == 0) {
      w_.setUpdatesEnabled(true);
      w_.update();
    }
  }
  bool isInFront(DocumentHandle handle) const override {
    const auto it = w_.docs_.find(handle);
    return it != w_.docs_.end() && w_.mdi_->activeSubWindow() == it->second.window;
  }
  bool isMaximized(DocumentHandle handle) const override {
    const auto it = w_.docs_.find(handle);
    return it != w_.docs_.end() && it->second.window && it->second.window->isMaximized();
  }
  bool mainWindowMaximized() const override { return w_.isMaximized(); }
  void lockUpdates(bool locked) override {
    w_.setUpdatesEnabled(!locked);
    if (!locked) w_.update();
  }
  void tabInserted(int index, DocumentHandle) override {
    // The tab starts with empty text. refreshTab fills in the text, tooltip and icon when
    // activeChanged or a caption change reaches it.
    w_.tabs_->insertTab(index, QString());
    w_.tabs_->setCurrentIndex(index);
  }
  void tabRemoved(int index) override {
    w_.tabs_->removeTab(index);
    // Removing the last tab can hide the row, which layoutTabs decides.
    w_.layoutTabs();
  }
  void activeChanged(DocumentHandle handle) override {
    if (TfmEditor* editor = w_.document(handle)) {
      w_.showActive(editor);
      w_.refreshTab(editor);
    }
  }
  void documentLoaded(DocumentHandle handle) override {
    TfmEditor* editor = w_.document(handle);
    w_.syncHighlighter(editor);
    // The display charset is guessed from the text only for a file that exists on disk.
    if (!editor->document().FileMissing()) editor->view().chooseCharsetFromText();
  }
  void lastDocumentClosed(bool mayMinimise) override {
    w_.refreshStatus();
    if (w_.tray_) w_.tray_->setToolTip("Quirvane");
    // Minimising needs all three: the caller allows it, the program is not shutting down, and
    // MinimizeIfNoFiles is set.
    if (mayMinimise && !w_.program_->closing() && EnvOptions().MinimizeIfNoFiles) w_.showMinimized();
  }
  void closeAllFinished(bool allClosed) override {
    w_.refreshStatus();
    // Here the tray tooltip is reset only together with minimising.
    if (allClosed && EnvOptions().MinimizeIfNoFiles && !w_.program_->closing()) {
      w_.showMinimized();
      if (w_.tray_) w_.tray_->setToolTip("Quirvane");
    }
  }
  Prompter& prompter() override { return *w_.program_->services().prompter; }

  PlacedWindow& placement() override { return placement_; }
  void switchesLoaded() override {
    // Re-applying the flag after the switches are loaded sets the window flag, but only when
    // stay-on-top is on.
    if (w_.StayOnTop()) w_.SetStayOnTop(true);
    w_.layoutTabs();
    if (BottomWindow* b = BottomWindow::Of(w_)) b->SetShown(w_.program_->switches().btmWinVsbl);
  }
  void focusDocument(DocumentHandle handle) override {
    if (TfmEditor* d = w_.document(handle)) d->view().setFocus();
  }
  void centerCaret(DocumentHandle handle) override {
    if (TfmEditor* d = w_.document(handle)) {
      d->view().ensureCaretVisible();
      d->CenterCaretLine();
    }
  }
  int documentWindowCount() const override { return static_cast<int>(w_.mdi_->subWindowList().size()); }
  // Queued, so the window closes after the workspace's current call has returned to the event
  // loop.
  void postClose() override { QMetaObject::invokeMethod(&w_, "close", Qt::QueuedConnection); }

 private:
  TfmMain& w_;
  MainWindowPlacement placement_{w_};
};

TfmMain::TfmMain(QWidget* parent)
    : QMainWindow(parent),
      program_(std::make_unique<Program>(UserPrompter())),
      iconPool_(std::make_unique<TFileIconPool>()),
      windowSide_(std::make_unique<WindowSide>(*this)) {
  setObjectName("fmMain");
  setWindowTitle("Quirvane");
  setWindowIcon(ProgramIcon());
  setMinimumWidth(301);  // a resize to 300 pixels or less is refused
  resize(900, 640);
  setAcceptDrops(true);
  // The window side is attached first; the services, the command runner and the widgets below are
  // set up after it.
  program_->attachWindow(*windowSide_);

  DocumentServices& services = program_->services();
  services.restorePosition = [this](Document& d) { restorePosition(d); };
  // The close is posted with a zero-delay timer, so it runs after the call that asked for it has
  // returned.
  services.close = [this](Document& d) {
    for (TfmEditor* doc : Documents())
      if (&doc->document() == &d) QTimer::singleShot(0, this, [this, doc] { CloseDocument(doc); });
  };
  // Commands that run an editor command run it in the active document, where its hook sees it.
  program_->commands().setDocumentRunner([this](EditorCommand c) {
    if (TfmEditor* d = ActiveEditor()) {
      d->editor().executeCommand(c);
      d->view().ensureCaretVisible();
    }
  });

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  tabs_ = new FileTabRow(central);
  tabs_->setMultiline(MultilineTabs());
  // The row starts hidden. layoutTabs shows it once file tabs are switched on and at least one tab
  // exists.
  tabs_->hide();
  mdi_ = new QMdiArea(central);
  mdi_->setObjectName("mdiClient");
  mdi_->setViewMode(QMdiArea::SubWindowView);
  // With ActivationHistoryOrder, next and previous window follow the order of last activation, not
  // of creation.
  mdi_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
  layout->addWidget(tabs_);
  layout->addWidget(mdi_, 1);
  setCentralWidget(central);

  connect(tabs_, &FileTabRow::tabClicked, this, [this](int index) {
    // The tab index is mapped to a handle through the workspace's tab order. When at() gives no
    // handle, the click does nothing.
    if (auto handle = workspace().order().at(index)) ActivateDocument(document(*handle), true);
  });
  connect(tabs_, &FileTabRow::tabMoved, this, [this](int from, int to) {
    // After a move every tab is refreshed, because the move shifts the index of each tab between
    // from and to.
    workspace().tabMoved(from, to);
    for (TfmEditor* doc : Documents()) refreshTab(doc);
  });
  connect(tabs_, &FileTabRow::contextMenuRequested, this,
          [this](int index, const QPoint& globalPos) { showTabMenu(index, globalPos); });
  connect(tabs_, &FileTabRow::shiftClicked, this, [this](int index) {
    if (!EnvOptions().ShiftClickClosesFileTab) return;
    if (const auto handle = workspace().order().at(index)) CloseDocument(document(*handle));
  });
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
    if (!w) return;
    // Maps a Qt activation back to its handle by searching docs_. A null window, as when the last
    // one goes, is ignored.
    for (const auto& [handle, entry] : docs_)
      if (entry.window == w) workspace().documentActivated(handle);
  });

  // The language comes first: actions take their translated hints when they are made.
  Registry reg;
  const std::string language = ReadLanguageSetting(reg);
  LanguageInUse() = language;
  const bool languageLoaded = !language.empty() && LoadLanguage(language);
  new BottomWindow(*this, *this, program_->switches().btmWinVsbl);
  // The window itself is the DocumentHost passed to the command host.
  commands_ = new CommandHost(*this, *program_, *this);
  // The main commands are registered first, then the subsystems' and the options'. The popup
  // menus, toolbar and tray below look actions up by name, so they must come after all
  // registration.
  RegisterMainWindowCommands(*commands_, *this);
  RegisterSubsystemCommands(*commands_);
  // Called after an option changes: every tab is refreshed, then the row is laid out again.
  RegisterOptionsCommands(*commands_, [this] {
    for (TfmEditor* d : Documents()) refreshTab(d);
    layoutTabs();
  });
  // The page of keys is written from the command table when help is opened, not at every start.
  SetHelpPagePreparer([this](const std::filesystem::path& folder) { WriteKeyPage(program_->commands(), folder); });
  // Uses acClose, so it must come after the commands are registered.
  createPopupMenus();
  createToolbar();
  createStatusBar();
  createTray();

  // Translation runs once the menus, toolbar, status bar and tray all exist, so every named object
  // is reached.
  if (languageLoaded) TranslateWidget(this, "fmMain");
  InstallLanguageMenu(menu("acOptions"), this);

  // A filter on the whole application sees Alt+digit, Alt+Enter and Ctrl+F6 before any widget or
  // shortcut does; eventFilter shows how.
  qApp->installEventFilter(this);
  connect(qApp, &QApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    // Files are checked on disk each time the application becomes active again. The check is
    // posted, so the activation itself finishes first.
    if (state == Qt::ApplicationActive) QTimer::singleShot(0, this, [this] { program_->CheckFilesOnDisk(); });
  });
  auto* idle = new QTimer(this);
  connect(idle, &QTimer::timeout, this, [this] { updateActions(); });
  // The rules are applied every 250 ms, besides the calls to updateActions made after state
  // changes.
  idle->start(250);
  layoutTabs();
  updateActions();
}

TfmMain::~TfmMain() {
  qApp->removeEventFilter(this);
  SetHelpPagePreparer({});
  // Document windows go before the highlighter table they point into.
  std::map<DocumentHandle, Entry> docs;
  // Swapping empties docs_ first, so handlers that look documents up by handle find none while the
  // windows are deleted.
  docs.swap(docs_);
  for (auto& [handle, entry] : docs) {
    // Disconnecting keeps the windows' and editors' signals from reaching this window while it is
    // being destroyed.
    entry.window->disconnect(this);
    entry.editor->disconnect(this);
  }
  for (auto& [handle, entry] : docs) delete entry.window;
  // The subsystems' widgets reach the Program when they go, so they go before it does.
  delete commands_;
  commands_ = nullptr;
}

HighlighterTable& TfmMain::highlighters() { return program_->highlighters(); }

void TfmMain::setStartArguments(std::vector<std::string> args, fs::path startupDir) {
  startArgs_ = std::move(args);
  startupDir_ = std::move(startupDir);
}

// ---------------------------------------------------------------------------------------------
// Actions and menus

QMenu* TfmMain::menu(const QString& name) const { return commands_->namedMenu(name); }

QAction* TfmMain::action(const QString& name) const {
  // Menu heads are actions too, named after their menus.
  if (QAction* a = commands_->action(name)) return a;
  // Falls back to any QAction child of the window, such as an action made outside the command
  // host.
  return findChild<QAction*>(name);
}

void TfmMain::createPopupMenus() {
  tabMenu_ = new QMenu(this);
  tabMenu_->setObjectName("pmFileTabs");
  // showTabMenu activates the clicked tab before this menu opens, so Close and Copy Filename act
  // on that tab.
  tabMenu_->addAction(action("acClose"));
  QAction* copyName = tabMenu_->addAction("Cop&y Filename");
  copyName->setObjectName("miTabCopyFilename");
  connect(copyName, &QAction::triggered, this, [this] {
    if (TfmEditor* d = ActiveEditor()) QApplication::clipboard()->setText(Q(d->document().FileName()));
  });
}

void TfmMain::createToolbar() {
  QIcon::setFallbackThemeName("Adwaita");
  // Icons from the desktop's theme, else pictures of the program's own: never bare text.
  SetActionIcons(*commands_);
  toolbar_ = addToolBar("Main Toolbar");
  toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  toolbar_->setIconSize(QSize(16, 16));
  toolbar_->setObjectName("tbMain");
  toolbar_->setMovable(false);
  // These actions are added without a check. The print, search and user-command actions below are
  // added only when they were registered.
  for (const char* name : {"acNew", "acOpen", "acSave", "acSaveAllFiles", "acClose"}) toolbar_->addAction(action(name));
  toolbar_->addSeparator();
  for (const char* name : {"acPrint", "acPrintPreview"})
    if (QAction* a = action(name)) toolbar_->addAction(a);
  toolbar_->addSeparator();
  for (const char* name : {"acEditCut", "acEditCopy", "acEditPaste", "acEditUndo", "acEditRedo"})
    toolbar_->addAction(action(name));
  toolbar_->addSeparator();
  for (const char* name : {"acEditFnd", "acEditFndNex", "acEditRepl"})
    if (QAction* a = action(name)) toolbar_->addAction(a);
  toolbar_->addSeparator();
  toolbar_->addAction(action("acWordwrap"));
  toolbar_->addAction(action("acStayOnTop"));
  toolbar_->addSeparator();
  for (const char* name : {"acUserCommand1", "acUserCommand2", "acUserCommand3", "acUserCommand4"})
    if (QAction* a = action(name)) toolbar_->addAction(a);
  toolbar_->addSeparator();
  highlighterBox_ = new QComboBox(toolbar_);
  highlighterBox_->setObjectName("cbHighlighters");
  highlighterBox_->setToolTip(Tr(1317, "Select active highlighter"));
  highlighterBox_->setMinimumContentsLength(14);
  highlighterBox_->setFocusPolicy(Qt::NoFocus);
  // At most 16 rows with a scroll bar: the style's own pop-up would list every highlighter.
  highlighterBox_->setMaxVisibleItems(16);
  highlighterBox_->setStyleSheet("QComboBox { combobox-popup: 0; }");
  toolbar_->addWidget(highlighterBox_);
  // The item data holds the highlighter's index in the table, not the row, since the rows are
  // sorted by name.
  connect(highlighterBox_, &QComboBox::activated, this, [this](int i) {
    TfmEditor* d = ActiveEditor();
    if (!d || i < 0) return;
    ApplyHighlighter(d, highlighterBox_->itemData(i).toInt());
    d->view().setFocus();
  });
  // Keeps acShowToolbar's check in step when the toolbar is shown or hidden by other means.
  connect(toolbar_, &QToolBar::visibilityChanged, this,
          [this](bool visible) { action("acShowToolbar")->setChecked(visible); });
}

void TfmMain::createStatusBar() {
  for (int i = 0; i < kStatusPanelCount; ++i) {
    statusPanels_[i] = new QLabel(this);
    statusPanels_[i]->setObjectName(QString("stbMainPanel%1").arg(i));
    statusPanels_[i]->setContentsMargins(4, 0, 4, 0);
    // Only the message panel stretches, with factor 1; the other panels keep their natural width.
    statusBar()->addWidget(statusPanels_[i], i == spStatusMsg ? 1 : 0);
  }
  statusBar()->setObjectName("StatusBar");
  refreshStatus();
}

void TfmMain::createTray() { setTrayAvailable(QSystemTrayIcon::isSystemTrayAvailable()); }

void TfmMain::setTrayAvailable(bool available) {
  if (!available) {
    // The tray's menu has the window as its parent, so it is deleted here with the icon rather
    // than left behind.
    if (tray_) delete tray_->contextMenu();
    delete tray_;
    tray_ = nullptr;
    return;
  }
  // An existing tray is kept, so calling this again never makes a second icon.
  if (tray_) return;
  tray_ = new QSystemTrayIcon(windowIcon(), this);
  tray_->setObjectName("tiTray");
  auto* menu = new QMenu(this);
  menu->setObjectName("pmTray");
  menu->addAction(action("acTrayRestore"));
  menu->addAction(action("acExit"));
  tray_->setContextMenu(menu);
  tray_->setToolTip("Quirvane");
  connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
    if (r == QSystemTrayIcon::DoubleClick || r == QSystemTrayIcon::Trigger) restoreFromTray();
  });
}

void TfmMain::restoreFromTray() {
  if (tray_) tray_->hide();
  // Only the minimized bit is cleared, so a maximized window comes back maximized.
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void TfmMain::updateActions() {
  commands_->refresh();
  highlighterBox_->setEnabled(ActiveEditor() != nullptr);
}

void TfmMain::rebuildRecentMenu() {
  QMenu* recent = menu("acRecentFiles");
  recent->clear();
  int n = 0;
  for (const std::string& name : workspace().recentFiles().items()) {
    ++n;
    QString caption = Q(name);
    // Ampersands are doubled so that a name like a&b.txt shows as written and makes no mnemonic.
    caption.replace("&", "&&");
    // The first nine entries get a digit as accelerator: entry 3 reads "&3 name". From the tenth
    // on, only the name is shown.
    QAction* a = recent->addAction(n < 10 ? QString("&%1 %2").arg(n).arg(caption) : caption);
    a->setObjectName(QString("miRecentFile%1").arg(n));
    // The name is captured by value, so the action opens that file even after the list changes.
    connect(a, &QAction::triggered, this, [this, name] { OpenFile(name); });
  }
}

void TfmMain::rebuildWindowMenu() {
  QMenu* win = menu("acWin");
  win->clear();
  // clear() took the five window commands out of the menu along with the rest, so they are put
  // back first on each rebuild.
  for (const char* name : {"acCascade", "acTileHorizontal", "acTileVertical", "acNextWin", "acPrevWin"})
    win->addAction(action(name));
  const std::vector<TfmEditor*> docs = Documents();
  if (docs.empty()) return;
  win->addSeparator();
  std::vector<std::string> names;
  // Captions are worked out from every file name together, in tab order; captions[i] belongs to
  // docs[i].
  for (TfmEditor* d : docs) names.push_back(d->document().FileName());
  const std::vector<std::string> captions = WindowMenuCaptions(names);
  for (std::size_t i = 0; i < captions.size(); ++i) {
    TfmEditor* d = docs[i];
    QAction* a = win->addAction(Q(captions[i]));
    a->setObjectName(QString("miWindow%1").arg(i + 1));
    a->setCheckable(true);
    a->setChecked(d == ActiveEditor());
    connect(a, &QAction::triggered, this, [this, d] {
      // handleOf checks that the document is still open, since the action lasts until the next
      // rebuild.
      if (handleOf(d)) ActivateDocument(d, true);
    });
  }
}

void TfmMain::rebuildHighlighterMenu() {
  QMenu* setHl = menu("acSetHighlighter");
  setHl->clear();
  TfmEditor* d = ActiveEditor();
  // -1 when there is no document, so no entry is checked.
  const int current = d ? d->document().Highlighter().index : -1;
  auto* group = new QActionGroup(setHl);
  // Each sorted name is mapped back to its table index by searching by name. A name with no entry
  // is skipped.
  for (const auto& named : highlighters().SortedNames()) {
    const THighLighter* entry = nullptr;
    int index = -1;
    const auto& entries = highlighters().entries();
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].name == named.name) {
        entry = &entries[i];
        index = static_cast<int>(i);
        break;
      }
    if (!entry) continue;
    QAction* a = setHl->addAction(Q(named.name));
    a->setCheckable(true);
    a->setChecked(index == current);
    group->addAction(a);
    // The index is captured, so the chosen entry is applied to whichever document is active when
    // the action fires.
    connect(a, &QAction::triggered, this, [this, index] {
      if (TfmEditor* doc = ActiveEditor()) ApplyHighlighter(doc, index);
    });
  }
}

void TfmMain::rebuildHighlighterBox() {
  highlighterBox_->clear();
  const auto& entries = highlighters().entries();
  for (const auto& named : highlighters().SortedNames())
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].name == named.name) {
        // The item data is the table index i, the value ApplyHighlighter expects.
        highlighterBox_->addItem(Q(named.name), static_cast<int>(i));
        break;
      }
}

// ---------------------------------------------------------------------------------------------
// Documents

TfmEditor* TfmMain::document(DocumentHandle handle) const {
  const auto it = docs_.find(handle);
  return it == docs_.end() ? nullptr : it->second.editor;
}

std::optional<DocumentHandle> TfmMain::handleOf(const TfmEditor* doc) const {
  for (const auto& [handle, entry] : docs_)
    if (entry.editor == doc) return handle;
  return std::nullopt;
}

TfmEditor* TfmMain::ActiveEditor() const {
  const auto active = workspace().active();
  return active ? document(*active) : nullptr;
}

std::vector<TfmEditor*> TfmMain::Documents() const {
  std::vector<TfmEditor*> out;
  // Tab order comes from the workspace. A handle without an entry in docs_ is skipped.
  for (DocumentHandle h : workspace().order().tabs())
    if (TfmEditor* d = document(h)) out.push_back(d);
  return out;
}

TfmEditor* TfmMain::EnumDocument(int index) const {
  const auto handle = workspace().EnumDocument(index);
  return handle ? document(*handle) : nullptr;
}

TfmEditor* TfmMain::MaximizedDocument() const {
  const auto handle = workspace().MaximizedDocument();
  return handle ? document(*handle) : nullptr;
}

Document& TfmMain::makeDocumentWindow(DocumentHandle handle) {
  auto* editor = new TfmEditor(program_->services());
  // Each editor gets its editing commands, a context taken from the program, and a hook that
  // passes program commands on. The hook does nothing while programCommand is unset.
  InstallEditingCommands(
      editor->editor(), [this, editor] { return program_->EditingContextOf(editor->document()); },
      [this, editor](EditorCommand c, CommandData& d) {
        if (program_->services().programCommand) program_->services().programCommand(editor->document(), c, d);
      });
  editor->ApplyEditorConfig(EditorCfg());
  QMdiSubWindow* window = mdi_->addSubWindow(editor);
  // WA_DeleteOnClose makes closing the sub-window delete it, and with it the editor it holds.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowIcon(TFileIconPool::NewFileIcon());
  // The window menu's own keys (Ctrl+W, Ctrl+F4) would make acClose's key ambiguous.
  for (QAction* a : window->systemMenu()->actions()) a->setShortcuts({});
  docs_[handle] = {editor, window};

  connect(editor, &TfmEditor::captionChanged, this, [this, editor] {
    // A caption change that arrives after the document left docs_ is ignored.
    if (!handleOf(editor)) return;
    editor->setWindowTitle(editor->Caption());
    syncHighlighter(editor);
    refreshTab(editor);
  });
  connect(editor, &TfmEditor::statusChanged, this, [this, editor] {
    // Status changes of a document that is not in front are ignored.
    if (editor != ActiveEditor()) return;
    refreshStatus();
    updateActions();
  });
  connect(editor, &TfmEditor::activated, this, [this, editor] {
    // Only an editor that is not already active is reported, which saves a needless round through
    // the workspace.
    if (const auto h = handleOf(editor); h && editor != ActiveEditor()) workspace().documentActivated(*h);
  });
  connect(editor, &TfmEditor::closed, this, [this, editor] { documentClosed(editor); });
  connect(editor, &TfmEditor::contextMenuRequested, this, [this, editor](QPoint at) {
    // A right-click first brings the document to the front, without forcing, so pmEditor's rules
    // judge that document.
    ActivateDocument(editor, false);
    if (QMenu* popup = menu("pmEditor")) popup->popup(at);
  });
  // Dragging the right margin moves it in every document and is kept in the settings.
  connect(editor, &TfmEditor::rightEdgeDragged, this, [this](int column) {
    EditorCfg().RightEdge = column;
    SetEditorCfgChanged(true);
    for (TfmEditor* d : Documents()) d->view().setRightEdge(column);
  });
  connect(editor, &TfmEditor::filesDropped, this, [this](const QStringList& files) {
    std::vector<std::string> names;
    for (const QString& f : files) names.push_back(S(f));
    OpenFileList(names, false);
  });
  connect(window, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
    refreshStatus();
    // The user restored a maximized document: every document is visited once (posted, so
    // the restore of all windows finishes first).
    const bool restored = (before & Qt::WindowMaximized) && !(now & (Qt::WindowMaximized | Qt::WindowMinimized));
    // cycling_ stops the visit from starting itself again. cyclePending_ folds the notices of many
    // windows being restored into one posted cycle. No cycle runs during shutdown.
    if (restored && !cycling_ && !cyclePending_ && !program_->closing()) {
      cyclePending_ = true;
      QTimer::singleShot(0, this, [this] {
        cyclePending_ = false;
        // Checked again when the posted call runs: if a document was maximized meanwhile, no cycle
        // takes place.
        if (!MaximizedDocument()) CycleDocumentsAfterRestore();
      });
    }
  });
  return editor->document();
}

TfmEditor* TfmMain::CreateDocument(bool newFile) { return document(workspace().CreateDocument(newFile)); }

TfmEditor* TfmMain::NewDocument() {
  TfmEditor* d = document(workspace().NewDocument());
  // Typing goes straight to the new document.
  d->view().setFocus();
  return d;
}

bool TfmMain::OpenFile(const std::string& name) { return workspace().OpenFile(name); }

void TfmMain::OpenFileList(const std::vector<std::string>& names, bool onlyExisting) {
  workspace().OpenFileList(names, onlyExisting);
}

TfmEditor* TfmMain::FindDocument(const std::string& name) const {
  const auto handle = workspace().FindDocument(name);
  return handle ? document(*handle) : nullptr;
}

void TfmMain::ActivateDocument(TfmEditor* doc, bool force) {
  // A null document, or one without a handle, does nothing.
  if (const auto handle = doc ? handleOf(doc) : std::nullopt) workspace().ActivateDocument(*handle, force);
}

void TfmMain::showActive(TfmEditor* doc) {
  const auto handle = handleOf(doc);
  if (!handle) return;
  // Moves the tab row to the document's tab, then the highlighter box to its entry.
  if (const auto index = workspace().order().indexOf(*handle)) tabs_->setCurrentIndex(*index);
  const int hl = doc->document().Highlighter().index;
  for (int i = 0; i < highlighterBox_->count(); ++i)
    if (highlighterBox_->itemData(i).toInt() == hl) highlighterBox_->setCurrentIndex(i);
  refreshStatus();
  updateActions();
  // Typing goes to the document that came to the front.
  if (isActiveWindow() && !doc->isAncestorOf(QApplication::focusWidget())) doc->view().setFocus();
}

void TfmMain::CloseDocument(TfmEditor* doc) {
  if (const auto handle = handleOf(doc)) workspace().CloseDocument(*handle);
}

void TfmMain::documentClosed(TfmEditor* doc) {
  const auto handle = handleOf(doc);
  if (!handle) return;
  // The entry is erased before the workspace is told, so lookups made while the workspace handles
  // the close no longer see this document.
  docs_.erase(*handle);
  workspace().documentClosed(*handle);
  layoutTabs();
  updateActions();
}

void TfmMain::refreshTab(TfmEditor* doc) {
  const auto handle = handleOf(doc);
  if (!handle) return;
  const auto index = workspace().order().indexOf(*handle);
  if (!index) return;
  const Document& d = doc->document();
  tabs_->setTabText(*index, doc->TabText());
  tabs_->setTabToolTip(*index, Q(d.FileName()));
  // A negative icon index means there is no icon: the tab shows none and the window keeps the icon
  // it has.
  const int icon = d.NewFile() ? iconPool_->NewFileIndex() : iconPool_->IconIndex(Q(d.FileName()));
  // Tab icons appear only when vsblFileTabIcons is on. The window icon is set regardless.
  tabs_->setTabIcon(*index, program_->switches().vsblFileTabIcons && icon >= 0 ? iconPool_->Icon(icon) : QIcon());
  if (auto* window = docs_[*handle].window; window && icon >= 0) window->setWindowIcon(iconPool_->Icon(icon));
  layoutTabs();
}

void TfmMain::layoutTabs() {
  // The row is shown only when file tabs are switched on and at least one tab exists.
  const bool visible = FileTabsVsbl() && tabs_->count() > 0;
  tabs_->setVisible(visible);
  tabs_->setMultiline(MultilineTabs());
  if (visible) tabs_->relayout();
}

void TfmMain::SetMultilineTabs(bool on) {
  program_->switches().multilineTabs = on;
  layoutTabs();
}

void TfmMain::SetFileTabsVsbl(bool on) {
  program_->switches().fileTabsVsbl = on;
  layoutTabs();
  updateActions();
}

int TfmMain::statusPanelCount() const {
  int n = 0;
  // isVisibleTo counts the panels that would show with the window, even while the window itself is
  // hidden.
  for (QLabel* l : statusPanels_) n += l->isVisibleTo(const_cast<TfmMain*>(this)) ? 1 : 0;
  return n;
}

void TfmMain::refreshStatus() {
  TfmEditor* active = ActiveEditor();
  for (TfmEditor* d : Documents()) {
    const auto handle = handleOf(d);
    // A document shows its own status bar exactly when its window is not maximized. The setter is
    // called only when this changes.
    const bool maximized = docs_[*handle].window->isMaximized();
    if (d->statusBarVisible() == maximized) d->setStatusBarVisible(!maximized);
  }
  // When the active document's own bar is hidden, the main bar shows its texts in every panel.
  // Otherwise only the message panel shows, and it is blank.
  const bool eight = active && !active->statusBarVisible();
  const QStringList texts = eight ? active->StatusTexts() : QStringList();
  for (int i = 0; i < kStatusPanelCount; ++i) {
    statusPanels_[i]->setVisible(eight || i == spStatusMsg);
    // Panels beyond the number of texts get empty text.
    statusPanels_[i]->setText(eight && i < texts.size() ? texts[i] : QString());
  }
}

void TfmMain::syncHighlighter(TfmEditor* doc) {
  const int index = doc->document().Highlighter().index;
  auto& entries = highlighters().entries();
  // An index outside the table changes nothing, and the plug-ins are not told.
  if (index < 0 || index >= static_cast<int>(entries.size())) return;
  const THighLighter& entry = entries[static_cast<std::size_t>(index)];
  // The highlighter object is set only when it differs, so repeated syncs leave the editor alone.
  if (doc->highlighter() != entry.highlighter) {
    doc->SetHighlighter(entry.highlighter);
    // A highlighter taken from the file's name brings its current-line colouring too.
    doc->SetColorCurrentLine(entry.colorCurrentLine);
    doc->SetOverrideTxtFgColor(entry.overrideTxtFgColor);
  }
  // highlighterTold holds the last index reported to plug-ins, so highlighterSet is called once
  // for each change, not on every caption change.
  if (const auto handle = handleOf(doc); handle && docs_[*handle].highlighterTold != index) {
    docs_[*handle].highlighterTold = index;
    if (const auto& told = program_->pluginCalls().highlighterSet) told(entry.name);
  }
  if (doc == ActiveEditor())
    for (int i = 0; i < highlighterBox_->count(); ++i)
      if (highlighterBox_->itemData(i).toInt() == index) highlighterBox_->setCurrentIndex(i);
}

void TfmMain::ApplyHighlighter(TfmEditor* doc, int entryIndex) {
  auto& entries = highlighters().entries();
  if (entryIndex < 0 || entryIndex >= static_cast<int>(entries.size())) return;
  const THighLighter& entry = entries[static_cast<std::size_t>(entryIndex)];
  doc->document().SetHighlighter({entryIndex, entry.defaultFilter});
  doc->SetColorCurrentLine(entry.colorCurrentLine);
  doc->SetOverrideTxtFgColor(entry.overrideTxtFgColor);
  // Resetting to -1 makes the following sync report to plug-ins even when the index is unchanged.
  if (const auto handle = handleOf(doc)) docs_[*handle].highlighterTold = -1;  // chosen: told again
  syncHighlighter(doc);
}

void TfmMain::NextDocument(bool forward) { workspace().NextDocument(forward); }

void TfmMain::CycleDocumentsAfterRestore() {
  if (cycling_) return;
  cycling_ = true;
  // cycling_ stays true during the visit, so the state changes it causes post no second cycle.
  workspace().VisitEveryDocument();
  cycling_ = false;
}

bool TfmMain::CloseAll() { return workspace().CloseAll(); }

bool TfmMain::BeginPaintLock(bool onlyWhenMaximized) { return workspace().BeginPaintLock(onlyWhenMaximized); }

void TfmMain::EndPaintLock(bool onlyWhenMaximized) { workspace().EndPaintLock(onlyWhenMaximized); }

void TfmMain::SetStayOnTop(bool on) {
  program_->switches().stayOnTop = on;
  const bool visible = isVisible();
  const QRect geometry = this->geometry();
  // Changing window flags on a visible window hides it in Qt, so the geometry is kept and the
  // window is shown again.
  setWindowFlag(Qt::WindowStaysOnTopHint, on);
  if (visible) {
    setGeometry(geometry);
    show();
  }
  updateActions();
}

void TfmMain::showTabMenu(int index, const QPoint& globalPos) {
  // The clicked tab's document is brought to the front before the menu opens.
  if (const auto handle = workspace().order().at(index)) ActivateDocument(document(*handle), true);
  tabMenu_->popup(globalPos);
}

// ---------------------------------------------------------------------------------------------
// Hand-over

TfmEditor* TfmMain::openDocument(const std::string& fileName) {
  // Gives nullptr when the file cannot be opened; otherwise the document is found again by its
  // name.
  if (!OpenFile(fileName)) return nullptr;
  return FindDocument(fileName);
}

bool TfmMain::allowsAnotherInstance() {
  // A dialog above the main window answers 0, so the start hands over.
  if (QApplication::activeModalWidget()) return false;
  return EnvOptions().MultipleInstances;
}

void TfmMain::handOverChunkArrived() {
  if (tray_) tray_->hide();
  // The window is shown again only when it is minimized or hidden, but it is always raised and
  // activated.
  if (isMinimized() || !isVisible()) {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
  }
  raise();
  activateWindow();
}

void TfmMain::activate(const ActivationTokens& tokens) {
  if (tray_) tray_->hide();
  BringToFront(this, tokens);
}

void TfmMain::handOverArrived(const std::vector<std::string>& arguments) {
  // Run after the answer went back, so the sender is free while documents open.
  QTimer::singleShot(0, this, [this, arguments] { ProcessCommandLine(arguments); });
}

void TfmMain::handOverRefused() {
  program_->services().prompter->message("Quirvane",
                                         TranslatedText(1015, "A second start handed over more text than can be taken; it was ignored."),
                              MsgIcon::Warning, MsgButtons::Ok);
}

// ---------------------------------------------------------------------------------------------
// Start-up and shut-down

void TfmMain::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // FirstShow runs only on the first show; later shows pass straight through.
  if (shown_) return;
  shown_ = true;
  FirstShow();
}

void TfmMain::FirstShow() {
  // The highlighter table is built first, so both rebuildHighlighterBox and Program::Start come
  // after it.
  program_->highlighters().BuildHighlighterTable(fs::path(ApplicationDirectory()) / "Highlighters",
                                                 program_->prompter());
  rebuildHighlighterBox();
  program_->Start(startArgs_, startupDir_);
  if (program_->switches().formMaximized) {
    // The paint lock around maximizing has the change drawn once. EndPaintLock is called only if
    // BeginPaintLock took a lock.
    const bool lock = BeginPaintLock();
    showMaximized();
    if (lock) EndPaintLock();
  }
  updateActions();
}

bool TfmMain::ShutDown() {
  // When Program::ShutDown refuses, false is returned and closeEvent ignores the close, so the
  // window stays.
  if (!program_->ShutDown()) return false;
  if (StayOnTop()) {
    // The window is going away: drop the layer without showing it again.
    program_->switches().stayOnTop = false;
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
  }
  return true;
}

void TfmMain::closeEvent(QCloseEvent* e) {
  if (!ShutDown()) {
    e->ignore();
    return;
  }
  if (tray_) tray_->hide();
  e->accept();
}

void TfmMain::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  // When the window is minimized and MinimizeToTray is on, the tray icon shows with the window
  // title as its tooltip.
  if (e->type() == QEvent::WindowStateChange && isMinimized() && tray_ && EnvOptions().MinimizeToTray) {
    tray_->setToolTip(windowTitle());
    tray_->show();
    // Hiding the minimised window takes its taskbar button away; the tray brings it back.
    QTimer::singleShot(0, this, [this] {
      // Checked again after posting, since the window may have been restored or the tray removed
      // in the meantime.
      if (isMinimized() && tray_ && tray_->isVisible()) hide();
    });
  }
}

void TfmMain::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  layoutTabs();
}

bool TfmMain::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // Only keys aimed at widgets inside this window are taken; other top-level windows are left
  // alone.
  if (!widget || widget->window() != this) return false;
  auto* ke = static_cast<QKeyEvent*>(e);
  // The keypad modifier is removed, so Alt with a keypad digit and keypad Enter count as well.
  const Qt::KeyboardModifiers mods = ke->modifiers() & ~Qt::KeypadModifier;
  const int key = ke->key();
  const bool altDigit = mods == Qt::AltModifier && key >= Qt::Key_0 && key <= Qt::Key_9;
  const bool altEnter = mods == Qt::AltModifier && (key == Qt::Key_Return || key == Qt::Key_Enter);
  const bool nextWindow = key == Qt::Key_F6 && (mods == Qt::ControlModifier ||
                                                mods == (Qt::ControlModifier | Qt::ShiftModifier));
  if (!altDigit && !altEnter && !nextWindow) return false;
  if (e->type() == QEvent::ShortcutOverride) {
    e->accept();  // keeps these keys away from shortcuts; the key press follows
    return true;
  }
  if (altDigit) {
    // Alt+3 reaches ActivateByAltDigit(3).
    workspace().ActivateByAltDigit(key - Qt::Key_0);
  } else if (nextWindow) {
    // Ctrl+F6 moves forward and Ctrl+Shift+F6 moves back.
    NextDocument(!(mods & Qt::ShiftModifier));
  }
  // Alt+Enter is consumed here with no action, so it reaches neither the document nor a shortcut.
  return true;
}

void TfmMain::dragEnterEvent(QDragEnterEvent* e) {
  // Only drags that carry URLs are accepted. Files that are not local are left out in dropEvent.
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TfmMain::dropEvent(QDropEvent* e) {
  std::vector<std::string> names;
  for (const QUrl& url : e->mimeData()->urls())
    if (url.isLocalFile()) names.push_back(S(url.toLocalFile()));
  // A drop with no local file is not accepted.
  if (names.empty()) return;
  e->acceptProposedAction();
  OpenFileList(names, false);
}

}  // namespace qv

namespace qv {

// ---------------------------------------------------------------------------------------------
// Editing commands, bookmarks and the position history

void TfmMain::restorePosition(Document& d) {
  TfmEditor* doc = nullptr;
  for (TfmEditor* e : Documents())
    if (&e->document() == &d) doc = e;
  // The program restores the position even when no window shows the document. The window's part is
  // applied only when one does.
  const FilePosRestore r = program_->RestorePosition(d);
  if (!doc) return;
  if (r.wordWrap) doc->SetWordwrap(*r.wordWrap);
  if (!r.highlighter.empty())
    if (THighLighter* entry = highlighters().FindHighlighterByName(r.highlighter))
      ApplyHighlighter(doc, static_cast<int>(entry - highlighters().entries().data()));
  // The view scrolls to the restored top line once it has its size.
  QTimer::singleShot(0, doc, [doc] { doc->view().ensureCaretVisible(); });
}

}  // namespace qv
