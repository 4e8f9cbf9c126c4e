// Every key of the main window and its document windows, and every accelerator letter of each
// menu, belongs to one item only: in English and in German.
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QtTest>

#include <filesystem>
#include <memory>

#include "config/env_options.h"
#include "config/language_choice.h"
#include "config/translation.h"
#include "platform/folders.h"
#include "platform/registry.h"
#include "platform/scripted_prompter.h"
#include "shell/ui/main_window.h"
#include "menu_letters.h"
#include "ui_test_env.h"

namespace fs = std::filesystem;
using qv::TfmMain;

namespace {

const fs::path kShippedGerman = fs::path(QUIRVANE_SOURCE_DIR) / "src/resources/language/Deutsch.lng";

void SetLanguageSetting(const std::string& name) {
  qv::Registry reg;
  qv::WriteLanguageSetting(reg, name);
}

// "fmEditor window: &Close" for an action of a document window, else the action's name.
QString Owner(const QAction* a) {
  QString name = a->objectName().isEmpty() ? a->text() : a->objectName();
  for (const QObject* o = a->parent(); o; o = o->parent())
    if (qobject_cast<const QMdiSubWindow*>(o)) return "document window: " + name;
  return name;
}

}  // namespace

class TestShortcuts : public QObject {
  Q_OBJECT

  std::unique_ptr<TfmMain> window_;
  QStringList failures_;

  // The main window as the program starts it in the language, with two document windows and
  // every menu brought up to date as opening it would.
  TfmMain& start(const QString& language) {
    SetLanguageSetting(language.toStdString());
    window_ = std::make_unique<TfmMain>();
    TfmMain& w = *window_;
    w.show();
    w.NewDocument();
    w.NewDocument();
    for (QMenu* m : w.findChildren<QMenu*>()) emit m->aboutToShow();
    return w;
  }

  static void languages() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QString();
    QTest::newRow("German") << QString("Deutsch.lng");
  }

 private slots:
  void initTestCase() {
    qv::test::UsePrivateDirs();
    const fs::path folder = qv::LanguageFolder();
    fs::create_directories(folder);
    fs::copy_file(kShippedGerman, folder / "Deutsch.lng", fs::copy_options::overwrite_existing);
    qv::EnvOptions().StartAction = 0;
    qv::EnvOptions().MinimizeIfNoFiles = false;
  }
  void cleanupTestCase() { qv::ReleaseEnvOptions(); }

  void init() {
    qv::ProgramLanguage().clear();
    failures_.clear();
    qv::InstallPrompter(std::make_unique<qv::ScriptedPrompter>(
        [this](const std::string& what) { failures_ << QString::fromStdString(what); }));
  }

  void cleanup() {
    if (window_) {
      window_->close();
      window_.reset();
    }
    qv::InstallPrompter(nullptr);
    qv::ProgramLanguage().clear();
    SetLanguageSetting("");
    QVERIFY2(failures_.isEmpty(), qPrintable(failures_.join("; ")));
  }

  void everyKeyBelongsToOneItem_data() { languages(); }
  void everyKeyBelongsToOneItem() {
    QFETCH(QString, language);
    TfmMain& w = start(language);
    QCOMPARE(w.mdiArea().subWindowList().size(), 2);
    QMap<QString, QStringList> owners;
    const auto note = [&](const QKeySequence& key, const QString& owner) {
      if (!key.isEmpty()) owners[key.toString(QKeySequence::PortableText)] << owner;
    };
    // A widget shortcut works only while its own widget has the focus: it competes with none.
    for (const QAction* a : w.findChildren<QAction*>())
      if (a->shortcutContext() != Qt::WidgetShortcut)
        for (const QKeySequence& key : a->shortcuts()) note(key, Owner(a));
    for (const QShortcut* s : w.findChildren<QShortcut*>())
      if (s->context() != Qt::WidgetShortcut) note(s->key(), s->objectName());
    // The menu bar opens a menu with Alt and the menu's letter.
    for (const QAction* a : w.menuBar()->actions())
      if (const QString letter = qv::test::Accelerator(a->text()); !letter.isEmpty())
        note(QKeySequence("Alt+" + letter.toUpper()), "menu " + a->text());
    // Keys the main window takes before any action: Alt+digit, Alt+Enter, Ctrl+(Shift+)F6.
    for (int digit = 0; digit <= 9; ++digit) note(QKeySequence(QString("Alt+%1").arg(digit)), "Alt+digit tab choice");
    note(QKeySequence("Alt+Return"), "Alt+Enter");
    note(QKeySequence("Ctrl+F6"), "next document");
    note(QKeySequence("Ctrl+Shift+F6"), "previous document");

    QStringList clashes;
    for (auto it = owners.cbegin(); it != owners.cend(); ++it)
      if (it->size() > 1) clashes << it.key() + ": " + it->join(", ");
    QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join("; ")));
    // The walk saw the keys: a window without them would pass trivially.
    for (const char* key : {"Ctrl+W", "Alt+X", "Ctrl+N", "Ctrl+Z", "Ctrl+L"})
      QVERIFY2(owners.contains(key), key);
  }

  void everyMenuGivesEachLetterToOneItem_data() { languages(); }
  void everyMenuGivesEachLetterToOneItem() {
    QFETCH(QString, language);
    TfmMain& w = start(language);
    QStringList clashes = qv::test::SharedAccelerators("menu bar", w.menuBar()->actions());
    int menus = 0;
    for (const QMenu* m : w.findChildren<QMenu*>()) {
      clashes << qv::test::SharedAccelerators(m->objectName() + " " + m->title(), m->actions());
      ++menus;
    }
    QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join("; ")));
    QVERIFY(menus > 10);
    QCOMPARE(w.menu("acFile")->title(), language.isEmpty() ? QString("&File") : QString("&Datei"));
  }
};

QTEST_MAIN(TestShortcuts)
#include "test_shortcuts.moc"
