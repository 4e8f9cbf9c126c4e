// The program's command table as the main window builds it, and the seam through which a
// subsystem adds its commands and menus.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "config/env_options.h"
#include "documents/ui/editor_window.h"
#include "editor/ui/editor_view.h"
#include "platform/scripted_prompter.h"
#include "shell/program.h"
#include "shell/ui/command_host.h"
#include "shell/ui/main_window.h"
#include "main_window_fixture.h"
#include "ui_test_env.h"

using qv::Command;
using qv::CommandScope;
using qv::Menu;
using qv::TfmMain;

namespace {

// Names are compared without case, so two that differ only in case count as one.
QString Lower(const std::string& s) { return QString::fromStdString(s).toLower(); }

// The object names of the menu bar's heads, in their order.
QStringList MenuBarNames(const TfmMain& w) {
  QStringList out;
  for (const QAction* a : w.menuBar()->actions()) out << a->objectName();
  return out;
}

}  // namespace

class TestCommandHost : public QObject, qv::test::MainWindowFixture {
  Q_OBJECT

 private slots:
  void initTestCase() { qv::test::UsePrivateDirs(); }
  void cleanupTestCase() { qv::ReleaseEnvOptions(); }
  void init() {
    // A fresh prompter per test; prompter_ keeps a plain pointer while ownership moves to
    // InstallPrompter.
    auto p = std::make_unique<qv::ScriptedPrompter>();
    prompter_ = p.get();
    qv::InstallPrompter(std::move(p));
  }
  void cleanup() { endCase(); }

  // Every command has one id and one name; each window command is an action of that name
  // with the table's key.
  void everyCommandHasAUniqueIdAndNameAndItsAction() {
    TfmMain& w = start();
    const qv::CommandTable& table = w.program().commands();
    // Each insert's second member is false on a duplicate, which fails the check with the
    // command's name.
    std::set<std::int32_t> ids;
    std::set<QString> names;
    std::set<int> keys;
    int windowCommands = 0;
    for (const auto& e : table.entries()) {
      QVERIFY2(ids.insert(qv::IdNumber(e.id)).second, e.command.name.c_str());
      // Looking up by id must return the very command stored in the entry.
      QVERIFY2(table.find(e.id) == &e.command, e.command.name.c_str());
      if (e.command.scope != CommandScope::Window) continue;
      ++windowCommands;
      QVERIFY2(names.insert(Lower(e.command.name)).second, e.command.name.c_str());
      QCOMPARE(table.idOf(e.command.name), std::optional(e.id));
      QAction* a = w.commands().action(QString::fromStdString(e.command.name));
      QVERIFY2(a, e.command.name.c_str());
      if (!e.command.key.empty()) {
        QVERIFY2(keys.insert(e.command.key.value()).second, e.command.name.c_str());
        // The two renderings may put Shift and Ctrl in either order, so the table's text is
        // brought to Ctrl+Shift before comparing.
        QCOMPARE(a->shortcut().toString(), QString::fromStdString(qv::ShortcutText(e.command.key))
                                               .replace("Shift+Ctrl", "Ctrl+Shift"));
      }
    }
    QVERIFY(windowCommands > 60);
    // The page of keys lists the window's keys from the same table.
    const auto page = qv::KeyPage(table, CommandScope::Window);
    // KeyPage lines are the key text and the command name, separated by a tab.
    QVERIFY(std::find(page.begin(), page.end(), "Ctrl+W\tacClose") != page.end());
    QVERIFY(std::find(page.begin(), page.end(), "Ctrl+G\tacGoToLine") != page.end());
  }

  void aSubsystemsMenuTakesItsPlaceAndItsCommandsFollowTheirRules() {
    TfmMain& w = start();
    qv::CommandHost& host = w.commands();
    int runs = 0;
    bool enabled = false;
    Command find;
    find.name = "acTestFind";
    find.caption = "&Find...";
    find.key = *qv::ShortcutFromText("Ctrl+Alt+F");
    find.enabled = [&] { return enabled; };
    find.run = [&] { ++runs; };
    QAction* a = host.add(Menu::Search, find);
    QVERIFY(a);
    QCOMPARE(a->objectName(), QString("acTestFind"));
    QCOMPARE(a->shortcut(), QKeySequence("Ctrl+Alt+F"));
    const QStringList bar = MenuBarNames(w);
    // The Search menu must stand between Edit and View in the menu bar, and the new action must be
    // its last item.
    QVERIFY2(bar.indexOf("acEdit") < bar.indexOf("acSearch") && bar.indexOf("acSearch") < bar.indexOf("acView"),
             qPrintable(bar.join(",")));
    QCOMPARE(host.menu(Menu::Search)->actions().last(), a);

    host.refresh();
    // While enabled returns false, both the action and the table's execute refuse the command.
    QVERIFY(!a->isEnabled());
    QVERIFY(!w.program().commands().execute(*w.program().commands().idOf("acTestFind")));
    enabled = true;
    host.refresh();
    QVERIFY(a->isEnabled());
    a->trigger();
    QCOMPARE(runs, 1);

    // A name or a key the table has is refused.
    Command again = find;
    // Same name with the key cleared: refused on the name alone.
    again.key = {};
    QVERIFY(!host.add(Menu::Search, again));
    Command sameKey;
    sameKey.name = "acTestOther";
    // Ctrl+N is acNew's key, so a new name with it is refused.
    sameKey.key = *qv::ShortcutFromText("Ctrl+N");
    QVERIFY(!host.add(Menu::Search, sameKey));
  }

  // A menu command that stands for an editor command runs in the document, through its
  // command hook, where a macro recorder would see it.
  void editingCommandsReachTheDocumentsCommandHook() {
    TfmMain& w = start();
    w.NewDocument();
    qv::TfmEditor* d = w.ActiveEditor();
    QVERIFY(d);
    std::vector<qv::EditorCommand> seen;
    w.services().recordCommand = [&](qv::Document&, qv::EditorCommand c, char, const qv::CommandData&) {
      seen.push_back(c);
    };
    d->view().setFocus();
    // The two typed characters give two ecChar entries before the two menu commands.
    QTest::keyClicks(&d->view(), "ab");
    // Refresh so Undo and Select All are enabled before they are triggered.
    w.commands().refresh();
    w.action("acEditSelectAll")->trigger();
    w.action("acEditUndo")->trigger();
    const std::vector<qv::EditorCommand> expected = {qv::ecChar, qv::ecChar, qv::ecSelectAll, qv::ecUndo};
    QCOMPARE(seen, expected);
    // The hook captures the local seen, so it is removed before the test returns.
    w.services().recordCommand = nullptr;
  }
};

QTEST_MAIN(TestCommandHost)
#include "test_command_host.moc"
