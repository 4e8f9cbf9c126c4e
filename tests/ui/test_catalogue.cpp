// Every command of the main window as the catalogue gives it: caption, key, and whether it can
// be used with no document, with a locked document and with a selection in an unlocked one.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QMenu>
#include <QSet>
#include <QToolBar>
#include <QWidgetAction>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "config/env_options.h"
#include "documents/ui/editor_window.h"
#include "editor/shortcut.h"
#include "editor/ui/editor_view.h"
#include "platform/scripted_prompter.h"
#include "shell/command_table.h"
#include "shell/ui/command_host.h"
#include "shell/ui/main_window.h"
#include "ui_test_env.h"

namespace fs = std::filesystem;
using qv::TfmEditor;
using qv::TfmMain;

namespace {

// 1: usable, 0: not usable, -1: depends on more than the document's state (not checked here).
struct Row {
  // The command's name as both the table and the menu action know it.
  const char* name;
  const char* caption;
  // Key text as ShortcutFromText reads it; an empty string means the command has no key.
  const char* key;
  // The columns for the three states start() builds, in the order of the State enum.
  int noDocument, locked, selection;
};

// The documents of the locked and selection states are modified C++ files with a selection,
// text on the clipboard, and (unlocked) one edit to undo.
const Row kCatalogue[] = {
    // File
    {"acNew", "&New", "Ctrl+N", 1, 1, 1},
    {"acOpen", "&Open...", "Ctrl+O", 1, 1, 1},
    {"acSave", "&Save", "Ctrl+S", 0, 1, 1},
    {"acSaveAs", "Save &As...", "", 0, 1, 1},
    {"acSaveAsFTP", "Save As FTP...", "Ctrl+Shift+S", 0, 1, 1},
    {"acSaveAllFiles", "Save A&ll Files", "", 0, 1, 1},
    {"acCopyTo", "Cop&y To...", "", 0, 1, 1},
    {"acRename", "Rena&me...", "", 0, 1, 1},
    {"acFileRevertToSaved", "To &Saved...", "", 0, -1, -1},
    {"acFileRevertToBackup", "To &Backup...", "", 0, -1, -1},
    {"acPrint", "&Print...", "Ctrl+P", 0, 1, 1},
    {"acPageSetup", "Pa&ge Setup...", "", -1, -1, -1},
    // "P&rint" would share R with Recent Projects in the File menu.
    {"acPrintPreview", "Print Pre&view...", "", 0, 1, 1},
    {"acInsertFileAtCurrentPosition", "&Insert File At Current Position...", "", 0, 0, 1},
    // "Appe&nd" would share N with New in the File menu.
    {"acAppendFile", "Appen&d File...", "", 0, 0, 1},
    {"acWriteBlockToFile", "&Write Block To File...", "", 0, 1, 1},
    // Reached through the Export submenu, which needs a document.
    {"acExportToHTML", "To &Hypertext markup language (HTML)", "", -1, 1, 1},
    {"acExportToRTF", "To &Rich text format (RTF)", "", -1, 1, 1},
    {"acClose", "&Close", "Ctrl+W", 0, 1, 1},
    {"acCloseAll", "Close All &Files", "", 0, 1, 1},
    {"acExit", "E&xit", "Alt+X", 1, 1, 1},
    // Edit
    {"acEditUndo", "&Undo", "Ctrl+Z", 0, 0, 1},
    {"acEditRedo", "&Redo", "Ctrl+Shift+Z", 0, 0, -1},
    {"acEditCut", "Cu&t", "", 0, 0, 1},
    {"acEditCopy", "&Copy", "", 0, 1, 1},
    {"acEditPaste", "&Paste", "", 0, 0, 1},
    {"acEditDelete", "&Delete", "", 0, 0, 1},
    {"acEditSelectAll", "Select &All", "Ctrl+A", -1, 1, 1},
    {"acEditCopyFilename", "Cop&y Filename", "", 0, 1, 1},
    {"acEditToggleSelMode", "T&oggle Selection Mode", "Ctrl+L", -1, 1, 1},
    {"acEditSortText", "&Sort Text", "Shift+F2", 0, 0, 1},
    {"acEditMatchBraces", "&Match Braces", "Ctrl+M", -1, -1, -1},
    {"acEditSelMatchBraces", "Se&lect Text Between Braces", "Ctrl+Shift+M", -1, -1, -1},
    // Search
    {"acEditFnd", "&Find...", "Ctrl+F", 0, 1, 1},
    {"acEditMultilineFind", "&Multiline Find...", "", 0, 1, 1},
    {"acEditRepl", "&Replace...", "Ctrl+R", 0, 0, 1},
    {"acEditMultilineReplace", "M&ultiline Replace...", "", 0, 1, 1},
    {"acEditFndNex", "Find &Next", "F3", 0, 1, 1},
    {"acEditFndPrev", "Find Pr&evious", "Shift+F3", 0, 1, 1},
    {"acEditIncSearch", "Incremental Searc&h", "Ctrl+K", 0, 1, 1},
    // View
    {"acShowToolbar", "&Toolbar", "", 1, 1, 1},
    {"acShowFileTabs", "&File Tabs", "", 1, 1, 1},
    {"acSearchResults", "Search &Results", "Ctrl+Shift+F", 1, 1, 1},
    {"acConsoleOutput", "Console &Output", "Ctrl+Shift+O", 1, 1, 1},
    {"acViewFilePan", "File &Panel", "Ctrl+Shift+E", 1, 1, 1},
    // "File &List" would share L with Lock File For Changes.
    {"acViewFileList", "File L&ist", "Ctrl+Shift+V", -1, -1, -1},
    {"acGoToLine", "&Go To Line", "Ctrl+G", 0, 1, 1},
    {"acWordwrap", "&Wordwrap", "Ctrl+Shift+W", 0, 1, 1},
    {"acViewRuler", "Ruler", "Ctrl+Shift+R", 0, 1, 1},
    {"acShowSpecialCharacters", "S&how Special Characters", "Ctrl+Shift+H", 0, 1, 1},
    {"acViewOEMCharset", "O&EM Charset", "", 0, 1, 1},
    {"acLockFileForChanges", "&Lock File For Changes", "", 0, 1, 1},
    // Format
    {"acFormatIndentBlock", "&Indent Block", "Ctrl+Shift+I", 0, 0, 1},
    // "&Unindent" would share U with To Upper Case.
    {"acFormatUnindentBlock", "Unin&dent Block", "Ctrl+Shift+U", 0, 0, 1},
    {"acFormatToLowerCase", "To &Lower Case", "Ctrl+F5", 0, 0, 1},
    {"acFormatToUpperCase", "To &Upper Case", "Alt+F5", 0, 0, 1},
    {"acFormatInvertCase", "I&nvert Case", "F5", 0, 0, 1},
    {"acFormatReformatParagraph", "&Reformat Paragraph", "", 0, 0, 1},
    {"acFormatFillBlock", "&Fill Block", "Ctrl+I", 0, 0, -1},
    {"acFormatInsertCodeFromTemplate", "In&sert Code From Template", "Ctrl+J", 0, 0, 1},
    {"acFormatCommentUncommentCode", "&Comment/Uncomment Code", "Ctrl+Shift+C", 0, 0, 1},
    {"acFormatInsertTimeStamp", "Insert Ti&me Stamp", "Ctrl+Shift+T", 0, 0, 1},
    {"acFormatConvertTabsToSpaces", "Convert T&abs To Spaces...", "", 0, 0, 1},
    {"acFormatConvertSpacesToTabs", "Convert S&paces To Tabs...", "", 0, 0, 1},
    {"acFormatRemoveComments", "Remove Comm&ents", "", 0, 0, 1},
    {"acFormatRemoveTrailingSpaces", "Remove &Trailing Spaces", "", 0, 0, 1},
    // Project (no project is open)
    {"acProjectNew", "&New...", "", 1, 1, 1},
    {"acProjectOpen", "&Open...", "", 1, 1, 1},
    {"acProjectClose", "&Close", "", 0, 0, 0},
    // "&Open All Files" would share O with Open.
    {"acProjectOpenAllFiles", "Open &All Files", "", 0, 0, 0},
    {"acProjectCloseAllFiles", "C&lose All Files", "", 0, 0, 0},
    {"acProjectManageFileList", "&Manage File List...", "", 0, 0, 0},
    // Tools
    {"acRecordMacro", "&Record Macro", "Ctrl+F8", 0, 0, 1},
    {"acPlayMacro", "&Play Macro", "F8", 0, 0, 1},
    {"acManageMacros", "&Manage Macros", "", 1, 1, 1},
    {"acUserCommand1", "User Command &1", "F9", 0, 1, 1},
    {"acUserCommand2", "User Command &2", "F10", 0, 1, 1},
    {"acUserCommand3", "User Command &3", "F11", 0, 1, 1},
    {"acUserCommand4", "User Command &4", "F12", 0, 1, 1},
    {"acShellExecute", "S&hell Execute", "Ctrl+F12", 0, 1, 1},
    {"acHTMLTidy", "HTML Tidy", "", 0, 0, 0},
    {"acHTMLTidyManage", "&Manage Profiles...", "", 0, 0, 0},
    {"acFileCompare", "C&ompare...", "", 1, 1, 1},
    {"acTextStatistics", "S&tatistics...", "", 0, 1, 1},
    // "&Customize" would share C with Convert Text To.
    {"acCustomizeTypes", "C&ustomize Types...", "", 1, 1, 1},
    {"acConvertToDOS", "&DOS (CRLF)", "", 0, 0, 1},
    {"acConvertToUnicode", "U&nicode", "", 0, 0, 1},
    {"acConvertToUNIX", "&UNIX (LF only)", "", 0, 0, 1},
    {"acConvertToMAC", "&Macintosh (CR only)", "", 0, 0, 1},
    // Options
    {"acPreferences", "&Environment Options...", "", 1, 1, 1},
    {"acCodeTemplate", "&Code Templates...", "", -1, 1, 1},
    {"acStayOnTop", "&Stay On Top", "", 1, 1, 1},
    {"acExportRegistrySettings", "E&xport Registry Settings...", "", 1, 1, 1},
    // Window
    {"acCascade", "&Cascade", "", -1, 1, 1},
    {"acTileHorizontal", "Tile &Horizontal", "", -1, 1, 1},
    {"acTileVertical", "Tile &Vertical", "", -1, 1, 1},
    {"acNextWin", "&Next Window", "", -1, 1, 1},
    {"acPrevWin", "&Previous Window", "", -1, 1, 1},
    // Help
    {"acHelpTopics", "&Help Topics", "", 1, 1, 1},
    {"acHelpOnKeyword", "Help On &Keyword", "", 0, 1, 1},
    {"acHelpContents", "&Contents", "", -1, -1, -1},
    {"acAbout", "&About...", "", 1, 1, 1},
    // Outside the menus
    {"acTrayRestore", "&Restore", "", 1, 1, 1},
    {"acCloseBtmWin", "", "Esc", 1, 1, 1},
};

// Menu heads: visible with no document, with a locked one, with an unlocked one.
struct Head {
  const char* name;
  const char* caption;
  // Whether the menu's head shows in each state: Edit is hidden only with no document, and Format
  // is hidden unless an unlocked document is open.
  int noDocument, locked, unlocked;
};
const Head kHeads[] = {
    {"acFile", "&File", 1, 1, 1},        {"acEdit", "&Edit", 0, 1, 1},      {"acSearch", "&Search", 1, 1, 1},
    {"acView", "&View", 1, 1, 1},        {"acFormat", "For&mat", 0, 0, 1},  {"acProject", "&Project", 1, 1, 1},
    {"acTools", "&Tools", 1, 1, 1},      {"acOptions", "&Options", 1, 1, 1}, {"acWin", "&Window", 1, 1, 1},
    {"acHelp", "&Help", 1, 1, 1},
};

// Commands other parts of the program add as they are built: checked once they exist.
const QSet<QString> kBuiltElsewhere = {"acSaveAsFTP", "acPrint", "acPageSetup", "acPrintPreview",
                                       "acExportToHTML", "acExportToRTF", "acEditMultilineFind",
                                       "acEditMultilineReplace"};

// Creates the directory chain, writes the text in binary mode so the line ends stay as given, and
// returns the full path. The stream is a temporary, so it is flushed and closed before the
// function returns.
std::string MakeFile(const fs::path& dir, const std::string& name, const std::string& text) {
  fs::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary) << text;
  return (dir / name).string();
}

}  // namespace

// Stands in for the desktop's browser: keeps the address it was asked to open.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  // The local path of the last URL given to open, empty until then.
  QString opened;
 public slots:
  // QDesktopServices calls this slot by the name passed to setUrlHandler; toLocalFile turns the
  // file URL into a path.
  void open(const QUrl& url) { opened = url.toLocalFile(); }
};

class TestCatalogue : public QObject {
  Q_OBJECT

  std::unique_ptr<TfmMain> window_;
  // A catalogue folder under the test's private directory, where start() writes its documents.
  fs::path dir_;

  // The three states of the catalogue's columns; whichCommandsCanBeUsed passes them as ints
  // through its data rows.
  enum State { NoDocument, Locked, Selection };

  // Replaces any earlier window with a new one and, for the two document states, opens a small C++
  // file and sets it up; the locked and selection states use different file names. Commands are
  // refreshed last, so their enabled states match the state just built.
  TfmMain& start(State state) {
    window_ = std::make_unique<TfmMain>();
    window_->show();
    if (state != NoDocument) {
      const std::string file = MakeFile(dir_, state == Locked ? "locked.cpp" : "open.cpp",
                                        "int a;  // note\n\tint b;\n");
      // qFatal ends the whole run, because without the document none of the state checks mean
      // anything.
      if (!window_->OpenFile(file)) qFatal("cannot open %s", file.c_str());
      TfmEditor* d = window_->ActiveEditor();
      // Setting the selected text to "x" gives the unlocked document one edit to undo; the locked
      // document gets none, and its Undo column is 0.
      if (state == Selection) d->editor().setSelText("x");  // something to undo
      d->editor().selectAll();
      d->document().SetModified(true);
      if (state == Locked) d->document().SetLocked(true);
      // Text on the clipboard, for the Paste row.
      QApplication::clipboard()->setText("clip");
    }
    window_->commands().refresh();
    return *window_;
  }

  // Usable: the command's own enabling and visibility rules allow it.
  static bool Usable(qv::CommandTable& table, const char* name) {
    // An unknown name gives no id and so counts as not usable; a command without a visible rule
    // counts as visible.
    const auto id = table.idOf(name);
    const qv::Command* c = id ? table.find(*id) : nullptr;
    return c && table.isEnabled(*id) && (!c->visible || c->visible());
  }

 private slots:
  // UsePrivateDirs is called a second time only for its path. The scripted prompter fails the test
  // on any prompt, so no command reached here may ask a question.
  void initTestCase() {
    qv::test::UsePrivateDirs();
    dir_ = fs::path(qv::test::UsePrivateDirs().path().toStdString()) / "catalogue";
    qv::InstallPrompter(std::make_unique<qv::ScriptedPrompter>(
        [](const std::string& what) { QFAIL(("unexpected prompt: " + what).c_str()); }));
    qv::EnvOptions().StartAction = 0;
  }
  void cleanupTestCase() {
    qv::InstallPrompter(nullptr);
    qv::ReleaseEnvOptions();
  }
  // Each document is unlocked and marked unmodified before the window closes; a prompt raised
  // while closing would fail the test through the scripted prompter.
  void cleanup() {
    if (!window_) return;
    for (TfmEditor* d : window_->Documents()) {
      d->document().SetLocked(false);
      d->document().SetModified(false);
    }
    window_->close();
    window_.reset();
  }

  // Gathers every mismatch before failing, so one run reports all wrong captions, keys and menu
  // heads.
  void everyCommandHasItsCaptionAndKey() {
    TfmMain& w = start(NoDocument);
    qv::CommandTable& table = w.program().commands();
    QStringList wrong;
    for (const Row& r : kCatalogue) {
      const qv::Command* c = table.find(r.name);
      if (!c) {
        // A missing command is an error unless it is one of those other parts add.
        if (!kBuiltElsewhere.contains(r.name)) wrong << QString("%1 is missing").arg(r.name);
        continue;
      }
      QAction* a = w.commands().action(r.name);
      // The menu action's text is preferred; a command without an action is checked by the table's
      // caption.
      const QString caption = a ? a->text() : QString::fromStdString(c->caption);
      if (caption != r.caption) wrong << QString("%1 is captioned '%2', not '%3'").arg(r.name, caption, r.caption);
      // An empty or unreadable key text gives an empty Shortcut, so rows with no key expect a
      // command without one.
      const qv::Shortcut want = qv::ShortcutFromText(r.key).value_or(qv::Shortcut{});
      if (!(c->key == want))
        wrong << QString("%1 has key '%2', not '%3'").arg(r.name, QString::fromStdString(qv::ShortcutText(c->key)), r.key);
      // The action's own shortcut is checked too, since the menu shows it; an empty key string
      // makes an empty QKeySequence.
      if (a && a->shortcut() != QKeySequence(QString(r.key)))
        wrong << QString("%1's menu item shows key '%2'").arg(r.name, a->shortcut().toString());
    }
    for (const Head& h : kHeads) {
      QMenu* m = w.commands().namedMenu(h.name);
      if (!m) wrong << QString("menu %1 is missing").arg(h.name);
      else if (m->title() != h.caption) wrong << QString("menu %1 is captioned '%2'").arg(h.name, m->title());
    }
    for (const QString& line : wrong) qWarning("%s", qPrintable(line));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("\n")));
  }

  // One data row per state, so each state runs in a fresh window.
  void whichCommandsCanBeUsed_data() {
    QTest::addColumn<int>("state");
    QTest::newRow("no document") << int(NoDocument);
    QTest::newRow("locked document") << int(Locked);
    QTest::newRow("selection") << int(Selection);
  }
  void whichCommandsCanBeUsed() {
    QFETCH(int, state);
    TfmMain& w = start(State(state));
    qv::CommandTable& table = w.program().commands();
    QStringList wrong;
    for (const Row& r : kCatalogue) {
      // Picks the column for the state; rows marked -1 and commands not yet built are skipped.
      const int want = state == NoDocument ? r.noDocument : state == Locked ? r.locked : r.selection;
      if (want < 0 || !table.find(r.name)) continue;
      const bool got = Usable(table, r.name);
      if (got != (want == 1)) wrong << QString("%1 is %2").arg(r.name, got ? "usable" : "not usable");
    }
    for (const Head& h : kHeads) {
      const int want = state == NoDocument ? h.noDocument : state == Locked ? h.locked : h.unlocked;
      QMenu* m = w.commands().namedMenu(h.name);
      // A missing menu is not reported here; everyCommandHasItsCaptionAndKey reports it.
      if (m && m->menuAction()->isVisible() != (want == 1))
        wrong << QString("menu %1 is %2").arg(h.name, m->menuAction()->isVisible() ? "shown" : "hidden");
    }
    for (const QString& line : wrong) qWarning("%s", qPrintable(line));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("\n")));
  }

  // The help page of keys is written from the same table the menus and keys come from, when
  // help is opened rather than at every start.
  void keyHelpPageListsEveryKeyOfTheTable() {
    // The page lives under the directory QUIRVANE_HOME names; it is removed first so a page left
    // by an earlier run cannot pass the check, and the error code absorbs the failure when there
    // is none to remove.
    const fs::path page = fs::path(qgetenv("QUIRVANE_HOME").toStdString()) / "help" / "Keyboard.htm";
    std::error_code ec;
    fs::remove(page, ec);
    TfmMain& w = start(NoDocument);
    QVERIFY2(!fs::exists(page), "the page is not written at start");
    UrlCatcher browser;
    // File URLs go to the catcher instead of the desktop browser until the handler is unset, which
    // happens before the catcher is destroyed.
    QDesktopServices::setUrlHandler("file", &browser, "open");
    const auto help = w.program().commands().idOf("acHelpTopics");
    // Running the help command must both write the key page and open Topics.htm.
    QVERIFY(help && w.program().commands().execute(*help));
    QDesktopServices::unsetUrlHandler("file");
    QVERIFY2(browser.opened.endsWith("help/Topics.htm"), qPrintable(browser.opened));
    std::ifstream in(page);
    // Reads the whole file; a stream that failed to open gives an empty string, which the next
    // check catches.
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    QVERIFY2(!text.empty(), "the page is written");
    int keys = 0;
    for (const auto& e : w.program().commands().entries()) {
      // Only window commands with a key are listed, each as a kbd cell holding the text
      // ShortcutText gives.
      if (e.command.scope != qv::CommandScope::Window || e.command.key.empty()) continue;
      ++keys;
      const std::string cell = "<kbd>" + qv::ShortcutText(e.command.key) + "</kbd>";
      QVERIFY2(text.find(cell) != std::string::npos, ("the page lacks " + cell).c_str());
    }
    // Guards against the loop passing because the table had almost no keys.
    QVERIFY2(keys > 40, "the window's commands have their keys");
  }

  // Theme icons where the desktop has them, the program's own pictures otherwise.
  void everyToolbarButtonHasAnIcon() {
    TfmMain& w = start(NoDocument);
    auto* bar = w.findChild<QToolBar*>("tbMain");
    QVERIFY(bar);
    QStringList bare;
    int buttons = 0;
    for (QAction* a : bar->actions()) {
      // Separators and embedded widgets are not buttons and have no icon to check.
      if (a->isSeparator() || qobject_cast<QWidgetAction*>(a)) continue;
      ++buttons;
      if (a->icon().isNull()) bare << a->objectName();
    }
    // At least 18 buttons, so an empty toolbar cannot pass.
    QVERIFY2(buttons >= 18, "the toolbar holds its buttons");
    QVERIFY2(bare.isEmpty(), qPrintable("buttons without an icon: " + bare.join(", ")));
  }

  // The Format command's key reaches the main window's command, not the document's own binding.
  void ctrlF5LowerCasesThroughTheWindowsCommand() {
    TfmMain& w = start(Selection);
    TfmEditor* d = w.ActiveEditor();
    d->editor().setText("ABC DEF\n");
    d->editor().selectAll();
    // The window is made active so its shortcuts can fire from the focused view.
    QApplication::setActiveWindow(&w);
    d->view().setFocus();
    // Ctrl+F5 is acFormatToLowerCase's key in the catalogue; the check is that the window's
    // command handles it and keeps the selection.
    QTest::keyClick(&d->view(), Qt::Key_F5, Qt::ControlModifier);
    // Only the first seven characters are compared, leaving the line end out.
    QCOMPARE(QString::fromStdString(d->editor().text()).left(7), QString("abc def"));
    QVERIFY2(d->editor().selAvail(), "the selection is kept");
  }
};

QTEST_MAIN(TestCatalogue)
#include "test_catalogue.moc"
