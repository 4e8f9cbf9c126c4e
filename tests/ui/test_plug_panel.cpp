// The plug-ins in the real main window: the Plugins menu, the Manage Plugins window, the Plug
// Panel's tabs, the shortcut window, loading for a highlighter, and unloading without leftovers.
#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/folders.h"
#include "plugins/ui/manage_plugins.h"
#include "plugins/ui/plugin_commands.h"
#include "main_window_fixture.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened yields an empty string.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Lines of this process's memory map naming the file.
int MappingsOf(const fs::path& file) {
  // /proc/self/maps lists this process's mappings, and each mapped segment of the library is its
  // own line, so a loaded library usually counts more than once.
  std::istringstream maps(ReadFile("/proc/self/maps"));
  int n = 0;
  for (std::string line; std::getline(maps, line);)
    if (line.find(file.string()) != std::string::npos) ++n;
  return n;
}

}  // namespace

class TestPlugPanel : public QObject, qv::test::MainWindowFixture {
  Q_OBJECT

  fs::path plugins_;
  // The fixture libraries write their calls here, through the two environment variables set in
  // initTestCase.
  fs::path log_;

  // A plug-in folder holding a copy of a fixture library, with an optional ini file.
  fs::path install(const std::string& folder, const std::string& fixture, const std::string& ini = {}) {
    const fs::path dir = plugins_ / folder;
    fs::create_directories(dir);
    // Overwrites any earlier copy. The ini file is named after the folder, and the path returned
    // is that of the copied library.
    fs::copy_file(fs::path(PLUGIN_FIXTURES) / (fixture + ".so"), dir / (fixture + ".so"),
                  fs::copy_options::overwrite_existing);
    if (!ini.empty()) std::ofstream(dir / (folder + ".ini")) << ini;
    return dir / (fixture + ".so");
  }
  qv::PluginUi& ui() {
    auto* p = window_->findChild<qv::PluginUi*>();
    // Without a PluginUi under the main window, the run stops at once.
    if (!p) qFatal("the main window has no plug-ins");
    return *p;
  }
  QMenu* pluginsMenu() { return window_->findChild<QAction*>("acPlugins")->menu(); }
  QAction* item(const QString& caption) {
    // Matches the caption exactly and gives nullptr when no item has it.
    for (QAction* a : pluginsMenu()->actions())
      if (a->text() == caption) return a;
    return nullptr;
  }
  QTabWidget* pageControl() { return window_->findChild<QTabWidget*>("PageControl1"); }
  QStringList tabs() {
    QStringList out;
    if (QTabWidget* pc = pageControl())
      for (int i = 0; i < pc->count(); ++i) out << pc->tabText(i);
    return out;
  }
  int row(const QString& name) {
    // Gives the list index of the row whose text is `name`, or -1 if none.
    QListWidget* list = ui().manageWindow(false)->list();
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text() == name) return i;
    return -1;
  }
  std::string log() { return ReadFile(log_); }

 private slots:
  void initTestCase() {
    qv::test::UsePrivateDirs();
    plugins_ = fs::path(qv::ApplicationDirectory()) / "plugins";
    log_ = fs::path(qv::test::UsePrivateDirs().path().toStdString()) / "calls.log";
    // Both variables are set before any plug-in loads, so every fixture appends to the same log.
    qputenv("QV_TAB_LOG", QByteArray::fromStdString(log_.string()));
    qputenv("QV_PROBE_LOG", QByteArray::fromStdString(log_.string()));
  }
  void cleanupTestCase() { qv::ReleaseEnvOptions(); }

  // Removes the plug-in folders, the call log and plugcfg.ini, so each case starts from only the
  // plug-ins it installs itself.
  void init() {
    std::error_code ec;
    fs::remove_all(plugins_, ec);
    fs::remove(log_, ec);
    fs::remove(fs::path(qv::AppDataDirectory()) / "plugcfg.ini", ec);
    installStrictPrompter();
    qv::EnvOptions().StartAction = 0;
  }
  void cleanup() { endCase(); }

  void menuHasOneItemPerPluginWithItsShortcut() {
    install("alpha", "plgprobe", "[menu]\nshortcut=Ctrl+Alt+B\n");
    install("beta", "plgtab");
    install("nolib", "plgprobe");
    // The nolib folder keeps no library, and it gets no menu item.
    fs::remove(plugins_ / "nolib" / "plgprobe.so");
    start();
    QStringList captions;
    for (QAction* a : pluginsMenu()->actions()) captions << (a->isSeparator() ? "-" : a->text());
    // Two fixed items and a separator come first, then one ": name" item per plug-in, with the
    // folder as its name.
    QCOMPARE(captions, QStringList({"Manage Plugins", "View Plug Tabs", "-", ": alpha", ": beta"}));
    QCOMPARE(item(": alpha")->shortcut(), QKeySequence("Ctrl+Alt+B"));
    QVERIFY(item(": beta")->shortcut().isEmpty());
  }

  void menuItemLoadsThePluginIntoATabAndShowsItWhenLoaded() {
    install("beta", "plgtab");
    start();
    QVERIFY2(!window_->findChild<QDockWidget*>("dpPlugPan") ||
                 !window_->findChild<QDockWidget*>("dpPlugPan")->isVisible(),
             "the Plug Panel is hidden at start");
    // An unloaded plug-in's item loads it and shows the Plug Panel with a tab named after the
    // folder.
    item(": beta")->trigger();
    QVERIFY(ui().manager().plugs().at(0).Loaded);
    auto* dock = window_->findChild<QDockWidget*>("dpPlugPan");
    QVERIFY(dock && dock->isVisible());
    QCOMPARE(dock->windowTitle(), QString("Plug Panel"));
    QCOMPARE(tabs(), QStringList({"beta"}));
    QCOMPARE(pageControl()->tabPosition(), QTabWidget::South);
    auto* label = pageControl()->widget(0)->findChild<QLabel*>("tabFixtureWindow");
    QVERIFY2(label && label->isVisible(), "the plug-in's window sits in its tab");
    QCOMPARE(label->geometry(), QRect(0, 0, pageControl()->width(), pageControl()->height() - 30));
    // A second trigger only shows the plug-in again; the log records two consecutive plgShow 0
    // calls and no second tab.
    item(": beta")->trigger();  // loaded: shown again, no second tab
    QCOMPARE(tabs(), QStringList({"beta"}));
    QVERIFY(log().find("plgShow 0\nplgShow 0") != std::string::npos);
  }

  void manageWindowLoadsAndUnloadsByCheckingRows() {
    install("alpha", "plgprobe");
    install("beta", "plgtab");
    start();
    window_->findChild<QAction*>("miManagePlugs")->trigger();
    qv::TfmManagePlugs* manage = ui().manageWindow(false);
    QVERIFY(manage && manage->isVisible());
    QCOMPARE(manage->windowTitle(), QString("Manage Plugins"));
    QListWidget* list = manage->list();
    QCOMPARE(list->count(), 2);
    QVERIFY(!manage->showPlugButton()->isEnabled());
    QListWidgetItem* beta = list->item(row("beta"));
    beta->setCheckState(Qt::Checked);
    // With alpha and beta installed, the checks take beta as entry 1.
    QVERIFY(ui().manager().plugs().at(1).Loaded);
    QCOMPARE(tabs(), QStringList({"beta"}));
    list->setCurrentItem(beta);
    // Show Plug is enabled only while the current row is a checked one.
    QVERIFY2(manage->showPlugButton()->isEnabled(), "Show Plug is enabled for a checked row");
    list->setCurrentRow(row("alpha"));
    QVERIFY(!manage->showPlugButton()->isEnabled());

    // Refresh List keeps a loaded plug-in loaded and checked.
    manage->findChild<QPushButton*>("bRefresh")->click();
    QCOMPARE(list->item(row("beta"))->checkState(), Qt::Checked);
    QVERIFY(!manage->showPlugButton()->isEnabled());

    list->item(row("beta"))->setCheckState(Qt::Unchecked);
    QVERIFY(!ui().manager().plugs().at(1).Loaded);
    QCOMPARE(tabs(), QStringList());
    QVERIFY2(!window_->findChild<QLabel*>("tabFixtureWindow"), "the plug-in's window is gone");

    // A library that cannot be loaded: the message, and the row stays unchecked.
    std::ofstream(plugins_ / "alpha" / "plgprobe.so", std::ios::trunc) << "not a library";
    prompter_->answerMessage(qv::MsgResult::Ok, "Error: Couldn't load library: " + (plugins_ / "alpha" / "plgprobe.so").string());
    list->item(row("alpha"))->setCheckState(Qt::Checked);
    // The failed load puts the row back to unchecked.
    QCOMPARE(list->item(row("alpha"))->checkState(), Qt::Unchecked);
    QCOMPARE(prompter_->pending(), std::size_t(0));

    manage->close();
    QVERIFY(!manage->isVisible());
    window_->findChild<QAction*>("miManagePlugs")->trigger();
    // Reopening gives the same window object, not a new one.
    QCOMPARE(ui().manageWindow(false), manage);  // one window, kept
  }

  void reloadingTenTimesLeavesNoMappingAndNoWidget() {
    const fs::path library = install("beta", "plgtab");
    start();
    qv::PluginManager& m = ui().manager();
    for (int i = 0; i < 10; ++i) {
      QVERIFY(m.LoadPlugin(0));
      // While loaded, the copied library appears in the process's mappings.
      QCOMPARE(MappingsOf(library) > 0, true);
      QCOMPARE(tabs(), QStringList({"beta"}));
      QVERIFY(m.UnloadPlugin(0));
      QCOMPARE(tabs(), QStringList());
    }
    // After ten load and unload cycles, no mapping of the library and no tab remain.
    QCOMPARE(MappingsOf(library), 0);
    QVERIFY2(!window_->findChild<QLabel*>("tabFixtureWindow"), "a plug-in window was left behind");
    QCOMPARE(pageControl()->count(), 0);
  }

  void shortcutWindowRefusesKeysInUseAndStoresOthers() {
    install("alpha", "plgprobe", "[menu]\nshortcut=Ctrl+Alt+B\n");
    start();
    qv::TfmQuirvaneShortcut* w = ui().shortcutWindow(true);
    // Opens the shortcut editor on plug-in 0, whose ini gives Ctrl+Alt+B.
    w->edit(0);
    QCOMPARE(w->windowTitle(), QString("fmQuirvaneShortcut"));
    QCOMPARE(w->editBox()->text(), QString("Ctrl+Alt+B"));
    const struct {
      const char* text;
      const char* conflict;
    } refused[] = {
        {"Ctrl+Alt+B", ": alpha"},        // its own item carries it already
        {"no such key", "Manage Plugins"},  // the first item without a shortcut
        {"Ctrl+N", "&New"},
    };
    for (const auto& c : refused) {
      prompter_->answerMessage(qv::MsgResult::Ok,
                               std::string("This shortcut is already in use by the editor command: ") + c.conflict);
      w->editBox()->setText(c.text);
      // save() refuses a key already in use, showing the scripted message, and returns false.
      QVERIFY2(!w->save(), c.text);
      QCOMPARE(prompter_->pending(), std::size_t(0));
    }
    w->editBox()->setText("Ctrl+Alt+J");
    // An accepted key closes the window, is written to alpha.ini, and updates the menu item.
    QVERIFY(w->save());
    QVERIFY(!w->isVisible());
    QVERIFY(ReadFile(plugins_ / "alpha" / "alpha.ini").find("shortcut=Ctrl+Alt+J") != std::string::npos);
    QCOMPARE(item(": alpha")->shortcut(), QKeySequence("Ctrl+Alt+J"));
  }

  void documentWithAConfiguredHighlighterLoadsThePlugin() {
    install("beta", "plgtab");
    install("alpha", "plgprobe");
    fs::create_directories(qv::AppDataDirectory());
    // Under [HTML], beta is enabled as "TRUE" and alpha as "false", and "gone" names no installed
    // plug-in.
    std::ofstream(fs::path(qv::AppDataDirectory()) / "plugcfg.ini") << "[HTML]\nbeta=TRUE\nalpha=false\ngone=true\n";
    qv::TfmMain& w = start();
    const fs::path page = fs::path(qv::test::UsePrivateDirs().path().toStdString()) / "page.html";
    std::ofstream(page) << "<p>hi</p>";
    QVERIFY(w.OpenFile(page.string()));
    // Loading may happen after OpenFile returns, so the check polls until beta is loaded.
    QTRY_VERIFY(ui().manager().plugs().at(1).Loaded);
    QVERIFY(!ui().manager().plugs().at(0).Loaded);
    QCOMPARE(tabs(), QStringList({"beta"}));
  }

  void closingTheWindowUnloadsThePlugins() {
    install("beta", "plgtab");
    start();
    item(": beta")->trigger();
    QVERIFY(window_->close());
    // Closing the main window unloads the loaded plug-ins, and the fixture logs plgWinFree while
    // doing so.
    QVERIFY2(log().find("plgWinFree") != std::string::npos, "plgWinFree ran at shut-down");
    QVERIFY(!ui().manager().plugs().at(0).Loaded);
  }
};

QTEST_MAIN(TestPlugPanel)
#include "test_plug_panel.moc"
