// The Multiline Find and Multiline Replace windows on the real main window: the Search menu's
// actions show them, Find selects a phrase across a line break in the active document, Replace
// and Replace All change the documents' text.
#include <QAction>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>

#include "config/env_options.h"
#include "documents/ui/editor_window.h"
#include "platform/scripted_prompter.h"
#include "shell/ui/main_window.h"
#include "ui_test_env.h"

namespace fs = std::filesystem;
using qv::TfmEditor;
using qv::TfmMain;

// Each case builds, shows and destroys its own main window and prompter, without a shared fixture.
class TestMultiline : public QObject {
  Q_OBJECT

  qv::ScriptedPrompter* prompter_ = nullptr;
  std::unique_ptr<TfmMain> window_;
  fs::path dir_;

  // Writes the file into the case directory and opens it. On success it returns the now active
  // editor, otherwise nullptr, so callers verify the result.
  TfmEditor* open(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return window_->OpenFile((dir_ / name).string()) ? window_->ActiveEditor() : nullptr;
  }
  QWidget* show(const char* action, const char* form) {
    // Command states are refreshed first, so an action's enabled flag matches the documents open
    // right now.
    window_->commands().refresh();
    QAction* a = window_->action(action);
    // Returns null when the action is missing or disabled. Otherwise it triggers the action and
    // looks up the form by object name among the window's children.
    if (!a || !a->isEnabled()) return nullptr;
    a->trigger();
    return window_->findChild<QWidget*>(form);
  }
  template <class T>
  T* in(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(name);
    // Logs the missing name, so a later null dereference can be traced to the component.
    if (!c) qWarning("no component %s", name);
    return c;
  }
  static std::string Text(TfmEditor* d) { return d->document().editor().text(); }

 private slots:
  void initTestCase() { qv::test::UsePrivateDirs(); }
  void cleanupTestCase() { qv::ReleaseEnvOptions(); }
  // The counter gives every case its own directory, ml1, ml2 and so on, under the private test
  // directory.
  void init() {
    static int n = 0;
    dir_ = fs::path(qv::test::UsePrivateDirs().path().toStdString()) / ("ml" + std::to_string(++n));
    fs::create_directories(dir_);
    // Any question that no answerMessage scripted fails the case with the question's text.
    auto p = std::make_unique<qv::ScriptedPrompter>([](const std::string& what) { QFAIL(what.c_str()); });
    prompter_ = p.get();
    qv::InstallPrompter(std::move(p));
    window_ = std::make_unique<TfmMain>();
    window_->show();
  }
  void cleanup() {
    // The modified flags are cleared so that closing the window raises no save question. The
    // prompter is removed only after the window is gone.
    for (TfmEditor* d : window_->Documents()) d->document().SetModified(false);
    window_->close();
    window_.reset();
    qv::InstallPrompter(nullptr);
  }

  void actionsNeedADocument() {
    window_->commands().refresh();
    QVERIFY(!window_->action("acEditMultilineFind")->isEnabled());
    QVERIFY(!window_->action("acEditMultilineReplace")->isEnabled());
  }

  // Both windows belong to the main window and first appear at its top edge, 10 pixels from its
  // right edge, as the plug-in host reports the main window's place.
  void windowsSitAtTheMainWindowsTopRight() {
    QVERIFY(open("a.txt", "text\n"));
    window_->move(40, 30);
    for (auto [action, form] : {std::pair{"acEditMultilineFind", "fmMultilineFind"},
                                std::pair{"acEditMultilineReplace", "fmMultilineRepl"}}) {
      QWidget* w = show(action, form);
      QVERIFY2(w && w->isVisible(), form);
      QCOMPARE(w->parentWidget(), static_cast<QWidget*>(window_.get()));
      QVERIFY2(w->isWindow(), form);
      const QRect main = window_->frameGeometry();
      // The form's left edge is the main frame's right edge minus 10 pixels minus the form's
      // width. For example, left 40, width 800 and a 300-pixel form give x = 530, with y at the
      // main frame's top.
      QCOMPARE(w->pos(), QPoint(main.left() + main.width() - 10 - w->frameGeometry().width(), main.top()));
    }
  }

  void findSelectsAcrossTheLineBreak() {
    TfmEditor* d = open("a.txt", "one end\nstart two\n");
    QVERIFY(d);
    QWidget* w = show("acEditMultilineFind", "fmMultilineFind");
    QVERIFY(w && w->isVisible());
    QVERIFY(in<QCheckBox>(w, "cbWrap")->isChecked());
    in<QPlainTextEdit>(w, "edSearch")->setPlainText("end\nstart");
    in<QPushButton>(w, "bFind")->click();
    QCOMPARE(d->editor().selText(), std::string("end\r\nstart"));
    QCOMPARE(d->editor().blockBegin().Line, 1);
    QCOMPARE(d->editor().blockEnd().Line, 2);
    QCOMPARE(d->editor().caretXY().Line, 2);  // the caret at the match's end, so it is scrolled to
    // With wrapping off, searching again from after the only match finds nothing. A message is
    // shown and the selection is cleared.
    in<QCheckBox>(w, "cbWrap")->setChecked(false);
    prompter_->answerMessage(qv::MsgResult::Ok, "Could not find match");
    in<QPushButton>(w, "bFind")->click();
    QCOMPARE(d->editor().selText(), std::string());
  }

  void replaceAndReplaceAllOverOpenFiles() {
    TfmEditor* a = open("a.txt", "x1 x2\n");
    TfmEditor* b = open("b.txt", "x3\n");
    QVERIFY(a && b);
    QWidget* w = show("acEditMultilineReplace", "fmMultilineRepl");
    QVERIFY(w);
    in<QPlainTextEdit>(w, "edSearch")->setPlainText("x(\\d)");
    in<QPlainTextEdit>(w, "edRepl")->setPlainText("y$1");
    in<QCheckBox>(w, "cbRegex")->setChecked(true);
    in<QPushButton>(w, "bFind")->click();
    // b was opened last and is active, so the first match is its "x3".
    QCOMPARE(b->editor().selText(), std::string("x3"));
    prompter_->answerMessage(qv::MsgResult::Ok, "Could not find match");  // the Find after replacing
    // Replace turns "x3" into "y3" through the capture group and then searches on, which finds
    // nothing.
    in<QPushButton>(w, "bRepl")->click();
    QCOMPARE(Text(b), std::string("y3\r\n"));
    in<QRadioButton>(w, "rbAllOpenFiles")->setChecked(true);
    // Replace All over all open files also changes both matches in a and marks it modified.
    in<QPushButton>(w, "bReplAll")->click();
    QCOMPARE(Text(a), std::string("y1 y2\r\n"));
    QVERIFY(a->document().Modified());
  }
};

QTEST_MAIN(TestMultiline)
#include "test_multiline.moc"
