// The document window on the offscreen platform: status texts, caption, close question, gutter
// selection, the keys it handles before the editor, and dragging the right margin.
#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <fstream>
#include <functional>

#include "config/editor_cfg.h"
#include "documents/ui/editor_window.h"
#include "documents/ui/ruler.h"
#include "editor/ui/editor_view.h"
#include "highlight/languages/builtin_highlighters.h"
#include "platform/scripted_prompter.h"
#include "ui_test_env.h"

using namespace qv;

namespace {

// Writes the bytes unchanged in binary mode, so line endings and multi-byte UTF-8 reach the file
// exactly as given. Returns the full path inside the temporary directory, and the file lasts only
// as long as dir does.
QString WriteFile(const QTemporaryDir& dir, const char* name, const std::string& bytes) {
  const QString path = dir.filePath(name);
  std::ofstream(path.toStdString(), std::ios::binary) << bytes;
  return path;
}

// Joins the editor's lines with "\n" whatever ending the text used, so the expected texts below
// are written with "\n" only.
std::string Text(TfmEditor& w) { return w.editor().lines().text("\n"); }

}  // namespace

class TestEditorWindow : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { qv::test::UsePrivateDirs(); }

  void statusPanelsShowCaretSelectionAndState() {
    QTemporaryDir dir;
    DocumentServices services;
    TfmEditor w(services);
    w.resize(900, 400);
    w.show();
    QVERIFY(w.document().LoadFromFile(WriteFile(dir, "a.txt", "hello\nworld\nthree\nfour\nfive\n").toStdString(), false));
    QTest::keyClick(&w.view(), Qt::Key_Down);
    QTest::keyClick(&w.view(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&w.view(), Qt::Key_Right, Qt::ShiftModifier);
    const QStringList texts = w.StatusTexts();
    // Only panels 0, 1, 2, 4 and 7 are compared by text in these tests; the loop below ties every
    // panel's label to the same list.
    QCOMPARE(texts.size(), 8);
    QCOMPARE(texts[0], QString("Ln 2, Col 3"));
    QCOMPARE(texts[1], QString("Insert"));
    QCOMPARE(texts[2], QString("Sel: Normal"));
    QCOMPARE(texts[7], QString("2 chars selected."));
    // The own status bar shows the same texts in eight panels of the given widths.
    auto labels = w.findChild<QStatusBar*>("StatusBar")->findChildren<QLabel*>();
    QCOMPARE(labels.size(), 8);
    // The first seven panels have fixed widths. The eighth only has a lower bound, because it
    // takes the room that is left.
    const int widths[] = {100, 80, 100, 90, 90, 65, 150, 50};
    for (int i = 0; i < 8; ++i) {
      if (i < 7) QCOMPARE(labels[i]->width(), widths[i]);
      else QVERIFY2(labels[i]->width() >= widths[i], "the selection panel takes the room left");
      QCOMPARE(labels[i]->text(), texts[i]);
    }
    QVERIFY2(labels[7]->width() >= labels[7]->fontMetrics().horizontalAdvance(texts[7]),
             "the selection text is not cut off");
    // Insert toggles between insert and overwrite mode, and panel 1 follows at once.
    QTest::keyClick(&w.view(), Qt::Key_Insert);
    QCOMPARE(w.StatusTexts()[1], QString("Overwrite"));
    w.setStatusBarVisible(false);
    QVERIFY(!w.findChild<QStatusBar*>("StatusBar")->isVisible());
  }

  // A macro recorder listens at the document's command hook: every key must pass it, Backspace
  // and Delete of a character of several bytes included.
  void everyKeyReachesTheDocumentAsACommand() {
    QTemporaryDir dir;
    DocumentServices services;
    // Collects each command passed to the recordCommand hook. It is cleared before each step, so
    // only that step's commands count.
    std::vector<EditorCommand> seen;
    services.recordCommand = [&](Document&, EditorCommand c, char, const CommandData&) { seen.push_back(c); };
    TfmEditor w(services);
    w.show();
    QVERIFY(w.document().LoadFromFile(WriteFile(dir, "u.txt", "h\xC3\xA9llo\n").toStdString(), false));
    // The column counts bytes: 'h' is byte 1 and the two bytes of "é" are 2 and 3, so column 4
    // lies after "é". The expected "h\xC3\xA9xllo" confirms it.
    w.editor().setCaretXY({4, 1});  // after "é"
    struct Step {
      const char* name;
      std::function<void()> press;
      EditorCommand command;
      const char* text;
    };
    // Returns a lambda that holds the key by value and the window by reference, so each step can
    // press its key later, inside the loop.
    auto key = [&](Qt::Key k) { return [&w, k] { QTest::keyClick(&w.view(), k); }; };
    const Step steps[] = {
        {"typing", [&] { QTest::keyClicks(&w.view(), "x"); }, ecChar, "h\xC3\xA9xllo\n"},
        {"typing a character of several bytes",
         [&] {
           // Key code 0 with only text, the way an input method delivers a character. It must
           // reach the document as ecString rather than ecChar.
           QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("\xE2\x82\xAC"));
           QApplication::sendEvent(&w.view(), &press);
         },
         ecString, "h\xC3\xA9x\xE2\x82\xACllo\n"},
        {"Backspace over it", key(Qt::Key_Backspace), ecDeleteLastChar, "h\xC3\xA9xllo\n"},
        {"Backspace", key(Qt::Key_Backspace), ecDeleteLastChar, "h\xC3\xA9llo\n"},
        {"Backspace over \"\xC3\xA9\"", key(Qt::Key_Backspace), ecDeleteLastChar, "hllo\n"},
        {"Left", key(Qt::Key_Left), ecLeft, "hllo\n"},
        {"Delete", key(Qt::Key_Delete), ecDeleteChar, "llo\n"},
    };
    // std::find only asks that the expected command is among those recorded; other commands in the
    // same step do not fail the test. The text check then proves that the whole multi-byte
    // character went in or out.
    for (const Step& s : steps) {
      seen.clear();
      s.press();
      QVERIFY2(std::find(seen.begin(), seen.end(), s.command) != seen.end(), s.name);
      QCOMPARE(QByteArray::fromStdString(Text(w)), QByteArray(s.text));
    }
    // Delete of a character of several bytes.
    w.editor().setText("\xC3\xA9z");
    // Column 1 is before "é", so Delete must remove both of its bytes and leave "z".
    w.editor().setCaretXY({1, 1});
    seen.clear();
    QTest::keyClick(&w.view(), Qt::Key_Delete);
    QVERIFY(std::find(seen.begin(), seen.end(), ecDeleteChar) != seen.end());
    QCOMPARE(QByteArray::fromStdString(Text(w)), QByteArray("z"));
  }

  void captionCarriesModifiedAndLockedMarks() {
    QTemporaryDir dir;
    DocumentServices services;
    TfmEditor w(services);
    // The "&" in the name checks escaping: TabText doubles it, because a single & in a Qt tab
    // label marks a mnemonic.
    const QString file = WriteFile(dir, "c&d.txt", "x\n");
    QVERIFY(w.document().LoadFromFile(file.toStdString(), false));
    // The spy is made after loading, so it counts only the changes caused by typing and by
    // locking, which is at least two.
    QSignalSpy captions(&w, &TfmEditor::captionChanged);
    QCOMPARE(w.Caption(), file);
    QTest::keyClicks(&w.view(), "y");
    QCOMPARE(w.Caption(), file + " *");
    QCOMPARE(w.TabText(), QString("c&&d.txt *"));
    QCOMPARE(w.StatusTexts()[4], QString("Modified"));
    // Locking adds "#" after the modified mark "*". The typed "z" below is then refused.
    w.document().SetLocked(true);
    QCOMPARE(w.Caption(), file + " *#");
    QTest::keyClicks(&w.view(), "z");  // locked: the text stays
    QCOMPARE(Text(w), std::string("yx\n"));
    QVERIFY(captions.count() >= 2);
  }

  void closeQuestionKeepsOrClosesTheWindow() {
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    DocumentServices services;
    services.prompter = &prompter;
    TfmEditor w(services);
    const QString file = WriteFile(dir, "q.txt", "text\n");
    QVERIFY(w.document().LoadFromFile(file.toStdString(), false));
    w.show();
    QTest::keyClicks(&w.view(), "more ");
    QSignalSpy closed(&w, &TfmEditor::closed);

    // The prompter is given Cancel as the answer to the message containing "is modified". close()
    // returns false, the window stays, and closed is not emitted.
    prompter.answerMessage(MsgResult::Cancel, "is modified");
    QVERIFY(!w.close());
    QCOMPARE(closed.count(), 0);

    // Yes saves before closing, so the file on disk then holds the typed "more " in front of the
    // old text.
    prompter.answerMessage(MsgResult::Yes, "is modified");
    QVERIFY(w.close());
    QCOMPARE(closed.count(), 1);
    std::ifstream in(file.toStdString(), std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), {});
    QCOMPARE(saved, std::string("more text\n"));
    QVERIFY(prompter.failures().empty());
  }

  void gutterClickSelectsTheLineThroughTheDocument() {
    DocumentServices services;
    TfmEditor w(services);
    w.resize(600, 300);
    w.show();
    w.editor().setText("one\ntwo\nthree");
    EditorView& v = w.view();
    const QPoint line2(3, v.lineHeight() + v.lineHeight() / 2);
    QTest::mouseClick(v.viewport(), Qt::LeftButton, Qt::NoModifier, line2);
    // A gutter click selects the whole line with its break, and the selection text ends in "\r\n"
    // even though Text() joins with "\n". The caret stays at the start of the clicked line.
    QCOMPARE(QString::fromStdString(w.editor().selText()), QString("two\r\n"));
    QCOMPARE(w.editor().caretXY(), (BufferCoord{1, 2}));
    const QPoint line3(3, 2 * v.lineHeight() + v.lineHeight() / 2);
    QTest::mouseClick(v.viewport(), Qt::LeftButton, Qt::NoModifier, line3);
    // The last line has no break, so only its characters are selected.
    QCOMPARE(QString::fromStdString(w.editor().selText()), QString("three"));
  }

  void keysHandledBeforeTheEditor() {
    DocumentServices services;
    TfmEditor w(services);
    w.show();
    w.editor().setText("ab  \nnext");
    w.editor().setCaretXY({3, 1});
    // After the trim "ab" has 2 characters, so the end of the line is column 3.
    QTest::keyClick(&w.view(), Qt::Key_End);  // trims the blanks, then goes to the end
    QCOMPARE(Text(w), std::string("ab\nnext"));
    QCOMPARE(w.editor().caretXY(), (BufferCoord{3, 1}));
    // Shift+Backspace removes the character before the caret, as plain Backspace would.
    QTest::keyClick(&w.view(), Qt::Key_Backspace, Qt::ShiftModifier);
    QCOMPARE(Text(w), std::string("a\nnext"));
    QTest::keyClick(&w.view(), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(Text(w), std::string("a\n\nnext"));
    // Leaving a line with trailing blanks trims it.
    QTest::keyClicks(&w.view(), "x  ");
    QTest::keyClick(&w.view(), Qt::Key_Down);
    QCOMPARE(Text(w), std::string("a\nx\nnext"));
  }

  void draggingTheRightMarginSetsTheEdge() {
    DocumentServices services;
    // Set before the window is built, so the margin is shown from the start.
    services.settings.showRightMargin = true;
    TfmEditor w(services);
    w.resize(900, 300);
    w.show();
    TEditorCfg cfg;
    cfg.RightEdge = 20;
    w.ApplyEditorConfig(cfg);
    EditorView& v = w.view();
    QCOMPARE(v.rightEdge(), 20);
    w.editor().setText("some text");
    w.editor().setCaretXY({3, 1});
    QSignalSpy dragged(&w, &TfmEditor::rightEdgeDragged);
    // The margin line sits 20 character widths right of where the text starts. The press one pixel
    // to the right of it still grabs the margin.
    const int edgeX = v.textLeft() + 20 * v.charWidth();
    const int y = v.lineHeight() / 2;
    QTest::mousePress(v.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(edgeX + 1, y));
    // Built by hand so the move event carries the held left button, which a drag needs.
    QMouseEvent move(QEvent::MouseMove, QPointF(v.textLeft() + 30 * v.charWidth(), y),
                     v.viewport()->mapToGlobal(QPointF(v.textLeft() + 30 * v.charWidth(), y)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v.viewport(), &move);
    QTest::mouseRelease(v.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(v.textLeft() + 30 * v.charWidth(), y));
    QCOMPARE(dragged.count(), 1);
    // The signal carries the new edge in columns: the release lies 30 character widths from
    // textLeft.
    QCOMPARE(dragged.first().first().toInt(), 30);
    QCOMPARE(v.rightEdge(), 30);
    // Grabbing the margin must not move the caret, although the press lands inside the text.
    QCOMPARE(w.editor().caretXY(), (BufferCoord{3, 1}));  // the caret is back where it was
    // Too close to the start: the edge stays.
    QTest::mousePress(v.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(v.textLeft() + 30 * v.charWidth(), y));
    // Dragging to column 2 is rejected as too close to the start, so the edge keeps the value 30
    // from the first drag.
    QMouseEvent near(QEvent::MouseMove, QPointF(v.textLeft() + 2 * v.charWidth(), y),
                     v.viewport()->mapToGlobal(QPointF(v.textLeft() + 2 * v.charWidth(), y)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v.viewport(), &near);
    QTest::mouseRelease(v.viewport(), Qt::LeftButton);
    QCOMPARE(v.rightEdge(), 30);
  }

  void rulerFollowsTheCaret() {
    DocumentServices services;
    TfmEditor w(services);
    w.resize(900, 300);
    w.show();
    QVERIFY(w.ruler() != nullptr);
    w.editor().setText("0123456789");
    // SetCaret takes 0-based values, while the ruler shows 1-based columns: 7 becomes 8.
    w.SetCaret(7, 0);
    QCOMPARE(w.ruler()->CaretColumn(), 8);
    QCOMPARE(w.ruler()->CharWidth(), w.view().charWidth());
    // Hiding the ruler removes it, so ruler() returns null afterwards.
    w.SetRulerVsbl(false);
    QVERIFY(w.ruler() == nullptr);
  }

  void rulerStopsAtTheTextAreaAndKeepsNumbersReadable() {
    DocumentServices services;
    TfmEditor w(services);
    w.resize(600, 300);
    w.show();
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line of text\n";
    w.editor().setText(text);  // enough lines for a vertical scroll bar
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QApplication::processEvents();
    TRuler* ruler = w.ruler();
    QVERIFY(ruler != nullptr);
    QWidget* area = w.view().viewport();
    // The right edge of the text area, measured from the ruler's left: both points are mapped into
    // window coordinates and then subtracted.
    const int areaRight = area->mapTo(&w, QPoint(area->width(), 0)).x() - ruler->mapTo(&w, QPoint(0, 0)).x();
    // With 200 lines the vertical scroll bar appears and takes more than 5 pixels of the ruler's
    // width.
    QVERIFY2(areaRight < ruler->width() - 5, "a vertical scroll bar takes the right side");
    QCOMPARE(ruler->ScaleRight(), areaRight);

    // The caret on column 10: its block sits under the number 10, which stays readable.
    w.SetCaret(9, 0);
    QCOMPARE(ruler->CaretColumn(), 10);
    const QImage shot = ruler->grab().toImage();
    const QColor background = ruler->palette().color(QPalette::Window);
    const QColor ink = ruler->palette().color(QPalette::WindowText);
    // Counts the pixels in r whose lightness is closer to the text colour than to the background.
    auto inkIn = [&](QRect r) {
      int n = 0;
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
          if (std::abs(shot.pixelColor(x, y).lightness() - ink.lightness()) <
              std::abs(shot.pixelColor(x, y).lightness() - background.lightness()))
            ++n;
      return n;
    };
    // The left edge of column 10, that is nine character widths after the ruler's indent. The box
    // checked spans 10 pixels to each side of it.
    const int x10 = ruler->LeftIndent() + 9 * ruler->CharWidth();
    // The test treats the bottom 9 pixels as the caret block's band and everything above it as the
    // numbers' band.
    const int numbersBottom = ruler->height() - 9;
    QVERIFY2(inkIn(QRect(x10 - 10, 0, 20, numbersBottom)) > 5, "the number 10 is drawn in the text colour");
    // Sampled half a character right of the hair line and 5 pixels above the bottom, inside the
    // caret block.
    const QColor block = shot.pixelColor(ruler->HairLineX() + ruler->CharWidth() / 2, ruler->height() - 5);
    QCOMPARE(block, ruler->palette().color(QPalette::Highlight));
    for (int y = 0; y < numbersBottom; ++y)
      for (int x = x10 - 10; x < x10 + 10; ++x)
        QVERIFY2(shot.pixelColor(x, y) != block, "the caret block stays out of the numbers' band");
    // Nothing above the scroll bar.
    for (int y = 0; y < shot.height(); ++y)
      for (int x = areaRight + 1; x < shot.width(); ++x)
        QVERIFY2(shot.pixelColor(x, y) == background, "the scale ends where the text area ends");
  }

  void screenshotOfCppFile() {
    // hl is declared before w, so it is destroyed after the window that uses it.
    auto hl = MakeBuiltinHighlighter("hlCpp");
    QVERIFY(hl != nullptr);
    DocumentServices services;
    TfmEditor w(services);
    w.SetHighlighter(hl.get());
    TEditorCfg cfg;
    cfg.LineNumbers = true;
    w.ApplyEditorConfig(cfg);
    w.SetColorCurrentLine(true);
    w.editor().setText(
        "// Greets the world.\n#include <cstdio>\n\nint main(int argc, char** argv) {\n"
        "  const char* name = argc > 1 ? argv[1] : \"world\";\n  for (int i = 0; i < 3; ++i) {\n"
        "    std::printf(\"hello, %s %d\\n\", name, i);  /* three times */\n  }\n  return 0;\n}\n");
    w.resize(760, 320);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.SetCaret(8, 3);  // on the opening parenthesis: its pair is highlighted
    // Top line and left char both 1 mean the view has not scrolled, so the shot shows the file
    // from its first line and column.
    QCOMPARE(w.editor().topLine(), 1);
    QCOMPARE(w.editor().leftChar(), 1);
    const QImage shot = w.grab().toImage();
    QVERIFY(!shot.isNull());
    const QByteArray out = qgetenv("QV_SCREENSHOT");
    // The image is written only when QV_SCREENSHOT names a path; otherwise the test only checks
    // that the grab produced an image.
    if (!out.isEmpty()) shot.save(QString::fromLocal8Bit(out));
  }
};

// QTEST_MAIN creates the application and runs each private slot in order. The moc include supplies
// the Q_OBJECT code for a class defined in a .cpp file.
QTEST_MAIN(TestEditorWindow)
#include "test_editor_window.moc"
