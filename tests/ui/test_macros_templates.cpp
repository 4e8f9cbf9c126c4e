// Macros, code templates and statistics in the main window: the real keys and commands reach
// the macro store, template expansion and the Statistics dialog.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "config/env_options.h"
#include "documents/ui/editor_window.h"
#include "documents/editing_commands.h"
#include "editor/ui/editor_view.h"
#include "macros/macros.h"
#include "macros/ui/macro_commands.h"
#include "macros/ui/macro_dialogs.h"
#include "shell/command_table.h"
#include "search/ui/find_dialog.h"
#include "search/ui/search_commands.h"
#include "platform/folders.h"
#include "platform/scripted_prompter.h"
#include "shell/program.h"
#include "shell/ui/command_host.h"
#include "shell/ui/main_window.h"
#include "main_window_fixture.h"
#include "ui_test_env.h"

using qv::TfmMain;

namespace {

// Runs `step` on the next modal dialog of that name once it shows.
void OnDialog(const char* name, std::function<void(QWidget*)> step) {
  // The zero-delay timer fires once the event loop runs, for example inside a modal dialog's exec.
  // If the dialog is not visible yet, the call schedules itself again, so it polls once per pass.
  // The step runs a single time, and polling goes on for as long as the dialog never shows.
  QTimer::singleShot(0, [name, step] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == name && w->isVisible()) return step(w);
    OnDialog(name, step);
  });
}

// The editor's whole text, line breaks included.
QString Text(qv::TfmEditor* d) { return QString::fromStdString(d->editor().text()); }

}  // namespace

// The fixture provides start(), closeWindow(), window_ and prompter_, which these tests use.
class TestMacrosTemplates : public QObject, qv::test::MainWindowFixture {
  Q_OBJECT

 private slots:
  void initTestCase() {
    qv::test::UsePrivateDirs();
    const std::filesystem::path dir = std::filesystem::path(qv::ApplicationDirectory()) / "Template";
    std::filesystem::create_directories(dir);
    // Two templates, "for" and "forl", with CRLF lines; '|' marks where the caret ends, since "for
    // (|)" expands to "for ()" with the caret at column 6.
    std::ofstream(dir / "Text files.ctpl", std::ios::binary)
        << "[for | for loop]\r\nfor (|)\r\n\r\n[forl | long for]\r\nfor (|;;)\r\n{\r\n}\r\n\r\n";
  }
  void cleanupTestCase() { qv::ReleaseEnvOptions(); }
  void init() {
    // A prompter with no failure callback; unexpected questions are read from failures() in
    // cleanup.
    auto p = std::make_unique<qv::ScriptedPrompter>();
    prompter_ = p.get();
    qv::InstallPrompter(std::move(p));
  }
  void cleanup() {
    // A changed macro store asks about saving when the window closes, so the answer No is queued.
    if (window_ && window_->program().macros().Modified())
      prompter_->answerMessage(qv::MsgResult::No, "Save macro file now?");
    closeWindow();
    // The failures are copied before the prompter that holds them is replaced.
    const std::vector<std::string> failures = prompter_->failures();
    qv::InstallPrompter(nullptr);
    for (const std::string& f : failures) QWARN(f.c_str());
    QVERIFY(failures.empty());
  }

  // Record Macro opens the start dialog; the keys typed are recorded until Record Macro again;
  // the hotkey pressed in another document plays them.
  void recordWithTheDialogAndPlayByHotkey() {
    TfmMain& w = start();
    w.NewDocument();
    qv::TfmEditor* a = w.ActiveEditor();
    QVERIFY(a);
    // The step is queued before the trigger, because the trigger blocks in the modal start dialog.
    OnDialog("fmMacroStartRecording", [](QWidget* dlg) {
      // A name with spaces around it is stored trimmed, as "twice".
      dlg->findChild<QLineEdit*>("eName")->setText("  twice ");
      dlg->findChild<qv::THotKeyEdit*>("hkMacro")->setFocus();
      QTest::keyClick(dlg->findChild<qv::THotKeyEdit*>("hkMacro"), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
      dlg->findChild<QPushButton*>("btnOK")->click();
    });
    // refresh() updates the commands' enabled state before they are triggered.
    w.commands().refresh();
    w.commands().action("acRecordMacro")->trigger();
    qv::TMacros& macros = w.program().macros();
    QVERIFY(macros.IsRecording());
    QVERIFY(a->document().MacroIsRecording());
    a->view().setFocus();
    // The x, the quote and Home become the three recorded steps.
    QTest::keyClicks(&a->view(), "x\"");
    QTest::keyClick(&a->view(), Qt::Key_Home);
    w.commands().refresh();
    QVERIFY2(!w.commands().action("acPlayMacro")->isEnabled(), "no playing while recording");
    w.commands().action("acRecordMacro")->trigger();
    QVERIFY(!macros.IsRecording());
    QCOMPARE(macros.Macros().size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(macros.Macros()[0].name), QString("twice"));
    QCOMPARE(macros.Macros()[0].steps.size(), std::size_t(3));

    w.NewDocument();
    qv::TfmEditor* b = w.ActiveEditor();
    QVERIFY(b != a);
    b->view().setFocus();
    QTest::keyClicks(&b->view(), "ab");
    // The hotkey plays the macro in b: x and the quote go after "ab", then Home puts the caret at
    // column 1.
    QTest::keyClick(&b->view(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(Text(b), QString("abx\""));
    QCOMPARE(b->editor().caretXY().Char, 1);
  }

  // A find run from the find dialog while recording becomes a find step; played back it finds
  // the next hit without asking, and a find step that finds nothing asks whether to stop.
  void recordedFindAndTypePlaysBack() {
    TfmMain& w = start();
    w.NewDocument();
    qv::TfmEditor* d = w.ActiveEditor();
    d->editor().setText("x beginning begin y");
    d->editor().setCaretXY({1, 1});
    qv::TMacros& macros = w.program().macros();
    // Recording starts without the dialog, with the hotkey Ctrl+M.
    QVERIFY(macros.StartRecording(d->document(), "next begin", qv::ssCtrl, 'M'));
    qv::SearchSubsystem* search = qv::SearchSubsystem::Of(w.commands());
    QVERIFY(search);
    search->OpenFind(*d, false);
    QWidget& dlg = search->dialog();
    dlg.findChild<QComboBox*>("cbFind")->setEditText("begin");
    dlg.findChild<QCheckBox*>("cbWholeWords")->setChecked(true);
    // With whole words on, "beginning" is skipped and the lone "begin" is selected; the Z typed
    // next replaces it.
    dlg.findChild<QPushButton*>("btnFindNext")->click();
    dlg.close();
    QTest::keyClicks(&d->view(), "Z");
    QCOMPARE(Text(d), QString("x beginning Z y"));
    QVERIFY(macros.StopRecording(d->document()));
    const auto& steps = macros.Macros().back().steps;
    QCOMPARE(steps.size(), std::size_t(2));
    // Two steps: the find, then the typed Z.
    QCOMPARE(steps[0].command, qv::ecFind);
    QVERIFY(steps[0].find.has_value());
    QCOMPARE(QString::fromStdString(steps[0].find->text), QString("begin"));
    QVERIFY(steps[0].find->wholeWords);

    d->editor().setText("begin; begins begin");
    d->editor().setCaretXY({1, 1});
    // The first play selects the "begin" at column 1 and types Z over it.
    QVERIFY(macros.PlayByShortcut(d->document(), 'M', qv::ssCtrl));
    QCOMPARE(Text(d), QString("Z; begins begin"));
    // The second play skips "begins" as not a whole word and replaces the last "begin".
    QVERIFY(macros.PlayByShortcut(d->document(), 'M', qv::ssCtrl));
    QCOMPARE(Text(d), QString("Z; begins Z"));
    prompter_->answerMessage(qv::MsgResult::Yes, "Stop macro execution?");
    // The third play finds no hit and asks; Yes stops the macro before Z is typed.
    QVERIFY(macros.PlayByShortcut(d->document(), 'M', qv::ssCtrl));
    QCOMPARE(Text(d), QString("Z; begins Z"));  // stopped before typing
    QVERIFY(!macros.IsPlaying());
  }

  // The hotkey checks of the start and edit dialogs, as a table.
  void hotkeyChecks() {
    qv::CommandTable table;
    qv::Command save;
    save.name = "acSave";
    save.key = *qv::ShortcutFromText("Ctrl+S");
    table.add(save);
    qv::Command plain;
    plain.name = "acAbout";  // no key: an empty hotkey counts as used
    table.add(plain);
    // Ctrl+Z is a document key, checked only in start mode, when docKeys is passed.
    qv::KeyStrokes docKeys;
    docKeys.add(qv::ecUndo, 'Z', qv::ssCtrl);
    // Macro a has Ctrl+A and macro b has Ctrl+B; b sits at index 1.
    const std::vector<qv::Macro> macros = {{"a", 'A', qv::ssCtrl, false, {}}, {"b", 'B', qv::ssCtrl, false, {}}};
    auto key = [](const char* text) { return *qv::ShortcutFromText(text); };
    // result is -2 where the check refuses, -1 where the hotkey is accepted without a question,
    // and 1 when macro b's key is taken over.
    const struct {
      const char* what;
      qv::Shortcut hotkey, initial;
      bool startMode;
      std::optional<qv::MsgResult> answer;  // the question asked, if any
      const char* text;
      int result;
    } cases[] = {
        {"no hotkey", {}, {}, true, qv::MsgResult::Ok, "This hotkey is used by editor.", -2},
        {"a window command's key", key("Ctrl+S"), {}, false, qv::MsgResult::Ok, "This hotkey is used by editor.", -2},
        {"a document key, start mode", key("Ctrl+Z"), {}, true, qv::MsgResult::Ok, "This hotkey is used by editor.", -2},
        {"a document key, edit mode", key("Ctrl+Z"), {}, false, std::nullopt, "", -1},
        {"another macro's, overwritten", key("Ctrl+B"), {}, true, qv::MsgResult::Ok, "already defined", 1},
        {"another macro's, kept", key("Ctrl+B"), {}, true, qv::MsgResult::Cancel, "already defined", -2},
        {"the macro's own", key("Ctrl+B"), key("Ctrl+B"), false, std::nullopt, "", -1},
        {"a free key", key("Shift+Ctrl+Q"), {}, true, std::nullopt, "", -1},
    };
    for (const auto& c : cases) {
      // A fresh prompter for each case; an answer is queued only where that case expects a
      // question.
      qv::ScriptedPrompter p;
      if (c.answer) p.answerMessage(*c.answer, c.text);
      const int got = qv::CheckMacroHotkey(macros, c.hotkey, c.initial, c.startMode ? &docKeys : nullptr, table, p);
      QVERIFY2(got == c.result, c.what);
      // Every queued answer was used, and nothing else was asked.
      QVERIFY2(p.pending() == 0 && p.failures().empty(), c.what);
    }
  }

  // Manage works on copies: Delete removes the row and keeps the place, Edit changes the row.
  void manageDialogEditsCopies() {
    std::vector<qv::Macro> macros = {{"a", 'A', qv::ssCtrl, false, {}}, {"b", 'B', qv::ssCtrl, false, {}},
                                     {"c", 'C', qv::ssCtrl, false, {}}};
    // The dialog works on copies of the macros; the vector passed in is left alone.
    qv::TfmMacroManage dlg(macros, {});
    auto* list = dlg.findChild<QTreeWidget*>("lvMacros");
    // The third column shows "Yes" for a macro that is not disabled.
    QCOMPARE(list->topLevelItem(0)->text(2), QString("Yes"));
    list->setCurrentItem(list->topLevelItem(1));
    // Delete removes row 1 ("b"); "c" moves into its place and stays current.
    QTest::keyClick(&dlg, Qt::Key_Delete);
    QVERIFY(dlg.changed());
    QCOMPARE(dlg.copies().size(), std::size_t(2));
    QCOMPARE(list->currentItem()->text(0), QString("c"));
    // Passing false as the last argument leaves the copy disabled, which the third column shows as
    // "No".
    dlg.editRow(1, "cc", *qv::ShortcutFromText("Alt+C"), false);
    QCOMPARE(list->topLevelItem(1)->text(1), QString("Alt+C"));
    QCOMPARE(list->topLevelItem(1)->text(2), QString("No"));
    QVERIFY(dlg.copies()[1].disabled);
    QCOMPARE(macros.size(), std::size_t(3));  // the store's list is untouched
  }

  // A hotkey the window uses, or none, is refused by the start dialog.
  void startDialogRefusesAWindowKey() {
    TfmMain& w = start();
    w.NewDocument();
    // Two answers, one for each press of OK that is refused.
    prompter_->answerMessage(qv::MsgResult::Ok, "This hotkey is used by editor.")
        .answerMessage(qv::MsgResult::Ok, "This hotkey is used by editor.");
    bool refused = false;
    OnDialog("fmMacroStartRecording", [&refused](QWidget* dlg) {
      auto* hk = dlg->findChild<qv::THotKeyEdit*>("hkMacro");
      hk->setHotkey(*qv::ShortcutFromText("Ctrl+S"));  // Save
      dlg->findChild<QPushButton*>("btnOK")->click();
      hk->setHotkey({});  // no hotkey at all
      dlg->findChild<QPushButton*>("btnOK")->click();
      // The dialog stays open after both refusals.
      refused = dlg->isVisible();
      dlg->findChild<QPushButton*>("btnCancel")->click();
    });
    w.commands().action("acRecordMacro")->trigger();
    QVERIFY(refused);
    QVERIFY(!w.program().macros().IsRecording());
  }

  // Ctrl+J expands the shortcut before the caret; an ambiguous word shows the pick list and
  // Enter expands the chosen row.
  void insertCodeFromTemplate() {
    TfmMain& w = start();
    w.NewDocument();
    qv::TfmEditor* d = w.ActiveEditor();
    d->view().setFocus();
    // Two leading spaces, then the word "forl".
    QTest::keyClicks(&d->view(), "  forl");
    // At the line end the list is asked for; only forl begins with the word: taken at once.
    QTest::keyClick(&d->view(), Qt::Key_J, Qt::ControlModifier);
    // The expansion repeats the indentation on each line; the caret lands after "  for (", which
    // is 7 characters, so at column 8.
    QCOMPARE(Text(d), QString("  for (;;)\r\n  {\r\n  }"));
    QCOMPARE(d->editor().caretXY().Char, 8);

    d->editor().setText("for");
    // The caret is at the line end after "for", which both "for" and "forl" begin with, so the
    // pick list appears.
    d->editor().setCaretXY({4, 1});
    QTest::keyClick(&d->view(), Qt::Key_J, Qt::ControlModifier);
    QListWidget* list = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t->objectName() == "fmCTInsert" && t->isVisible()) list = qobject_cast<QListWidget*>(t);
    QVERIFY2(list, "the word at the line end shows the pick list");
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->data(Qt::UserRole).toString(), QString("for"));
    // Return expands "for", giving "for ()" with the caret at column 6.
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(Text(d), QString("for ()"));
    QCOMPARE(d->editor().caretXY().Char, 6);
  }

  // Statistics counts the document's text and copies its rows.
  void statisticsDialog() {
    TfmMain& w = start();
    w.NewDocument();
    qv::TfmEditor* d = w.ActiveEditor();
    // Three lines: "ab c", an empty one and one of two blanks. That gives 1 non-empty line, 4+0+2
    // = 6 characters, and 3 characters without blanks.
    d->editor().setText("ab c\r\n\r\n  ");
    QStringList rows;
    // Queued before the trigger, since the Statistics dialog is modal.
    OnDialog("fmTextStats", [&rows](QWidget* dlg) {
      auto* list = dlg->findChild<QTreeWidget*>("lvStats");
      for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows << list->topLevelItem(i)->text(0) + "=" + list->topLevelItem(i)->text(1);
      dlg->findChild<QPushButton*>("btnCopy")->click();
      dlg->findChild<QPushButton*>("btnClose")->click();
    });
    w.commands().refresh();
    w.commands().action("acTextStatistics")->trigger();
    const QStringList expected = {"Lines=3", "Non-empty lines=1", "Characters=6", "Characters without blanks=3",
                                  "Commented char count=0", "Commented char count percent=0"};
    QCOMPARE(rows, expected);
    // Copy puts each row on the clipboard as a name and a value separated by a tab, with CRLF
    // between rows.
    QVERIFY(QApplication::clipboard()->text().startsWith("Lines\t3\r\nNon-empty lines\t1\r\n"));
  }
};

QTEST_MAIN(TestMacrosTemplates)
#include "test_macros_templates.moc"
