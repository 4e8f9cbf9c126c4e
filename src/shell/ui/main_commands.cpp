// The main window's own commands: File, View, Tools, Options, Window and Help, and the
// tray's Restore. Each is a table entry with its enabling and check rules.
#include "shell/ui/main_commands.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QToolBar>
#include <QUrl>

#include "config/editor_cfg.h"
#include "config/ui/translate_widget.h"
#include "documents/text_file_handler.h"
#include "documents/ui/editor_window.h"
#include "editor/ui/editor_view.h"
#include "platform/folders.h"
#include "shell/file_commands.h"
#include "shell/program.h"
#include "shell/ui/command_host.h"
#include "shell/ui/main_window.h"
#include "version.h"
#include "platform/ui/help_page.h"

namespace qv {

namespace {

// A key text that ShortcutFromText cannot read, or an empty one, gives an empty Shortcut, which is
// a command with no key.
Shortcut Key(std::string_view text) { return ShortcutFromText(text).value_or(Shortcut{}); }

// Sets the caption, key and optional hint. The enabling, check and visibility rules and the
// handler are left for the caller to fill in.
Command Cmd(const char* name, const char* caption, std::string_view key = {}, int hintId = 0,
            const char* hint = nullptr) {
  Command c;
  c.name = name;
  c.caption = caption;
  c.key = Key(key);
  c.hintId = hintId;
  if (hint) c.hint = hint;
  return c;
}

// A modal box on the main window. It is named fmAbout so TranslateWidget can find and translate
// its texts.
void About(TfmMain& w) {
  QMessageBox box(&w);
  box.setObjectName("fmAbout");
  box.setWindowTitle("About Quirvane");
  box.setIconPixmap(w.windowIcon().pixmap(48, 48));
  box.setText(QString("<b>Quirvane</b> %1").arg(kVersion));
  box.setInformativeText(
      QString("A programmer's text editor for the Linux desktop.\n\nBuilt with Qt %1, PCRE2 and SQLite."
              "\nThanks to everyone who reported a problem or suggested an improvement.")
          .arg(qVersion()));
  box.setStandardButtons(QMessageBox::Ok);
  TranslateWidget(&box, "fmAbout");
  box.exec();
}

// One above the other (vertical false) or side by side, each as wide or high as the area.
void Tile(QMdiArea& mdi, bool sideBySide) {
  // An empty area has nothing to tile.
  const QList<QMdiSubWindow*> windows = mdi.subWindowList();
  if (windows.isEmpty()) return;
  const int n = static_cast<int>(windows.size());
  // With 3 windows side by side in a 900 px viewport, each is 300 px wide, placed at x 0, 300 and
  // 600. Integer division leaves any remainder at the far edge, e.g. 1 px of a 901 px viewport.
  const int w = sideBySide ? mdi.viewport()->width() / n : mdi.viewport()->width();
  const int h = sideBySide ? mdi.viewport()->height() : mdi.viewport()->height() / n;
  int at = 0;
  for (QMdiSubWindow* sub : windows) {
    // showNormal comes first so that a maximized or minimized sub-window accepts the geometry.
    sub->showNormal();
    if (sideBySide) sub->setGeometry(at, 0, w, h);
    else sub->setGeometry(0, at, w, h);
    at += sideBySide ? w : h;
  }
}

}  // namespace

void RegisterMainWindowCommands(CommandHost& host, TfmMain& w) {
  Program& p = host.program();
  // These rules capture the window and ask for the active document each time they are called. A
  // rule therefore judges whichever document is in front when a menu opens or the idle refresh
  // runs.
  auto doc = [&w] { return w.ActiveEditor(); };
  auto hasDoc = [&w] { return w.ActiveEditor() != nullptr; };
  auto unlocked = [&w] {
    TfmEditor* d = w.ActiveEditor();
    return d && !d->document().Locked();
  };
  auto sel = [&w] {
    TfmEditor* d = w.ActiveEditor();
    return d && d->editor().selAvail();
  };
  // Wraps a handler so it does nothing while no document is active, and otherwise passes it the
  // active one.
  auto onDoc = [doc](std::function<void(TfmEditor&)> fn) {
    return [doc, fn = std::move(fn)] {
      if (TfmEditor* d = doc()) fn(*d);
    };
  };

  // File
  Command c = Cmd("acNew", "&New", "Ctrl+N", 1300, "New file");
  c.run = [&w] { w.NewDocument(); };
  host.add(Menu::File, c);
  // Each assignment from Cmd starts a new Command, so the rules and handler of the previous
  // command do not carry over.
  c = Cmd("acOpen", "&Open...", "Ctrl+O", 1301, "Open file");
  c.run = [&p] { OpenWithDialog(p); };
  host.add(Menu::File, c);
  c = Cmd("acSave", "&Save", "Ctrl+S", 1302, "Save file");
  // Save is enabled only when the active document is modified.
  c.enabled = [doc] { return doc() && doc()->document().Modified(); };
  c.run = onDoc([](TfmEditor& d) { d.document().Save(false); });
  host.add(Menu::File, c);
  c = Cmd("acSaveAs", "Save &As...");
  c.enabled = hasDoc;
  c.run = onDoc([](TfmEditor& d) { d.document().Save(true); });
  host.add(Menu::File, c);
  c = Cmd("acSaveAllFiles", "Save A&ll Files", {}, 1303, "Save all files");
  // Enabled as soon as any open document is modified. The check walks the documents in tab order.
  c.enabled = [&w] {
    for (TfmEditor* d : w.Documents())
      if (d->document().Modified()) return true;
    return false;
  };
  c.run = [&p] { SaveAllFiles(p); };
  host.add(Menu::File, c);
  QMenu* file = host.menu(Menu::File);
  file->addSeparator();
  c = Cmd("acCopyTo", "Cop&y To...");
  c.enabled = hasDoc;
  c.run = onDoc([](TfmEditor& d) { d.document().fileHandler().CopyTo(); });
  host.add(Menu::File, c);
  c = Cmd("acRename", "Rena&me...");
  c.enabled = [doc] { return doc() && doc()->document().fileHandler().CanRename(); };
  c.visible = hasDoc;
  c.run = [&p] { RenameActiveFile(p); };
  host.add(Menu::File, c);
  // The Revert submenu is hidden without a document. Its two entries are registered with
  // Menu::None and added to it by hand.
  QMenu* revert = host.addSubmenu(file, "acFileRevert", "Revert");
  host.setMenuRules(revert, hasDoc);
  c = Cmd("acFileRevertToSaved", "To &Saved...");
  c.enabled = [doc] { return doc() && doc()->document().fileHandler().CanRevertToSaved(); };
  c.run = onDoc([](TfmEditor& d) { d.document().fileHandler().RevertToSaved(); });
  // With Menu::None, add puts the command in the table but in no menu. The action it returns is
  // then placed in the submenu.
  revert->addAction(host.add(Menu::None, c));
  c = Cmd("acFileRevertToBackup", "To &Backup...");
  c.enabled = [doc] { return doc() && doc()->document().fileHandler().BackupExists(); };
  c.run = onDoc([](TfmEditor& d) { d.document().fileHandler().RevertToBackup(); });
  revert->addAction(host.add(Menu::None, c));
  file->addSeparator();
  c = Cmd("acInsertFileAtCurrentPosition", "&Insert File At Current Position...");
  // Inserting and appending are both hidden and disabled unless the active document exists and is
  // not locked.
  c.enabled = c.visible = unlocked;
  c.run = [&p] { InsertFileIntoActive(p, false); };
  host.add(Menu::File, c);
  c = Cmd("acAppendFile", "Appen&d File...");  // N is New's letter
  c.enabled = c.visible = unlocked;
  c.run = [&p] { InsertFileIntoActive(p, true); };
  host.add(Menu::File, c);
  c = Cmd("acWriteBlockToFile", "&Write Block To File...");
  c.enabled = sel;
  c.visible = hasDoc;
  c.run = [&p] { WriteBlockOfActive(p); };
  host.add(Menu::File, c);
  file->addSeparator();
  c = Cmd("acClose", "&Close", "Ctrl+W", 1304, "Close file");
  c.enabled = hasDoc;
  c.run = [&w] {
    if (TfmEditor* d = w.ActiveEditor()) w.CloseDocument(d);
  };
  host.add(Menu::File, c);
  c = Cmd("acCloseAll", "Close All &Files");
  c.enabled = hasDoc;
  c.run = [&w] { w.CloseAll(); };
  host.add(Menu::File, c);
  file->addSeparator();
  QMenu* recent = host.addSubmenu(file, "acRecentFiles", "Recen&t Files");
  // An empty visibility rule means always shown. The submenu is enabled only while the recent list
  // has entries, and its items are made again each time it opens.
  host.setMenuRules(recent, {}, [&w] { return !w.recentFiles().empty(); });
  QObject::connect(recent, &QMenu::aboutToShow, &w, [&w] { w.rebuildRecentMenu(); });
  file->addSeparator();
  c = Cmd("acExit", "E&xit", "Alt+X");
  c.run = [&w] { w.close(); };
  host.add(Menu::File, c);

  // View
  c = Cmd("acShowToolbar", "&Toolbar");
  // The check reads the toolbar widget itself, so hiding the toolbar another way still shows up
  // here. Without a toolbar, the item is unchecked.
  c.checked = [&w] { return w.toolbar() && !w.toolbar()->isHidden(); };
  c.run = [&w] { w.toolbar()->setVisible(w.toolbar()->isHidden()); };
  host.add(Menu::View, c);
  c = Cmd("acShowFileTabs", "&File Tabs");
  c.checked = [&w] { return w.FileTabsVsbl(); };
  c.run = [&w] { w.SetFileTabsVsbl(!w.FileTabsVsbl()); };
  host.add(Menu::View, c);
  QMenu* view = host.menu(Menu::View);
  view->addSeparator();
  c = Cmd("acWordwrap", "&Wordwrap", "Ctrl+Shift+W", 1315, "Word wrap");
  c.enabled = hasDoc;
  c.checked = [doc] { return doc() && doc()->document().Wordwrap(); };
  c.run = onDoc([](TfmEditor& d) { d.SetWordwrap(!d.document().Wordwrap()); });
  host.add(Menu::View, c);
  c = Cmd("acViewRuler", "Ruler", "Ctrl+Shift+R");
  c.enabled = hasDoc;
  // The ruler and special characters are settings of the whole program in EditorCfg, not of one
  // document. A toggle changes the setting, marks the settings as changed and applies the new
  // value to every open document.
  c.checked = [] { return EditorCfg().RulerVsbl; };
  c.run = [&w] {
    // Without a document the toggle does nothing, which matches its enabling rule.
    if (!w.ActiveEditor()) return;
    EditorCfg().RulerVsbl = !EditorCfg().RulerVsbl;
    SetEditorCfgChanged(true);
    for (TfmEditor* d : w.Documents()) d->SetRulerVsbl(EditorCfg().RulerVsbl);
  };
  host.add(Menu::View, c);
  c = Cmd("acShowSpecialCharacters", "S&how Special Characters", "Ctrl+Shift+H");
  c.enabled = hasDoc;
  c.checked = [] { return EditorCfg().Options.has(EditorOption::eoShowSpecialChars); };
  c.run = [&w] {
    if (!w.ActiveEditor()) return;
    TEditorCfg& cfg = EditorCfg();
    cfg.Options.set(EditorOption::eoShowSpecialChars, !cfg.Options.has(EditorOption::eoShowSpecialChars));
    SetEditorCfgChanged(true);
    for (TfmEditor* d : w.Documents()) d->ApplyEditorConfig(cfg);
  };
  host.add(Menu::View, c);
  c = Cmd("acViewOEMCharset", "O&EM Charset");
  c.enabled = hasDoc;
  c.checked = [doc] { return doc() && doc()->document().OEMView(); };
  c.run = onDoc([](TfmEditor& d) { d.SetOEMView(!d.document().OEMView()); });
  host.add(Menu::View, c);
  QMenu* charset = host.addSubmenu(view, "acCharset", "&Character Set");  // R is Search Results's letter
  host.setMenuRules(charset, {}, hasDoc);
  // The two character-set entries are made in a loop. Each check rule compares its own charset
  // with the active view's, so the entry that matches is the one checked.
  const std::pair<const char*, DisplayCharset> charsets[] = {{"acCharsetUTF8", DisplayCharset::Utf8},
                                                             {"acCharsetWindows1252", DisplayCharset::Windows1252}};
  for (const auto& [name, cs] : charsets) {
    c = Cmd(name, cs == DisplayCharset::Utf8 ? "&UTF-8" : "&Windows-1252");
    // Both entries are disabled while the OEM view is on.
    c.enabled = [doc] { return doc() && !doc()->document().OEMView(); };
    // cs = cs copies the structured binding into the lambda, since a plain capture of a binding is
    // not allowed before C++20.
    c.checked = [doc, cs = cs] { return doc() && doc()->view().charset() == cs; };
    c.run = onDoc([cs = cs](TfmEditor& d) { d.SetDisplayCharset(cs); });
    charset->addAction(host.add(Menu::None, c));
  }
  view->addSeparator();
  c = Cmd("acLockFileForChanges", "&Lock File For Changes");
  c.enabled = hasDoc;
  c.checked = [doc] { return doc() && doc()->document().Locked(); };
  c.run = onDoc([](TfmEditor& d) { d.document().SetLocked(!d.document().Locked()); });
  host.add(Menu::View, c);

  // Tools
  c = Cmd("acShellExecute", "S&hell Execute", "Ctrl+F12");
  c.enabled = c.visible = hasDoc;
  c.run = onDoc([](TfmEditor& d) { d.OpenInShell(); });
  host.add(Menu::Tools, c);
  QMenu* tools = host.menu(Menu::Tools);
  tools->addSeparator();
  QMenu* setHl = host.addSubmenu(tools, "acSetHighlighter", "&Set Highlighter");
  host.setMenuRules(setHl, hasDoc);
  QObject::connect(setHl, &QMenu::aboutToShow, &w, [&w] { w.rebuildHighlighterMenu(); });
  QMenu* convert = host.addSubmenu(tools, "acConversion", "&Convert Text To...");
  host.setMenuRules(convert, unlocked);
  // One entry for each line-end format. The check marks the active document's current format.
  const std::tuple<const char*, const char*, TTextFormat> conversions[] = {
      {"acConvertToDOS", "&DOS (CRLF)", TTextFormat::tfNormal},
      {"acConvertToUnicode", "U&nicode", TTextFormat::tfUnicode},
      {"acConvertToUNIX", "&UNIX (LF only)", TTextFormat::tfUnix},
      {"acConvertToMAC", "&Macintosh (CR only)", TTextFormat::tfMac}};
  for (const auto& [name, caption, format] : conversions) {
    c = Cmd(name, caption);
    c.enabled = unlocked;
    c.checked = [doc, f = format] { return doc() && doc()->document().TextFormat() == f; };
    // The handler tests the lock again itself instead of relying on the enabling rule alone.
    c.run = onDoc([f = format](TfmEditor& d) {
      if (!d.document().Locked()) d.document().SetTextFormat(f);
    });
    convert->addAction(host.add(Menu::None, c));
  }

  // Kept for the catalogue's sake: hidden, without effect, in no menu.
  for (const auto& [name, caption] : {std::pair{"acHTMLTidy", "HTML Tidy"}, std::pair{"acHTMLTidyManage", "&Manage Profiles..."}}) {
    c = Cmd(name, caption);
    // Both rules always return false and the handler is empty. The names exist in the table, but
    // the commands are never shown and never act.
    c.visible = c.enabled = [] { return false; };
    c.run = [] {};
    host.add(Menu::None, c);
  }

  // Options
  c = Cmd("acStayOnTop", "&Stay On Top", {}, 1316, "Stay on top");
  c.checked = [&w] { return w.StayOnTop(); };
  c.run = [&w] { w.SetStayOnTop(!w.StayOnTop()); };
  host.add(Menu::Options, c);
  host.menu(Menu::Options)->addSeparator();
  c = Cmd("acExportRegistrySettings", "E&xport Registry Settings...");
  c.run = [&p] { ExportSettingsWithDialog(p); };
  host.add(Menu::Options, c);

  // Window: its list of documents is rebuilt each time it opens.
  QMenu* win = host.menu(Menu::Window);
  QObject::connect(win, &QMenu::aboutToShow, &w, [&w] { w.rebuildWindowMenu(); });
  const std::pair<const char*, const char*> windowCommands[] = {{"acCascade", "&Cascade"},
                                                                {"acTileHorizontal", "Tile &Horizontal"},
                                                                {"acTileVertical", "Tile &Vertical"},
                                                                {"acNextWin", "&Next Window"},
                                                                {"acPrevWin", "&Previous Window"}};
  for (const auto& [name, caption] : windowCommands) {
    c = Cmd(name, caption);
    c.enabled = hasDoc;
    // The name is copied into a std::string so the handler compares text, not pointers. One
    // handler serves all five commands and picks by name; any name not matched before falls
    // through to the previous window.
    const std::string n = name;
    c.run = [&w, n] {
      QMdiArea& mdi = w.mdiArea();
      if (n == "acCascade") mdi.cascadeSubWindows();
      else if (n == "acTileHorizontal") Tile(mdi, false);
      else if (n == "acTileVertical") Tile(mdi, true);
      else if (n == "acNextWin") mdi.activateNextSubWindow();
      else mdi.activatePreviousSubWindow();
    };
    host.add(Menu::None, c);  // placed by the window menu's rebuild
  }

  // Help
  c = Cmd("acHelpTopics", "&Help Topics", {}, 1318, "Help");
  c.run = [] { OpenHelpPage("Topics.htm"); };
  host.add(Menu::Help, c);
  // F1 in the text does the same: the document takes that key itself.
  c = Cmd("acHelpOnKeyword", "Help On &Keyword");
  c.enabled = hasDoc;
  c.run = onDoc([](TfmEditor& d) { d.HelpOnKeyword(); });
  host.add(Menu::Help, c);
  host.menu(Menu::Help)->addSeparator();
  c = Cmd("acHelpContents", "&Contents");
  c.run = [] {};  // has no effect; not in a menu
  host.add(Menu::None, c);
  c = Cmd("acAbout", "&About...");
  c.run = [&w] { About(w); };
  host.add(Menu::Help, c);

  // Outside the menus.
  c = Cmd("acTrayRestore", "&Restore");
  // The tray's context menu takes this action by name in setTrayAvailable.
  c.run = [&w] { w.restoreFromTray(); };
  host.add(Menu::None, c);

  host.setMenuVisible(Menu::Tools, hasDoc);  // every Tools item needs a document
  // Edit needs a document and Format an unlocked one. refresh applies these rules together with
  // the commands' own rules.
  host.setMenuVisible(Menu::Edit, hasDoc);
  host.setMenuVisible(Menu::Format, unlocked);
}

}  // namespace qv
