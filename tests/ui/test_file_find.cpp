// The File Find window on the real main window: the menu item shows it, Find fills the search
// results page in order while the window stays usable, All Open Files takes a modified
// document's text, the input checks speak, and a hit opens its file at the hit.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>

#include "config/env_options.h"
#include "documents/ui/editor_window.h"
#include "platform/scripted_prompter.h"
#include "search/ui/file_find_window.h"
#include "search/ui/search_results_page.h"
#include "shell/ui/main_window.h"
#include "ui_test_env.h"

namespace fs = std::filesystem;
using qv::TfmEditor;
using qv::TfmMain;

// Each case gets a new directory, a scripted prompter that fails on unexpected messages, and a new
// shown main window; cleanup undoes all three.
class TestFileFind : public QObject {
  Q_OBJECT

  qv::ScriptedPrompter* prompter_ = nullptr;
  std::unique_ptr<TfmMain> window_;
  fs::path dir_;

  // Creates parent folders first, so names like "sub/c.pas" work.
  void write(const std::string& name, const std::string& text) {
    fs::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  // Refreshes command states so isEnabled is current. Returns nullptr if the menu action is
  // missing or disabled; otherwise it looks up the window by object name after triggering it.
  qv::TfmFileFind* show() {
    window_->commands().refresh();
    QAction* a = window_->action("miFindInFiles");
    if (!a || !a->isEnabled()) return nullptr;
    a->trigger();
    return window_->findChild<qv::TfmFileFind*>("fmFileFind");
  }
  template <class T>
  T* in(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(name);
    if (!c) qWarning("no component %s", name);
    return c;
  }
  // The rows of the results page as "file-name:line:column".
  QStringList rows() {
    auto* page = window_->findChild<qv::TfmBtmWinSearchResults*>();
    QStringList out;
    if (!page) return out;
    for (const auto& h : page->results().Items())
      out << QString("%1:%2:%3").arg(QString::fromStdString(fs::path(h.FileName).filename().string())).arg(h.Line + 1).arg(h.Column);
    return out;
  }
  // The spy exists before the click, so an end signalled during the click is counted; otherwise it
  // waits up to 20 s and returns false on timeout.
  bool runSearch(qv::TfmFileFind* f) {
    QSignalSpy ended(f, &qv::TfmFileFind::searchEnded);
    in<QPushButton>(f, "bFind")->click();
    return ended.count() > 0 || ended.wait(20000);
  }

 private slots:
  void initTestCase() { qv::test::UsePrivateDirs(); }
  void cleanupTestCase() { qv::ReleaseEnvOptions(); }
  void init() {
    // The static counter gives each case its own subfolder: ff1, ff2 and so on.
    static int n = 0;
    dir_ = fs::path(qv::test::UsePrivateDirs().path().toStdString()) / ("ff" + std::to_string(++n));
    fs::create_directories(dir_);
    auto p = std::make_unique<qv::ScriptedPrompter>([](const std::string& what) { QFAIL(what.c_str()); });
    prompter_ = p.get();
    qv::InstallPrompter(std::move(p));
    window_ = std::make_unique<TfmMain>();
    window_->show();
  }
  void cleanup() {
    // Clearing the modified flags lets the window close without a save question, which the
    // scripted prompter would treat as a failure.
    for (TfmEditor* d : window_->Documents()) d->document().SetModified(false);
    window_->close();
    window_.reset();
    qv::InstallPrompter(nullptr);
  }

  // "NEEDLE" finds lowercase text, and the results list a.pas before b.inc. sub/c.pas is only
  // searched once subfolders are ticked.
  void findFillsResultsInMaskOrderAndJumps() {
    write("a.pas", "x\nneedle needle\n");
    write("b.inc", "needle\n");
    write("sub/c.pas", "needle\n");
    qv::TfmFileFind* f = show();
    QVERIFY(f && f->isVisible());
    // The main window's own, at its top edge 10 pixels from its right edge.
    QCOMPARE(f->parentWidget(), static_cast<QWidget*>(window_.get()));
    const QRect main = window_->frameGeometry();
    // The find window sits at the main window's top, its right edge 10 pixels inside the main
    // window's right edge.
    QCOMPARE(f->pos(), QPoint(main.left() + main.width() - 10 - f->frameGeometry().width(), main.top()));
    QCOMPARE(in<QLineEdit>(f, "edFileType")->text(), QString("*.*"));
    in<QPlainTextEdit>(f, "edSearch")->setPlainText("NEEDLE");
    in<QLineEdit>(f, "edFolder")->setText(QString::fromStdString(dir_.string()));
    in<QLineEdit>(f, "edFileType")->setText("*.pas;*.inc");
    QVERIFY(runSearch(f));
    QCOMPARE(rows(), (QStringList{"a.pas:2:1", "a.pas:2:8", "b.inc:1:1"}));
    QVERIFY2(in<QLabel>(f, "lblProgress")->text().contains("3 hits in 2 files"), qPrintable(in<QLabel>(f, "lblProgress")->text()));
    QCOMPARE(in<QPushButton>(f, "bFind")->text(), QString("&Find"));

    in<QCheckBox>(f, "cbSubfolders")->setChecked(true);
    QVERIFY(runSearch(f));
    QCOMPARE(rows().size(), 4);
    QVERIFY(rows().contains("c.pas:1:1"));

    // The second row opens a.pas with the hit selected.
    auto* page = window_->findChild<qv::TfmBtmWinSearchResults*>();
    page->list()->setCurrentIndex(page->list()->model()->index(1, 0));
    page->JumpToLine();
    TfmEditor* d = window_->ActiveEditor();
    QVERIFY(d);
    QCOMPARE(d->document().FileName(), (dir_ / "a.pas").string());
    QCOMPARE(d->editor().blockBegin().Line, 2);
    QCOMPARE(d->editor().blockBegin().Char, 8);
    QCOMPARE(d->editor().selText(), std::string("needle"));
  }

  // Each click with missing input gives one message, answered in advance; pending() being 0 shows
  // each answer was used. With All Open Files ticked and nothing open, the folder box is disabled
  // and "No files are open" is reported.
  void checksAndNoResultsSpeak() {
    write("a.txt", "nothing here\n");
    qv::TfmFileFind* f = show();
    QVERIFY(f);
    prompter_->answerMessage(qv::MsgResult::Ok, "Enter a search phrase");
    in<QPushButton>(f, "bFind")->click();
    in<QPlainTextEdit>(f, "edSearch")->setPlainText("absent");
    prompter_->answerMessage(qv::MsgResult::Ok, "Enter a folder to search through");
    in<QPushButton>(f, "bFind")->click();
    in<QLineEdit>(f, "edFolder")->setText(QString::fromStdString(dir_.string()));
    prompter_->answerMessage(qv::MsgResult::Ok, "did not find any results");
    QVERIFY(runSearch(f));
    QCOMPARE(prompter_->pending(), std::size_t{0});
    in<QCheckBox>(f, "cbAllOpenFiles")->setChecked(true);
    QVERIFY(!in<QLineEdit>(f, "edFolder")->isEnabled());
    prompter_->answerMessage(qv::MsgResult::Ok, "No files are open");
    in<QPushButton>(f, "bFind")->click();
    QCOMPARE(prompter_->pending(), std::size_t{0});
    in<QCheckBox>(f, "cbAllOpenFiles")->setChecked(false);
    QVERIFY(in<QLineEdit>(f, "edFolder")->isEnabled());
  }

  void allOpenFilesReadModifiedDocuments() {
    write("m.txt", "old\n");
    write("u.txt", "one word\n");
    QVERIFY(window_->OpenFile((dir_ / "m.txt").string()));
    TfmEditor* m = window_->ActiveEditor();
    m->editor().setCaretXY({1, 1});
    // Inserting "fresh word\n" at 1,1 puts "word" at column 7 (after "fresh "), in text that
    // exists only in the editor.
    m->editor().setSelText("fresh word\n");  // unsaved: the file on disk has no hit
    QVERIFY(m->document().Modified());
    QVERIFY(window_->OpenFile((dir_ / "u.txt").string()));
    qv::TfmFileFind* f = show();
    QVERIFY(f);
    in<QPlainTextEdit>(f, "edSearch")->setPlainText("word");
    in<QCheckBox>(f, "cbAllOpenFiles")->setChecked(true);
    QVERIFY(runSearch(f));
    QCOMPARE(rows(), (QStringList{"m.txt:1:7", "u.txt:1:5"}));
  }

  void cancelEndsTheSearchAndRestoresTheWindow() {
    // 3000 files keep the search running long enough for Cancel to stop it part way.
    for (int i = 0; i < 3000; ++i) write("f" + std::to_string(i) + ".txt", "hit\n");
    qv::TfmFileFind* f = show();
    QVERIFY(f);
    in<QPlainTextEdit>(f, "edSearch")->setPlainText("hit");
    in<QLineEdit>(f, "edFolder")->setText(QString::fromStdString(dir_.string()));
    QSignalSpy ended(f, &qv::TfmFileFind::searchEnded);
    in<QPushButton>(f, "bFind")->click();
    QCOMPARE(f->windowTitle(), QString("Busy searching..."));
    QCOMPARE(in<QPushButton>(f, "bFind")->text(), QString("Busy.."));
    QVERIFY(in<QPushButton>(f, "bCancel")->isEnabled());
    in<QPushButton>(f, "bCancel")->click();  // 3,000 files cannot all be searched by now
    QVERIFY(ended.count() > 0 || ended.wait(20000));
    const QString summary = in<QLabel>(f, "lblProgress")->text();
    QVERIFY2(summary.startsWith("Cancelled after"), qPrintable(summary));
    QVERIFY(rows().size() < 3000);
    QCOMPARE(f->windowTitle(), QString("Find in Files"));
    QVERIFY(in<QPushButton>(f, "bFind")->isEnabled());
    QVERIFY(!in<QPushButton>(f, "bCancel")->isEnabled());
  }

  // The invalid pattern "a(b" must be reported before any search starts, leaving Find enabled.
  void regexErrorIsShownBeforeSearching() {
    qv::TfmFileFind* f = show();
    QVERIFY(f);
    in<QPlainTextEdit>(f, "edSearch")->setPlainText("a(b");
    in<QLineEdit>(f, "edFolder")->setText(QString::fromStdString(dir_.string()));
    in<QCheckBox>(f, "cbRegex")->setChecked(true);
    prompter_->answerMessage(qv::MsgResult::Ok, "");
    in<QPushButton>(f, "bFind")->click();
    QCOMPARE(prompter_->pending(), std::size_t{0});
    QVERIFY(!f->Searching());
    QVERIFY(in<QPushButton>(f, "bFind")->isEnabled());
  }
};

QTEST_MAIN(TestFileFind)
#include "test_file_find.moc"
