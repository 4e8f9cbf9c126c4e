// The shipped plug-ins in the real program: the word count and the HTML preview follow the
// active document, its edits and its saves.
#include <QLabel>
#include <QTextBrowser>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/env_options.h"
#include "documents/ui/editor_window.h"
#include "platform/folders.h"
#include "platform/scripted_prompter.h"
#include "plugins/plugin_host.h"
#include "plugins/quirvane_api.h"
#include "shell/ui/main_window.h"
#include "main_window_fixture.h"
#include "ui_test_env.h"

namespace fs = std::filesystem;
using qv::TfmEditor;
using qv::TfmMain;

namespace {

bool Mapped(const std::string& part) {
  std::ifstream in("/proc/self/maps");
  std::ostringstream out;
  out << in.rdbuf();
  return out.str().find(part) != std::string::npos;
}

}  // namespace

// The cases share one window and run in declaration order, so each case continues from the
// documents the previous one left open.
class TestPluginHostShipped : public QObject {
  Q_OBJECT

  fs::path dir_;
  std::unique_ptr<TfmMain> window_;

  qv::PluginHost& host() { return qv::test::InstalledPluginHost(); }
  std::string makeFile(const std::string& name, const std::string& text) { return qv::test::WriteCaseFile(dir_, name, text); }
  QLabel* label(const char* name) { return window_->findChild<QLabel*>(name); }
  // The preview's page as text, or "" while it is not there.
  QString preview() {
    // Returns the text of the first visible QTextBrowser, since the preview's object name is not
    // relied on.
    for (QTextBrowser* view : window_->findChildren<QTextBrowser*>())
      if (view->isVisible()) return view->toPlainText();
    return {};
  }

 private slots:
  void initTestCase() {
    dir_ = fs::path(qv::test::UsePrivateDirs().path().toStdString()) / "files";
    fs::create_directories(dir_);
    // Every shipped plug-in folder is copied recursively into the program's plugins folder,
    // replacing earlier copies.
    fs::copy(SHIPPED_PLUGINS, fs::path(qv::ApplicationDirectory()) / "plugins",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    qv::InstallPrompter(std::make_unique<qv::ScriptedPrompter>(
        [](const std::string& what) { QFAIL(("unexpected prompt: " + what).c_str()); }));
    qv::EnvOptions().StartAction = 0;
    window_ = std::make_unique<TfmMain>();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }
  void cleanupTestCase() {
    // The guard covers an initTestCase that failed before the window existed.
    if (window_) {
      // Modified flags are cleared so that closing raises no save prompt, which the strict
      // prompter would fail.
      for (TfmEditor* e : window_->findChildren<TfmEditor*>()) e->document().SetModified(false);
      QVERIFY(window_->close());
      window_.reset();
    }
    // Both libraries must be unmapped once the window is gone.
    QVERIFY2(!Mapped("plgwordcount.so"), "the word count stayed mapped after the program closed");
    QVERIFY2(!Mapped("plghtmlpreview.so"), "the preview stayed mapped after the program closed");
    qv::InstallPrompter(nullptr);
    qv::ReleaseEnvOptions();
  }

  void wordCountFollowsTheActiveDocument() {
    QVERIFY(window_->OpenFile(makeFile("a.txt", "one two\nthree")));
    QVERIFY(window_->OpenFile(makeFile("b.txt", "x")));
    QCOMPARE(qvLoadPlugin("wordcount"), -1);
    QVERIFY(label("words") && label("lines") && label("characters"));
    // The last file opened, b.txt holding "x", is active: 1 word, 1 line, 1 character.
    QTRY_COMPARE(label("words")->text(), QString("1"));
    QCOMPARE(label("lines")->text(), QString("1"));
    QCOMPARE(label("characters")->text(), QString("1"));

    QVERIFY(host().SetActiveEd(0));
    QTRY_COMPARE(label("words")->text(), QString("3"));
    QCOMPARE(label("lines")->text(), QString("2"));
    // "one two\nthree" has 3 words and 2 lines. It also has 12 characters, 7 + 5, so the line
    // break is not counted.
    QCOMPARE(label("characters")->text(), QString("12"));

    // An edit of the same length is counted too.
    QVERIFY(host().SetText(0, "one two\nthree four"));
    QTRY_COMPARE(label("words")->text(), QString("4"));
    QVERIFY(host().SetText(0, "one two\nthree-four"));
    QTRY_COMPARE(label("words")->text(), QString("3"));
  }

  void previewFollowsTheDocumentAndItsSaves() {
    const std::string page = makeFile("page.html", "<h1>First</h1>");
    QVERIFY(window_->OpenFile(page));
    const std::int32_t pageIndex = *host().ActiveEd();
    QCOMPARE(qvLoadPlugin("htmlpreview"), -1);
    QTRY_VERIFY(preview().contains("First"));

    // Edits show once they are saved.
    QVERIFY(host().SetText(pageIndex, "<h1>Second</h1>"));
    // After 700 ms the preview must still show the old text, since an unsaved edit to a named file
    // is not shown.
    QTest::qWait(700);
    QVERIFY2(preview().contains("First"), qPrintable(preview()));
    host().Save(pageIndex);
    QTRY_VERIFY(preview().contains("Second"));

    // An untitled document is shown through its temporary file, as it is typed.
    host().NewEd();
    const std::int32_t untitled = *host().ActiveEd();
    QVERIFY(host().SetText(untitled, "<p>Untitled page</p>"));
    QTRY_VERIFY(preview().contains("Untitled page"));
    // The untitled document has a temporary HTML file, which the preview shows.
    QVERIFY(!host().TmpHtmFile(untitled).value_or("").empty());
    QVERIFY(host().SetText(untitled, "<p>Typed on</p>"));
    QTRY_VERIFY(preview().contains("Typed on"));

    // Back to the page.
    QVERIFY(host().SetActiveEd(pageIndex));
    QTRY_VERIFY(preview().contains("Second"));
  }
};

QTEST_MAIN(TestPluginHostShipped)
#include "test_plugin_host_shipped.moc"
