// The plug-in host over the real main window: documents in tab order, the console and results
// pages, the temporary preview files removed when the window closes.
#include <QListView>
#include <QtTest>

#include <filesystem>
#include <fstream>

#include "config/env_options.h"
#include "documents/ui/editor_window.h"
#include "platform/scripted_prompter.h"
#include "plugins/plugin_host.h"
#include "search/ui/search_results_page.h"
#include "shell/ui/bottom_window.h"
#include "shell/ui/main_window.h"
#include "main_window_fixture.h"
#include "tools/ui/output_console_page.h"
#include "ui_test_env.h"

namespace fs = std::filesystem;
using qv::TfmMain;

class TestPluginHost : public QObject, qv::test::MainWindowFixture {
  Q_OBJECT

  qv::PluginHost& host() { return qv::test::InstalledPluginHost(); }

 private slots:
  void initTestCase() { qv::test::UsePrivateDirs(); }
  void cleanupTestCase() { qv::ReleaseEnvOptions(); }

  void init() {
    makeCaseDir("case");
    installStrictPrompter();
    qv::EnvOptions().StartAction = 0;
  }
  // The window is closed before the check, because the installed plug-in host must be gone once
  // its main window is.
  void cleanup() {
    closeWindow();
    QVERIFY2(qv::CurrentPluginHost() == nullptr, "the host outlived its main window");
    endCase();
  }

  void documentsInTabOrder() {
    TfmMain& w = start();
    // With no document open, ActiveEd is an empty optional, not an index.
    QCOMPARE(host().EdCount(), 0);
    QCOMPARE(host().ActiveEd(), std::optional<std::int32_t>());
    QVERIFY(w.OpenFile(makeFile("a.txt", "ab\ncd")));
    QVERIFY(w.OpenFile(makeFile("b.txt", "second")));
    QCOMPARE(host().EdCount(), 2);
    // Indexes follow the tab order, so the second file opened has index 1 and is active.
    QCOMPARE(host().ActiveEd(), std::optional<std::int32_t>(1));
    // The file was written with "\n" but Text reports the buffer with "\r\n" breaks.
    QCOMPARE(host().Text(0).value_or("?"), std::string("ab\r\ncd"));
    QCOMPARE(host().FileName(1).value_or("?"), (dir_ / "b.txt").string());

    QVERIFY(host().SetActiveEd(0));
    QCOMPARE(w.ActiveEditor()->document().FileName(), (dir_ / "a.txt").string());
    // Offsets count both characters of the CRLF break: "ab\r\n" takes 4, so start 4 with length 2
    // selects "cd".
    QVERIFY(host().SetSelStart(0, 4));
    QVERIFY(host().SetSelLen(0, 2));
    QCOMPARE(w.ActiveEditor()->editor().selText(), std::string("cd"));
    QVERIFY(host().SetSelText(0, "XY"));
    QCOMPARE(w.ActiveEditor()->editor().text(), std::string("ab\r\nXY"));
    QVERIFY(w.ActiveEditor()->document().Modified());

    // NewEd adds a third document, which becomes the active one and has no name.
    host().NewEd();
    QCOMPARE(host().EdCount(), 3);
    QVERIFY(host().Unnamed(*host().ActiveEd()));
  }

  void consoleAndSearchResultsPages() {
    TfmMain& w = start();
    // After this call, the test expects the console view to be shown.
    host().AddOutputConsoleMsg("from a plug-in\there", true);
    qv::BottomWindow* b = qv::BottomWindow::Of(w);
    QVERIFY(b && b->IsViewShown(qv::kViewOutputConsole));
    auto* console = dynamic_cast<qv::TfmBtmWinOutputConsole*>(b->Page(qv::kViewOutputConsole));
    QVERIFY(console);
    // QTRY_COMPARE polls, so the row may arrive after the call returns.
    QTRY_COMPARE(console->list()->model()->rowCount(), 1);
    // Only the text before the tab is compared.
    QVERIFY(console->list()->model()->index(0, 0).data().toString().startsWith("from a plug-in"));

    // Clearing the results on its own is enough for the test to expect the results view to be
    // shown.
    host().ClearSearchResults();
    QVERIFY(b->IsViewShown(qv::kViewSearchResults));
    // Both rows added between BeginUpdate and EndUpdate must be in the model once EndUpdate
    // returns.
    host().SearchResultsBeginUpdate();
    host().AddSearchResult("/x/a.txt", "a hit here", 3, 4, 3);
    host().AddSearchResult("/x/b.txt", "another", 1, 0, 7);
    host().SearchResultsEndUpdate();
    auto* results = dynamic_cast<qv::TfmBtmWinSearchResults*>(b->Page(qv::kViewSearchResults));
    QVERIFY(results);
    QCOMPARE(results->list()->model()->rowCount(), 2);
  }

  void closingDeletesThePreviewFiles() {
    TfmMain& w = start();
    QVERIFY(w.OpenFile(makeFile("page.html", "<p>hi</p>")));
    // MakeTmpHtmFile makes a preview file for document 0, and TmpHtmFile gives its path. The test
    // expects that path to exist until the window closes.
    QVERIFY(host().MakeTmpHtmFile(0));
    const std::string tmp = host().TmpHtmFile(0).value_or("");
    QVERIFY2(fs::exists(tmp), tmp.c_str());
    QVERIFY(w.close());
    QVERIFY2(!fs::exists(tmp), "the preview file outlived the program");
  }
};

QTEST_MAIN(TestPluginHost)
#include "test_plugin_host.moc"
