// The editor view on the offscreen platform: typing, keys, mouse and the display character sets.
#include <QAccessible>
#include <QApplication>
#include <QMimeData>
#include <QtTest>

#include "editor/editor.h"
#include "editor/ui/editor_view.h"
#include "ui_test_env.h"

using namespace qv;

namespace {
// QTest::keyClicks handles Latin-1 only; a real keyboard sends any character as the event's text.
void TypeUnicode(QWidget* w, const QString& text) {
  // A key press with no key code whose text carries the character; no release is sent.
  QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
}

void EnableDragDropEditing(Editor& editor) {
  EditorOptions o = editor.options();
  o.set(EditorOption::eoDragDropEditing, true);
  editor.setOptions(o);
}

// pointOf gives a cell's top-left corner; one pixel right and half a line down lands inside the
// cell instead of on its edge.
QPoint CellCenter(const EditorView& view, BufferCoord c) { return view.pointOf(c) + QPoint(1, view.lineHeight() / 2); }

void DragTo(QWidget* w, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  // A move with the left button held and no button change, as during a drag.
  QMouseEvent move(QEvent::MouseMove, to, w->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, mods);
  QApplication::sendEvent(w, &move);
}

// Drops the view's own selection at a point, as a drag that started in it would.
void DropOwnSelection(EditorView& view, QPoint at, Qt::KeyboardModifiers mods) {
  QMimeData mime;
  mime.setText(QString::fromStdString(view.editor().selText()));
  // The internal format carries the view's address, as the view's own drag would.
  mime.setData(EditorView::internalDragFormat(), QByteArray::number(reinterpret_cast<quintptr>(&view)));
  // Enter, move and drop in turn, each offering both move and copy; the modifiers decide which the
  // view takes, Ctrl copying in the drag test.
  QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, &mime, Qt::LeftButton, mods);
  QApplication::sendEvent(view.viewport(), &enter);
  QDragMoveEvent move(at, Qt::MoveAction | Qt::CopyAction, &mime, Qt::LeftButton, mods);
  QApplication::sendEvent(view.viewport(), &move);
  QDropEvent drop(QPointF(at), Qt::MoveAction | Qt::CopyAction, &mime, Qt::LeftButton, mods);
  QApplication::sendEvent(view.viewport(), &drop);
}

}  // namespace

class TestEditorView : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { qv::test::UsePrivateDirs(); }

  void typedTextAndKeysBecomeEditorCommands() {
    Editor editor;
    EditorView view(editor);
    view.resize(600, 300);
    view.show();
    QTest::keyClicks(&view, "int x;");
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClicks(&view, "y");
    // Return inserts a CRLF line break, as the editor's text shows.
    QCOMPARE(QString::fromStdString(editor.text()), QString("int x;\r\ny"));
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);  // undo groups the typing
    QVERIFY(editor.text().size() < std::string("int x;\r\ny").size());
  }

  // The text is "a", a two-byte é and "z". Columns count bytes from 1, so {2,1} stands before é;
  // Right must skip both bytes to column 4, and Backspace must remove both.
  void utf8CaretNeverStopsInsideASequence() {
    Editor editor;
    editor.setText("a\xC3\xA9z");
    EditorView view(editor);
    // The valid two-byte sequence must make chooseCharsetFromText pick UTF-8.
    view.chooseCharsetFromText();
    QCOMPARE(view.charset(), DisplayCharset::Utf8);
    editor.setCaretXY({2, 1});
    QTest::keyClick(&view, Qt::Key_Right);
    QCOMPARE(editor.caretXY().Char, 4);
    QTest::keyClick(&view, Qt::Key_Backspace);
    QCOMPARE(QByteArray::fromStdString(editor.text()), QByteArray("az"));
    TypeUnicode(&view, QString::fromUtf8("\xE2\x82\xAC"));  // the euro sign, typed as one character
    // The euro sign goes in as its three UTF-8 bytes at the caret, between a and z.
    QCOMPARE(QByteArray::fromStdString(editor.text()), QByteArray("a\xE2\x82\xACz"));
  }

  void legacyTextShowsAsWindows1252AndRefusesWhatItCannotHold() {
    Editor editor;
    // A lone 0xE9 is not valid UTF-8, so the text must be shown as Windows-1252.
    editor.setText("caf\xE9");
    EditorView view(editor);
    view.chooseCharsetFromText();
    QCOMPARE(view.charset(), DisplayCharset::Windows1252);
    // Each refused character is reported once through statusMessage.
    QSignalSpy refused(&view, &EditorView::statusMessage);
    // Column 5 is after the four bytes, at the line's end.
    editor.setCaretXY({5, 1});
    TypeUnicode(&view, QString::fromUtf8("\xE4\xB8\xAD"));  // a CJK character: not in the set
    QCOMPARE(refused.count(), 1);
    TypeUnicode(&view, QString::fromUtf8("\xE2\x82\xAC"));  // the euro sign is 0x80 there
    // The refused character left no bytes behind; only the euro's 0x80 was added.
    QCOMPARE(QByteArray::fromStdString(editor.text()), QByteArray("caf\xE9\x80"));
  }

  void clickPlacesTheCaretAndDragSelects() {
    Editor editor;
    editor.setText("hello world\nsecond line");
    EditorView view(editor);
    view.resize(600, 300);
    view.show();
    const QPoint start = view.pointOf({7, 1}) + QPoint(1, view.lineHeight() / 2);
    const QPoint end = view.pointOf({7, 2}) + QPoint(1, view.lineHeight() / 2);
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, start);
    QCOMPARE(editor.caretXY(), (BufferCoord{7, 1}));
    QMouseEvent move(QEvent::MouseMove, end, view.viewport()->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, end);
    QCOMPARE(QString::fromStdString(editor.selText()), QString("world\r\nsecond"));
  }

  void gutterClickSelectsTheWholeLine() {
    Editor editor;
    editor.setText("one\ntwo\nthree");
    EditorView view(editor);
    view.resize(600, 300);
    view.show();
    // An x of 5 is inside the gutter, and the y falls in the second row.
    const QPoint inGutter(5, view.lineHeight() + view.lineHeight() / 2);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, inGutter);
    // The whole second line is selected with its line break, and the caret goes to its start.
    QCOMPARE(QString::fromStdString(editor.selText()), QString("two\r\n"));
    QCOMPARE(editor.caretXY(), (BufferCoord{1, 2}));
  }

  void altDragSelectsAColumnAndShiftKeysSelectNormally() {
    Editor editor;
    editor.setText("abcdef\nghijkl\nmnopqr");
    EditorView view(editor);
    view.resize(600, 300);
    view.show();
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::AltModifier, CellCenter(view, {2, 1}));
    DragTo(view.viewport(), CellCenter(view, {4, 3}), Qt::AltModifier);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::AltModifier, CellCenter(view, {4, 3}));
    QCOMPARE(editor.selectionMode(), SelectionMode::Column);
    QCOMPARE(QString::fromStdString(editor.selText()), QString("bc\r\nhi\r\nno"));

    // A plain click leaves column mode; Shift+Right then Shift+Down from {1,2} select up to {2,3},
    // giving "ghijkl" and "m".
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(view, {1, 2}));
    QCOMPARE(editor.selectionMode(), SelectionMode::Normal);
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(QString::fromStdString(editor.selText()), QString("ghijkl\r\nm"));

    editor.setSelectionMode(SelectionMode::Line);
    // In line mode a selection from {3,1} to {2,2} covers both whole lines.
    editor.setSelection({3, 1}, {2, 2});
    QCOMPARE(QString::fromStdString(editor.selText()), QString("abcdef\r\nghijkl\r\n"));
    const QImage shot = view.viewport()->grab().toImage();
    // Line mode paints the whole first line selected, even the columns left of the anchor.
    const QPoint firstCell = CellCenter(view, {1, 1});
    // Sampled one pixel below the cell's top, in column 1, left of the anchor's column 3.
    QCOMPARE(shot.pixelColor(firstCell + QPoint(0, -view.lineHeight() / 2 + 1)), view.palette().color(QPalette::Highlight));
  }

  void wordWrapShowsContinuationRowsAndHomeEndWorkByRow() {
    Editor editor;
    // 100 x's on one line, wrapped in a 300-pixel view.
    editor.setText(std::string(100, 'x') + "\nshort");
    EditorView view(editor);
    view.resize(300, 300);
    view.show();
    view.setWordWrap(true);
    const int width = editor.charsInWindow();
    const auto rows = view.layoutRows(4);
    QCOMPARE(rows[0].line, 0);
    QCOMPARE(rows[1].line, 0);
    QVERIFY2(rows[1].startCol > 0, "the second row continues the wrapped line");
    QCOMPARE(rows[1].startCol, width);
    editor.setCaretXY({1, 1});
    // The first End stops at the end of the caret's row; the second reaches the end of the line,
    // column 101 after 100 characters.
    QTest::keyClick(&view, Qt::Key_End);
    QCOMPARE(editor.caretXY().Line, 1);
    QVERIFY2(editor.caretXY().Char <= width + 1, "first End stops at the end of the row");
    QTest::keyClick(&view, Qt::Key_End);
    QCOMPARE(editor.caretXY(), (BufferCoord{101, 1}));
    // Two presses of Home bring the caret from the last row back to the line's first column.
    QTest::keyClick(&view, Qt::Key_Home);
    QTest::keyClick(&view, Qt::Key_Home);
    QCOMPARE(editor.caretXY(), (BufferCoord{1, 1}));
  }

  void aWrappedLineTallerThanTheScreenScrollsByRowsToTheCaret() {
    Editor editor;
    editor.setText("first\n" + std::string(20000, 'w') + "\nlast");
    EditorView view(editor);
    view.resize(300, 200);
    view.show();
    view.setWordWrap(true);
    editor.setCaretXY({20001, 2});
    view.ensureCaretVisible();
    const QPoint caret = view.pointOf(editor.caretXY());
    // The caret's row must lie in the viewport; one line height of slack allows a partly shown
    // last row.
    QVERIFY2(caret.y() >= 0 && caret.y() + view.lineHeight() <= view.viewport()->height() + view.lineHeight(),
             qPrintable(QString("caret row at y %1").arg(caret.y())));
    QCOMPARE(view.coordAt(caret + QPoint(1, 1)).Line, 2);
    TypeUnicode(&view, "z");
    QCOMPARE(editor.line(2).back(), 'z');
    // Back to the top: the first line shows again from its start.
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(editor.topLine(), 1);
    QCOMPARE(view.layoutRows(1)[0].line, 0);
    QCOMPARE(view.pointOf({1, 1}).y(), 0);
  }

  void specialCharactersChangeWhatIsDrawn() {
    Editor editor;
    editor.setText("a b\tc\nd");
    EditorView view(editor);
    view.resize(300, 100);
    view.show();
    // The same region is grabbed before and after turning eoShowSpecialChars on.
    const QImage plain = view.viewport()->grab().toImage();
    EditorOptions o = editor.options();
    o.set(EditorOption::eoShowSpecialChars, true);
    editor.setOptions(o);
    const QImage special = view.viewport()->grab().toImage();
    // The blank's cell gets a middle dot.
    const QRect blank(view.pointOf({2, 1}), QSize(view.charWidth(), view.lineHeight()));
    QVERIFY2(plain.copy(blank) != special.copy(blank), "the blank is shown as a dot");
    const QRect letter(view.pointOf({1, 1}), QSize(view.charWidth(), view.lineHeight()));
    // A letter's cell must look the same either way.
    QCOMPARE(plain.copy(letter), special.copy(letter));
  }

  void oemViewAndCharsetSwitchEncodeTypedText() {
    Editor editor;
    editor.setText("x");
    EditorView view(editor);
    editor.setCaretXY({2, 1});
    // The charset decides how typed characters are encoded; bytes already in the text stay as they
    // were when it changes.
    view.setCharset(DisplayCharset::Oem437);
    TypeUnicode(&view, QString::fromUtf8("\xC3\xA9"));  // e acute is 0x82 in code page 437
    QCOMPARE(QByteArray::fromStdString(editor.text()), QByteArray("x\x82"));
    view.setCharset(DisplayCharset::Windows1252);
    TypeUnicode(&view, QString::fromUtf8("\xC3\xA9"));
    QCOMPARE(QByteArray::fromStdString(editor.text()), QByteArray("x\x82\xE9"));
    view.setCharset(DisplayCharset::Utf8);
    TypeUnicode(&view, QString::fromUtf8("\xC3\xA9"));
    // In UTF-8 é is the two bytes C3 A9.
    QCOMPARE(QByteArray::fromStdString(editor.text()), QByteArray("x\x82\xE9\xC3\xA9"));
  }

  void caretFarIntoALongLineScrollsIntoView() {
    Editor editor;
    // A 100000-character line; putting the caret after its end must scroll the view far to the
    // right.
    editor.setText(std::string(100000, 'a') + "\nb");
    EditorView view(editor);
    view.resize(400, 200);
    view.show();
    editor.setCaretXY({100001, 1});
    view.ensureCaretVisible();
    QVERIFY2(editor.leftChar() > 90000, qPrintable(QString("left column %1").arg(editor.leftChar())));
    const QPoint caret = view.pointOf(editor.caretXY());
    // The caret's point must lie between the text's left edge and the viewport's right edge, and
    // map back to the same coordinate.
    QVERIFY(caret.x() >= view.textLeft() && caret.x() < view.viewport()->width());
    QCOMPARE(view.coordAt(caret + QPoint(1, 1)), editor.caretXY());
    TypeUnicode(&view, "z");
    QCOMPARE(editor.line(1).back(), 'z');
  }

  void screenReaderReadsLinesAndFollowsTheCaret() {
    Editor editor;
    editor.setText("first\nsecond \xC3\xA9t\xC3\xA9\nthird");
    EditorView view(editor);
    view.chooseCharsetFromText();
    view.resize(400, 200);
    view.show();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&view);
    QVERIFY(iface);
    QAccessibleTextInterface* text = iface->textInterface();
    QVERIFY(text);
    // Counts characters, not bytes: "first", a line break, "second été" as ten characters (twelve
    // bytes), a line break and "third" make 22.
    QCOMPARE(text->characterCount(), 5 + 1 + 10 + 1 + 5);
    int start = 0, end = 0;
    QCOMPARE(text->textAtOffset(8, QAccessible::LineBoundary, &start, &end), QString::fromUtf8("second \xC3\xA9t\xC3\xA9\n"));
    QCOMPARE(start, 6);
    QCOMPARE(end, 17);
    QCOMPARE(text->text(0, 5), QString("first"));

    editor.setCaretXY({10, 2});  // after the first e acute: two bytes, one character
    // Column 10 follows nine bytes, "second " and é, which are eight characters, so the offset is
    // 6 + 8.
    QCOMPARE(text->cursorPosition(), 6 + 8);
    // Character rectangles are in global coordinates, hence mapToGlobal.
    QCOMPARE(text->characterRect(14).topLeft(), view.viewport()->mapToGlobal(view.pointOf({10, 2})));
    QCOMPARE(text->offsetAtPoint(text->characterRect(14).center()), 14);

    text->setCursorPosition(17);
    QCOMPARE(editor.caretXY(), (BufferCoord{1, 3}));
    QAccessibleEditableTextInterface* edit = iface->editableTextInterface();
    QVERIFY(edit);
    edit->insertText(17, QString::fromUtf8("\xE2\x82\xAC"));
    QCOMPARE(QByteArray::fromStdString(std::string(editor.line(3))), QByteArray("\xE2\x82\xACthird"));
    edit->deleteText(0, 6);
    QCOMPARE(QString::fromStdString(std::string(editor.line(1))), QString::fromUtf8("second \xC3\xA9t\xC3\xA9"));
  }

  // Offsets count characters, so an emoji (two UTF-16 units) moves nothing after it.
  void screenReaderCountsCharactersPastAnEmoji() {
    Editor editor;
    editor.setText("one \xF0\x9F\x98\x80 two\nx");
    EditorView view(editor);
    view.chooseCharsetFromText();
    view.show();
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&view)->textInterface();
    QVERIFY(text);
    // "one", a blank, the emoji as one character, a blank, "two", the line break and "x" make 11.
    QCOMPARE(text->characterCount(), 11);
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Case {
      const char* what;
      QAccessible::TextBoundaryType boundary;
      int offset;
      QString text;
      int start, end;
    };
    const Case cases[] = {
        {"the emoji", QAccessible::CharBoundary, 4, emoji, 4, 5},
        {"a letter after it", QAccessible::CharBoundary, 6, "t", 6, 7},
        {"the word after it", QAccessible::WordBoundary, 7, "two", 6, 9},
        {"the first word", QAccessible::WordBoundary, 1, "one", 0, 3},
        {"the last line", QAccessible::LineBoundary, 10, "x", 10, 11},
    };
    for (const Case& c : cases) {
      int start = -1, end = -1;
      QCOMPARE(text->textAtOffset(c.offset, c.boundary, &start, &end), c.text);
      QVERIFY2(start == c.start && end == c.end, c.what);
    }
    int start = -1, end = -1;
    QCOMPARE(text->textAfterOffset(4, QAccessible::CharBoundary, &start, &end), QString(" "));
    QCOMPARE(start, 5);
    QCOMPARE(text->textBeforeOffset(6, QAccessible::CharBoundary, &start, &end), QString(" "));
    QCOMPARE(start, 5);
    editor.setCaretXY({9, 1});  // after the emoji's four bytes
    // Column 9 follows "one " and the emoji's four bytes, which are five characters.
    QCOMPARE(text->cursorPosition(), 5);
    // Selection 0 runs over characters 6 to 9, the word "two".
    text->setSelection(0, 6, 9);
    QCOMPARE(QString::fromStdString(editor.selText()), QString("two"));
  }

  void draggingASelectionMovesItAndCtrlCopiesAsOneUndoStep() {
    Editor editor;
    editor.setText("one two three");
    EnableDragDropEditing(editor);
    EditorView view(editor);
    view.resize(600, 200);
    view.show();
    editor.setSelection({5, 1}, {9, 1});  // "two "
    DropOwnSelection(view, CellCenter(view, {14, 1}), Qt::NoModifier);
    // Moved to the end, and the moved text stays selected.
    QCOMPARE(QString::fromStdString(editor.text()), QString("one threetwo "));
    QCOMPARE(QString::fromStdString(editor.selText()), QString("two "));
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    // One Ctrl+Z undoes the whole move.
    QCOMPARE(QString::fromStdString(editor.text()), QString("one two three"));

    editor.setSelection({9, 1}, {14, 1});  // "three", moved to the front
    DropOwnSelection(view, CellCenter(view, {1, 1}), Qt::NoModifier);
    QCOMPARE(QString::fromStdString(editor.text()), QString("threeone two "));
    QCOMPARE(QString::fromStdString(editor.selText()), QString("three"));

    editor.setSelection({1, 1}, {6, 1});
    // With Ctrl the drop copies: "three", selected from {1,1} to {6,1}, is added at column 14, the
    // end of the 13-character line.
    DropOwnSelection(view, CellCenter(view, {14, 1}), Qt::ControlModifier);
    QCOMPARE(QString::fromStdString(editor.text()), QString("threeone two three"));

    editor.setSelection({1, 1}, {6, 1});  // dropped onto itself: nothing changes
    DropOwnSelection(view, CellCenter(view, {3, 1}), Qt::NoModifier);
    QCOMPARE(QString::fromStdString(editor.text()), QString("threeone two three"));
  }

  void clickInsideASelectionWithoutDraggingPlacesTheCaret() {
    Editor editor;
    editor.setText("hello world");
    EnableDragDropEditing(editor);
    EditorView view(editor);
    view.resize(600, 200);
    view.show();
    editor.setSelection({1, 1}, {12, 1});
    // A click inside the selection that does not move clears it and puts the caret at the click
    // instead of starting a drag.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(view, {4, 1}));
    QVERIFY(!editor.selAvail());
    QCOMPARE(editor.caretXY(), (BufferCoord{4, 1}));
  }

  void dragNearTheBottomEdgeScrollsALineAtATime() {
    Editor editor;
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\n";
    editor.setText(text);
    EnableDragDropEditing(editor);
    EditorView view(editor);
    view.resize(400, 200);
    view.show();
    QMimeData mime;
    mime.setText("x");
    // Five pixels above the viewport's bottom edge.
    const QPoint nearBottom(100, view.viewport()->height() - 5);
    QDragEnterEvent enter(nearBottom, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &enter);
    QDragMoveEvent move(nearBottom, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    // QTRY_VERIFY waits for the scrolling to take the top line past 2.
    QTRY_VERIFY(editor.topLine() > 2);
    QDragLeaveEvent leave;
    QApplication::sendEvent(view.viewport(), &leave);
    const int top = editor.topLine();
    // After the drag leaves, 300 milliseconds pass with no further scrolling.
    QTest::qWait(300);
    QCOMPARE(editor.topLine(), top);
  }

  void wideGlyphsStayInTheirCellAndControlBytesShow() {
    Editor editor;
    // An explicit length of 11, since the text holds a zero byte: the three-byte CJK character,
    // two blanks, x, a line break, then 0x01, 0x00, a blank and y.
    editor.setText(std::string("\xE4\xB8\xAD  x\n\x01\0 y", 11));
    EditorView view(editor);
    view.setCharset(DisplayCharset::Utf8);
    view.resize(300, 100);
    view.show();
    const QImage shot = view.viewport()->grab().toImage();
    // The background colour, taken from a point beyond all the text.
    const QColor base = shot.pixelColor(view.pointOf({1, 4}) + QPoint(view.charWidth() * 10, 1));
    // True when every pixel of the cell has the background colour.
    auto blank = [&](BufferCoord c) {
      const QRect cell(view.pointOf(c), QSize(view.charWidth(), view.lineHeight()));
      for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
          if (shot.pixelColor(x, y) != base) return false;
      return true;
    };
    QVERIFY2(!blank({1, 1}), "the CJK character is drawn");
    QVERIFY2(blank({4, 1}), "and does not spill into the blank after it");  // bytes 1-3 are one character
    QVERIFY2(!blank({1, 2}), "a control byte is drawn");
    QVERIFY2(!blank({2, 2}), "a zero byte is drawn");
    QVERIFY2(blank({3, 2}), "the blank after them stays blank");
  }

  void wideCharactersTakeTwoCellsForCaretClicksAndColumnBlocks() {
    Editor editor;
    editor.setText("\xE4\xB8\xAD" "ab\nabcd");  // "中" is three bytes and two cells
    EditorView view(editor);
    view.resize(400, 200);
    view.show();
    QCOMPARE(view.pointOf({4, 1}).x() - view.pointOf({1, 1}).x(), 2 * view.charWidth());
    QCOMPARE(view.pointOf({4, 1}).x(), view.pointOf({3, 2}).x());  // "a" after it stands above "c"
    editor.setCaretXY({4, 1});
    // Down keeps the screen position, not the byte column.
    QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(editor.caretXY(), (BufferCoord{3, 2}));
    // A click in the second half of its second cell puts the caret after it.
    const QPoint second = view.pointOf({1, 1}) + QPoint(view.charWidth() * 7 / 4, view.lineHeight() / 2);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, second);
    QCOMPARE(editor.caretXY(), (BufferCoord{4, 1}));

    // An Alt-drag over two cells selects "中" above and "ab" below, painted over the same cells.
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::AltModifier, CellCenter(view, {1, 1}));
    DragTo(view.viewport(), CellCenter(view, {3, 2}), Qt::AltModifier);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::AltModifier, CellCenter(view, {3, 2}));
    // Two cells wide, the block holds the one character above and the two letters below.
    QCOMPARE(QString::fromStdString(editor.selText()), QString::fromUtf8("\xE4\xB8\xAD\r\nab"));
    const QImage shot = view.viewport()->grab().toImage();
    const QColor highlight = view.palette().color(QPalette::Highlight);
    // On both lines cells 1 and 2 must be highlighted and cell 3 must not.
    for (int line = 1; line <= 2; ++line) {
      const QPoint top = view.pointOf({1, line}) + QPoint(0, 1);
      QCOMPARE(shot.pixelColor(top + QPoint(view.charWidth() / 2, 0)), highlight);
      QCOMPARE(shot.pixelColor(top + QPoint(view.charWidth() * 3 / 2, 0)), highlight);
      QVERIFY2(shot.pixelColor(top + QPoint(view.charWidth() * 5 / 2, 0)) != highlight, "the third cell is outside");
    }
  }

  void rendersWithoutCrashingOnZeroBytesAndTabs() {
    Editor editor;
    // An explicit length of 5 keeps the zero byte in the text.
    editor.setText(std::string("a\0b\tc", 5));
    EditorView view(editor);
    view.resize(400, 200);
    view.show();
    const QImage shot = view.viewport()->grab().toImage();
    QVERIFY(!shot.isNull());
  }
};

QTEST_MAIN(TestEditorView)
#include "test_editor_view.moc"
