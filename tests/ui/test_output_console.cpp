// The output console in the main window: F9 runs the C file's command through runvex, the
// lines arrive in the page's list, a parsed line jumps to its file and line, Terminate stops a run.
#include <QAction>
#include <QListView>
#include <QPushButton>
#include <QtTest>

#include <filesystem>
#include <fstream>

#include "config/env_options.h"
#include "documents/ui/editor_window.h"
#include "platform/scripted_prompter.h"
#include "shell/ui/bottom_window.h"
#include "shell/ui/main_window.h"
#include "main_window_fixture.h"
#include "tools/ui/output_console_page.h"
#include "tools/user_commands.h"
#include "ui_test_env.h"

namespace fs = std::filesystem;
using qv::TfmMain;

class TestOutputConsole : public QObject, qv::test::MainWindowFixture {
  Q_OBJECT

  qv::TfmBtmWinOutputConsole* page() {
    // Returns null when the window has no bottom window or when that page is not an output console
    // page. Callers check it with QVERIFY before using it.
    qv::BottomWindow* b = qv::BottomWindow::Of(*window_);
    return b ? dynamic_cast<qv::TfmBtmWinOutputConsole*>(b->Page(qv::kViewOutputConsole)) : nullptr;
  }
  // Replaces the program's whole user-command table with one set. Its first key is what
  // acUserCommand1 (F9) runs: it starts in the "%p" folder, captures output into the console,
  // parses lines with `rule`, and shows the hint as the action's text.
  void setCommand(const char* extensions, const char* program, const char* params, const char* rule) {
    qv::TUserExecSet s;
    s.Extensions = extensions;
    s.Keys[0].ExecCommand = program;
    s.Keys[0].Params = params;
    s.Keys[0].StartDir = "%p";
    s.Keys[0].CaptureOutput = true;
    s.Keys[0].ParserRule = rule;
    s.Keys[0].Hint = "Build it";
    qv::ProgramUserCommands().assign({s});
  }

 private slots:
  void initTestCase() { qv::test::UsePrivateDirs(); }
  void cleanupTestCase() { qv::ReleaseEnvOptions(); }

  void init() {
    makeCaseDir("case");
    installStrictPrompter();
    qv::EnvOptions().StartAction = 0;
  }

  void cleanup() { endCase(); }

  // The shell prints two lines, and %f expands to the file's name, as row 3 shows. The rule
  // "%n:%l:*" reads that row as name, line number and the rest.
  void userCommandOneRunsAndAParsedLineJumpsToItsLine() {
    TfmMain& w = start();
    setCommand("txt", "sh", "-c \"echo 'starting'; echo '%f:3: trouble here'\"", "%n:%l:*");
    const std::string file = makeFile("a.txt", "one\ntwo\n    three\nfour\n");
    QVERIFY(w.OpenFile(file));
    QAction* f9 = w.commands().action("acUserCommand1");
    QVERIFY(f9);
    // Refresh updates the user-command actions for the active document's extension, which is what
    // turns the F9 caption into the hint.
    w.commands().refresh();
    QCOMPARE(f9->text(), QString("Build it"));
    QCOMPARE(f9->shortcut(), QKeySequence(Qt::Key_F9));
    f9->trigger();
    QVERIFY(page());
    // The run is asynchronous; the check polls for up to ten seconds until the console reports it
    // has stopped.
    QTRY_VERIFY_WITH_TIMEOUT(!page()->console().Running(), 10000);
    QListView* list = page()->list();
    // Rows can still be arriving after the run stops, so the row count is polled too.
    QTRY_COMPARE(list->model()->rowCount(), 5);
    QCOMPARE(list->model()->index(3, 0).data().toString(), QString("a.txt:3: trouble here"));
    QCOMPARE(list->model()->index(4, 0).data().toString(), QString("> Execution finished."));
    QCOMPARE(list->currentIndex().row(), 4);  // the last line after the run
    // The final status line does not match the parser rule, so there is no line to jump to while
    // it is selected.
    QVERIFY(!page()->CanJumpToLine());
    list->setCurrentIndex(list->model()->index(3, 0));
    QVERIFY(page()->CanJumpToLine());
    // Another file is made active so the jump must switch back to a.txt.
    QVERIFY(w.OpenFile(makeFile("other.txt", "x\n")));
    page()->acJumpToLine()->trigger();
    qv::TfmEditor* doc = w.ActiveEditor();
    QVERIFY(doc);
    QCOMPARE(doc->document().FileName(), file);
    QCOMPARE(doc->editor().caretXY().Line, 3);
    QCOMPARE(doc->editor().caretXY().Char, 5);  // on "three", past the blanks
  }

  void terminateStopsACommandThatNeverEnds() {
    TfmMain& w = start();
    // The command never ends on its own, so only Terminate can stop it.
    setCommand("txt", "sh", "-c \"echo up; while :; do sleep 1; done\"", "");
    QVERIFY(w.OpenFile(makeFile("b.txt", "x\n")));
    w.commands().action("acUserCommand1")->trigger();
    // The Terminate button appears only while a command runs.
    QTRY_VERIFY(page()->terminateButton()->isVisible());
    // Clicking only after three rows have arrived ensures the process is up and has printed its
    // first line.
    QTRY_COMPARE(page()->list()->model()->rowCount(), 3);
    QTest::mouseClick(page()->terminateButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!page()->console().Running(), 10000);
    // Once the run has stopped, the Terminate button is hidden again.
    QVERIFY(!page()->terminateButton()->isVisible());
    const int last = page()->list()->model()->rowCount() - 1;
    QCOMPARE(page()->list()->model()->index(last, 0).data().toString(), QString("> Execution terminated by user."));
  }

  void aFileWithoutCommandIsTold() {
    TfmMain& w = start();
    // With an empty table, the action keeps its default caption, and triggering it reports the
    // missing command for the active file's extension.
    qv::ProgramUserCommands().clear();
    QVERIFY(w.OpenFile(makeFile("c.xyz", "x\n")));
    w.commands().refresh();
    QCOMPARE(w.commands().action("acUserCommand2")->text(), QString("User Command &2"));
    prompter_->answerMessage(qv::MsgResult::Ok, "No user command associated with extension '.xyz'.");
    w.commands().action("acUserCommand2")->trigger();
    // No pending answers means the expected message was shown and consumed.
    QCOMPARE(prompter_->pending(), std::size_t(0));
  }

  void theConsoleFontIsKeptForTheNextStart() {
    start();
    QVERIFY(page());
    // Scripts the font dialog's answer; the checks use its size 13 and its bold weight.
    prompter_->answerFont(qv::FontSpec{"DejaVu Sans Mono", 13, 0x80000008, 1});
    page()->acSetFont()->trigger();
    QCOMPARE(page()->list()->font().pointSize(), 13);
    QVERIFY(page()->list()->font().bold());
    // Destroying the window and starting a new one shows that the font was stored and read back at
    // the next start.
    window_.reset();
    start();
    QVERIFY(page());
    QCOMPARE(page()->list()->font().pointSize(), 13);
    QVERIFY(page()->list()->font().bold());
  }

  void aProjectsMakeFileTakesTheCommandsOfItsDocuments() {
    TfmMain& w = start();
    setCommand("mak", "sh", "-c \"echo made %f\"", "");
    const std::string a = makeFile("a.txt", "x\n");
    const std::string make = makeFile("build.mak", "all:\n");
    // A project of two files: a.txt is active, and build.mak is flagged as the make file.
    const std::string cpr = makeFile("p.cpr",
                                     "[General]\nSignature=Quirvane project file\nFilesCount=2\nActiveFile=1\n"
                                     "[File1]\nName=a.txt\nOpen=1\n[File2]\nName=build.mak\nMakeFile=1\n");
    QVERIFY(w.ProcessCommandLine({cpr}));
    QCOMPARE(w.ActiveEditor()->document().FileName(), a);
    // a.txt has no command of its own: the make file's runs.
    w.commands().action("acUserCommand1")->trigger();
    QVERIFY(page());
    QTRY_VERIFY_WITH_TIMEOUT(!page()->console().Running(), 10000);
    QStringList rows;
    for (int i = 0; i < page()->list()->model()->rowCount(); ++i)
      rows << page()->list()->model()->index(i, 0).data().toString();
    QVERIFY2(rows.contains("made build.mak"), qPrintable(rows.join(" | ")));

    // With no document open the make file still takes the command.
    w.commands().action("acClose")->trigger();
    // Closing may complete later, so the check polls until no editor is active.
    QTRY_VERIFY(w.ActiveEditor() == nullptr);
    w.commands().refresh();
    QVERIFY(w.commands().action("acUserCommand1")->isEnabled());
    // Deleting the make file makes the next run fail, and the scripted message expects the error
    // naming that path.
    fs::remove(make);
    prompter_->answerMessage(qv::MsgResult::Ok, "Error opening '" + make + "'.");
    w.commands().action("acUserCommand1")->trigger();
    QCOMPARE(prompter_->pending(), std::size_t(0));

    // A document outside the project runs its own command.
    QVERIFY(w.OpenFile(makeFile("other.txt", "x\n")));
    // other.txt is not in the project, so its own .txt extension is looked up, and the table has
    // no .txt command.
    prompter_->answerMessage(qv::MsgResult::Ok, "No user command associated with extension '.txt'.");
    w.commands().action("acUserCommand1")->trigger();
    QCOMPARE(prompter_->pending(), std::size_t(0));
  }

  // Two triggers bring the page back to its first state. A third trigger is made only when it
  // started hidden, so the page ends up shown.
  void consoleOutputTogglesThePage() {
    TfmMain& w = start();
    QAction* toggle = w.commands().action("acConsoleOutput");
    QVERIFY(toggle);
    QCOMPARE(toggle->shortcut(), QKeySequence("Ctrl+Shift+O"));
    qv::BottomWindow* b = qv::BottomWindow::Of(w);
    const bool before = b->IsViewShown(qv::kViewOutputConsole);
    toggle->trigger();
    QCOMPARE(b->IsViewShown(qv::kViewOutputConsole), !before);
    toggle->trigger();
    QCOMPARE(b->IsViewShown(qv::kViewOutputConsole), before);
    if (!before) toggle->trigger();
    QVERIFY(b->IsViewShown(qv::kViewOutputConsole));
    // A checkable toggle must be checked while the page is shown.
    QVERIFY(toggle->isChecked() || !toggle->isCheckable());
  }
};

QTEST_MAIN(TestOutputConsole)
#include "test_output_console.moc"
