// The test plug-in loaded into the real program: it calls every host function through the
// program's exports and checks the answers; this side sets up each state and checks the effects
// a plug-in cannot see (files on disk, undo, console lines, the Plug Panel, unloading).
#include <dlfcn.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QListView>
#include <QPushButton>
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
#include "projects/ui/file_panel.h"
#include "projects/ui/files_page.h"
#include "projects/ui/project_ui.h"
#include "search/ui/search_results_page.h"
#include "shell/ui/bottom_window.h"
#include "shell/ui/main_window.h"
#include "tools/ui/output_console_page.h"
#include "main_window_fixture.h"
#include "ui_test_env.h"

namespace fs = std::filesystem;
using qv::TfmEditor;
using qv::TfmMain;

namespace {

std::string ReadFile(const fs::path& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Searches this process's /proc/self/maps for the given text, which tells whether a shared library
// whose path contains it is mapped right now.
bool Mapped(const std::string& part) {
  return ReadFile("/proc/self/maps").find(part) != std::string::npos;
}

// A null model gives an empty list rather than a crash.
QStringList Rows(QAbstractItemModel* model) {
  QStringList out;
  for (int i = 0; model && i < model->rowCount(); ++i) out << model->index(i, 0).data().toString();
  return out;
}

}  // namespace

// QtTest runs these private slots in declaration order against the one window made in
// initTestCase. Later slots depend on state from earlier ones: run_ from loadsThroughTheProgram,
// the three indexes from textOffsetsAndFiles, and the documents' edited texts.
class TestPluginHostCalls : public QObject {
  Q_OBJECT

  fs::path dir_;
  std::unique_ptr<TfmMain> window_;
  qv::ScriptedPrompter* prompter_ = nullptr;
  using RunStep = int32_t (*)(const char*, const char*, char*, int32_t);
  // Points into the loaded plug-in, so it is only valid while the program keeps the library
  // mapped. closingUnloadsIt clears it for that reason.
  RunStep run_ = nullptr;
  // The documents' indexes once the three are open.
  std::int32_t a_ = -1, b_ = -1, untitled_ = -1;

  // Runs a step of the plug-in; its failed checks fail the test.
  void step(const char* name, const std::string& arg, bool hasChecks = true) {
    // The plug-in fills the zeroed 8192-byte report and returns how many of its checks failed.
    // That report goes into the failure message.
    QVERIFY2(run_, "the test plug-in is not loaded");
    char report[8192] = {};
    const int32_t failed = run_(name, arg.c_str(), report, sizeof report);
    QVERIFY2(failed == 0, (std::string(name) + ": " + std::to_string(failed) + " failed\n" + report).c_str());
    // rfind with position 0 tests whether the report starts with "0 checks", which would mean the
    // step checked nothing. hasChecks is false for a step whose effects are checked only on this
    // side.
    if (hasChecks) QVERIFY2(std::string(report).rfind("0 checks", 0) != 0, (std::string(name) + " ran no check").c_str());
  }
  qv::PluginHost& host() { return qv::test::InstalledPluginHost(); }
  std::string makeFile(const std::string& name, const std::string& text) { return qv::test::WriteCaseFile(dir_, name, text); }

 private slots:
  void initTestCase() {
    dir_ = fs::path(qv::test::UsePrivateDirs().path().toStdString()) / "files";
    fs::create_directories(dir_);
    const fs::path plugins = fs::path(qv::ApplicationDirectory()) / "plugins" / "testplugin";
    fs::create_directories(plugins);
    // The plug-in is copied into its own folder under plugins, as testplugin/plgtestplugin.so, so
    // the program can find it by the folder name.
    fs::copy_file(TEST_PLUGIN, plugins / "plgtestplugin.so", fs::copy_options::overwrite_existing);
    auto prompter = std::make_unique<qv::ScriptedPrompter>(
        [](const std::string& what) { QFAIL(("unexpected prompt: " + what).c_str()); });
    prompter_ = prompter.get();
    qv::InstallPrompter(std::move(prompter));
    qv::EnvOptions().StartAction = 0;
    window_ = std::make_unique<TfmMain>();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }
  void cleanupTestCase() {
    // The window is destroyed before the prompter and options it uses are released.
    window_.reset();
    qv::InstallPrompter(nullptr);
    qv::ReleaseEnvOptions();
  }

  void loadsThroughTheProgram() {
    // The library must not be mapped before the program loads it; otherwise the dlopen below would
    // prove nothing.
    QVERIFY(!Mapped("plgtestplugin.so"));
    QCOMPARE(qvLoadPlugin("testplugin"), -1);
    const std::string path = (fs::path(qv::ApplicationDirectory()) / "plugins/testplugin/plgtestplugin.so").string();
    // RTLD_NOLOAD returns a handle only if the library is already loaded, so this proves that the
    // program loaded it without loading it a second time.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    QVERIFY2(library, "the program did not load the test plug-in");
    run_ = reinterpret_cast<RunStep>(dlsym(library, "plgTestRun"));
    dlclose(library);  // only the reference just taken
    QVERIFY(run_);
    // An unknown step name returns -1, even with no report buffer and a size of 0.
    QCOMPARE(run_("no such step", "", nullptr, 0), -1);
  }

  void withoutDocuments() {
    step("no document", "");
    QCOMPARE(host().EdCount(), 0);
    // Qvtmp1.htm in the local temp folder is checked here and must not exist after the step with
    // no document.
    QVERIFY2(!fs::exists(fs::path(qv::LocalTempDirectory()) / "qvtmp1.htm"), "a preview file was made for nothing");
  }

  void textOffsetsAndFiles() {
    const std::string a = makeFile("a.txt", "ab\nc");
    const std::string b = makeFile("b.txt", "abcdef");
    QVERIFY(window_->OpenFile(a));
    QVERIFY(window_->OpenFile(b));
    step("text", a);
    // Saved as the Save and Save All commands save, in each file's line break style.
    QCOMPARE(ReadFile(a), std::string("one!\ntwo"));
    QCOMPARE(ReadFile(b), std::string("x=foo;"));
    QCOMPARE(host().EdCount(), 3);
    TfmEditor* active = window_->ActiveEditor();
    // The step left a third document open, active and untitled, and the next line waits for
    // keyboard focus to be inside it.
    QVERIFY(active && active->document().NewFile());
    QTRY_VERIFY(active->isAncestorOf(QApplication::focusWidget()));
    // Each index is matched to its document by file name. Any name other than a or b is taken as
    // the untitled document.
    for (std::int32_t i = 0; i < 3; ++i) {
      const std::string name = host().FileName(i).value_or("");
      (name == a ? a_ : name == b ? b_ : untitled_) = i;
    }
    QVERIFY(host().Unnamed(untitled_));
    QCOMPARE(host().ActiveEd(), std::optional<std::int32_t>(untitled_));
  }

  void replacingTheSelectionIsOneUndoStep() {
    // The step works on b_ and leaves the active editor holding "one\r\n2\r\n3". A single undo
    // restores "one\r\ntwo", which shows that the whole replacement is one undo step.
    step("replace", std::to_string(b_));
    qv::Editor& e = window_->ActiveEditor()->editor();
    QCOMPARE(e.text(), std::string("one\r\n2\r\n3"));
    e.undo();
    QCOMPARE(e.text(), std::string("one\r\ntwo"));
  }

  void temporaryHtmlFiles() {
    // The untitled document is made active, and then the step works on a_, a document that is not
    // active.
    QVERIFY(host().SetActiveEd(untitled_));
    step("tmp html", std::to_string(a_));
  }

  void consoleAndSearchResults() {
    step("console", dir_.string(), false);
    qv::BottomWindow* b = qv::BottomWindow::Of(*window_);
    QVERIFY(b);
    auto* console = dynamic_cast<qv::TfmBtmWinOutputConsole*>(b->Page(qv::kViewOutputConsole));
    QVERIFY(console);
    // Rows are added with a delay, so the test polls for the plug-in's line. It then checks the
    // first row exactly as the plug-in left it.
    QTRY_VERIFY(Rows(console->list()->model()).contains("from-the-plugin"));
    QCOMPARE(Rows(console->list()->model()).value(0), QString("plug        in"));
    auto* results = dynamic_cast<qv::TfmBtmWinSearchResults*>(b->Page(qv::kViewSearchResults));
    QVERIFY(results);
    QCOMPARE(results->list()->model()->rowCount(), 2);
  }

  void mainWindow() {
    const QRect r = window_->frameGeometry();
    std::ostringstream arg;
    // The main window's QWidget pointer is passed as an integer, followed by its frame top, left,
    // width and height, so that the plug-in can compare them with what the host reports.
    arg << reinterpret_cast<unsigned long long>(static_cast<QWidget*>(window_.get())) << ' ' << r.top() << ' '
        << r.left() << ' ' << r.width() << ' ' << r.height();
    step("main window", arg.str());
  }

  void filePanel() {
    QVERIFY(qv::ProjectUi::Instance());
    qv::TfmFilePan* panel = qv::ProjectUi::Instance()->panel(true);
    panel->ShowPage(qv::kPageFiles);
    qv::TfmFiles* page = panel->filesPage();
    page->ShowFolder(QString::fromStdString(dir_.string()));
    QAbstractItemModel* model = page->fileList()->model();
    QTRY_VERIFY(Rows(model).contains("b.txt"));
    // Selects a.txt and b.txt on the Files page. Each row is found by name, because the order of
    // the listing is not assumed.
    for (const QString& name : {QString("a.txt"), QString("b.txt")})
      page->fileList()->selectionModel()->select(model->index(int(Rows(model).indexOf(name)), 0),
                                                 QItemSelectionModel::Select);
    // The argument is the folder, a "|", and then each expected name followed by CRLF.
    step("file panel", dir_.string() + "|a.txt\r\nb.txt\r\n");
  }

  void tabsAndLoadingByName() {
    // Exactly one OK message starting with this text is scripted. The pending count of 0
    // afterwards shows that the step's load of id 4242 raised it.
    prompter_->answerMessage(qv::MsgResult::Ok, "can't find plugin: 4242  Make sure the plugin id");
    step("tabs", "4242");
    QCOMPARE(prompter_->pending(), std::size_t(0));
    auto* window = window_->findChild<QWidget*>("testPluginWindow");
    QVERIFY2(window, "the plug-in's window is not inside the main window");
    QTRY_VERIFY(window->isVisible());
    // The plug-in's window is inside the main window but not a direct child of it.
    QVERIFY(window->parentWidget() != window_.get());
  }

  void theHelpPageExampleWorks() {
    const fs::path folder = fs::path(qv::ApplicationDirectory()) / "plugins" / "upper";
    fs::create_directories(folder);
    fs::copy_file(EXAMPLE_PLUGIN, folder / "plgupper.so", fs::copy_options::overwrite_existing);
    // The example plug-in's button is found by its caption, since no object name is assumed.
    QCOMPARE(qvLoadPlugin("upper"), -1);
    QPushButton* button = nullptr;
    for (QPushButton* b : window_->findChildren<QPushButton*>())
      if (b->text() == "Upper case") button = b;
    QVERIFY2(button, "the example's button is not in the main window");
    QTRY_VERIFY(button->isVisible());
    QVERIFY(host().SetActiveEd(b_));
    qv::Editor& e = window_->ActiveEditor()->editor();
    QCOMPARE(e.text(), std::string("one\r\ntwo"));
    // Selects the first 3 characters, "one", of document b_. The click upper-cases them, and one
    // undo reverts the change.
    QVERIFY(host().SetSelStart(b_, 0));
    QVERIFY(host().SetSelLen(b_, 3));
    button->click();
    QCOMPARE(e.text(), std::string("ONE\r\ntwo"));
    e.undo();
    QCOMPARE(e.text(), std::string("one\r\ntwo"));
  }

  void closingUnloadsIt() {
    QPointer<QWidget> window = window_->findChild<QWidget*>("testPluginWindow");
    QVERIFY(window);
    // Clearing every modified flag keeps close from asking to save, which the strict prompter
    // would otherwise fail.
    for (TfmEditor* e : window_->findChildren<TfmEditor*>()) e->document().SetModified(false);
    QVERIFY(window_->close());
    window_.reset();
    // The library is gone once the window is, so the pointer into it must not be used again.
    run_ = nullptr;
    // The QPointer turns null when the plug-in's widget is deleted.
    QVERIFY2(!window, "the plug-in's window outlived the program");
    QVERIFY2(!Mapped("plgtestplugin.so"), "the plug-in stayed mapped after the program closed");
    QVERIFY2(!Mapped("plgupper.so"), "the example stayed mapped after the program closed");
  }
};

QTEST_MAIN(TestPluginHostCalls)
#include "test_plugin_host_calls.moc"
