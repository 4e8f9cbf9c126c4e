// The find dialog, Find Next / Previous, Replace All over documents, find-all into the search
// results page with its jump, and the incremental-search bar, driven by component name on the
// real main window.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>

#include "config/editor_cfg.h"
#include "config/env_options.h"
#include "documents/editing_commands.h"
#include "documents/ui/editor_window.h"
#include "editor/ui/editor_view.h"
#include "platform/registry.h"
#include "platform/scripted_prompter.h"
#include "search/find_options.h"
#include "search/ui/inc_search_bar.h"
#include "search/ui/search_results_page.h"
#include "shell/ui/bottom_window.h"
#include "shell/ui/main_window.h"
#include "ui_test_env.h"

namespace fs = std::filesystem;
using qv::BufferCoord;
using qv::TfmEditor;
using qv::TfmMain;

namespace {

// A selection as "col,line-col,line", so a failure shows where it is.
using Sel = QString;
QString At(BufferCoord a, BufferCoord b) { return QString("%1,%2-%3,%4").arg(a.Char).arg(a.Line).arg(b.Char).arg(b.Line); }
Sel SelectionOf(TfmEditor* d) { return At(d->editor().blockBegin(), d->editor().blockEnd()); }
std::string Text(TfmEditor* d) {
  std::string out;
  for (int i = 1; i <= d->editor().lineCount(); ++i) out += std::string(d->editor().line(i)) + (i < d->editor().lineCount() ? "\n" : "");
  return out;
}

}  // namespace

class TestFindDialog : public QObject {
  Q_OBJECT

  qv::ScriptedPrompter* prompter_ = nullptr;
  std::unique_ptr<TfmMain> window_;
  fs::path dir_;

  TfmMain& start() {
    window_ = std::make_unique<TfmMain>();
    window_->show();
    qv::EditorCfg().ShowFindReplaceInfoDlg = false;  // results in the status line only
    return *window_;
  }
  TfmEditor* open(const std::string& name, const std::string& text) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << text;
    if (!window_->OpenFile(p.string())) return nullptr;
    return window_->ActiveEditor();
  }
  QDialog* dialog() const { return window_->findChild<QDialog*>("fmFind"); }
  template <class T>
  T* in(const char* name) const {
    T* c = dialog()->template findChild<T*>(name);
    if (!c) qWarning("no component %s", name);
    return c;
  }
  void run(const char* action) {
    window_->commands().refresh();
    QAction* a = window_->action(action);
    QVERIFY2(a && a->isEnabled(), action);
    a->trigger();
  }
  void click(const char* button) { in<QPushButton>(button)->click(); }

 private slots:
  void initTestCase() { qv::test::UsePrivateDirs(); }
  void cleanupTestCase() { qv::ReleaseEnvOptions(); }
  void init() {
    static int n = 0;
    dir_ = fs::path(qv::test::UsePrivateDirs().path().toStdString()) / ("find" + std::to_string(++n));
    fs::create_directories(dir_);
    qv::Registry reg;  // each case starts without a search history
    reg.DeleteKey("\\Software\\Quirvane\\Quirvane\\FindHistory");
    auto p = std::make_unique<qv::ScriptedPrompter>([](const std::string& what) { QFAIL(what.c_str()); });
    prompter_ = p.get();
    qv::InstallPrompter(std::move(p));
  }
  void cleanup() {
    if (window_) {
      for (TfmEditor* d : window_->Documents()) d->document().SetModified(false);  // no save questions
      window_->close();
      window_.reset();
    }
    qv::InstallPrompter(nullptr);
  }

  // The find mode's controls and searches: one row per case of the dialog.
  void findModeCases_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caretLine");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QStringList>("ticks");  // components clicked before searching
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("expected");   // "col,line-col,line" of the selection, or "none"
    const QString text = "alpha Alpha\nbeta alpha\nalphabet";
    QTest::newRow("from the cursor") << text << 2 << "alpha" << QStringList{} << 1 << "6,2-11,2";
    QTest::newRow("from the top") << text << 2 << "alpha" << QStringList{"rbOriginFromBeginning"} << 1 << "1,1-6,1";
    QTest::newRow("top only once") << text << 2 << "alpha" << QStringList{"rbOriginFromBeginning"} << 2 << "7,1-12,1";
    QTest::newRow("case sensitive") << text << 1 << "Alpha" << QStringList{"cbCase"} << 1 << "7,1-12,1";
    QTest::newRow("whole words") << text << 3 << "alpha" << QStringList{"cbWholeWords"} << 1 << "none";
    QTest::newRow("backward") << text << 3 << "alpha" << QStringList{"cbBackward"} << 1 << "6,2-11,2";
    QTest::newRow("regular expression") << text << 1 << "al[a-z]+t" << QStringList{"cbRegExp"} << 1 << "1,3-9,3";
    QTest::newRow("no wrap") << text << 3 << "beta" << QStringList{} << 1 << "none";
  }
  void findModeCases() {
    QFETCH(QString, text);
    QFETCH(int, caretLine);
    QFETCH(QString, find);
    QFETCH(QStringList, ticks);
    QFETCH(int, clicks);
    QFETCH(QString, expected);
    TfmMain& w = start();
    TfmEditor* d = open("a.txt", text.toStdString());
    QVERIFY(d);
    d->editor().setCaretXY({1, caretLine});
    run("acEditFnd");
    QVERIFY(dialog()->isVisible());
    QCOMPARE(dialog()->windowTitle(), QString("Find Text"));
    QVERIFY(!in<QComboBox>("cbReplace")->isVisible());
    QVERIFY(in<QCheckBox>("cbBackward")->isVisible());
    QVERIFY(!in<QRadioButton>("rbScopeSelection")->isEnabled());
    in<QComboBox>("cbFind")->lineEdit()->selectAll();
    QTest::keyClicks(in<QComboBox>("cbFind")->lineEdit(), find);
    for (const QString& t : ticks) dialog()->template findChild<QAbstractButton*>(t)->click();
    for (int i = 0; i < clicks; ++i) click("btnFindNext");
    if (expected == "none") {
      QVERIFY(!d->editor().selAvail());
      QCOMPARE(d->document().StatusText(qv::spStatusMsg), " Search string '" + find.toStdString() + "' not found.");
    } else {
      QCOMPARE(SelectionOf(d), expected);
    }
    QCOMPARE(in<QComboBox>("cbFind")->itemText(0), find);  // into the history
    (void)w;
  }

  // Ctrl+F takes the word at the caret; Enter finds; F3 and Shift+F3 go on without the dialog.
  void findAgainWithoutTheDialog() {
    TfmMain& w = start();
    TfmEditor* d = open("a.txt", "one two\ntwo one two");
    d->editor().setCaretXY({5, 1});
    run("acEditFndNex");  // no last search yet: the dialog opens instead
    QVERIFY(dialog()->isVisible());
    QCOMPARE(in<QComboBox>("cbFind")->currentText(), QString("two"));
    QTest::keyClick(in<QComboBox>("cbFind")->lineEdit(), Qt::Key_Return);
    QCOMPARE(SelectionOf(d), QString("5,1-8,1"));
    QTest::keyClick(dialog(), Qt::Key_Escape);
    QVERIFY(!dialog()->isVisible());
    run("acEditFndNex");
    QCOMPARE(SelectionOf(d), QString("1,2-4,2"));
    run("acEditFndNex");
    QCOMPARE(SelectionOf(d), QString("9,2-12,2"));
    run("acEditFndPrev");
    QCOMPARE(SelectionOf(d), QString("1,2-4,2"));
    QVERIFY(!dialog()->isVisible());
    (void)w;
  }

  // Replace mode: its controls, Selection only with a selection, Replace All over two documents
  // with one total; Replace is refused in a locked document.
  void replaceAllOverOpenDocuments() {
    TfmMain& w = start();
    TfmEditor* a = open("a.txt", "cat dog cat");
    TfmEditor* b = open("b.txt", "a cat\nno\ncat");
    b->editor().setSelection({1, 1}, {3, 1});
    run("acEditRepl");
    QCOMPARE(dialog()->windowTitle(), QString("Replace Text"));
    QVERIFY(in<QComboBox>("cbReplace")->isVisible());
    QVERIFY(!in<QCheckBox>("cbBackward")->isVisible());
    QVERIFY(in<QRadioButton>("rbScopeSelection")->isEnabled());
    QVERIFY(in<QRadioButton>("rbScopeSelection")->isChecked());
    in<QComboBox>("cbFind")->setEditText("cat");
    in<QComboBox>("cbReplace")->setEditText("cow");
    QCOMPARE(in<QPushButton>("btnFindNext")->text(), QString("&Find"));
    click("btnFindNext");  // in replace mode the button then reads Find Next
    QCOMPARE(SelectionOf(b), QString("3,1-6,1"));
    QCOMPARE(in<QPushButton>("btnFindNext")->text(), QString("&Find Next"));
    click("btnReplace");  // the hit replaced literally, the next one found
    QCOMPARE(Text(b), std::string("a cow\nno\ncat"));
    QCOMPARE(SelectionOf(b), QString("1,3-4,3"));
    b->editor().undo();
    QTest::keyClick(in<QComboBox>("cbFind")->lineEdit(), Qt::Key_End);
    QTest::keyClick(in<QComboBox>("cbFind")->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(in<QComboBox>("cbFind")->lineEdit(), "t");  // any edit: Find again
    QCOMPARE(in<QPushButton>("btnFindNext")->text(), QString("&Find"));
    b->editor().setSelection({1, 1}, {3, 1});
    in<QRadioButton>("rbScopeAllFiles")->click();
    qv::EditorCfg().ShowFindReplaceInfoDlg = true;
    prompter_->answerMessage(qv::MsgResult::Ok, "Replaced 4 occurences of 'cat' with 'cow'.");
    click("btnReplaceAll");
    QCOMPARE(prompter_->pending(), 0u);
    QCOMPARE(Text(a), std::string("cow dog cow"));
    QCOMPARE(Text(b), std::string("a cow\nno\ncow"));
    QVERIFY(in<QRadioButton>("rbOriginFromBeginning")->isChecked());
    dialog()->close();
    b->document().SetLocked(true);
    w.commands().refresh();
    QVERIFY(!w.action("acEditRepl")->isEnabled());
  }

  // All files in find mode lists every hit on the results page and shows the first; a
  // double-click on a row opens that hit.
  void findAllFillsTheResultsAndRowsJump() {
    TfmMain& w = start();
    TfmEditor* a = open("a.txt", "x\tneedle\nneedle");
    TfmEditor* b = open("b.txt", "none\nmore needle");
    run("acEditFnd");
    in<QComboBox>("cbFind")->setEditText("needle");
    in<QRadioButton>("rbScopeAllFiles")->click();
    click("btnFindNext");
    auto* page = w.findChild<qv::TfmBtmWinSearchResults*>("fmBtmWinSearchResults");
    QVERIFY(page);
    QVERIFY(page->isVisible());
    QCOMPARE(page->results().Count(), std::size_t{3});
    QCOMPARE(page->results().At(2).FileName, b->document().FileName());
    QCOMPARE(w.ActiveEditor(), a);  // the first hit shown in its document
    QCOMPARE(SelectionOf(a), QString("3,1-9,1"));
    QVERIFY(w.action("acSearchResults")->isChecked());
    QListView* list = page->list();
    const QRect row = list->visualRect(list->model()->index(2, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(w.ActiveEditor(), b);
    QCOMPARE(SelectionOf(b), QString("6,2-12,2"));
    // The copy operations and Clear, from the page's actions.
    page->UpdateActions();
    page->acCopyLineToClipboard()->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QString::fromStdString(b->document().FileName() + " (2): more needle"));
    page->acCopyToClipboard()->trigger();
    const QString all = QApplication::clipboard()->text();
    QCOMPARE(all.count('\n'), 3);
    QVERIFY2(all.startsWith(QString::fromStdString(a->document().FileName() + " (1): x\tneedle\n")), qPrintable(all));
    page->acClear()->trigger();
    QCOMPARE(page->results().Count(), std::size_t{0});
    QCOMPARE(list->model()->rowCount(), 0);
    page->UpdateActions();
    QVERIFY(!page->acCopyToClipboard()->isEnabled());
    run("acSearchResults");  // toggles the page away
    QVERIFY(!page->isVisible());
  }

  // A recorded find step plays without the dialog; a find run from the dialog in a recording
  // document is handed to the recorder with its data.
  void findStepsOfMacros() {
    TfmMain& w = start();
    TfmEditor* d = open("a.txt", "begin x begin");
    std::vector<std::pair<qv::EditorCommand, std::string>> recorded;
    w.services().recordCommand = [&](qv::Document&, qv::EditorCommand c, char, const qv::CommandData& data) {
      recorded.emplace_back(c, data.text);
    };
    qv::CommandData step;
    step.text = qv::EncodeFindData({"BEGIN", {0, 1, false, true, false, 0}});
    d->editor().setCaretXY({2, 1});
    d->editor().executeCommand(qv::ecFind, 0, step);
    QVERIFY(!dialog() || !dialog()->isVisible());
    QCOMPARE(SelectionOf(d), QString("9,1-14,1"));
    QVERIFY(recorded.empty());
    d->document().SetMacroIsRecording(true);
    run("acEditFnd");
    in<QComboBox>("cbFind")->setEditText("x");
    click("btnFindNext");
    QCOMPARE(recorded.size(), std::size_t{1});
    QCOMPARE(recorded[0].first, qv::ecFind);
    QCOMPARE(qv::DecodeFindData(recorded[0].second)->SearchText, std::string("x"));
    d->document().SetMacroIsRecording(false);
    w.services().recordCommand = nullptr;
  }

  // Ctrl+K: the bar below the text; typing selects from the start position; Escape closes it
  // before the bottom window; the text is there again on reopening.
  void incrementalSearchBar() {
    TfmMain& w = start();
    TfmEditor* d = open("a.txt", "abc x ABC\nabd");
    d->editor().setCaretXY({2, 1});
    run("acEditIncSearch");
    auto* bar = d->findChild<qv::TfmIncSearch*>("fmIncSearch");
    QVERIFY(bar);
    QLineEdit* box = bar->eFindText();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
    QTest::keyClicks(box, "ab");
    QTRY_COMPARE(SelectionOf(d), QString("7,1-9,1"));  // case-insensitive, from the start position
    QTest::keyClick(box, Qt::Key_C);
    QTRY_COMPARE(SelectionOf(d), QString("7,1-10,1"));
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(SelectionOf(d), QString("1,2-3,2"));
    bar->acFindPrevious()->trigger();
    QCOMPARE(SelectionOf(d), QString("7,1-9,1"));
    QCOMPARE(w.findChild<QComboBox*>("cbFind")->currentText(), QString("ab"));  // the dialog's box follows
    auto* bottom = qv::BottomWindow::Of(w);
    bottom->ShowBottomView(qv::kViewSearchResults);
    run("acCloseBtmWin");
    QVERIFY(!d->findChild<qv::TfmIncSearch*>("fmIncSearch"));
    QVERIFY(bottom->IsShown());
    run("acCloseBtmWin");
    QVERIFY(!bottom->IsShown());
    run("acEditIncSearch");
    bar = d->findChild<qv::TfmIncSearch*>("fmIncSearch");
    QVERIFY(bar);
    QCOMPARE(bar->eFindText()->text(), QString("ab"));
    // Shift+Insert in the document pastes into the open bar, not into the text.
    QApplication::clipboard()->setText("XY");
    d->view().setFocus();
    QTest::keyClick(&d->view(), Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(bar->eFindText()->text(), QString("abXY"));
    QCOMPARE(Text(d), std::string("abc x ABC\nabd"));
    run("acEditIncSearch");
    QVERIFY(!d->findChild<qv::TfmIncSearch*>("fmIncSearch"));
  }
};

QTEST_MAIN(TestFindDialog)
#include "test_find_dialog.moc"
