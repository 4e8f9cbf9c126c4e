// The window-free program: its core objects, switches, settings steps, command line and
// shut-down.
#include "shell/program.h"

#include <system_error>

#include "config/editor_cfg.h"
#include "config/env_options.h"
#include "config/file_names.h"
#include "config/language_choice.h"
#include "config/safe_registry.h"
#include "config/settings_steps.h"
#include "config/shared_dialogs.h"
#include "config/translation.h"
#include "documents/editing_commands.h"
#include "documents/file_pos_history.h"
#include "highlight/highlighter_table.h"
#include "highlight/languages/builtin_highlighters.h"
#include "macros/macros.h"
#include "platform/folders.h"
#include "platform/registry.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

// Owner name for every load and save step this program registers; the destructor removes the steps
// by the same name, so both must stay identical.
constexpr const char* kSettingsOwner = "program";
// Both loadSwitches and saveSwitches open this key, so the switches are read back from where they
// were written.
constexpr std::string_view kGlobalKey = "\\Software\\Quirvane\\Quirvane\\Global";

}  // namespace

// Most service callbacks set below use workspace_, which exists only after attachWindow, so none
// of them may run before a window is attached.
Program::Program(Prompter& prompter)
    : highlighters_(std::make_unique<HighlighterTable>(MakeBuiltinHighlighter)),
      history_(std::make_unique<TFilePosHistory>()),
      editingMemory_(std::make_unique<EditingMemory>()) {
  services_.prompter = &prompter;
  // Runs with the default switches; Start refreshes again once LoadSettings has read the real
  // ones.
  RefreshDocumentSettings();
  services_.highlighterHelpFile = [this](const HighlighterChoice& choice) {
    const auto& entries = highlighters_->entries();
    const auto i = static_cast<std::size_t>(choice.index);
    // The range check comes before the index is used: a choice with index -1, or one past the
    // table's end, yields an empty help file name.
    return choice.index >= 0 && i < entries.size() ? entries[i].helpFile : std::string();
  };
  services_.selectHighlighter = [this](const std::string& fileName) {
    THighLighter& entry = highlighters_->FindHighlighterByFileName(fileName);
    // The index is the entry's offset in entries(), e.g. 2 for the third entry, so the entry found
    // must lie inside that same vector.
    return HighlighterChoice{static_cast<int>(&entry - highlighters_->entries().data()), entry.defaultFilter};
  };
  services_.addRecentFile = [this](const std::string& name) { workspace_->recentFiles().add(name); };
  services_.recordPosition = [this](Document& d) { RecordPosition(d); };
  // A "/" is appended to the folder before it is noted as the last directory.
  services_.noteLastDir = [](const std::string& folder) { NoteLastDir(folder + "/"); };
  services_.activate = [this](Document& d) {
    // A document the workspace has no handle for is not activated.
    if (const auto h = workspace_->handleOf(d)) workspace_->ActivateDocument(*h, true);
  };
  macros_ = std::make_unique<TMacros>(prompter, [this](const std::string& file) {
    // The macro player's file opening does nothing before a workspace exists or when the file
    // cannot be opened.
    if (!workspace_ || !workspace_->OpenFile(file)) return;
    if (const auto h = workspace_->active())
      if (Document* d = workspace_->document(*h)) d->editor().setCaretXY(d->editor().caretXY());
  });
  services_.recordCommand = [this](Document& d, EditorCommand c, char ch, const CommandData& data) {
    macros_->RecordStep(&d, c, ch, data);
  };
  services_.destroyed = [this](Document& d) { macros_->DocumentClosed(d); };
  AddEditorCommands(commands_);
  registerSettingsSteps();
}

Program::~Program() {
  // Cleared in the body, before any member is destroyed, so these two callbacks no longer lead
  // into macros_ once member teardown begins.
  services_.recordCommand = nullptr;
  services_.destroyed = nullptr;
  // The registered steps capture this, so they are removed here rather than left in the
  // program-wide steps table.
  ProgramSettingsSteps().remove(kSettingsOwner);
}

// The name is appended directly to ApplicationDirectory()'s result.
std::string Program::MacroFileName() { return ApplicationDirectory() + "default.mac"; }

void Program::attachWindow(ProgramWindow& window) {
  window_ = &window;
  // Calling this again replaces the workspace and all its documents.
  workspace_ = std::make_unique<Workspace>(window);
}

SettingsSteps& Program::settingsSteps() { return ProgramSettingsSteps(); }

void Program::RefreshDocumentSettings() {
  const TEnvOptions& env = EnvOptions();
  DocumentSettings& s = services_.settings;
  s.backup.backup = env.Backup;
  s.backup.backupDir = env.BackupDir;
  s.backup.backupDOSFileName = env.BackupDOSFileName;
  s.autoUpdateChangedFiles = env.AutoUpdateChangedFiles;
  s.tabsMode = EditorCfg().TabsMode;
  s.tabWidth = EditorCfg().TabWidth;
  s.undoAfterSave = EditorCfg().UndoAfterSave;
  // The right margin is shown when the word-wrap switch is on.
  s.showRightMargin = switches_.wordWrap;
  // The save dialogs put "All files" first themselves.
  constexpr std::string_view allFiles = "All files (*.*)|*.*|";
  std::string filters = highlighters_->BuildDialogFilter(nullptr).filter;
  // Strips a leading "All files" entry, e.g. "All files (*.*)|*.*|C++|*.cpp|" becomes
  // "C++|*.cpp|"; a filter not starting with it is kept unchanged.
  if (filters.starts_with(allFiles)) filters.erase(0, allFiles.size());
  services_.highlighterFilters = filters;
}

const THighLighter* Program::HighlighterEntryOf(const Document& doc) const {
  const int index = doc.Highlighter().index;
  const auto& entries = highlighters_->entries();
  // A negative or too-large index, such as a document with no highlighter, gives nullptr rather
  // than an entry.
  return index >= 0 && index < static_cast<int>(entries.size()) ? &entries[static_cast<std::size_t>(index)] : nullptr;
}

EditingContext Program::EditingContextOf(const Document& d) {
  // The entry may be nullptr here, so MakeEditingContext has to work without a highlighter.
  EditingContext c = MakeEditingContext(HighlighterEntryOf(d), EditorCfg(), switches_.wordWrap);
  c.locked = d.Locked();
  c.newFile = d.NewFile();
  c.fileName = d.FileName();
  c.prompter = services_.prompter;
  c.memory = editingMemory_.get();
  return c;
}

void Program::RecordPosition(Document& d) {
  // Nothing is stored while the history is switched off or when the document's file is gone from
  // disk.
  if (!history_->Enabled() || d.FileMissing()) return;
  history_->Store(d.editor(), d.FileName(), HandChosenHighlighter(*highlighters_, d.FileName(), HighlighterEntryOf(d)));
}

FilePosRestore Program::RestorePosition(Document& d) {
  return history_->Restore(d.editor(), d.FileName(), EditorCfg().WordwrapByDefault, services_.projectLoad);
}

// ---------------------------------------------------------------------------------------------
// Settings

void Program::registerSettingsSteps() {
  SettingsSteps& steps = ProgramSettingsSteps();
  steps.onLoad(LoadStep::Global, kSettingsOwner, [this](Registry& reg) { loadSwitches(reg); });
  steps.onSave(SaveStep::Global, kSettingsOwner, [this](Registry& reg) { saveSwitches(reg); });
  // The recent-list steps use workspace_, so settings must not be loaded or saved before
  // attachWindow.
  steps.onLoad(LoadStep::RecentLists, kSettingsOwner, [this](Registry& reg) {
    workspace_->recentFiles().Load(reg, "mruFiles");
    workspace_->recentProjects().Load(reg, "mruProjects");
  });
  steps.onSave(SaveStep::RecentLists, kSettingsOwner, [this](Registry& reg) {
    workspace_->recentFiles().Save(reg, "mruFiles");
    workspace_->recentProjects().Save(reg, "mruProjects");
  });
  steps.onLoad(LoadStep::LastOpenFiles, kSettingsOwner, [this](Registry& reg) {
    // The list is read only for the open-last start action; otherwise it stays as Start left it,
    // empty.
    if (EnvOptions().StartAction == kStartOpenLast) lastOpenFiles_ = LoadLastOpenFiles(reg);
  });
  steps.onSave(SaveStep::LastOpenFiles, kSettingsOwner, [this](Registry& reg) {
    // Without a registered project subsystem the name is empty.
    const std::string project = projectCalls_.openProjectName ? projectCalls_.openProjectName() : std::string();
    SaveLastOpenFiles(reg, EnvOptions().StartAction, workspace_->CollectLastOpen(project));
  });
  highlighters_->RegisterSettingsSteps(steps);
}

void Program::loadSwitches(Registry& reg) {
  // When the key cannot be opened, the switches keep their values and the window is not told
  // anything.
  if (!reg.OpenKey(kGlobalKey, true)) return;
  if (window_) ReadFormPlacement(reg, window_->placement());
  GlobalSwitches& s = switches_;
  s.formMaximized = ReadBoolDef(reg, "FormMaximized", false);
  s.fileTabsVsbl = ReadBoolDef(reg, "FileTabsVsbl", true);
  s.stayOnTop = ReadBoolDef(reg, "StayOnTop", false);
  s.vsblFileTabIcons = ReadBoolDef(reg, "VsblFileTabIcons", true);
  s.multilineTabs = ReadBoolDef(reg, "MultilineTabs", true);
  s.btmWinVsbl = ReadBoolDef(reg, "BtmWinVsbl", true);
  s.saveFilePositions = ReadBoolDef(reg, "SaveFilePositions", true);
  s.wordWrap = ReadBoolDef(reg, "WordWrap", false);
  s.prjManagerRelPath = ReadBoolDef(reg, "PrjManagerRelPath", false);
  reg.CloseKey();
  // The window hears of the switches only after the key has been closed.
  if (window_) window_->switchesLoaded();
}

void Program::saveSwitches(Registry& reg) {
  if (!reg.OpenKey(kGlobalKey, true)) return;
  if (window_) WriteFormPlacement(reg, window_->placement());
  const auto active = workspace_->active();
  // True when there is no active document, or when the active one is the maximized document.
  reg.WriteBool("EditorMaximized", !active || workspace_->MaximizedDocument() == active);
  const GlobalSwitches& s = switches_;
  reg.WriteBool("FileTabsVsbl", s.fileTabsVsbl);
  reg.WriteBool("StayOnTop", s.stayOnTop);
  reg.WriteBool("VsblFileTabIcons", s.vsblFileTabIcons);
  reg.WriteBool("MultilineTabs", s.multilineTabs);
  // Kept for the parts of the program that use them, so a run never loses them.
  reg.WriteBool("BtmWinVsbl", s.btmWinVsbl);
  reg.WriteBool("SaveFilePositions", s.saveFilePositions);
  reg.WriteString("Language", LanguageInUse());
  reg.WriteBool("WordWrap", s.wordWrap);
  reg.WriteBool("PrjManagerRelPath", s.prjManagerRelPath);
  reg.CloseKey();
}

// ---------------------------------------------------------------------------------------------
// Start and end

void Program::Start(const std::vector<std::string>& args, const fs::path& startupDir) {
  // Cleared first, so only the LastOpenFiles load step inside LoadSettings can fill it for this
  // start.
  lastOpenFiles_ = {};
  LoadSettings();
  RefreshDocumentSettings();
  // Set after LoadSettings, because the switch it follows is only known from then on.
  history_->SetEnabled(switches_.saveFilePositions);
  macros_->LoadMacros(MacroFileName());
  std::error_code ec;
  // Relative names on the command line resolve against startupDir; a failed change is ignored
  // through ec.
  if (!startupDir.empty()) fs::current_path(startupDir, ec);
  // The start action runs only when the command line had no argument.
  if (!ProcessCommandLine(args))
    PerformStartAction(EnvOptions().StartAction, lastOpenFiles_, *this, workspace_->initialBlank());
  // Done after the command line, so the remembered folder does not change how the arguments' names
  // resolve.
  if (EnvOptions().RememberLastDir && !EnvOptions().LastDir.empty()) fs::current_path(EnvOptions().LastDir, ec);
}

bool Program::ProcessCommandLine(const std::vector<std::string>& args) {
  CommandLineEnv env;
  env.prompter = services_.prompter;
  env.text = [](int id, const std::string& english) { return TranslatedText(id, english); };
  return qv::ProcessCommandLine(args, *this, env);
}

bool Program::ShutDown() {
  // A second call after a finished shut-down returns true without asking any document again.
  if (shutDownDone_) return true;
  shuttingDown_ = true;
  for (DocumentHandle h : workspace_->documents())
    if (Document* d = workspace_->document(h); d && !d->CloseQuery()) {
      // The first refusal ends the round: later documents are not asked, closing_ stays false and
      // nothing is saved.
      shuttingDown_ = false;
      return false;
    }
  closing_ = true;
  if (pluginCalls_.deleteTmpFiles) pluginCalls_.deleteTmpFiles();
  SaveSettings();
  macros_->SaveMacros(MacroFileName());
  if (projectCalls_.shutDown) projectCalls_.shutDown();
  // The plug-ins are unloaded last, after the settings, macros and project have been dealt with.
  if (pluginCalls_.unloadAll) pluginCalls_.unloadAll();
  shutDownDone_ = true;
  return true;
}

void Program::CheckFilesOnDisk() {
  // Skipped while the program closes, when change detection is off, or while a check is already
  // running.
  if (closing_ || !EnvOptions().DetectFileChanges || services_.changeCheckRunning) return;
  for (DocumentHandle h : workspace_->documents())
    if (Document* d = workspace_->document(h)) d->CheckFileOnDisk();
}

// ---------------------------------------------------------------------------------------------
// The command line's and start action's operations

void Program::openFileFromCommandLine(const std::string& name) {
  std::error_code cwdError;
  // On failure current_path gives an empty path, so an empty folder string is passed on.
  workspace_->OpenFileFromCommandLine(name, fs::current_path(cwdError).string());
}

bool Program::isProjectFile(const std::string& name) {
  // False when no project subsystem has registered its test.
  return projectCalls_.isProjectFile && projectCalls_.isProjectFile(name);
}

std::vector<DocumentHandle> Program::openProjectFile(const std::string& name) {
  if (projectCalls_.openProjectFile) return projectCalls_.openProjectFile(name);
  // Without a project subsystem the file is reported as unopenable and dropped from the recent
  // projects list.
  ShowOpenError(name, *services_.prompter);
  workspace_->recentProjects().remove(name);
  return {};
}

void Program::printFile(const std::string& name) {
  if (!workspace_->OpenFile(name)) return;
  const std::optional<DocumentHandle> handle = workspace_->active();
  Document* doc = handle ? workspace_->document(*handle) : nullptr;
  // Relies on OpenFile leaving the opened file as the active document.
  if (!doc) return;
  if (!printDocument_) {
    services_.prompter->message("Quirvane", TranslatedText(9001, "Printing is not available in this version."),
                                MsgIcon::Information, MsgButtons::Ok);
    // When printing is unavailable, the opened document stays open.
    return;
  }
  printDocument_(*doc);
  // Only a printed document is closed again.
  workspace_->CloseDocument(*handle);
}

int Program::documentWindowCount() const { return window_ ? window_->documentWindowCount() : 0; }

void Program::goTo(DocumentHandle handle, std::int32_t column, std::int32_t line) {
  Document* d = workspace_->document(handle);
  if (!d) return;
  // The view is scrolled back to the first column before the caret is placed, then centred
  // vertically by the window.
  d->editor().setLeftChar(1);
  d->SetCaret(column, line);
  if (window_) window_->centerCaret(handle);
}

void Program::playMacro(DocumentHandle handle, const std::string& macroName) {
  // Each of these operations ignores a handle the workspace no longer knows.
  if (Document* d = workspace_->document(handle)) macros_->PlayByName(*d, macroName);
}

void Program::lock(DocumentHandle handle) {
  if (Document* d = workspace_->document(handle)) d->SetLocked(true);
}

void Program::save(DocumentHandle handle) {
  if (Document* d = workspace_->document(handle)) d->Save(false);
}

void Program::postCloseRequest() {
  // Closing is only requested; it happens after the current event, and not at all without a
  // window.
  if (window_) window_->postClose();
}

DocumentHandle Program::createBlankDocument() {
  const DocumentHandle handle = workspace_->CreateBlankDocument();
  // Focus is given only when a window is attached; the handle is returned either way.
  if (window_) window_->focusDocument(handle);
  return handle;
}

}  // namespace qv
