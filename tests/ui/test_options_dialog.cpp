// The options dialog on the running main window: Apply, Cancel after Apply, the Editor page's
// enabled states, a font that is not installed, colours, associations.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>

#include "config/editor_cfg.h"
#include "config/env_options.h"
#include "config/ui/file_types_dialog.h"
#include "config/ui/options_dialog.h"
#include "config/ui/translate_widget.h"
#include "documents/ui/editor_window.h"
#include "highlight/highlighter_table.h"
#include "platform/scripted_prompter.h"
#include "platform/settings_tree.h"
#include "shell/ui/command_host.h"
#include "shell/ui/main_window.h"
#include "main_window_fixture.h"
#include "tools/user_commands.h"
#include "ui_test_env.h"

namespace fs = std::filesystem;
using qv::TfmEditor;
using qv::TfmMain;
using qv::TfmOptions;

namespace {

std::string MakeFile(const fs::path& dir, const std::string& name, const std::string& text) {
  fs::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary) << text;
  return (dir / name).string();
}

// Looks a child up by type and object name, searching the whole widget tree below `form`. A
// missing component stops the whole test run with qFatal, naming the component and the form,
// instead of failing only the current case.
template <class W>
W* Find(QWidget& form, const char* name) {
  W* w = form.findChild<W*>(name);
  if (!w) qFatal("no component %s on %s", name, qPrintable(form.objectName()));
  return w;
}

}  // namespace

// Each private slot is one case, and init and cleanup run around every case. The fixture base
// supplies start(), the case folder dir_, the scripted prompter_ and window_.
class TestOptionsDialog : public QObject, qv::test::MainWindowFixture {
  Q_OBJECT

  // Opens the dialog with the Options menu's command and runs `work` while it is shown; a
  // dialog `work` leaves open is cancelled.
  void withOptions(TfmMain& w, const std::function<void(TfmOptions&)>& work) {
    bool ran = false;
    // A zero-delay timer fires only once an event loop runs, which here is the options dialog's
    // modal loop started by trigger below, so it must be queued before triggering. The lambda
    // captures `ran` and `work` by reference, and the check after trigger relies on trigger not
    // returning until that loop has ended.
    QTimer::singleShot(0, this, [&] {
      auto* d = qobject_cast<TfmOptions*>(QApplication::activeModalWidget());
      // If another modal window is on top, `ran` stays false and the check after trigger reports
      // that the dialog did not open.
      if (!d) return;
      ran = true;
      work(*d);
      // A failed check inside `work` returns from `work` early, and this reject still closes the
      // dialog. Without it the modal loop would never end and trigger would not return.
      if (d->isVisible()) d->reject();
    });
    w.commands().action("acPreferences")->trigger();
    // On failure QVERIFY2 returns only from this helper; the calling case goes on with the failure
    // already recorded.
    QVERIFY2(ran, "the options dialog did not open");
  }

 private slots:
  void initTestCase() { qv::test::UsePrivateDirs(); }
  void cleanupTestCase() { qv::ReleaseEnvOptions(); }

  // Runs before each case. The editor configuration goes back to a default-constructed one because
  // cases below change it through Apply or OK, or set FontName before start(), and those values
  // must not carry into the next case.
  void init() {
    makeCaseDir("options");
    installStrictPrompter();
    qv::EnvOptions().StartAction = 0;
    qv::EditorCfg() = qv::TEditorCfg{};
  }

  void cleanup() { endCase(); }

  // A freshly opened dialog shows the seven tab labels in this order and starts on the first page.
  void sevenPagesInOrder() {
    TfmMain& w = start();
    withOptions(w, [](TfmOptions& d) {
      QCOMPARE(d.windowTitle(), QString("Options"));
      const QStringList want = {"General", "Editor", "Colors", "User Tools", "Associations", "Misc", "Plugin Config"};
      QCOMPARE(d.pages()->count(), want.size());
      for (int i = 0; i < want.size(); ++i) QCOMPARE(d.pages()->tabText(i), want[i]);
      QCOMPARE(d.pages()->currentIndex(), 0);
      // Without a document the Colors page shows plain text, the first entry.
      QCOMPARE(Find<QComboBox>(d, "cbHL")->currentIndex(), 0);
    });
  }

  // Two documents are open, so the tab width is checked on more than one editor. Tab width 4 is
  // applied, then 6 is set and cancelled, and only the 4 must remain.
  void applyReachesEveryDocumentAndCancelAfterApplyKeepsIt() {
    TfmMain& w = start();
    QVERIFY(w.OpenFile(MakeFile(dir_, "a.txt", "alpha\n")));
    QVERIFY(w.OpenFile(MakeFile(dir_, "b.txt", "beta\n")));
    // The case flips whatever Backup value it finds, so it does not depend on the stored default.
    const bool backupBefore = qv::EnvOptions().Backup;
    withOptions(w, [&](TfmOptions& d) {
      Find<QSpinBox>(d, "eTabWidth")->setValue(4);
      Find<QCheckBox>(d, "cbBackupFile")->setChecked(!backupBefore);
      // Apply pushes tab width 4 and the flipped Backup value while the dialog stays up.
      QTest::mouseClick(Find<QPushButton>(d, "btnApply"), Qt::LeftButton);
      QVERIFY2(d.isVisible(), "Apply keeps the dialog open");
      // This value is set after Apply and then thrown away by Cancel; the check after the dialog
      // closes expects 4, not 6.
      Find<QSpinBox>(d, "eTabWidth")->setValue(6);
      QTest::mouseClick(Find<QPushButton>(d, "btnCancel"), Qt::LeftButton);
    });
    QCOMPARE(qv::EditorCfg().TabWidth, 4);
    for (TfmEditor* doc : w.Documents())
      QVERIFY2(doc->editor().tabWidth() == 4, "every open document takes the applied tab width");
    QCOMPARE(qv::EnvOptions().Backup, !backupBefore);
    const auto stored = qv::UserSettings().readValue("General", "Backup");
    // Example: with backupBefore false the box is checked, so the stored integer must be 1.
    QVERIFY2(stored && stored->integer == (backupBefore ? 0 : 1), "Apply wrote the environment options");
    // Apply also raises the changed flag of the editor configuration.
    QVERIFY(qv::EditorCfgChanged());
  }

  void cancelAloneChangesNothing() {
    TfmMain& w = start();
    const qv::TEditorCfg before = qv::EditorCfg();
    withOptions(w, [](TfmOptions& d) {
      Find<QSpinBox>(d, "eTabWidth")->setValue(13);
      QTest::mouseClick(Find<QPushButton>(d, "btnCancel"), Qt::LeftButton);
    });
    // Compares whole configurations through TEditorCfg's equality, so any field Cancel touched
    // would show here, not only the tab width.
    QVERIFY2(qv::EditorCfg() == before, "Cancel alone leaves the editor configuration as it was");
  }

  // The message texts describe the states being checked: tabs-mode index 0 with Tab Indent checked
  // turns the block-indent boxes off, and index 1 turns Tab Indent off and the block indents back
  // on.
  void editorPageEnabledStates() {
    TfmMain& w = start();
    withOptions(w, [](TfmOptions& d) {
      auto* mode = Find<QComboBox>(d, "cbTabsMode");
      auto* tabIndent = Find<QCheckBox>(d, "cbTabIndent");
      auto* block = Find<QSpinBox>(d, "eBlockIndent");
      auto* cBlock = Find<QSpinBox>(d, "eCJavaBlockIndent");
      mode->setCurrentIndex(0);
      // click() rather than setChecked() so the box goes through the same signals as a user's
      // click, which is what updates the other controls.
      if (!tabIndent->isChecked()) tabIndent->click();
      QVERIFY(tabIndent->isEnabled());
      QVERIFY2(!block->isEnabled() && !cBlock->isEnabled(), "hard tabs with Tab Indent: block indents off");
      tabIndent->click();
      QVERIFY2(block->isEnabled() && cBlock->isEnabled(), "Tab Indent unchecked: block indents on");
      // Tab Indent is checked again before switching to index 1, so the last two checks show that
      // the mode alone decides, even with Tab Indent checked.
      tabIndent->click();
      mode->setCurrentIndex(1);
      QVERIFY2(!tabIndent->isEnabled(), "tabs to spaces disables Tab Indent");
      QVERIFY2(block->isEnabled() && cBlock->isEnabled(), "and enables the block indents again");
    });
  }

  // The name is set before start() so the dialog reads a font that the font list cannot match.
  void fontNotInstalledShowsAndStoresTheFirstFont() {
    qv::EditorCfg().FontName = "Font That Is Not Installed";
    TfmMain& w = start();
    QString first;
    withOptions(w, [&](TfmOptions& d) {
      auto* fonts = Find<QComboBox>(d, "cbEditorFont");
      QVERIFY2(fonts->count() > 0, "fixed-pitch fonts are listed");
      first = fonts->itemText(0);
      // With no match, the dialog selects the first listed font rather than leaving the box empty.
      QCOMPARE(fonts->currentText(), first);
      QTest::mouseClick(Find<QPushButton>(d, "btnOK"), Qt::LeftButton);
    });
    // OK writes that shown first font back, replacing the name that is not installed.
    QCOMPARE(QString::fromStdString(qv::EditorCfg().FontName), first);
  }

  void colourAndStyleReachTheHighlighterOnApply() {
    TfmMain& w = start();
    QVERIFY(w.OpenFile(MakeFile(dir_, "c.cpp", "int main() { return 0; } // note\n")));
    // Finds the table entry behind the active editor's highlighter so the test can watch the live
    // attribute objects that OK changes.
    qv::THighLighter* entry = w.program().highlighters().FindHighlighterEntry(w.ActiveEditor()->highlighter());
    QVERIFY2(entry && entry->highlighter, "the C++ file has a highlighter");
    // A reference to the first attribute, kept across the dialog. List row 0 selected below is
    // this attribute.
    const qv::HighlighterAttribute& first = *entry->highlighter->attributes().front();
    // Scripts the answer to the colour request that the fgColor click makes.
    prompter_->answerColor(0x0000FF);  // red
    withOptions(w, [&](TfmOptions& d) {
      // With a C++ document active, the Colors page preselects that document's highlighter rather
      // than plain text.
      QCOMPARE(Find<QComboBox>(d, "cbHL")->currentText(), QString::fromStdString(entry->name));
      Find<QListWidget>(d, "lbHLItems")->setCurrentRow(0);
      QTest::mouseClick(Find<QPushButton>(d, "fgColor"), Qt::LeftButton);
      auto* bold = Find<QCheckBox>(d, "cbBold");
      const bool wasBold = bold->isChecked();
      bold->click();
      QCOMPARE(first.foreground == 0x0000FFu, false);  // nothing reaches the highlighter before Apply
      QTest::mouseClick(Find<QPushButton>(d, "btnOK"), Qt::LeftButton);
      // These checks run inside `work` after OK, and the attribute itself now carries the new
      // colour and the flipped bold flag.
      QCOMPARE(first.foreground, 0x0000FFu);
      QCOMPARE(bool(first.style & qv::kFsBold), !wasBold);
    });
  }

  // The prompt answer has blanks around and between the extensions. The stored set must be looked
  // up as "qv2" with no blanks, which also shows the comma list was split.
  void userToolsSetIsStoredWithoutBlanksOnApply() {
    TfmMain& w = start();
    prompter_->answerInput(" qv1, qv2 ");
    withOptions(w, [&](TfmOptions& d) {
      // Index 3 is User Tools, as in the page order checked above.
      d.pages()->setCurrentIndex(3);
      QTest::mouseClick(Find<QPushButton>(d, "btnExecAdd"), Qt::LeftButton);
      auto* tree = Find<QTreeWidget>(d, "treeExec");
      QTreeWidgetItem* set = tree->currentItem();
      // A new set appears as the current item with four key nodes under it.
      QVERIFY(set && set->childCount() == 4);
      // The first key node corresponds to command index 0, which the lookup after the dialog uses.
      tree->setCurrentItem(set->child(0));
      auto* command = Find<QLineEdit>(d, "eExecCommand");
      QVERIFY2(command->isEnabled(), "a key node enables the editors");
      command->setFocus();
      // Typing through key events, after focusing the line edit, makes the field's edit handlers
      // run as they do for a user.
      QTest::keyClicks(command, "make");
      QTest::mouseClick(Find<QPushButton>(d, "btnOK"), Qt::LeftButton);
    });
    // Any file name ending in .qv2 selects the set; index 0 picks its first key.
    const qv::TUserExecKey* key = qv::ProgramUserCommands().FindUserCommand(0, "x.qv2");
    QVERIFY2(key, "the new set is in the program's table, its blanks removed");
    QCOMPARE(QString::fromStdString(key->ExecCommand), QString("make"));
  }

  void associationsAddedAreWrittenOnOk() {
    TfmMain& w = start();
    // Answers the prompt for a new extension that btnExtAdd makes on the Associations page.
    prompter_->answerInput("txt");
    withOptions(w, [&](TfmOptions& d) {
      // Index 4 is Associations.
      d.pages()->setCurrentIndex(4);
      QTest::mouseClick(Find<QPushButton>(d, "btnExtAdd"), Qt::LeftButton);
      QTest::mouseClick(Find<QPushButton>(d, "btnOK"), Qt::LeftButton);
    });
    // The association file is read from the folder named by XDG_CONFIG_HOME.
    const fs::path config = qgetenv("XDG_CONFIG_HOME").toStdString();
    std::ifstream in(config / "mimeapps.list");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    QVERIFY2(text.find("text/plain=quirvane.desktop;") != std::string::npos, text.c_str());
    // Removed so the case that checks Cancel writes no association starts without this file.
    fs::remove(config / "mimeapps.list");
  }

  void fileTypesEditStoresTheListAndDocumentsTakeTheirHighlighterAgain() {
    TfmMain& w = start();
    QVERIFY(w.OpenFile(MakeFile(dir_, "x.qvt", "text\n")));
    TfmEditor* doc = w.ActiveEditor();
    auto& table = w.program().highlighters();
    // No entry claims .qvt yet, so the document starts on entry 0, plain text.
    QCOMPARE(doc->document().Highlighter().index, 0);
    // The row to edit and its entry: the first row (after sorting), never plain text.
    QString firstName;
    // Two prompt answers in order: the first EditSelected call gets no input and cancels, the
    // second gets "qvt , qvu".
    prompter_->answerInput(std::nullopt).answerInput("qvt , qvu");
    // Finds the file types window opened by acCustomizeTypes further down; the timer must be
    // queued before that trigger.
    QTimer::singleShot(0, this, [&] {
      auto* d = qobject_cast<qv::TfmCustomizeType*>(QApplication::activeModalWidget());
      if (!d) return;
      QListWidget* list = d->list();
      // Every table entry except entry 0, plain text, gets a row. Each row is "name\textensions".
      QCOMPARE(list->count(), int(table.entries().size()) - 1);
      for (int i = 0; i < list->count(); ++i)
        QVERIFY2(!list->item(i)->text().startsWith(QString::fromStdString(table.entries()[0].name) + "\t"),
                 "plain text is not listed");
      // Each neighbouring pair is compared without regard to case, which proves the whole list is
      // sorted.
      for (int i = 1; i < list->count(); ++i)
        QVERIFY2(list->item(i - 1)->text().compare(list->item(i)->text(), Qt::CaseInsensitive) <= 0, "rows are sorted");
      QCOMPARE(list->currentRow(), 0);
      // Takes the text before the first tab, the highlighter's name.
      firstName = list->item(0)->text().section('\t', 0, 0);
      const QString before = list->item(0)->text();
      d->EditSelected();  // cancelled
      QCOMPARE(list->item(0)->text(), before);
      d->EditSelected();
      // The row shows the text as typed. The stored value checked below is normalised: "qvt , qvu"
      // becomes "*.qvt;*.qvu".
      QCOMPARE(list->item(0)->text(), firstName + "\tqvt , qvu");
      QTest::mouseClick(d->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    });
    // Cleared first so the later check shows that this window's OK raised the flag.
    qv::SetEditorCfgChanged(false);
    w.commands().action("acCustomizeTypes")->trigger();
    // An empty name means the timer found no file types window.
    QVERIFY(!firstName.isEmpty());
    const qv::THighLighter* entry = table.FindHighlighterByName(firstName.toStdString());
    QVERIFY(entry);
    QCOMPARE(QString::fromStdString(entry->extensions), QString("*.qvt;*.qvu"));
    QVERIFY2(qv::EditorCfgChanged(), "OK marks the settings for writing");
    // The pointer difference is the entry's index in the table. The open .qvt document must now
    // point at the entry that claims its extension.
    QCOMPARE(doc->document().Highlighter().index, int(entry - table.entries().data()));
    QVERIFY2(doc->highlighter() == entry->highlighter, "the open document took the highlighter its name now selects");
  }

  // The shipped German section names only components the dialog has, and translates it.
  void germanSectionNamesComponentsOfTheDialog() {
    TfmMain& w = start();
    qv::LanguageTable german;
    // Reads the German language file from the source tree, located through the QUIRVANE_SOURCE_DIR
    // macro.
    std::ifstream in(std::string(QUIRVANE_SOURCE_DIR) + "/src/resources/language/Deutsch.lng", std::ios::binary);
    german.append(std::string((std::istreambuf_iterator<char>(in)), {}));
    const qv::LanguageTable::FormSection* section = german.section("fmOptions");
    QVERIFY2(section, "Deutsch.lng has a section fmOptions");
    withOptions(w, [&](TfmOptions& d) {
      QStringList missing;
      std::string key, text;
      for (const std::string& line : section->lines) {
        // Lines that do not split into key and text are skipped, and FormCaption is skipped
        // because it names the window's caption rather than a child component.
        if (!qv::SplitLanguageLine(line, key, text) || key == "FormCaption") continue;
        // findChild compares object names exactly, so a key that differs only in case also counts
        // as missing here.
        if (!d.findChild<QObject*>(QString::fromStdString(key))) missing << QString::fromStdString(key);
      }
      QVERIFY2(missing.isEmpty(), qPrintable("fmOptions names no component: " + missing.join(", ")));
      // After translation, tab 1 still reads "Editor" because the German word is the same, while
      // tab 2 changes.
      qv::TranslateWidget(&d, "fmOptions", german);
      QCOMPARE(d.pages()->tabText(1), QString("Editor"));
      QCOMPARE(d.pages()->tabText(2), QString("Farben"));
      QCOMPARE(Find<QLabel>(d, "eTabWidthLabel")->text(), QString("Tabulator&breite:"));
    });
  }

  void associationsAddRefusesExecutablesAndCancelWritesNothing() {
    TfmMain& w = start();
    // Prompt answers in order: "exe" is refused with a message answered Ok, "..TXT" is added, and
    // an empty answer adds nothing.
    prompter_->answerInput("exe").answerMessage(qv::MsgResult::Ok, "isn't allowed").answerInput("..TXT").answerInput("");
    withOptions(w, [&](TfmOptions& d) {
      d.pages()->setCurrentIndex(4);
      auto* list = Find<QListWidget>(d, "lbAssoc");
      const int before = list->count();
      auto* add = Find<QPushButton>(d, "btnExtAdd");
      QTest::mouseClick(add, Qt::LeftButton);
      // The refused extension leaves the list as it was.
      QCOMPARE(list->count(), before);
      QTest::mouseClick(add, Qt::LeftButton);
      QCOMPARE(list->count(), before + 1);
      // "..TXT" is stored as ".txt": one leading dot, lower case.
      QCOMPARE(list->item(list->count() - 1)->text(), QString(".txt"));
      QTest::mouseClick(add, Qt::LeftButton);
      QCOMPARE(list->count(), before + 1);
      QTest::mouseClick(Find<QPushButton>(d, "btnCancel"), Qt::LeftButton);
    });
    const fs::path mimeApps = fs::path(qgetenv("XDG_CONFIG_HOME").toStdString()) / "mimeapps.list";
    // This relies on the association file being absent before the case, which
    // associationsAddedAreWrittenOnOk ensures by deleting it.
    QVERIFY2(!fs::exists(mimeApps), "Cancel writes no association");
  }
};

QTEST_MAIN(TestOptionsDialog)
#include "test_options_dialog.moc"
