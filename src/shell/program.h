// The program without its windows: owns the workspace of documents, the program-wide core
// objects, the main window's switches and their settings steps, and the command table; carries
// out the command line, the start action and the shut-down for whichever window shows it.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "documents/document.h"
#include "shell/command_line.h"
#include "shell/command_table.h"
#include "shell/main_window_state.h"
#include "shell/startup.h"
#include "shell/workspace.h"

namespace qv {

class HighlighterTable;
class PlacedWindow;
class Registry;
class SettingsSteps;
class TFilePosHistory;
class TMacros;
struct EditingContext;
struct EditingMemory;
struct FilePosRestore;
struct THighLighter;

// The main window's switches kept under Global in the settings tree.
struct GlobalSwitches {
  bool formMaximized = false;
  bool fileTabsVsbl = true;
  bool stayOnTop = false;
  bool vsblFileTabIcons = true;
  bool multilineTabs = true;
  bool btmWinVsbl = true;
  bool saveFilePositions = true;
  bool wordWrap = false;  // the right margin line is shown
  bool prjManagerRelPath = false;
};

// What the program asks of the window that shows it, beyond the workspace's windows.
class ProgramWindow : public WorkspaceWindows {
 public:
  // The main window's placement as the settings store it.
  virtual PlacedWindow& placement() = 0;
  // The switches were read: tabs, stay-on-top and margins follow them.
  virtual void switchesLoaded() = 0;
  // Puts the keyboard focus into the document's text.
  virtual void focusDocument(DocumentHandle doc) = 0;
  // Scrolls so the caret line stands in the middle of the document's view.
  virtual void centerCaret(DocumentHandle doc) = 0;
  virtual int documentWindowCount() const = 0;
  // Closes the main window once the current event is done.
  virtual void postClose() = 0;
};

// The project workspace's part in the command line, the last open files and the shut-down,
// filled in by the projects subsystem when it registers.
struct ProjectCalls {
  std::function<bool(const std::string&)> isProjectFile;
  std::function<std::vector<DocumentHandle>(const std::string&)> openProjectFile;
  std::function<std::string()> openProjectName;  // empty when none is open
  std::function<void()> shutDown;                // record the documents, close without asking
  std::function<std::string()> makeFileForUserCommand;  // empty: the command runs on the document
};

// The plug-ins' part in the shut-down, filled in by the plug-ins subsystem when it registers.
struct PluginCalls {
  std::function<void()> deleteTmpFiles;  // the documents' temporary preview files
  std::function<void()> unloadAll;       // the last step
  std::function<std::vector<std::string>()> names;  // every plug-in's name, in list order
  std::function<void(const std::string&)> highlighterSet;  // a document got the named highlighter
};

class Program final : public CommandLineHost, public StartActionHost {
 public:
  explicit Program(Prompter& prompter);
  ~Program() override;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The window that shows the documents; the workspace exists from here on.
  void attachWindow(ProgramWindow& window);

  Workspace& workspace() { return *workspace_; }
  const Workspace& workspace() const { return *workspace_; }
  HighlighterTable& highlighters() { return *highlighters_; }
  TFilePosHistory& history() { return *history_; }
  EditingMemory& editingMemory() { return *editingMemory_; }
  TMacros& macros() { return *macros_; }
  // "default.mac" in the program folder.
  static std::string MacroFileName();
  CommandTable& commands() { return commands_; }
  DocumentServices& services() { return services_; }
  Prompter& prompter() { return *services_.prompter; }
  GlobalSwitches& switches() { return switches_; }
  ProjectCalls& projectCalls() { return projectCalls_; }
  // Prints a document for the command line's /P; filled in by the printing commands.
  void setPrintDocument(std::function<void(Document&)> print) { printDocument_ = std::move(print); }
  PluginCalls& pluginCalls() { return pluginCalls_; }
  const GlobalSwitches& switches() const { return switches_; }
  SettingsSteps& settingsSteps();
  bool closing() const { return closing_; }
  // From the first close question of a shut-down on, until a document refuses.
  bool shuttingDown() const { return shuttingDown_; }

  // The settings documents read, again from the environment options and editor configuration.
  void RefreshDocumentSettings();
  // The editing commands' view of a document: its highlighter's strings, settings and state.
  EditingContext EditingContextOf(const Document& doc);
  const THighLighter* HighlighterEntryOf(const Document& doc) const;
  // The position history's part of opening and closing a file.
  void RecordPosition(Document& doc);
  FilePosRestore RestorePosition(Document& doc);

  // The first show: highlighters, settings, then the command line or the start action.
  void Start(const std::vector<std::string>& args, const std::filesystem::path& startupDir);
  // Runs the command line; false when there was no argument.
  bool ProcessCommandLine(const std::vector<std::string>& args);
  // Asks every document, then saves the settings; false when a document refused.
  bool ShutDown();
  void CheckFilesOnDisk();

  // CommandLineHost
  void openFileFromCommandLine(const std::string& name) override;
  bool openFile(const std::string& name) override { return workspace_->OpenFile(name); }
  std::optional<DocumentHandle> activeDocument() const override { return workspace_->active(); }
  bool isProjectFile(const std::string& name) override;
  std::vector<DocumentHandle> openProjectFile(const std::string& name) override;
  void printFile(const std::string& name) override;
  int documentWindowCount() const override;
  void goTo(DocumentHandle doc, std::int32_t column, std::int32_t line) override;
  void playMacro(DocumentHandle doc, const std::string& macroName) override;
  void lock(DocumentHandle doc) override;
  void save(DocumentHandle doc) override;
  void close(DocumentHandle doc) override { workspace_->CloseDocument(doc); }
  void postCloseRequest() override;
  void beginPaintLock() override { workspace_->BeginPaintLock(); }
  void endPaintLock() override { workspace_->EndPaintLock(); }

  // StartActionHost
  DocumentHandle createBlankDocument() override;
  void openFileList(const std::vector<std::string>& names, bool onlyExisting) override {
    workspace_->OpenFileList(names, onlyExisting);
  }
  std::optional<DocumentHandle> findDocument(const std::string& name) override {
    return workspace_->FindDocument(name);
  }
  void activateDocument(DocumentHandle doc) override { workspace_->ActivateDocument(doc, true); }

 private:
  void registerSettingsSteps();
  void loadSwitches(Registry& reg);
  void saveSwitches(Registry& reg);

  DocumentServices services_;
  std::unique_ptr<HighlighterTable> highlighters_;
  std::unique_ptr<TFilePosHistory> history_;
  std::unique_ptr<EditingMemory> editingMemory_;
  std::unique_ptr<TMacros> macros_;
  CommandTable commands_;
  GlobalSwitches switches_;
  ProjectCalls projectCalls_;
  std::function<void(Document&)> printDocument_;
  PluginCalls pluginCalls_;
  LastOpenFiles lastOpenFiles_;
  ProgramWindow* window_ = nullptr;
  std::unique_ptr<Workspace> workspace_;
  bool closing_ = false;
  bool shutDownDone_ = false;
  bool shuttingDown_ = false;
};

}  // namespace qv
