// File compare on the offscreen platform: the viewer's two lists moving together, colours and
// double clicks; the dialog, settings dialog and results window driven as a user would, with
// files, open documents, a missing file, recompare after a close, and stopping a long run.
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <fstream>
#include <memory>

#include "compare/compare_host.h"
#include "compare/ui/diff_viewer.h"
#include "compare/ui/file_compare_dialog.h"
#include "compare/ui/file_compare_results.h"
#include "compare/ui/file_compare_settings_dialog.h"
#include "documents/document.h"
#include "platform/scripted_prompter.h"
#include "platform/settings_tree.h"
#include "ui_test_env.h"

// Lets QVariant hold a TrmDiffLine, which the double-click test needs to read the spied signal's
// second argument with value<TrmDiffLine>().
Q_DECLARE_METATYPE(qv::TrmDiffLine)

using namespace qv;

namespace {

// Writes in binary mode so "\n" reaches the file unchanged. The stream is a temporary, so it is
// flushed and closed before the full path is returned.
std::string WriteFile(const QTemporaryDir& dir, const char* name, const std::string& bytes) {
  const std::string path = dir.filePath(name).toStdString();
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string Numbered(int count, int changeEvery = 0) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    text += "line " + std::to_string(i);
    if (changeEvery && i % changeEvery == 0) text += " changed";
    text += "\n";
  }
  return text;
}

// CompareHost that owns its documents, records every openDocument name and answers chooseFile with
// a preset value. Documents get the silent prompter, while prompter() hands the comparison code
// the scripted one, which fails the test on any question not scripted.
class Host : public CompareHost {
 public:
  // Documents are built with these services, so loading them never prompts or writes backups.
  // fileLoaded passes every load on to an open results window so it can relink its sources.
  Host() {
    services.prompter = &quiet;
    services.settings.backup.backup = false;
    services.fileLoaded = [](Document& d) {
      if (auto* w = TfmFileCompareResults::Instance()) w->FileLoaded(d);
    };
  }
  // Closes from the back through close(), so the results window hears of each document before the
  // host goes away.
  ~Host() override {
    while (!docs.empty()) close(*docs.back());
  }
  Document& add(const std::string& name, const std::string& text) {
    docs.push_back(std::make_unique<Document>(services));
    docs.back()->editor().setText(text);
    docs.back()->SetFileName(name);
    return *(active = docs.back().get());
  }
  // Clears active if it pointed here, destroys the document, then tells the results window its
  // address. An address the host does not own changes nothing.
  void close(Document& d) {
    for (auto it = docs.begin(); it != docs.end(); ++it) {
      if (it->get() != &d) continue;
      if (active == &d) active = nullptr;
      docs.erase(it);
      if (auto* w = TfmFileCompareResults::Instance()) w->DocumentClosed(&d);
      return;
    }
  }
  std::vector<Document*> documents() const override {
    std::vector<Document*> out;
    for (auto& d : docs) out.push_back(d.get());
    return out;
  }
  Document* activeDocument() const override { return active; }
  // Records the name even when the document is already open; a match by file name is reused and
  // made active. Otherwise it loads from disk, and on failure drops the new document and returns
  // nullptr without changing active.
  Document* openDocument(const std::string& name) override {
    opened.push_back(name);
    for (auto& d : docs) {
      if (d->FileName() == name) return active = d.get();
    }
    docs.push_back(std::make_unique<Document>(services));
    Document& d = *docs.back();
    if (!d.LoadFromFile(name, false)) {
      docs.pop_back();
      return nullptr;
    }
    return active = &d;
  }
  void activateDocument(Document& d) override { active = &d; }
  void centerCaretLine(Document&) override {}
  void activateMainWindow() override {}
  // Returns nullopt unless a test sets chosen.
  std::optional<std::string> chooseFile(const std::string&) override { return chosen; }
  int tabWidth() const override { return 4; }
  Prompter& prompter() override { return scripted; }

  HeadlessPrompter quiet;
  // Any message the test has not scripted with answerMessage is turned into a test failure.
  ScriptedPrompter scripted{[](const std::string& what) { QFAIL(what.c_str()); }};
  DocumentServices services;
  std::vector<std::unique_ptr<Document>> docs;
  // Not owning; add, openDocument and activateDocument set it, and close clears it.
  Document* active = nullptr;
  std::vector<std::string> opened;
  std::optional<std::string> chosen;
};

// Runs Compare in a fresh dialog with both frames set, and waits for the results.
TfmFileCompareResults& CompareThroughDialog(Host& host, int sel1, const std::string& src1, int sel2,
                                            const std::string& src2) {
  {
    // The dialog lives only in this block; the results window outlives it and is found again
    // through Instance().
    TfmFileCompare dialog(host);
    for (int side = 0; side < 2; ++side) {
      const int sel = side == 0 ? sel1 : sel2;
      const std::string& src = side == 0 ? src1 : src2;
      // Selection 1 passes src as the second argument and 2 as the third; any other selection
      // passes two empty strings. For example, sel1 = 2 with path a gives load(2, "", a).
      dialog.frame(side)->load(sel, sel == 1 ? src : "", sel == 2 ? src : "");
    }
    TfmFileCompareResults* existing = TfmFileCompareResults::Instance();
    // A still-running comparison from an earlier call is stopped first.
    if (existing && existing->busy()) existing->stop();
    dialog.compare();
  }
  TfmFileCompareResults* w = TfmFileCompareResults::Instance();
  if (!w) qFatal("no results window");
  // Polls in 10 ms steps for at most 20 s of waiting; if the window is still busy after that, it
  // is returned anyway and the checks that follow fail.
  for (int waited = 0; w->busy() && waited < 20000; waited += 10) QTest::qWait(10);
  return *w;
}

// Display text of a row in the list of side 0 or 1.
QString Shown(TrmMyDiffViewer& v, int side, int row) {
  return v.list(side)->model()->index(row, 0).data().toString();
}

}  // namespace

class TestFileCompare : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { qv::test::UsePrivateDirs(); }

  // Deleting the results window after each case makes the next case build a new one; Instance()
  // must become null on deletion.
  void cleanup() {
    delete TfmFileCompareResults::Instance();
    QVERIFY(!TfmFileCompareResults::Instance());
  }

  // Left a..h, right a X c d f g h i give 9 aligned rows: row 1 changed (b/X), row 4 deleted e
  // against a filler, row 8 a filler against added i; the rest are unchanged and have no
  // background.
  void viewerColoursRowsByKindAndSimpleModeUsesTheChangedColours() {
    TrmMyDiffEngine engine;
    engine.SetMatchDepth(1);
    TrmMyDiffViewer viewer;
    viewer.setEngine(&engine);
    // Going by the checks below: changed rows use blue text on yellow, added rows red on white,
    // deleted rows gray on cyan, and fillers light gray.
    const DiffViewerColors colors{Qt::blue, Qt::yellow, Qt::red, Qt::white, Qt::gray, Qt::cyan, Qt::lightGray};
    viewer.setColors(colors);
    viewer.setSimpleMode(false);
    engine.CompareStreams("a\nb\nc\nd\ne\nf\ng\nh\n", "a\nX\nc\nd\nf\ng\nh\ni\n");
    // a, b~X, c, d, e-/., f, g, h, ./+i
    auto bg = [&](int side, int row) { return viewer.list(side)->model()->index(row, 0).data(Qt::BackgroundRole).value<QColor>(); };
    auto fg = [&](int side, int row) { return viewer.list(side)->model()->index(row, 0).data(Qt::ForegroundRole).value<QColor>(); };
    QCOMPARE(viewer.list(0)->model()->rowCount(), 9);
    QVERIFY(!viewer.list(0)->model()->index(0, 0).data(Qt::BackgroundRole).isValid());
    QCOMPARE(bg(0, 1), QColor(Qt::yellow));
    QCOMPARE(fg(1, 1), QColor(Qt::blue));
    QCOMPARE(bg(0, 4), QColor(Qt::cyan));
    QCOMPARE(fg(0, 4), QColor(Qt::gray));
    QCOMPARE(bg(1, 4), QColor(Qt::lightGray));  // filler
    QCOMPARE(bg(1, 8), QColor(Qt::white));
    QCOMPARE(fg(1, 8), QColor(Qt::red));
    QCOMPARE(Shown(viewer, 0, 4), QString("e"));
    QCOMPARE(Shown(viewer, 1, 4), QString(" "));
    // In simple mode deleted and added rows take the changed colours, while the filler keeps its
    // own.
    viewer.setSimpleMode(true);
    QCOMPARE(bg(0, 4), QColor(Qt::yellow));
    QCOMPARE(fg(1, 8), QColor(Qt::blue));
    QCOMPARE(bg(1, 4), QColor(Qt::lightGray));
    // Detaches the engine from the viewer before either is destroyed.
    viewer.setEngine(nullptr);
  }

  void viewerSidesMoveTogetherAndDoubleClickReportsTheLine() {
    TrmMyDiffEngine engine;
    engine.SetLineNumbers(true);
    TrmMyDiffViewer viewer;
    viewer.resize(600, 300);
    viewer.setEngine(&engine);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    engine.CompareStreams(Numbered(2000, 300), Numbered(2000, 700));
    // Line numbers are padded to four characters because of 2000 lines.
    QCOMPARE(Shown(viewer, 0, 8), QString("   9: line 9"));
    // From no selection, Next goes to the first difference, 299; Last goes to 1799, Prev from
    // there to 1499, and First to 299.
    viewer.Next();
    QCOMPARE(viewer.selectedRow(), 299);
    QCOMPARE(viewer.list(1)->currentIndex().row(), 299);
    QCOMPARE(viewer.topRow(), 294);
    QCOMPARE(viewer.list(1)->verticalScrollBar()->value(), 294);
    viewer.Next();
    QCOMPARE(viewer.selectedRow(), 599);
    viewer.Last();
    QCOMPARE(viewer.selectedRow(), 1799);
    viewer.Prev();
    QCOMPARE(viewer.selectedRow(), 1499);
    viewer.First();
    QCOMPARE(viewer.selectedRow(), 299);
    // Scrolling the right list moves the left one to the same value.
    viewer.list(1)->verticalScrollBar()->setValue(1000);
    QCOMPARE(viewer.list(0)->verticalScrollBar()->value(), 1000);
    viewer.list(1)->setCurrentIndex(viewer.list(1)->model()->index(1003, 0));
    QCOMPARE(viewer.selectedRow(), 1003);

    QSignalSpy clicked(&viewer, &TrmMyDiffViewer::lineDoubleClicked);
    QListView* right = viewer.list(1);
    // A single click selects row 1002 before the double click, and exactly one lineDoubleClicked
    // follows: side 1, and a line numbered 1003 because row 1002 holds the 1003rd line.
    const QRect r = right->visualRect(right->model()->index(1002, 0));
    QTest::mouseClick(right->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(right->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(viewer.selectedRow(), 1002);
    QCOMPARE(clicked.at(0).at(0).toInt(), 1);
    QCOMPARE(clicked.at(0).at(1).value<TrmDiffLine>().LineNumber, 1003);
    viewer.setEngine(nullptr);
  }

  void dialogComparesTwoFilesAndTheResultsWindowNavigates() {
    QTemporaryDir dir;
    Host host;
    const std::string a = WriteFile(dir, "a.txt", "one\ntwo\nthree\nfour\nfive\n");
    const std::string b = WriteFile(dir, "b.txt", "one\n2\nthree\nfour\nfive  \n");
    TfmFileCompareResults& w = CompareThroughDialog(host, 2, a, 2, b);
    QCOMPARE(w.windowTitle(), QString("Compare Results"));
    QCOMPARE(w.viewer().caption(0)->text(), QString::fromStdString(a));
    // The changed line pairs with its partner, so no filler row is added and there are five rows.
    QCOMPARE(w.engine().Rows1().size(), 5u);
    QCOMPARE(int(w.engine().Rows1()[1].Kind), int(DiffKind::Changed));
    // The defaults ignore trailing blanks and number the lines.
    QCOMPARE(int(w.engine().Rows2()[4].Kind), int(DiffKind::Unchanged));
    // Numbers are one digit wide for five lines.
    QCOMPARE(Shown(w.viewer(), 1, 1), QString("2: 2"));
    // From no selection, acNext lands on the only difference, row 1.
    w.findChild<QAction*>("acNext")->trigger();
    QCOMPARE(w.viewer().selectedRow(), 1);
    QVERIFY(!w.findChild<QProgressBar*>("pbCompare")->isVisible());
    // The settings were stored: a new dialog shows the same choices.
    TfmFileCompare again(host);
    QVERIFY(again.frame(1)->findChild<QRadioButton*>("rbFileFromDisk")->isChecked());
    QCOMPARE(again.frame(1)->findChild<QLineEdit*>("eFileName")->text(), QString::fromStdString(b));
  }

  void missingFileIsReportedAndNothingCompared() {
    QTemporaryDir dir;
    Host host;
    const std::string a = WriteFile(dir, "a.txt", "x\n");
    const std::string missing = dir.filePath("missing.txt").toStdString();
    // The error text is scripted before the compare; the check below proves exactly one question
    // was asked.
    host.scripted.answerMessage(MsgResult::Ok, "Error opening '" + missing + "'.");
    TfmFileCompareResults& w = CompareThroughDialog(host, 2, missing, 2, a);
    QCOMPARE(host.scripted.asked().size(), 1u);
    QCOMPARE(host.scripted.asked()[0].caption, std::string("Error"));
    QCOMPARE(w.engine().Rows1().size(), 0u);
  }

  // The editor text differs from disk (BETA), so the comparison must read the open document. The
  // added document becomes active and is used by side 2, selection 0.
  void documentsAsSourcesAndRecompareAfterTheDocumentClosed() {
    QTemporaryDir dir;
    Host host;
    const std::string e = WriteFile(dir, "e.txt", "alpha\nbeta\n");
    Document* doc = host.openDocument(e);
    QVERIFY(doc);
    doc->editor().setText("alpha\nBETA");
    host.add("/w/current.txt", "alpha\nbeta");
    TfmFileCompareResults& w = CompareThroughDialog(host, 1, e, 0, "");
    QCOMPARE(w.viewer().caption(0)->text(), QString::fromStdString(e + " [EDITOR]"));
    QCOMPARE(int(w.engine().Rows1()[1].Kind), int(DiffKind::Changed));
    // The document closes; Recompare opens the file again and compares what it holds now.
    host.close(*doc);
    // Closing the document unlinks source 0; Recompare then opens the file again exactly once and
    // reads "beta" from disk, so row 1 is unchanged.
    QVERIFY(!w.sources().info(0).Linked);
    host.opened.clear();
    w.findChild<QAction*>("acRecompare")->trigger();
    QTRY_VERIFY(!w.busy());
    QCOMPARE(host.opened, std::vector<std::string>{e});
    QVERIFY(w.sources().info(0).Linked);
    QCOMPARE(int(w.engine().Rows1()[1].Kind), int(DiffKind::Unchanged));
    // "Current file" follows the active document; the header keeps the first name.
    host.add("/w/other.txt", "zeta");
    w.Recompare();
    QTRY_VERIFY(!w.busy());
    QCOMPARE(int(w.engine().Rows2()[0].Kind), int(DiffKind::Changed));
    QCOMPARE(w.viewer().caption(1)->text(), QString("/w/current.txt [EDITOR]"));
  }

  // The zero-delay timer fires inside the settings dialog's modal loop, changes two options and
  // accepts. The outer dialog is then cancelled, and a freshly built TFileCompareSettings still
  // reads the changed values.
  void cancelAfterSettingsStillStoresTheSettings() {
    Host host;
    {
      TfmFileCompare dialog(host);
      QTimer::singleShot(0, [] {
        auto* s = qobject_cast<TfmFileCompareSettings*>(QApplication::activeModalWidget());
        QVERIFY(s);
        s->findChild<QAbstractButton*>("cbCaseSensitive")->setChecked(false);
        s->findChild<QLineEdit*>("eIgnoreChars")->setText("#");
        s->accept();
      });
      dialog.showSettings();
      dialog.reject();
    }
    TFileCompareSettings stored;
    QVERIFY(!stored.CaseSensitive);
    QCOMPARE(stored.IgnoreCharactersStr, std::string("#"));
    stored.CaseSensitive = true;
    stored.IgnoreCharactersStr.clear();
  }

  // 400,000 differing lines on each side keep the comparison running when compare() returns, so
  // busy, the disabled Recompare and the visible progress bar can be checked before Stop.
  void aLongComparisonCanBeStopped() {
    QTemporaryDir dir;
    Host host;
    std::string big1, big2;
    for (int i = 0; i < 400000; ++i) big1 += "left " + std::to_string(i) + "\n";
    for (int i = 0; i < 400000; ++i) big2 += "right " + std::to_string(i) + "\n";
    const std::string a = WriteFile(dir, "big1.txt", big1);
    const std::string b = WriteFile(dir, "big2.txt", big2);
    TfmFileCompare dialog(host);
    dialog.frame(0)->load(2, "", a);
    dialog.frame(1)->load(2, "", b);
    dialog.compare();
    TfmFileCompareResults* w = TfmFileCompareResults::Instance();
    QVERIFY(w && w->busy());
    QVERIFY(!w->findChild<QAction*>("acRecompare")->isEnabled());
    QVERIFY(w->findChild<QProgressBar*>("pbCompare")->isVisibleTo(w));
    // Stop takes effect before the click returns: not busy, no rows, and Recompare enabled again.
    QTest::mouseClick(w->findChild<QAbstractButton*>("btnStop"), Qt::LeftButton);
    QVERIFY(!w->busy());
    QCOMPARE(w->engine().Rows1().size(), 0u);
    QVERIFY(w->findChild<QAction*>("acRecompare")->isEnabled());
  }
};

QTEST_MAIN(TestFileCompare)
#include "test_file_compare.moc"
