// The main window: document windows with their file tabs, the menus, toolbar, status bar and
// tray; the window side of the program's workspace.
#pragma once
#include <QMainWindow>
#include <QPointer>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "documents/document.h"
#include "shell/command_line.h"
#include "shell/handover.h"
#include "shell/main_window_state.h"
#include "shell/program.h"
#include "shell/startup.h"
#include "shell/ui/command_host.h"
#include "shell/workspace.h"

class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QSystemTrayIcon;
class QToolBar;

namespace qv {

class FileTabRow;
class HighlighterTable;
class TfmEditor;
class TFileIconPool;

// The frame of the program (objectName "fmMain"): the document windows with their file
// tabs, the menus, toolbar, status bar and tray, over the window-free Program it shows.
class TfmMain : public QMainWindow, public RunningInstanceHost, public DocumentHost {
  Q_OBJECT
 public:
  explicit TfmMain(QWidget* parent = nullptr);
  ~TfmMain() override;

  // The arguments the first show runs (after the GNU options), and the folder they are
  // relative to.
  void setStartArguments(std::vector<std::string> args, std::filesystem::path startupDir);

  Program& program() { return *program_; }
  Workspace& workspace() { return program_->workspace(); }
  const Workspace& workspace() const { return program_->workspace(); }
  CommandHost& commands() { return *commands_; }

  // The workspace's operations with documents as their windows.
  TfmEditor* CreateDocument(bool newFile);
  TfmEditor* NewDocument();  // the New command
  bool OpenFile(const std::string& name);
  void OpenFileFromCommandLine(const std::string& name) { program_->openFileFromCommandLine(name); }
  void OpenFileList(const std::vector<std::string>& names, bool onlyExisting);
  TfmEditor* FindDocument(const std::string& name) const;
  void ActivateDocument(TfmEditor* doc, bool force = false);
  TfmEditor* ActiveEditor() const;
  // Documents in tab order (the order everywhere in the program).
  std::vector<TfmEditor*> Documents() const;
  TfmEditor* EnumDocument(int index) const;
  TfmEditor* MaximizedDocument() const;
  void NextDocument(bool forward);
  void CloseDocument(TfmEditor* doc);
  // Closes every document (each asks its own question); false when one stayed open.
  bool CloseAll();
  bool BeginPaintLock(bool onlyWhenMaximized = false);
  void EndPaintLock(bool onlyWhenMaximized = false);
  int paintLockCount() const { return program_->workspace().paintLockCount(); }
  // Runs the command line; false when there was no argument (the start action then runs).
  bool ProcessCommandLine(const std::vector<std::string>& args) { return program_->ProcessCommandLine(args); }
  // Runs the shut-down steps after every document agreed; false when one refused.
  bool ShutDown();

  const RecentList& recentFiles() const { return program_->workspace().recentFiles(); }
  int untitledCounter() const { return program_->workspace().untitledCounter(); }
  bool StayOnTop() const { return program_->switches().stayOnTop; }
  void SetStayOnTop(bool on);
  bool FileTabsVsbl() const { return program_->switches().fileTabsVsbl; }
  void SetFileTabsVsbl(bool on);
  FileTabRow* fileTabs() const { return tabs_; }
  bool MultilineTabs() const { return program_->switches().multilineTabs; }
  void SetMultilineTabs(bool on);
  QMdiArea& mdiArea() const { return *mdi_; }
  QToolBar* toolbar() const { return toolbar_; }
  // The tray icon while the notification area can be used (found out at start); nothing
  // otherwise. Tests stand in for a desktop that has one with setTrayAvailable.
  QSystemTrayIcon* trayIcon() const { return tray_; }
  void setTrayAvailable(bool available);
  void restoreFromTray();
  // After a document left the maximized state: with painting locked, activates every document
  // once in tab order so the one that was active ends active again.
  void CycleDocumentsAfterRestore();
  // Number of panels the main status bar shows: 1, or 8 while a document is maximized.
  int statusPanelCount() const;
  // Gives the document the highlighter of that table entry, with its current-line colours.
  void ApplyHighlighter(TfmEditor* doc, int entryIndex);

  // The menus by their action names ("acFile", "acEdit", "acView", "acTools", "acOptions",
  // "acWin", "acHelp", submenus such as "acRecentFiles") and every action by its name.
  QMenu* menu(const QString& name) const;
  QAction* action(const QString& name) const;
  // Submenus rebuilt each time they open.
  void rebuildRecentMenu();
  void rebuildWindowMenu();
  void rebuildHighlighterMenu();

  HighlighterTable& highlighters();
  TFileIconPool& iconPool() { return *iconPool_; }
  DocumentServices& services() { return program_->services(); }

  // RunningInstanceHost
  bool allowsAnotherInstance() override;
  bool shuttingDown() override { return program_->shuttingDown(); }
  void handOverChunkArrived() override;
  void activate(const ActivationTokens& tokens) override;
  void handOverArrived(const std::vector<std::string>& arguments) override;
  void handOverRefused() override;
  void beginPaintLock() override { BeginPaintLock(); }
  void endPaintLock() override { EndPaintLock(); }

  // DocumentHost
  TfmEditor* activeEditor() const override { return ActiveEditor(); }
  std::vector<TfmEditor*> documentWindows() const override { return Documents(); }
  TfmEditor* openDocument(const std::string& fileName) override;

  TfmEditor* document(DocumentHandle handle) const;
  std::optional<DocumentHandle> handleOf(const TfmEditor* doc) const;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  class WindowSide;
  struct Entry {
    TfmEditor* editor = nullptr;
    QMdiSubWindow* window = nullptr;
    int highlighterTold = -1;  // the highlighter entry the plug-ins were last told of
  };

  void FirstShow();
  void createToolbar();
  void createStatusBar();
  void createTray();
  void createPopupMenus();
  void updateActions();
  void rebuildHighlighterBox();

  // The window side of an activation: tab, highlighter box, status and focus.
  void showActive(TfmEditor* doc);
  // A new document's window, not yet shown, wired to the main window.
  Document& makeDocumentWindow(DocumentHandle handle);
  void documentClosed(TfmEditor* doc);
  void refreshTab(TfmEditor* doc);
  void layoutTabs();
  void refreshStatus();
  void syncHighlighter(TfmEditor* doc);
  void restorePosition(Document& d);
  void showTabMenu(int index, const QPoint& globalPos);

  std::unique_ptr<Program> program_;
  std::unique_ptr<TFileIconPool> iconPool_;
  std::unique_ptr<WindowSide> windowSide_;
  CommandHost* commands_ = nullptr;
  QMdiArea* mdi_ = nullptr;
  FileTabRow* tabs_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  QComboBox* highlighterBox_ = nullptr;
  QLabel* statusPanels_[kStatusPanelCount] = {};
  QSystemTrayIcon* tray_ = nullptr;
  QMenu* tabMenu_ = nullptr;

  std::map<DocumentHandle, Entry> docs_;
  bool shown_ = false;
  bool cycling_ = false;       // CycleDocumentsAfterRestore runs
  bool cyclePending_ = false;  // posted once however many windows left the maximized state
  std::vector<std::string> startArgs_;
  std::filesystem::path startupDir_;
};

}  // namespace qv
