// The bottom window: its dock, the container's two views, the pages made on first use, the
// BtmWinVsbl switch, the stored current view and the page actions on a page's list.
#include <QAction>
#include <QDockWidget>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QTabBar>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

#include "platform/registry.h"
#include "shell/ui/bottom_window.h"
#include "shell/ui/bottom_window_page.h"
#include "shell/ui/command_host.h"
#include "ui_test_env.h"

using namespace qv;

namespace {

// A DocumentHost with no documents: no active editor, no document windows, and openDocument
// returns null for any path, so the bottom window is tested with no editor behind it.
class NoDocuments final : public DocumentHost {
 public:
  TfmEditor* activeEditor() const override { return nullptr; }
  std::vector<TfmEditor*> documentWindows() const override { return {}; }
  TfmEditor* openDocument(const std::string&) override { return nullptr; }
};

// Counts the page hooks a ListPage has been asked to run; Window keeps one per view so a test can
// tell which page was asked.
struct Calls {
  int loaded = 0, saved = 0, jumped = 0, copied = 0, copiedLine = 0, cleared = 0;
};

// A page over a list of three rows that counts what is asked of it.
class ListPage final : public TfmBtmWinPage {
 public:
  // Builds a three-row list in a vertical layout and hands it to AttachList; pageKeysAndActions
  // then drives keys, clicks and actions through that list and reads the counts.
  ListPage(BottomWindow& owner, QWidget* parent, Calls& calls, QString caption)
      : TfmBtmWinPage(owner, parent), calls_(calls), caption_(std::move(caption)) {
    list = new QListWidget(this);
    list->setObjectName("lbList");
    list->addItems({"one", "two", "three"});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list);
    AttachList(list);
  }
  void LoadPageSettings() override { ++calls_.loaded; }
  void SavePageSettings() override { ++calls_.saved; }
  void JumpToLine() override { ++calls_.jumped; }
  void CopySelectedLine() override { ++calls_.copiedLine; }
  void CopyContents() override { ++calls_.copied; }
  // Empties the list as well as counting, so CanClear and CanCopyContents turn false afterwards,
  // which pageKeysAndActions checks on acClear.
  void ClearPage() override {
    ++calls_.cleared;
    list->clear();
  }
  // currentRow() is -1 when no row is current, so jumping and copying a line need a current row,
  // while copying and clearing need only a non-empty list.
  bool CanJumpToLine() const override { return list->currentRow() >= 0; }
  bool CanCopySelectedLine() const override { return list->currentRow() >= 0; }
  bool CanCopyContents() const override { return list->count() > 0; }
  bool CanClear() const override { return list->count() > 0; }
  QString PageCaption() const override { return caption_; }
  QListWidget* list = nullptr;

 private:
  Calls& calls_;
  QString caption_;
};

}  // namespace

class TestBottomWindow : public QObject {
  Q_OBJECT

  struct Window {
    QMainWindow main;
    NoDocuments docs;
    bool shown = true;  // BtmWinVsbl as the program holds it
    BottomWindow* bottom = nullptr;
    // Both arrays are indexed by view number, 1 for Results and 2 for Console; index 0 stays
    // unused.
    Calls calls[3];
    int made[3] = {};
    // With withConsole false only view 1 gets a page factory, leaving view 2 without a page.
    explicit Window(bool withConsole = true) {
      // The bottom window gets a reference to shown, so tests read the BtmWinVsbl switch straight
      // from it.
      bottom = new BottomWindow(main, docs, shown);
      for (int view : {1, 2}) {
        if (view == 2 && !withConsole) continue;
        // The registered name is the tab caption until the page exists; createdOnFirstShowOnly
        // expects tab 1 to read "Console" while tab 0 already shows "Results page".
        bottom->RegisterPage(view, view == 1 ? "Results" : "Console", [this, view](BottomWindow& o, QWidget* p) {
          // Counts factory calls, so tests can check each page is made once, on first use.
          ++made[view];
          return new ListPage(o, p, calls[view], view == 1 ? "Results page" : "Console page");
        });
      }
      main.resize(600, 400);
      // The main window is shown so the dock's isVisible can become true; a widget whose ancestors
      // are hidden is never visible.
      main.show();
    }
  };

 private slots:
  void initTestCase() { test::UsePrivateDirs(); }

  void createdOnFirstShowOnly() {
    Window w;
    QVERIFY(!w.bottom->ExistingContainer());
    QCOMPARE(w.made[1] + w.made[2], 0);
    w.bottom->ShowBottomView(1);
    QVERIFY(w.bottom->ExistingContainer());
    QCOMPARE(w.made[1], 1);
    QCOMPARE(w.made[2], 0);
    QCOMPARE(w.calls[1].loaded, 1);
    QVERIFY(w.bottom->dock()->isVisible());
    QVERIFY(w.shown);
    QCOMPARE(w.bottom->Container().tabs()->currentIndex(), 0);
    QCOMPARE(w.bottom->Container().tabs()->tabText(0), QString("Results page"));
    QCOMPARE(w.bottom->Container().tabs()->tabText(1), QString("Console"));
  }

  void toggleRules() {
    // Each step: the toggled view, then whether the dock shows and which view is in front.
    struct Step {
      int toggle;
      bool shown;
      int view;
    };
    // Starting hidden: toggling 1 shows view 1, toggling 1 again hides it but keeps 1 current,
    // toggling 2 while hidden shows view 2, toggling 1 while 2 is in front switches to 1 and stays
    // shown, and toggling 1 once more hides it.
    const Step steps[] = {{1, true, 1}, {1, false, 1}, {2, true, 2}, {1, true, 1}, {1, false, 1}};
    Window w;
    // Clears the switch before the first toggle, so the steps start from a hidden panel.
    w.shown = false;
    for (const Step& s : steps) {
      w.bottom->ToggleBottomView(s.toggle);
      QCOMPARE(w.bottom->IsShown(), s.shown);
      QCOMPARE(w.shown, s.shown);
      QCOMPARE(w.bottom->dock()->isVisible(), s.shown);
      QCOMPARE(w.bottom->CurrentView(), s.view);
      QCOMPARE(w.bottom->IsViewShown(1), s.shown && s.view == 1);
      QCOMPARE(w.bottom->IsViewShown(2), s.shown && s.view == 2);
    }
    QCOMPARE(w.made[1], 1);  // each page made once
    QCOMPARE(w.made[2], 1);
  }

  void showingThePanelKeepsItsPage() {
    Window w;
    w.bottom->ShowBottomView(2);
    w.bottom->Hide();
    // Hide and then SetShown(true) must bring back view 2, not view 1.
    w.bottom->SetShown(true);
    QCOMPARE(w.bottom->CurrentView(), 2);
    QVERIFY(w.bottom->IsViewShown(2));
  }

  void choosingATabShowsItsView() {
    Window w;
    w.bottom->ShowBottomView(1);
    QTabBar* tabs = w.bottom->Container().tabs();
    // Clicking the second tab switches to view 2 and makes its page at that moment.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QCOMPARE(w.bottom->CurrentView(), 2);
    QCOMPARE(w.made[2], 1);
  }

  void closeButtonClearsTheSwitch() {
    Window w;
    w.bottom->ShowBottomView(1);
    QVERIFY(w.bottom->dock()->close());
    QVERIFY(!w.shown);
    QVERIFY(!w.bottom->IsShown());
  }

  // Showing 2, 1, 2 makes both pages and leaves view 2 current; deleting the bottom window must
  // save each page's settings once and store CurrentView, which a new window then reads back.
  void currentViewIsStoredAndPagesSaveTheirSettings() {
    Calls saved;
    {
      Window w;
      w.bottom->ShowBottomView(2);
      w.bottom->ShowBottomView(1);
      w.bottom->ShowBottomView(2);
      delete w.bottom;  // as when the main window goes
      saved = w.calls[2];
      QCOMPARE(w.calls[1].saved, 1);
    }
    QCOMPARE(saved.saved, 1);
    Registry reg;
    QVERIFY(reg.OpenKeyReadOnly("\\Software\\Quirvane\\Quirvane\\fmBtmWin"));
    QCOMPARE(reg.ReadInteger("CurrentView").value_or(0), 2);
    Window again;
    again.bottom->SetShown(true);
    QCOMPARE(again.bottom->CurrentView(), 2);
  }

  // A view with no registered factory still shows, with no page in its slot of the container.
  void viewWithoutAPageShowsEmpty() {
    Window w(false);
    w.bottom->ShowBottomView(2);
    QVERIFY(w.bottom->IsViewShown(2));
    QVERIFY(!w.bottom->Container().Page(2));
  }

  void pageKeysAndActions() {
    Window w;
    w.bottom->ShowBottomView(1);
    auto* page = static_cast<ListPage*>(w.bottom->Page(1));
    QVERIFY(page);
    page->list->setFocus();
    // With no current row, UpdateActions disables jumping but leaves copying enabled because the
    // list still has rows.
    page->list->setCurrentRow(-1);
    page->UpdateActions();
    QVERIFY(!page->acJumpToLine()->isEnabled());
    QVERIFY(page->acCopyToClipboard()->isEnabled());
    QTest::keyClick(page->list, Qt::Key_Return);
    QCOMPARE(w.calls[1].jumped, 0);  // no row selected
    page->list->setCurrentRow(1);
    QTest::keyClick(page->list, Qt::Key_Return);
    QCOMPARE(w.calls[1].jumped, 1);
    QTest::keyClick(page->list, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(w.calls[1].copied, 1);
    const QRect row0 = page->list->visualItemRect(page->list->item(0));
    // The click makes row 0 current before the double click, which jumps a second time.
    QTest::mouseClick(page->list->viewport(), Qt::LeftButton, {}, row0.center());
    QTest::mouseDClick(page->list->viewport(), Qt::LeftButton, {}, row0.center());
    QCOMPARE(page->list->currentRow(), 0);
    QCOMPARE(w.calls[1].jumped, 2);
    const QRect row2 = page->list->visualItemRect(page->list->item(2));
    // A right press makes row 2 current and opens the popup; QTRY_VERIFY retries until the menu is
    // visible or the timeout passes.
    QTest::mousePress(page->list->viewport(), Qt::RightButton, {}, row2.center());
    QCOMPARE(page->list->currentRow(), 2);
    QTRY_VERIFY(page->popupMenu()->isVisible());
    page->popupMenu()->close();
    page->acClear()->trigger();
    QCOMPARE(w.calls[1].cleared, 1);
    QVERIFY(!page->acClear()->isEnabled());
    page->list->setFocus();
    // Escape on the list hides the whole bottom window and clears BtmWinVsbl.
    QTest::keyClick(page->list, Qt::Key_Escape);
    QVERIFY(!w.bottom->IsShown());
    QVERIFY(!w.shown);
  }
};

QTEST_MAIN(TestBottomWindow)
#include "test_bottom_window.moc"
