// The main window's side of the plug-in host.
#include "shell/ui/plugin_host_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QListView>
#include <QMainWindow>
#include <QWidget>

#include "documents/document.h"
#include "documents/ui/editor_window.h"
#include "editor/ui/editor_view.h"
#include "platform/folders.h"
#include "plugins/program_plugin_host.h"
#include "projects/ui/file_panel.h"
#include "projects/ui/files_page.h"
#include "projects/ui/project_ui.h"
#include "search/find_text_result.h"
#include "search/ui/search_results_page.h"
#include "shell/file_commands.h"
#include "shell/program.h"
#include "shell/ui/bottom_window.h"
#include "shell/ui/command_host.h"
#include "tools/output_console.h"
#include "tools/ui/output_console_page.h"

namespace qv {

namespace {

// Answers the plug-in host's two callback interfaces from the main window: PluginDocuments maps
// tab indices to workspace documents, and HostWindowSide maps host functions to the console,
// search results, file panel and window. As a QObject child of the host it is deleted with the
// host, and its destructor then restores the previously current plug-in host.
class MainWindowPluginSide final : public QObject, public PluginDocuments, public HostWindowSide {
 public:
  // pluginHost_ receives *this twice, once per interface; it is declared after host_ and plugins_,
  // so those references are set before it is built.
  MainWindowPluginSide(CommandHost& host, PluginWindows& plugins)
      : QObject(&host),
        host_(host),
        plugins_(plugins),
        pluginHost_(*this, *this, plugins, host.program().prompter(), LocalTempDirectory()) {
    // Installs this host as current and keeps the one it replaced for the destructor.
    previous_ = SetCurrentPluginHost(&pluginHost_);
    // The program's temp-file cleanup is routed to this host; the lambda captures this.
    host.program().pluginCalls().deleteTmpFiles = [this] { pluginHost_.DeleteTmpHtmFiles(); };
  }
  ~MainWindowPluginSide() override {
    // Restores only while this host is still current, so a host installed later is not
    // overwritten.
    if (CurrentPluginHost() == &pluginHost_) SetCurrentPluginHost(previous_);
  }

  ProgramPluginHost& pluginHost() { return pluginHost_; }

  // ---- PluginDocuments ----
  std::int32_t count() const override { return static_cast<std::int32_t>(workspace().order().count()); }
  // Out-of-range indices and tab slots without a document yield nullptr.
  Document* at(std::int32_t index) const override {
    if (index < 0 || index >= count()) return nullptr;
    const auto handle = workspace().order().at(index);
    return handle ? workspace().document(*handle) : nullptr;
  }
  // A slot with no handle maps to key 0; otherwise the handle's value is the key.
  std::uint64_t keyOf(std::int32_t index) const override {
    const auto handle = workspace().order().at(index);
    return handle ? static_cast<std::uint64_t>(*handle) : 0;
  }
  // Linear search of the tab list for the active handle; an active third tab gives 2. No active
  // document, or one not among the tabs, gives nullopt.
  std::optional<std::int32_t> activeIndex() const override {
    const auto active = workspace().active();
    if (!active) return std::nullopt;
    const auto& tabs = workspace().order().tabs();
    for (std::size_t i = 0; i < tabs.size(); ++i)
      if (tabs[i] == *active) return static_cast<std::int32_t>(i);
    return std::nullopt;
  }
  // Activates with force set; returns false only when the index has no handle.
  bool activate(std::int32_t index) override {
    const auto handle = workspace().order().at(index);
    if (!handle) return false;
    workspace().ActivateDocument(*handle, true);
    return true;
  }
  void newDocument() override { workspace().NewDocument(); }
  // An index without a handle saves nothing.
  void save(std::int32_t index) override {
    if (const auto handle = workspace().order().at(index)) host_.program().save(*handle);
  }
  void saveAll() override { SaveAllFiles(host_.program()); }
  // The main window is raised and activated first, then the view of the editor whose document has
  // the index's handle takes focus; with no handle, no view is focused.
  void focus(std::int32_t index) override {
    SetMainWinFocus();
    const auto handle = workspace().order().at(index);
    for (TfmEditor* w : host_.documents().documentWindows())
      if (handle && workspace().handleOf(w->document()) == handle) w->view().setFocus();
  }

  // ---- HostWindowSide ----
  void ClearOutputConsole(bool release) override {
    // Every console function goes through console(), which shows the console page, so each call
    // also brings it into view.
    if (OutputConsole* c = console()) {
      (void)release;  // the console owns its parsed positions and releases them with the lines
      c->ConsoleClear();
    }
  }
  void AddOutputConsoleMsg(std::string_view text, bool raw) override {
    if (OutputConsole* c = console()) c->ConsoleAddLine(std::string(text), raw);
  }
  // The parser rule and select-last flag are set before ConsoleRun so the run uses them.
  void ConsoleExecCmd(std::string_view commandLine, std::string_view folder, std::string_view parserRule,
                      bool selectLast) override {
    if (OutputConsole* c = console()) {
      c->SetParserRule(std::string(parserRule));
      c->SetSelectLast(selectLast);
      c->ConsoleRun(std::string(commandLine), std::string(folder));
    }
  }
  // The last row becomes current, is selected alone and is scrolled into view; an empty or
  // model-less list is left alone.
  void ConsoleJumpToLastLine() override {
    if (!console()) return;
    QListView* list = consolePage()->list();
    const int rows = list->model() ? list->model()->rowCount() : 0;
    if (rows == 0) return;
    const QModelIndex last = list->model()->index(rows - 1, 0);
    list->setCurrentIndex(last);
    list->selectionModel()->select(last, QItemSelectionModel::ClearAndSelect);
    list->scrollTo(last);
  }
  // Shows the results page, making it if needed, before clearing it.
  void ClearSearchResults() override {
    if (TfmBtmWinSearchResults* r = results(true)) r->ClearPage();
  }
  void AddSearchResult(std::string_view fileName, std::string_view lineText, std::int32_t column,
                       std::int32_t line, std::int32_t length) override {
    if (TfmBtmWinSearchResults* r = results(true)) {
      TFindTextResult hit;
      hit.FileName = std::string(fileName);
      hit.Column = column;
      hit.Line = line;
      hit.LineText = std::string(lineText);
      hit.Length = length;
      r->AddResult(std::move(hit));
      // Outside a begin/end update pair each hit is flushed at once; inside one, flushing waits
      // for the matching end.
      if (updating_ == 0) r->Flush();
    }
  }
  // Counts nested begins, but only when the results page already exists; otherwise the call is
  // ignored.
  void SearchResultsBeginUpdate() override {
    if (results(false)) ++updating_;
  }
  // The counter never goes below zero; when it reaches zero, pending results are flushed, so an
  // unpaired end also flushes.
  void SearchResultsEndUpdate() override {
    TfmBtmWinSearchResults* r = results(false);
    if (!r) return;
    if (updating_ > 0) --updating_;
    if (updating_ == 0) r->Flush();
  }
  PluginWindow MainWinHandle() override { return static_cast<QWidget*>(&host_.window()); }
  // Frame geometry includes the window frame; the fields are packed as top, left, width, height.
  MainWinPos MainWinPosition() override {
    const QRect r = host_.window().frameGeometry();
    return {r.top(), r.left(), r.width(), r.height()};
  }
  void SetMainWinFocus() override {
    host_.window().raise();
    host_.window().activateWindow();
  }
  // Reparents the widget to the main window, keeping its window flags, and returns the old parent
  // (null if it had none); a null window returns null.
  PluginWindow SetParentToMainWin(PluginWindow window) override {
    auto* w = static_cast<QWidget*>(window);
    if (!w) return nullptr;
    QWidget* previous = w->parentWidget();
    w->setParent(&host_.window(), w->windowFlags());
    return previous;
  }
  // Handles all pending events, so other program code can run before this returns.
  void AppProcessMessages() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }
  std::string AppExePath() override { return QCoreApplication::applicationFilePath().toStdString(); }
  // nullopt when no project UI, file panel or files page exists; the folder uses native
  // separators.
  std::optional<std::string> FilePanDir() override {
    TfmFiles* files = filesPage();
    if (!files) return std::nullopt;
    return QDir::toNativeSeparators(files->currentFolder()).toStdString();
  }
  // Each name is followed by CR LF; /a/x.txt and /a/y.c give "x.txt\r\ny.c\r\n". Empty names and
  // the parent entry are skipped.
  std::optional<std::string> FilePanSelFiles() override {
    TfmFiles* files = filesPage();
    if (!files) return std::nullopt;
    std::string out;
    // The page hands out full paths; plug-ins get the names alone.
    for (const QString& path : files->selectedNames()) {
      const QString name = QFileInfo(path).fileName();
      if (name.isEmpty() || name == "..") continue;
      out += name.toStdString() + "\r\n";
    }
    return out;
  }

 private:
  Workspace& workspace() const { return host_.program().workspace(); }

  // Shows the output console page (made on first use).
  TfmBtmWinOutputConsole* consolePage() {
    // Null when the main window has no bottom window.
    BottomWindow* b = BottomWindow::Of(host_.window());
    if (!b) return nullptr;
    b->ShowBottomView(kViewOutputConsole);
    return dynamic_cast<TfmBtmWinOutputConsole*>(b->Page(kViewOutputConsole));
  }
  OutputConsole* console() {
    TfmBtmWinOutputConsole* page = consolePage();
    return page ? &page->console() : nullptr;
  }
  // With show, the page is shown (and made); otherwise only an existing page is returned.
  TfmBtmWinSearchResults* results(bool show) {
    BottomWindow* b = BottomWindow::Of(host_.window());
    if (!b) return nullptr;
    if (show) {
      b->ShowBottomView(kViewSearchResults);
      return dynamic_cast<TfmBtmWinSearchResults*>(b->Page(kViewSearchResults));
    }
    // Looks only in an existing container, so querying never creates the page.
    TfmBtmWinContainer* c = b->ExistingContainer();
    return c ? dynamic_cast<TfmBtmWinSearchResults*>(c->Page(kViewSearchResults)) : nullptr;
  }
  // Finds the files page as a child widget of the project file panel.
  TfmFiles* filesPage() {
    ProjectUi* ui = ProjectUi::Instance();
    TfmFilePan* panel = ui ? ui->panel(false) : nullptr;
    return panel ? panel->findChild<TfmFiles*>() : nullptr;
  }

  CommandHost& host_;
  PluginWindows& plugins_;
  ProgramPluginHost pluginHost_;
  // The host that was current before this one, restored on destruction.
  PluginHost* previous_ = nullptr;
  // Nesting depth of SearchResultsBeginUpdate calls.
  int updating_ = 0;
};

}  // namespace

// The side is owned by the host's QObject tree, not by the caller; the returned reference stays
// valid while the host lives.
ProgramPluginHost& InstallPluginHost(CommandHost& host, PluginWindows& plugins) {
  auto* side = new MainWindowPluginSide(host, plugins);
  return side->pluginHost();
}

}  // namespace qv
