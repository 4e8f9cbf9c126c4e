// Document management of the main window: opening, tabs, keys, recent files, the command line
// and what is remembered at shut-down.
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>

#include "config/editor_cfg.h"
#include "config/env_options.h"
#include "config/language_choice.h"
#include "documents/ui/editor_window.h"
#include "editor/ui/editor_view.h"
#include "highlight/highlighter_table.h"
#include "platform/registry.h"
#include "platform/scripted_prompter.h"
#include "shell/handover.h"
#include "shell/ui/file_tab_row.h"
#include "shell/ui/main_window.h"
#include "main_window_fixture.h"
#include "ui_test_env.h"

namespace fs = std::filesystem;
using qv::TfmEditor;
using qv::TfmMain;
using qv::Highlighter;

namespace {

// Creates the directory with any missing parents and writes the text in binary mode, so the bytes
// on disk match the argument exactly. It returns the full path, which the cases compare against
// document names and the recent-file list.
std::string MakeFile(const fs::path& dir, const std::string& name, const std::string& text) {
  fs::create_directories(dir);
  const fs::path path = dir / name;
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

// Sends a mouse event to the tab row as a real pointer would.
void SendMouse(qv::FileTabRow* tabs, QEvent::Type type, QPoint at, Qt::MouseButtons held,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
  // A move reports no button of its own and only the buttons held, while a press or release
  // reports the left button. This is the pattern the tab row needs to tell a drag from a click.
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  // The global position is mapped from the tab row, so any handler that reads it agrees with the
  // local point. sendEvent delivers the event at once, so a case can check the tab order on the
  // next line.
  QMouseEvent e(type, QPointF(at), QPointF(tabs->mapToGlobal(at)), button, held, mods);
  QApplication::sendEvent(tabs, &e);
}

// Reads in binary, so line endings are compared exactly as they were saved.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Returns the captions in the order they appear on screen, which may differ from the order the
// files were opened. Captions come back as stored, for example with "&" doubled.
QStringList TabTexts(const TfmMain& w) {
  QStringList out;
  for (int i = 0; i < w.fileTabs()->count(); ++i) out << w.fileTabs()->tabText(i);
  return out;
}

// Takes the file URLs the program hands to the desktop instead of opening them.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  // While this object lives, QDesktopServices::openUrl passes every "file" URL to open() and does
  // not launch another program. The destructor removes the handler so later cases are unaffected.
  UrlCatcher() { QDesktopServices::setUrlHandler("file", this, "open"); }
  ~UrlCatcher() override { QDesktopServices::unsetUrlHandler("file"); }
  // Holds the URLs in the order they arrived.
  QList<QUrl> urls;
 public slots:
  void open(const QUrl& url) { urls << url; }
};

}  // namespace

// The fixture base supplies dir_, prompter_, window_, start() and the per-case set-up and
// tear-down helpers used below.
class TestMainWindow : public QObject, qv::test::MainWindowFixture {
  Q_OBJECT

 private slots:
  void initTestCase() { qv::test::UsePrivateDirs(); }
  void cleanupTestCase() { qv::ReleaseEnvOptions(); }

  // Each case runs in a fresh directory that is also the current path, so relative command-line
  // names such as "new.txt" resolve inside it. The options are reset before start(); a case that
  // needs a different start action or minimising rule sets it before calling start().
  void init() {
    makeCaseDir("case");
    fs::current_path(dir_);
    installStrictPrompter();
    qv::EnvOptions().StartAction = 0;
    qv::EnvOptions().MinimizeIfNoFiles = false;
    qv::EnvOptions().MinimizeToTray = false;
  }

  void cleanup() { endCase(); }

  // The second open names the file through a "." segment, so the path must be normalised to find
  // the open document. The unchanged in-memory text shows the file was only activated, not
  // reloaded from disk.
  void openingAFileTwiceActivatesIt() {
    const std::string a = MakeFile(dir_, "a.txt", "alpha\n");
    const std::string b = MakeFile(dir_, "b.txt", "beta\n");
    TfmMain& w = start();
    QVERIFY(w.OpenFile(a));
    QVERIFY(w.OpenFile(b));
    TfmEditor* first = w.FindDocument(a);
    QVERIFY(first);
    first->editor().setText("changed in memory");
    QVERIFY(w.OpenFile((dir_ / "." / "a.txt").string()));
    QCOMPARE(w.Documents().size(), std::size_t(2));
    QCOMPARE(w.ActiveEditor(), first);
    QCOMPARE(QString::fromStdString(first->editor().text()), QString("changed in memory"));
  }

  void aMissingFileIsReportedAndLeavesNoDocument() {
    TfmMain& w = start();
    // The answer is scripted before the call that shows the message. pending() of zero afterwards
    // proves the error message was really shown.
    prompter_->answerMessage(qv::MsgResult::Ok, "Error opening");
    QVERIFY(!w.OpenFile((dir_ / "nothing.txt").string()));
    QVERIFY(w.Documents().empty());
    QCOMPARE(prompter_->pending(), std::size_t(0));
  }

  // With the first of three tabs active, the new untitled document, captioned "Edit1", is inserted
  // at index 1 rather than at the end. The tab row and EnumDocument agree on that order.
  void aNewDocumentGoesRightOfTheCurrentTab() {
    TfmMain& w = start();
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) QVERIFY(w.OpenFile(MakeFile(dir_, name, "x")));
    w.ActivateDocument(w.EnumDocument(0), true);
    TfmEditor* fresh = w.NewDocument();
    QCOMPARE(w.EnumDocument(1), fresh);
    QCOMPARE(TabTexts(w), (QStringList{"a.txt", "Edit1", "b.txt", "c.txt"}));
    QCOMPARE(w.fileTabs()->currentIndex(), 1);
  }

  // The drag is signalled from one document only, yet every open view and the shared editor
  // configuration take the new edge and the changed flag is set. The configuration is global, so
  // the case restores the value and clears the flag before it ends.
  void draggingTheRightMarginMovesItInEveryDocumentAndKeepsIt() {
    TfmMain& w = start();
    QVERIFY(w.OpenFile(MakeFile(dir_, "a.txt", "x")));
    QVERIFY(w.OpenFile(MakeFile(dir_, "b.txt", "y")));
    const int before = qv::EditorCfg().RightEdge;
    qv::SetEditorCfgChanged(false);
    emit w.EnumDocument(0)->rightEdgeDragged(before + 17);
    for (TfmEditor* d : w.Documents()) QCOMPARE(d->view().rightEdge(), before + 17);
    QCOMPARE(qv::EditorCfg().RightEdge, before + 17);
    QVERIFY(qv::EditorCfgChanged());
    qv::EditorCfg().RightEdge = before;
    qv::SetEditorCfgChanged(false);
  }

  void closingTheLastTabHidesTheRowAndLeavesOneStatusPanel() {
    TfmMain& w = start();
    QVERIFY(w.OpenFile(MakeFile(dir_, "a.txt", "x")));
    QVERIFY(w.fileTabs()->isVisible());
    // With one document maximized the status bar shows 8 panels. With no document left it shows 1.
    QCOMPARE(w.statusPanelCount(), 8);  // the first document is maximized
    w.action("acClose")->trigger();
    QVERIFY(w.Documents().empty());
    QVERIFY(!w.fileTabs()->isVisible());
    QCOMPARE(w.statusPanelCount(), 1);
    QVERIFY(!w.action("acSave")->isEnabled());
    QVERIFY(!w.menu("acEdit")->menuAction()->isVisible());
  }

  // With only two tabs, Alt+3 has no tab to go to. The active document stays b, and its text stays
  // "beta", showing that the key was not typed into the text either.
  void altDigitsActivateTabsAndNothingBeyondTheLast() {
    TfmMain& w = start();
    QVERIFY(w.OpenFile(MakeFile(dir_, "a.txt", "alpha")));
    QVERIFY(w.OpenFile(MakeFile(dir_, "b.txt", "beta")));
    TfmEditor* b = w.ActiveEditor();
    b->view().setFocus();
    QTest::keyClick(&b->view(), Qt::Key_3, Qt::AltModifier);
    QCOMPARE(w.ActiveEditor(), b);
    QCOMPARE(QString::fromStdString(b->editor().text()), QString("beta"));
    QTest::keyClick(&b->view(), Qt::Key_1, Qt::AltModifier);
    QCOMPARE(w.ActiveEditor(), w.EnumDocument(0));
  }

  void ctrlF6FollowsTheTabOrderAfterADrag() {
    TfmMain& w = start();
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) QVERIFY(w.OpenFile(MakeFile(dir_, name, "x")));
    // moveTab(0, 2) moves a.txt from the front to the end, leaving the order b, c, a.
    w.fileTabs()->moveTab(0, 2);  // b c a
    QCOMPARE(TabTexts(w), (QStringList{"b.txt", "c.txt", "a.txt"}));
    w.ActivateDocument(w.FindDocument((dir_ / "c.txt").string()), true);
    TfmEditor* c = w.ActiveEditor();
    // Ctrl+F6 follows the tab row and not the opening order: from c it goes to a, then wraps from
    // the last tab to the first, b. Ctrl+Shift+F6 steps back to a.
    QTest::keyClick(&c->view(), Qt::Key_F6, Qt::ControlModifier);
    QCOMPARE(w.ActiveEditor(), w.FindDocument((dir_ / "a.txt").string()));
    QTest::keyClick(&w.ActiveEditor()->view(), Qt::Key_F6, Qt::ControlModifier);
    QCOMPARE(w.ActiveEditor(), w.FindDocument((dir_ / "b.txt").string()));  // after the last, the first
    QTest::keyClick(&w.ActiveEditor()->view(), Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w.ActiveEditor(), w.FindDocument((dir_ / "a.txt").string()));
  }

  void recentFilesNewestFirst() {
    TfmMain& w = start();
    const std::string a = MakeFile(dir_, "a.txt", "x");
    const std::string b = MakeFile(dir_, "b.txt", "x");
    QVERIFY(w.OpenFile(a));
    QVERIFY(w.OpenFile(b));
    QVERIFY(w.OpenFile(a));  // already open: activated only
    // Takes at most the two newest entries, so a list that is shorter or that holds older entries
    // still compares.
    auto newest = [&w] {
      const auto& items = w.recentFiles().items();
      return std::vector<std::string>(items.begin(), items.begin() + std::min<std::size_t>(2, items.size()));
    };
    // Re-activating a.txt did not move it to the front. Only after CloseAll and a real reopen does
    // a come first.
    QCOMPARE(newest(), (std::vector<std::string>{b, a}));
    w.CloseAll();
    QVERIFY(w.OpenFile(a));
    QCOMPARE(newest(), (std::vector<std::string>{a, b}));
  }

  void lastOpenFilesHoldTheNamedFilesInTabOrder() {
    // Start action 2 is the one under which shut-down stores the open files and the next start
    // reopens them.
    qv::EnvOptions().StartAction = 2;
    TfmMain& w = start();
    const std::string a = MakeFile(dir_, "a.txt", "x");
    const std::string b = MakeFile(dir_, "b.txt", "x");
    QVERIFY(w.OpenFile(a));
    QVERIFY(w.OpenFile(b));
    w.NewDocument();  // untitled: not remembered
    // The order becomes b, Edit1, a. The untitled Edit1 is skipped when saving, so the stored
    // count is 2 and the files are in tab order.
    w.fileTabs()->moveTab(0, 2);  // b Edit1 a
    w.ActivateDocument(w.FindDocument(a), true);
    QVERIFY(w.ShutDown());

    qv::Registry reg;
    QVERIFY(reg.OpenKeyReadOnly("\\Software\\Quirvane\\Quirvane\\LastOpenFiles"));
    QCOMPARE(reg.ReadInteger("FilesCount"), std::optional<std::int32_t>(2));
    QCOMPARE(reg.ReadString("File0"), std::optional<std::string>(b));
    QCOMPARE(reg.ReadString("File1"), std::optional<std::string>(a));
    QCOMPARE(reg.ReadString("ActiveFile"), std::optional<std::string>(a));
    reg.CloseKey();
    // The modified flags are cleared so that no document counts as changed when the window is
    // destroyed.
    for (TfmEditor* d : w.Documents()) d->document().SetModified(false);
    window_.reset();

    // The next start with the same action opens them again, the active one active.
    TfmMain& again = start();
    QCOMPARE(TabTexts(again), (QStringList{"b.txt", "a.txt"}));
    QCOMPARE(again.ActiveEditor(), again.FindDocument(a));
  }

  void shutDownAsksAndCancelKeepsRunning() {
    TfmMain& w = start();
    QVERIFY(w.OpenFile(MakeFile(dir_, "a.txt", "x")));
    w.ActiveEditor()->editor().setText("edited");
    w.ActiveEditor()->document().SetModified(true);
    prompter_->answerMessage(qv::MsgResult::Cancel);
    // close() returns false when the save question is answered Cancel. The window stays visible
    // and its document stays open.
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QCOMPARE(w.Documents().size(), std::size_t(1));
  }

  void commandLineSingleMissingFileBecomesAPlaceholder() {
    TfmMain& w = start();
    // A single name that does not exist yet becomes an empty file in the current directory, opened
    // as a placeholder document. The call still returns true.
    QVERIFY(w.ProcessCommandLine({"new.txt"}));
    QCOMPARE(w.Documents().size(), std::size_t(1));
    const qv::Document& doc = w.ActiveEditor()->document();
    QCOMPARE(QString::fromStdString(doc.FileName()), QString::fromStdString((dir_ / "new.txt").string()));
    QVERIFY(doc.PlaceholderFile());
    QVERIFY(fs::exists(dir_ / "new.txt"));
    QCOMPARE(fs::file_size(dir_ / "new.txt"), std::uintmax_t(0));
  }

  void commandLineGoToAndReadOnly() {
    std::string text;
    for (int i = 1; i <= 20; ++i) text += "line " + std::to_string(i) + "\n";
    MakeFile(dir_, "name.txt", text);
    TfmMain& w = start();
    QVERIFY(w.ProcessCommandLine({"name.txt", "/G3:7", "/R"}));
    TfmEditor* d = w.ActiveEditor();
    QVERIFY(d);
    QCOMPARE(d->editor().caretXY().Char, 3);
    QCOMPARE(d->editor().caretXY().Line, 7);
    QVERIFY(d->document().Locked());
    QVERIFY(!w.action("acEditPaste")->isEnabled());
  }

  void commandLineCloseAndExit() {
    MakeFile(dir_, "a.txt", "x");
    MakeFile(dir_, "b.txt", "x");
    TfmMain& w = start();
    // Each file argument is an item of its own: /C closes what the one before it opened.
    QVERIFY(w.ProcessCommandLine({"a.txt", "b.txt", "/C"}));
    QCOMPARE(TabTexts(w), QStringList{"a.txt"});
    // /E after a file that is already open ends the program. QTRY is used because the window hides
    // only after the shut-down has run.
    QVERIFY(w.ProcessCommandLine({"a.txt", "/E"}));
    QTRY_VERIFY(!w.isVisible());  // ended through the normal shut-down
  }

  void dotArgumentsAloneCountAsNone() {
    TfmMain& w = start();
    // "." and ".." alone leave nothing to open, so the call returns false and opens no document.
    QVERIFY(!w.ProcessCommandLine({".", ".."}));
    QVERIFY(w.Documents().empty());
  }

  void droppedFilesOpenAndAMissingOneIsReported() {
    TfmMain& w = start();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(MakeFile(dir_, "a.txt", "x"))),
                  QUrl::fromLocalFile(QString::fromStdString((dir_ / "gone.txt").string())),
                  QUrl::fromLocalFile(QString::fromStdString(MakeFile(dir_, "c.txt", "x")))});
    // The drop reports the missing middle file once, and the files on either side of it still open
    // in order.
    prompter_->answerMessage(qv::MsgResult::Ok, "gone.txt");
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The window must accept the drag-enter before it will receive the drop.
    QApplication::sendEvent(&w, &enter);  // makes the window the drop target
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
    QCOMPARE(TabTexts(w), (QStringList{"a.txt", "c.txt"}));
    QCOMPARE(prompter_->pending(), std::size_t(0));
    // A lock count of zero shows that every paint lock taken while opening the dropped files was
    // released, including around the failed one.
    QCOMPARE(w.paintLockCount(), 0);
  }

  void shiftClickOnATabClosesItsDocument() {
    TfmMain& w = start();
    QVERIFY(w.OpenFile(MakeFile(dir_, "a.txt", "x")));
    QVERIFY(w.OpenFile(MakeFile(dir_, "b.txt", "x")));
    qv::FileTabRow* tabs = w.fileTabs();
    // Shift with a left click closes the clicked tab's document. QTRY allows the close to finish
    // after the click returns.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::ShiftModifier, tabs->tabRect(0).center());
    QTRY_COMPARE(TabTexts(w), QStringList{"b.txt"});
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
    QCOMPARE(TabTexts(w), QStringList{"b.txt"});  // a plain click only activates
  }

  void manyTabsWrapIntoRowsOfTheirOwnHeight() {
    TfmMain& w = start();
    // The window is kept narrow so that thirteen tabs cannot fit on one row.
    w.resize(420, 500);
    for (int i = 1; i <= 12; ++i)
      QVERIFY(w.OpenFile(MakeFile(dir_, "document_" + std::to_string(i) + ".txt", "x")));
    QVERIFY(w.OpenFile(MakeFile(dir_, "b&c.txt", "x")));
    qv::FileTabRow* tabs = w.fileTabs();
    QTRY_VERIFY2(tabs->rowCount() > 1, "thirteen tabs in 420 pixels need several rows");
    // Each row is 19 pixels plus 4 for the row's frame, so three rows give a height of 61 pixels.
    QCOMPARE(tabs->height(), 19 * tabs->rowCount() + 4);
    for (int i = 0; i < tabs->count(); ++i)
      QVERIFY2(tabs->rect().contains(tabs->tabRect(i)), qPrintable(tabs->tabText(i) + " lies outside the row"));
    // The caption doubles the "&" so it is not taken as a shortcut marker. The tooltip keeps the
    // real path with a single "&".
    QCOMPARE(tabs->tabText(12), QString("b&&c.txt"));  // shows one "&"
    QCOMPARE(tabs->tabToolTip(12), QString::fromStdString((dir_ / "b&c.txt").string()));
    QCOMPARE(tabs->currentIndex(), 12);

    // With a single scrolling row the height is fixed at 23 pixels. The current last tab must
    // still lie in view and be found by a hit test at its own centre.
    w.SetMultilineTabs(false);  // one row that scrolls
    QCOMPARE(tabs->rowCount(), 1);
    QCOMPARE(tabs->height(), 23);
    QVERIFY2(tabs->rect().intersects(tabs->tabRect(12)), "the current tab is scrolled into view");
    QCOMPARE(tabs->tabAt(tabs->tabRect(12).center()), 12);
  }

  void draggingATabReordersTheDocumentsButNotWithShift() {
    TfmMain& w = start();
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) QVERIFY(w.OpenFile(MakeFile(dir_, name, "x")));
    qv::FileTabRow* tabs = w.fileTabs();
    QTRY_VERIFY(tabs->isVisible());
    const QPoint first = tabs->tabRect(0).center();
    const QPoint last = tabs->tabRect(2).center();
    SendMouse(tabs, QEvent::MouseButtonPress, first, Qt::LeftButton);
    // Moving with Shift held must not start a reorder. The order is checked before the plain move
    // that does.
    SendMouse(tabs, QEvent::MouseMove, last, Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(TabTexts(w), (QStringList{"a.txt", "b.txt", "c.txt"}));
    SendMouse(tabs, QEvent::MouseMove, last, Qt::LeftButton);
    SendMouse(tabs, QEvent::MouseButtonRelease, last, Qt::NoButton);
    // Releasing over the last tab moves a.txt to the end. The document order follows, so
    // EnumDocument(2) is a.txt.
    QCOMPARE(TabTexts(w), (QStringList{"b.txt", "c.txt", "a.txt"}));
    QCOMPARE(w.EnumDocument(2), w.FindDocument((dir_ / "a.txt").string()));
    QCOMPARE(w.ActiveEditor(), w.EnumDocument(2));  // pressing its tab activated it
    QCOMPARE(tabs->currentIndex(), 2);
  }

  void rightClickOnATabActivatesItAndOffersItsMenu() {
    TfmMain& w = start();
    QVERIFY(w.OpenFile(MakeFile(dir_, "a.txt", "x")));
    QVERIFY(w.OpenFile(MakeFile(dir_, "b.txt", "x")));
    qv::FileTabRow* tabs = w.fileTabs();
    QTRY_VERIFY(tabs->isVisible());
    // A right click on an inactive tab first activates its document and then opens the tab menu.
    // The menu is closed at the end so no popup outlives the case.
    QTest::mouseClick(tabs, Qt::RightButton, Qt::NoModifier, tabs->tabRect(0).center());
    QCOMPARE(w.ActiveEditor(), w.EnumDocument(0));
    auto* menu = w.findChild<QMenu*>("pmFileTabs");
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    menu->close();
  }

  void rightClickInTheTextOffersTheDocumentMenu() {
    TfmMain& w = start();
    QVERIFY(w.OpenFile(MakeFile(dir_, "a.txt", "abc")));
    TfmEditor* a = w.ActiveEditor();
    QVERIFY(w.OpenFile(MakeFile(dir_, "b.txt", "x")));
    // Document a is behind b when clicked, so the case tests that the click brings the clicked
    // document forward.
    QWidget* text = a->view().viewport();
    const auto rightClick = [&] {
      // A context-menu event is sent straight to the text area, as a right mouse click would
      // produce.
      QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), text->mapToGlobal(QPoint(5, 5)));
      QApplication::sendEvent(text, &e);
    };
    rightClick();
    QCOMPARE(w.ActiveEditor(), a);  // the clicked document, not the one in front before
    auto* menu = w.findChild<QMenu*>("pmEditor");
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    QStringList items;
    for (const QAction* item : menu->actions()) items << (item->isSeparator() ? "-" : item->objectName());
    // Separators are listed as "-" so that both the order of the entries and the gaps between them
    // are checked.
    QCOMPARE(items, QStringList({"acEditUndo", "acEditRedo", "-", "miEditorClose", "-", "acEditCut", "acEditCopy",
                                 "acEditPaste", "acEditDelete", "-", "acEditCopyFilename", "acEditSelectAll"}));
    // The rules are applied as the menu opens: nothing typed, nothing selected.
    QVERIFY(!w.action("acEditUndo")->isEnabled());
    QVERIFY(!w.action("acEditCopy")->isEnabled());
    menu->close();

    // Replacing the whole text gives one undoable step. Undo must then bring back exactly "abc".
    a->editor().selectAll();
    a->editor().setSelText("typed");
    rightClick();
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(w.action("acEditUndo")->isEnabled());
    w.action("acEditUndo")->trigger();
    QCOMPARE(a->editor().lines().text(), std::string("abc"));
    // The text matches the file again, but the flag is cleared so that closing the document raises
    // no save question.
    a->document().SetModified(false);
    menu->close();

    rightClick();
    QTRY_VERIFY(menu->isVisible());
    QAction* close = w.findChild<QAction*>("miEditorClose");
    QVERIFY(close->isEnabled());
    // The close entry carries Ctrl+W and closes the clicked document a, leaving b active.
    QCOMPARE(close->shortcut(), QKeySequence("Ctrl+W"));
    close->trigger();
    QTRY_COMPARE(w.Documents().size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(w.ActiveEditor()->document().FileName()), QString::fromStdString((dir_ / "b.txt").string()));
  }

  void aHighlighterTakenFromTheFileNameBringsItsCurrentLineAndHelpFile() {
    TfmMain& w = start();
    // The entry is changed in the window's highlighter table before opening, so the file opened
    // next takes the new settings.
    qv::THighLighter& entry = w.highlighters().FindHighlighterByFileName("x.c");
    entry.colorCurrentLine = true;
    entry.overrideTxtFgColor = true;
    entry.helpFile = MakeFile(dir_, "c-help.html", "<html></html>");
    QVERIFY(w.OpenFile(MakeFile(dir_, "x.c", "int main;\n")));
    TfmEditor* d = w.ActiveEditor();
    QVERIFY(d->document().ColorCurrentLine());
    // With the foreground override on, the editor option that keeps the default text colour on the
    // current line is cleared.
    QVERIFY(!d->editor().has(qv::EditorOption::eoSpecialLineDefaultFg));  // the colour overrides the text's
    QVERIFY(w.OpenFile(MakeFile(dir_, "y.txt", "plain\n")));
    QVERIFY(!w.ActiveEditor()->document().ColorCurrentLine());

    // The catcher turns the help file's opening into a recorded URL, so no browser starts.
    UrlCatcher help;
    w.action("acHelpOnKeyword")->trigger();
    // The trigger runs while y.txt is active, and a plain text file's highlighter has no help
    // file, so nothing is opened.
    QVERIFY(help.urls.isEmpty());  // a plain text file has no help file
    w.ActivateDocument(d, true);
    // F1 in the C document and the Help menu action lead to the same help file: two URLs in total.
    QTest::keyClick(&d->view(), Qt::Key_F1);
    QCOMPARE(help.urls, QList<QUrl>({QUrl::fromLocalFile(QString::fromStdString(entry.helpFile))}));
    w.action("acHelpOnKeyword")->trigger();
    QCOMPARE(help.urls.size(), 2);
    QCOMPARE(w.action("acHelpOnKeyword")->parent(), &w);
    QVERIFY(w.menu("acHelp")->actions().contains(w.action("acHelpOnKeyword")));
  }

  void theHighlighterBoxShowsSixteenRowsAndScrolls() {
    TfmMain& w = start();
    auto* box = w.findChild<QComboBox*>("cbHighlighters");
    QVERIFY(box);
    QVERIFY2(box->count() > 16, qPrintable(QString::number(box->count())));
    box->showPopup();
    QAbstractItemView* list = box->view();
    QTRY_VERIFY(list->isVisible());
    // Integer division counts whole rows in the visible area. For example, a 290-pixel viewport
    // with 18-pixel rows gives 16, so frame pixels can leave 15.
    const int rows = list->viewport()->height() / list->sizeHintForRow(0);
    QVERIFY2(rows >= 15 && rows <= 16, qPrintable(QString("%1 rows shown").arg(rows)));
    QVERIFY(list->verticalScrollBar()->isVisible());
    box->hidePopup();
  }

  void shutDownWritesTheLanguageInUse() {
    {
      qv::Registry reg;
      // A language file name is stored before start. The value is then deleted while the program
      // runs, and shut-down must write it back.
      qv::WriteLanguageSetting(reg, "Missing.lng");
    }
    start();
    {
      qv::Registry reg;  // gone from the store while the program runs
      QVERIFY(reg.OpenKey("\\Software\\Quirvane\\Quirvane\\Global", true));
      reg.DeleteValue("Language");
    }
    window_->close();
    window_.reset();
    qv::Registry reg;
    QCOMPARE(qv::ReadLanguageSetting(reg), std::string("Missing.lng"));
    // The stored value is replaced so that later cases do not read Missing.lng.
    qv::WriteLanguageSetting(reg, "");
  }

  void restoringAMaximizedDocumentVisitsEveryDocumentOnce() {
    TfmMain& w = start();
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) QVERIFY(w.OpenFile(MakeFile(dir_, name, "x")));
    TfmEditor* active = w.ActiveEditor();
    QMdiArea* mdi = w.findChild<QMdiArea*>("mdiClient");
    QVERIFY(mdi && mdi->activeSubWindow() && mdi->activeSubWindow()->isMaximized());
    QStringList visited;
    // Destroying this object at the end of the case cuts the connection before the captured local
    // list goes away.
    QObject listening;  // ends the connection with this case
    connect(mdi, &QMdiArea::subWindowActivated, &listening, [&visited](QMdiSubWindow* sub) {
      // sub is null when no sub-window is active.
      if (auto* doc = sub ? qobject_cast<TfmEditor*>(sub->widget()) : nullptr)
        visited << QFileInfo(QString::fromStdString(doc->document().FileName())).fileName();
    });
    // Restoring one maximized window takes every document out of the maximized state. Each
    // document is activated once, in tab order, and the originally active one ends in front.
    mdi->activeSubWindow()->showNormal();
    QTRY_COMPARE(visited, (QStringList{"a.txt", "b.txt", "c.txt"}));
    // Extra events are processed so that any late second round of activations would show up in the
    // count.
    QCoreApplication::processEvents();
    QCOMPARE(visited.size(), 3);  // all windows left the maximized state, yet one round only
    QCOMPARE(w.ActiveEditor(), active);
    QCOMPARE(w.paintLockCount(), 0);
    QVERIFY(w.updatesEnabled());
    QVERIFY(!w.MaximizedDocument());
  }

  void minimisingUsesTheTrayWhenTheDesktopHasOne() {
    qv::EnvOptions().MinimizeToTray = true;
    TfmMain& w = start();
    // The window is told a tray exists, because the offscreen platform has none.
    w.setTrayAvailable(true);  // offscreen has no notification area: stand in for one
    QVERIFY(w.OpenFile(MakeFile(dir_, "a.txt", "x")));
    QSystemTrayIcon* tray = w.trayIcon();
    QVERIFY(tray);
    QVERIFY(!tray->isVisible());
    // Minimising hides the window and shows the tray icon with the window title as its tooltip.
    // Restoring reverses both.
    w.showMinimized();
    QTRY_VERIFY2(!w.isVisible(), "the minimised window leaves the taskbar");
    QVERIFY(tray->isVisible());
    QCOMPARE(tray->toolTip(), w.windowTitle());
    w.action("acTrayRestore")->trigger();
    QVERIFY(w.isVisible());
    QVERIFY(!w.isMinimized());
    QVERIFY(!tray->isVisible());

    // A second start's hand-over brings it back the same way.
    w.showMinimized();
    QTRY_VERIFY(!w.isVisible());
    // A hand-over from a second start restores the window from the tray just as the tray's restore
    // action does.
    w.handOverChunkArrived();
    QVERIFY(w.isVisible());
    QVERIFY(!tray->isVisible());
  }

  void withoutATrayMinimisingJustMinimises() {
    qv::EnvOptions().MinimizeToTray = true;
    TfmMain& w = start();
    w.setTrayAvailable(false);
    QVERIFY(!w.trayIcon());
    w.showMinimized();
    // Two rounds of events let the minimise and any reaction queued to it run before the checks.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QVERIFY(w.isMinimized());
    QVERIFY2(w.isVisible(), "with no tray the window must stay reachable");
  }

  void aHandOverActsOnlyOnceItsLastChunkArrived() {
    TfmMain& w = start();
    std::vector<std::string> names;
    for (int i = 1; i <= 4; ++i)
      names.push_back(MakeFile(dir_, "handed_over_" + std::to_string(i) + std::string(90, 'x') + ".txt", "x"));
    const auto text = qv::HandOverText(names, dir_);
    QVERIFY(text);
    const auto chunks = qv::HandOverChunks(*text);
    QCOMPARE(chunks.size(), std::size_t(3));
    qv::RunningInstance instance(w);
    for (std::size_t i = 0; i < chunks.size(); ++i) {
      // Checked before each chunk: no document opens until the last chunk has arrived.
      QVERIFY(w.Documents().empty());
      // The message carries the chunk's kind and byte count along with the chunk itself.
      const qv::InstanceMessage chunk{qv::kMsgHandOverChunk, 0, static_cast<std::int64_t>(chunks[i].size()), chunks[i]};
      instance.handle(chunk);
      QCoreApplication::processEvents();
    }
    QTRY_COMPARE(w.Documents().size(), std::size_t(4));
    // The last file named in the hand-over ends up active.
    QCOMPARE(w.ActiveEditor(), w.FindDocument(names.back()));
  }

  void theInitialBlankDocumentGivesWayToTheFirstFileOpened() {
    // Start action 1 opens one blank untitled document, marked as the initial blank.
    qv::EnvOptions().StartAction = 1;
    TfmMain& w = start();
    QCOMPARE(TabTexts(w), QStringList{"Edit1"});
    QVERIFY(w.ActiveEditor()->document().InitialBlank());
    const std::string a = MakeFile(dir_, "a.txt", "x");
    QVERIFY(w.OpenFile(a));
    // The first file opened takes the blank document's place. A later NewDocument is not replaced,
    // so three documents remain.
    QCOMPARE(TabTexts(w), QStringList{"a.txt"});
    w.NewDocument();
    QVERIFY(w.OpenFile(MakeFile(dir_, "b.txt", "x")));
    QCOMPARE(w.Documents().size(), std::size_t(3));  // only once per run
  }

  void anEditedBlankDocumentStays() {
    qv::EnvOptions().StartAction = 1;
    TfmMain& w = start();
    // Typing into the blank document clears its initial-blank mark, so the next file is added
    // beside it.
    QTest::keyClicks(&w.ActiveEditor()->view(), "note");
    QVERIFY(!w.ActiveEditor()->document().InitialBlank());
    QVERIFY(w.OpenFile(MakeFile(dir_, "a.txt", "x")));
    QCOMPARE(w.Documents().size(), std::size_t(2));
  }

  void setHighlighterListsNamesSortedAndTicksTheCurrentOne() {
    TfmMain& w = start();
    QVERIFY(w.OpenFile(MakeFile(dir_, "a.cpp", "int x;\n")));
    QMenu* setHl = w.menu("acSetHighlighter");
    QVERIFY(setHl);
    // Emitting aboutToShow fills the menu without showing a popup.
    emit setHl->aboutToShow();
    QStringList names;
    QString ticked;
    for (QAction* a : setHl->actions()) {
      names << a->text();
      if (a->isChecked()) ticked = a->text();
    }
    QVERIFY(names.size() >= 17);
    QStringList sorted = names;
    // The names must already be in case-insensitive order, so the list is compared with its own
    // sorted copy.
    std::sort(sorted.begin(), sorted.end(), [](const QString& x, const QString& y) {
      return QString::compare(x, y, Qt::CaseInsensitive) < 0;
    });
    QCOMPARE(names, sorted);
    QCOMPARE(ticked, QString("C/C++"));

    Highlighter* before = w.ActiveEditor()->highlighter();
    for (QAction* a : setHl->actions())
      if (a->text() != ticked) {
        a->trigger();
        break;
      }
    QVERIFY(w.ActiveEditor()->highlighter() != before);
    // Refilling after switching highlighters must leave exactly one entry ticked: the new one, not
    // both.
    emit setHl->aboutToShow();
    int checked = 0;
    for (QAction* a : setHl->actions()) checked += a->isChecked() ? 1 : 0;
    QCOMPARE(checked, 1);
  }

  void windowMenuListsDocumentsInTabOrder() {
    TfmMain& w = start();
    const std::string a = MakeFile(dir_, "a.txt", "x");
    const std::string b = MakeFile(dir_, "b&c.txt", "x");
    QVERIFY(w.OpenFile(a));
    QVERIFY(w.OpenFile(b));
    QMenu* win = w.menu("acWin");
    emit win->aboutToShow();
    QAction* first = w.findChild<QAction*>("miWindow1");
    QAction* second = w.findChild<QAction*>("miWindow2");
    QVERIFY(first && second);
    // The entry shows its number with a shortcut marker followed by the full path. The second
    // entry is ticked because b is active, and its "&" is doubled.
    QCOMPARE(first->text(), "&1 " + QString::fromStdString(a));
    QVERIFY(second->isChecked());
    QVERIFY(second->text().endsWith("b&&c.txt"));
    first->trigger();
    QCOMPARE(w.ActiveEditor(), w.FindDocument(a));
  }

  void closeWithCancelKeepsTheDocumentAndItsTab() {
    TfmMain& w = start();
    QVERIFY(w.OpenFile(MakeFile(dir_, "a.txt", "x")));
    QTest::keyClicks(&w.ActiveEditor()->view(), "more");
    // Typing made the document modified, so closing asks. Cancel keeps both the document and its
    // tab.
    prompter_->answerMessage(qv::MsgResult::Cancel, "a.txt");
    w.action("acClose")->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(TabTexts(w).size(), 1);
    QVERIFY(w.ActiveEditor());
    QCOMPARE(prompter_->pending(), std::size_t(0));
  }

  void closingTheLastDocumentMinimisesWhenAsked() {
    // With this option set, closing the last document minimises the main window.
    qv::EnvOptions().MinimizeIfNoFiles = true;
    TfmMain& w = start();
    QVERIFY(w.OpenFile(MakeFile(dir_, "a.txt", "x")));
    w.action("acClose")->trigger();
    QTRY_VERIFY(w.isMinimized());
  }

  void saveWritesTheTypedTextAndStaysAFile() {
    const std::string a = MakeFile(dir_, "a.txt", "one\n");
    TfmMain& w = start();
    QVERIFY(w.OpenFile(a));
    TfmEditor* d = w.ActiveEditor();
    d->view().setFocus();
    // The caret starts at the beginning of the opened file, so the typed text goes before "one".
    // The file's own "\n" line break survives the save unchanged.
    QTest::keyClicks(&d->view(), "zero ");
    QVERIFY(w.action("acSave")->isEnabled());
    w.action("acSave")->trigger();
    QCOMPARE(QString::fromStdString(ReadAll(a)), QString("zero one\n"));
    QVERIFY(!d->document().Modified());
  }
};

// QTEST_MAIN creates the application and runs every private slot as a case. The moc include that
// follows provides the meta code for the Q_OBJECT classes defined in this file.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
