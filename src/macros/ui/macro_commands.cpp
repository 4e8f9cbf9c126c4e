/*
 * Wires the macro store into the main window. An application-wide key filter plays a macro when
 * its hotkey is pressed in a document's text view, and three Tools menu commands record, play from
 * a list, and manage macros. CheckMacroHotkey is the shared hotkey validator: the record command
 * passes it the document's own keystrokes and the manage dialog does not, and both get back -2 to
 * refuse, -1 to accept, or the index of a macro whose hotkey will be taken over. Registration also
 * hooks the finder so that a failing find during playback can stop the macro.
 */
#include "macros/ui/macro_commands.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>

#include "config/translation.h"
#include "documents/ui/editor_window.h"
#include "editor/ui/editor_view.h"
#include "macros/macros.h"
#include "macros/ui/macro_dialogs.h"
#include "platform/prompter.h"
#include "search/ui/search_commands.h"
#include "shell/command_table.h"
#include "shell/program.h"
#include "shell/ui/command_host.h"
#include "shell/ui/command_keys.h"

namespace qv {

namespace {

// Offers every key pressed in a document's text to the macros before anything else.
class MacroKeyFilter final : public QObject {
 public:
  // The main window is the parent, so Qt deletes the filter with it; the store behind the
  // reference must outlive the window.
  MacroKeyFilter(TMacros& macros, QObject* parent) : QObject(parent), macros_(macros) {}

 protected:
  // The filter sits on the application, so it sees every event of every object. Returning true
  // consumes the key, and the editor never sees it. Returning false lets normal processing go on,
  // which also happens when no macro answers the shortcut.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    auto* view = qobject_cast<EditorView*>(watched);
    auto* doc = view ? qobject_cast<TfmEditor*>(view->parent()) : nullptr;
    // Only a view that is the very view() of its parent TfmEditor counts; other EditorView
    // instances pass through untouched.
    if (!doc || &doc->view() != view) return false;
    const Shortcut s = ShortcutOf(*static_cast<QKeyEvent*>(e));
    if (s.empty() || !macros_.PlayByShortcut(doc->document(), s.key, s.shift)) return false;
    view->ensureCaretVisible();
    return true;
  }

 private:
  TMacros& macros_;
};

}  // namespace

int CheckMacroHotkey(const std::vector<Macro>& macros, Shortcut hotkey, Shortcut initial,
                     const KeyStrokes* documentKeys, const CommandTable& table, Prompter& prompter) {
  // The document's own keystrokes are consulted only when given, which is start mode, and an empty
  // hotkey skips this lookup.
  bool used = documentKeys && !hotkey.empty() && documentKeys->find(hotkey.key, hotkey.shift).has_value();
  // Every window command counts, those without a key too: an empty hotkey is refused.
  for (const CommandTable::Entry& e : table.entries())
    if (e.command.scope == CommandScope::Window && e.command.key == hotkey) used = true;
  if (used) {
    prompter.message(TranslatedText(3012, "Error"), TranslatedText(7000, "This hotkey is used by editor."),
                     MsgIcon::Error, MsgButtons::Ok);
    return -2;
  }
  // In edit mode, keeping the macro's initial hotkey is accepted without looking for clashes. In
  // start mode initial is empty, so an empty hotkey that passed the window-command check is
  // accepted here.
  if (hotkey == initial) return -1;
  // Only the first macro with the same hotkey is offered. Cancel refuses; OK returns its index for
  // the caller to delete once its dialog is confirmed. Example: macros [A:F2, B:F3] and hotkey F3
  // ask once, and OK returns 1.
  for (std::size_t i = 0; i < macros.size(); ++i) {
    if (Shortcut{macros[i].key, macros[i].shift} != hotkey) continue;
    if (prompter.message("Quirvane",
                         TranslatedText(7001, "Macro with this hotkey is already defined. Should it be overwritten?"),
                         MsgIcon::Warning, MsgButtons::OkCancel) != MsgResult::Ok)
      return -2;
    return static_cast<int>(i);
  }
  return -1;
}

void RegisterMacroCommands(CommandHost& host) {
  DocumentHost& docs = host.documents();
  Program& program = host.program();
  TMacros& macros = program.macros();
  QMainWindow* window = &host.window();
  qApp->installEventFilter(new MacroKeyFilter(macros, window));
  // A find step that finds nothing asks whether to stop the macro.
  if (SearchSubsystem* search = SearchSubsystem::Of(host))
    search->finder().macroHooks() = {[&macros] { return macros.IsPlaying(); }, [&macros] { macros.StopPlaying(); }};
  macros.onLimitReached = [&program] {
    program.prompter().message(
        "Quirvane",
        TranslatedText(5102, "Macro recording stopped: a macro holds at most 4096 steps. The steps so far are kept."),
        MsgIcon::Information, MsgButtons::Ok);
  };
  // Shared visibility test: there must be an active editor, and its document must not be locked.
  auto unlockedDoc = [&docs] {
    TfmEditor* d = docs.activeEditor();
    return d && !d->document().Locked();
  };

  Command record;
  record.name = "acRecordMacro";
  record.caption = "&Record Macro";
  record.key = ShortcutFromText("Ctrl+F8").value_or(Shortcut{});
  record.visible = unlockedDoc;
  // Invoked while recording, the command stops the recording instead; StopRecording succeeds only
  // for the recording document, so from another editor it does nothing.
  record.run = [&docs, &program, &macros, window] {
    TfmEditor* doc = docs.activeEditor();
    if (macros.IsRecording()) {
      if (doc) macros.StopRecording(doc->document());
      return;
    }
    if (!doc) return;
    // The check overwrites this on every OK press, so it holds the verdict for the hotkey that was
    // finally accepted.
    int giveUp = -1;
    TfmMacroStartRecording dlg(
        TfmMacroStartRecording::Mode::Start, QString(), Shortcut{}, true,
        [&](Shortcut s) {
          giveUp = CheckMacroHotkey(macros.Macros(), s, Shortcut{}, &doc->editor().keystrokes(), program.commands(),
                                    program.prompter());
          return giveUp != -2;
        },
        window);
    if (dlg.exec() != QDialog::Accepted) return;
    const Shortcut key = dlg.hotkey();
    // The previous owner of the hotkey is deleted only after the dialog is accepted, just before
    // the new recording claims the key.
    if (giveUp >= 0) macros.DeleteByShortcut(key.key, key.shift);
    macros.StartRecording(doc->document(), dlg.name().toStdString(), key.shift, key.key);
  };
  QAction* recordAction = host.add(Menu::Tools, record);

  Command play;
  play.name = "acPlayMacro";
  play.caption = "&Play Macro";
  play.key = ShortcutFromText("F8").value_or(Shortcut{});
  play.visible = unlockedDoc;
  play.enabled = [&macros] { return !macros.IsRecording(); };
  play.run = [&docs, &macros, window, unlockedDoc] {
    if (!unlockedDoc() || macros.IsRecording()) return;
    TfmMacroSelect dlg(macros.Macros(), window);
    if (dlg.exec() != QDialog::Accepted) return;
    // The dialog may have let the document go.
    if (TfmEditor* doc = docs.activeEditor(); doc && !doc->document().Locked()) {
      // The dialog hands back a hotkey, not a macro, so the macro played is the one PlayByShortcut
      // finds for that key.
      macros.PlayByShortcut(doc->document(), dlg.chosen().key, dlg.chosen().shift);
      doc->view().ensureCaretVisible();
    }
  };
  QAction* playAction = host.add(Menu::Tools, play);

  Command manage;
  manage.name = "acManageMacros";
  manage.caption = "&Manage Macros";
  manage.run = [&program, &macros, window] {
    TfmMacroManage dlg(
        macros.Macros(),
        [&program](const std::vector<Macro>& copies, Shortcut s, Shortcut initial) {
          return CheckMacroHotkey(copies, s, initial, nullptr, program.commands(), program.prompter());
        },
        window);
    // The store receives the edited copies only on OK with a change, so a cancelled or untouched
    // dialog leaves its list as it was.
    if (dlg.exec() == QDialog::Accepted && dlg.changed()) macros.ReplaceMacros(dlg.copies());
  };
  QAction* manageAction = host.add(Menu::Tools, manage);

  // At the head of the Tools menu, then a separator.
  QMenu* tools = host.menu(Menu::Tools);
  // Each action is inserted before the menu's original first entry, one after another, so record,
  // play and manage end up at the head in that order. With an empty menu, first is null and
  // insertAction appends them.
  QAction* first = tools->actions().isEmpty() ? nullptr : tools->actions().first();
  for (QAction* a : {recordAction, playAction, manageAction}) {
    if (!a) continue;
    tools->removeAction(a);
    tools->insertAction(first, a);
  }
  // No separator when the menu held nothing else, or when the record action was already its first
  // entry.
  if (first && first != recordAction) tools->insertSeparator(first);
}

}  // namespace qv
