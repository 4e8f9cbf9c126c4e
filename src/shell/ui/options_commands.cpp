/*
 * Registers two commands on the command host: Environment Options, inserted first in the Options
 * menu, and Customize Types, inserted in the Tools menu before the conversion submenu. Environment
 * Options fills an OptionsContext with pointers to the program's settings objects and a
 * desktop-associations helper, runs the modal options dialog, and gives it a callback that pushes
 * new settings, colours and highlighters into every open document window. Both commands end by
 * rewriting changed highlighter definition files through the highlighter table, which reaches each
 * document window through the TableDocument adapter.
 */
#include "shell/ui/options_commands.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QMainWindow>
#include <QMenu>
#include <QUrl>

#include "config/editor_cfg.h"
#include "config/env_options.h"
#include "config/ui/file_types_dialog.h"
#include "config/ui/options_dialog.h"
#include "documents/ui/editor_window.h"
#include "highlight/highlighter_table.h"
#include "platform/desktop_associations.h"
#include "platform/folders.h"
#include "shell/program.h"
#include "shell/ui/command_host.h"
#include "shell/ui/main_window.h"
#include "tools/user_commands.h"
#include "platform/ui/help_page.h"

namespace qv {

namespace {

// Every open document takes the settings, colours and highlighter flags again.
void ApplyToDocuments(CommandHost& host) {
  Program& p = host.program();
  // Document settings are refreshed before the loop, so each window below applies the refreshed
  // state.
  p.RefreshDocumentSettings();
  auto& entries = p.highlighters().entries();
  for (TfmEditor* d : host.documents().documentWindows()) {
    const int index = d->document().Highlighter().index;
    // A document whose highlighter index is negative or past the table's end keeps its
    // current-line colours; its highlighter is still re-set and the editor config re-applied.
    if (index >= 0 && index < static_cast<int>(entries.size())) {
      const THighLighter& entry = entries[static_cast<std::size_t>(index)];
      d->SetColorCurrentLine(entry.colorCurrentLine);
      d->SetOverrideTxtFgColor(entry.overrideTxtFgColor);
    }
    // The view reads the highlighter's colours again.
    Highlighter* h = d->highlighter();
    d->SetHighlighter(nullptr);
    d->SetHighlighter(h);
    // Each window gets the global editor config.
    d->ApplyEditorConfig(EditorCfg());
  }
}

// A document window as the highlighter table sees it.
class TableDocument final : public HighlightedDocument {
 public:
  // Holds only a reference to the editor window, so it must not outlive it;
  // SaveModifiedDefinitions builds these for a single call.
  explicit TableDocument(TfmEditor& d) : d_(d) {}
  Highlighter* highlighter() const override { return d_.highlighter(); }
  void removeHighlighter() override { d_.SetHighlighter(nullptr); }
  void applyHighlighter(const AppliedHighlighter& applied) override {
    d_.SetHighlighter(applied.highlighter);
    d_.SetColorCurrentLine(applied.colorCurrentLine);
    d_.SetOverrideTxtFgColor(applied.overrideTxtFgColor);
  }
  void refreshForHighlighter(const AppliedHighlighter& applied) override {
    d_.SetHighlighter(nullptr);  // the view reads the highlighter's colours again
    applyHighlighter(applied);
  }
  void applyEditorCfg() override { d_.ApplyEditorConfig(EditorCfg()); }
  // A new document that has never been saved reports an empty string instead of its FileName().
  std::string fileName() const override { return d_.document().NewFile() ? std::string() : d_.document().FileName(); }
  void reload() override { d_.document().ReloadFromDisk(); }

 private:
  TfmEditor& d_;
};

// Definition files whose highlighter a dialog changed are rewritten; a document showing such a
// file reloads it at once, so the program's own write is not taken for another program's.
void SaveModifiedDefinitions(CommandHost& host) {
  // All views are emplaced before any pointer is taken; taking addresses while the vector still
  // grows could leave them dangling after a reallocation.
  std::vector<TableDocument> views;
  for (TfmEditor* d : host.documents().documentWindows()) views.emplace_back(*d);
  std::vector<HighlightedDocument*> documents;
  for (TableDocument& v : views) documents.push_back(&v);
  host.program().highlighters().SaveModifiedDefinitions(documents, host.program().prompter());
}

}  // namespace

void RegisterOptionsCommands(CommandHost& host, std::function<void()> windowSwitchesChanged) {
  // The same Command object is reused for the second command after a reset with Command{}.
  Command c;
  c.name = "acPreferences";
  c.caption = "&Environment Options...";
  // Captures host by reference, so the host must outlive the command; windowSwitchesChanged is
  // copied into the lambda.
  c.run = [&host, windowSwitchesChanged] {
    Program& p = host.program();
    TfmEditor* active = host.documents().activeEditor();
    OptionsContext ctx;
    ctx.env = &EnvOptions();
    ctx.editorCfg = &EditorCfg();
    ctx.switches = &p.switches();
    ctx.highlighters = &p.highlighters();
    ctx.userCommands = &ProgramUserCommands();
    ctx.settings = &UserSettings();
    // associations lives on this lambda's stack and ctx holds only its address; exec() below keeps
    // the dialog running until the lambda is still in scope.
    DesktopAssociations associations(DesktopFolders::FromEnvironment(),
                                     QCoreApplication::applicationFilePath().toStdString());
    ctx.associations = &associations;
    ctx.prompter = &p.prompter();
    // With no active editor, nothing is preselected and the user-command file stays empty.
    if (active) {
      ctx.preselected = p.HighlighterEntryOf(active->document());
      ctx.userCommandFile = active->document().FileName();
    }
    // Called by the dialog when changes are applied; an empty windowSwitchesChanged is skipped.
    ctx.applied = [&host, windowSwitchesChanged] {
      ApplyToDocuments(host);
      if (windowSwitchesChanged) windowSwitchesChanged();
      host.refresh();
    };
    ctx.showHelp = [](const std::string& topic) { OpenHelpPage(topic); };
    // Plug-in names are filled in only when the plug-in call table has a names function.
    if (p.pluginCalls().names) ctx.plugins = p.pluginCalls().names();
    {
      // The inner scope destroys the dialog before the definitions are saved.
      TfmOptions dialog(std::move(ctx), &host.window());
      dialog.exec();
    }
    // Runs whether the dialog was accepted or cancelled.
    SaveModifiedDefinitions(host);
  };
  QMenu* options = host.menu(Menu::Options);
  // value(0) gives nullptr for an empty menu, and insertAction with a null "before" action
  // appends.
  QAction* first = options->actions().value(0);
  // A null return from host.add inserts nothing.
  if (QAction* a = host.add(Menu::None, c)) options->insertAction(first, a);

  c = Command{};
  c.name = "acCustomizeTypes";
  c.caption = "C&ustomize Types...";  // C is Convert Text To's letter
  c.run = [&host] {
    Program& p = host.program();
    TfmCustomizeType dialog(p.highlighters(), p.prompter(), &host.window());
    // Cancelling leaves documents untouched and saves no definitions.
    if (dialog.exec() != QDialog::Accepted) return;
    // Every document takes the highlighter its file name now selects, even one chosen by hand.
    if (auto* w = dynamic_cast<TfmMain*>(&host.window()))
      for (TfmEditor* d : w->Documents()) {
        THighLighter& entry = p.highlighters().FindHighlighterByFileName(d->document().FileName());
        // The index is the entry's offset from the table's start, so the returned reference must
        // point into entries(); the third entry gives index 2.
        w->ApplyHighlighter(d, static_cast<int>(&entry - p.highlighters().entries().data()));
        Highlighter* h = d->highlighter();
        d->SetHighlighter(nullptr);
        d->SetHighlighter(h);
      }
    SaveModifiedDefinitions(host);
  };
  QMenu* tools = host.menu(Menu::Tools);
  // Without an acConversion submenu, convert is null and the command is appended to the end of
  // Tools.
  QAction* convert = host.namedMenu("acConversion") ? host.namedMenu("acConversion")->menuAction() : nullptr;
  if (QAction* a = host.add(Menu::None, c)) tools->insertAction(convert, a);
}

}  // namespace qv
