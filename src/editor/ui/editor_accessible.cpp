// The editor view's accessibility interface: text by offsets, caret, selection and editing.
#include "editor/ui/editor_accessible.h"

#include <algorithm>
#include <climits>
#include <vector>

#include <QTextBoundaryFinder>

#include "editor/ui/editor_view.h"
#include "editor/ui/text_codec.h"

namespace qv {
namespace {

// Characters of a line as shown: an offset counts characters, whatever their UTF-16 length.
int LineChars(std::string_view text, DisplayCharset cs) {
  // Outside UTF-8 each byte is one character.
  if (cs != DisplayCharset::Utf8) return static_cast<int>(text.size());
  int chars = 0;
  int i = 0;
  const int n = static_cast<int>(text.size());
  while (i < n) {
    ++chars;
    // ASCII bytes are one character each and skip the decoder; other bytes advance by the length
    // of the sequence DecodeAt reports there.
    if (static_cast<unsigned char>(text[static_cast<size_t>(i)]) < 0x80) {
      ++i;
      continue;
    }
    i += DecodeAt(text, i, cs).length;
  }
  return chars;
}

// The UTF-16 index of each character's start in s, and s.size() at the end.
std::vector<int> CharIndexes(const QString& s) {
  std::vector<int> at;
  at.reserve(static_cast<size_t>(s.size()) + 1);
  // A high surrogate followed by a low one is stepped over as one character; a lone surrogate
  // counts alone. For "a😀b" the result is [0, 1, 3, 4].
  for (int i = 0; i < s.size(); i += (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ? 2 : 1)
    at.push_back(i);
  // The closing entry lets a boundary at the end of s map to the character count.
  at.push_back(static_cast<int>(s.size()));
  return at;
}

// Other classes get nullptr, which leaves them to the other installed factories and Qt's own
// interfaces.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
  if (className == QLatin1String("qv::EditorView") && object && object->isWidgetType())
    if (auto* view = qobject_cast<EditorView*>(object)) return new EditorViewAccessible(view);
  return nullptr;
}

}  // namespace

EditorViewAccessible::EditorViewAccessible(EditorView* view)
    : QAccessibleWidget(view, QAccessible::EditableText) {}

void EditorViewAccessible::install() {
  // The function-local static runs the lambda once, so repeated install calls register the factory
  // only once.
  static const bool installed = [] {
    QAccessible::installFactory(Factory);
    return true;
  }();
  (void)installed;
}

EditorView* EditorViewAccessible::view() const { return static_cast<EditorView*>(widget()); }
Editor& EditorViewAccessible::editor() const { return view()->editor(); }

void* EditorViewAccessible::interface_cast(QAccessible::InterfaceType t) {
  // The static_cast picks the base subobject of the requested interface; with several bases its
  // address can differ from this.
  if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  if (t == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
  return QAccessibleWidget::interface_cast(t);
}

QString EditorViewAccessible::text(QAccessible::Text t) const {
  if (t == QAccessible::Value) return text(0, characterCount());
  return QAccessibleWidget::text(t);
}

QAccessible::State EditorViewAccessible::state() const {
  QAccessible::State s = QAccessibleWidget::state();
  s.editable = !editor().readOnly();
  s.readOnly = editor().readOnly();
  s.multiLine = true;
  s.selectableText = true;
  return s;
}

void EditorViewAccessible::refreshLineStarts() const {
  // The offsets are rebuilt only when the view's text version has changed; an empty table is
  // always built.
  if (builtFor_ == view()->textVersion() && !lineStarts_.empty()) return;
  const Editor& e = editor();
  const int lines = e.lineCount();
  lineStarts_.assign(static_cast<size_t>(lines) + 1, 0);
  // Sums run in long long and are clamped to INT_MAX, so a huge document cannot overflow the int
  // offsets.
  long long offset = 0;
  for (int i = 0; i < lines; ++i) {
    lineStarts_[static_cast<size_t>(i)] = static_cast<int>(std::min<long long>(offset, INT_MAX));
    // Editor lines are 1-based here; every line but the last adds one for its "\n". Lines "ab" and
    // "c" give [0, 3, 4], a count of 4.
    offset += LineChars(e.line(i + 1), view()->charset()) + (i + 1 < lines ? 1 : 0);
  }
  lineStarts_[static_cast<size_t>(lines)] = static_cast<int>(std::min<long long>(offset, INT_MAX));
  builtFor_ = view()->textVersion();
}

int EditorViewAccessible::offsetOf(BufferCoord c) const {
  refreshLineStarts();
  const Editor& e = editor();
  const int line = std::clamp(c.Line, 1, e.lineCount());
  const std::string_view text = e.line(line);
  const int col = std::clamp(c.Char - 1, 0, static_cast<int>(text.size()));
  return lineStarts_[static_cast<size_t>(line - 1)] + LineChars(text.substr(0, static_cast<size_t>(col)), view()->charset());
}

BufferCoord EditorViewAccessible::coordOf(int offset) const {
  refreshLineStarts();
  const Editor& e = editor();
  offset = std::clamp(offset, 0, lineStarts_.back());
  // The last line starting at or before the offset.
  const auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end() - 1, offset);
  const int line0 = std::max(0, static_cast<int>(it - lineStarts_.begin()) - 1);
  const std::string_view text = e.line(line0 + 1);
  int chars = offset - lineStarts_[static_cast<size_t>(line0)];
  int col = 0;
  const int n = static_cast<int>(text.size());
  // Whole decoded sequences are stepped, so the column lands on a character start; characters left
  // over past the line's end stop at its end.
  while (col < n && chars > 0) {
    col += DecodeAt(text, col, view()->charset()).length;
    --chars;
  }
  return {col + 1, line0 + 1};
}

void EditorViewAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  // Only selection 0 exists; without a selection both offsets stay 0.
  if (selectionIndex != 0 || !editor().selAvail()) return;
  *startOffset = offsetOf(editor().blockBegin());
  *endOffset = offsetOf(editor().blockEnd());
}

int EditorViewAccessible::selectionCount() const { return editor().selAvail() ? 1 : 0; }

void EditorViewAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void EditorViewAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex == 0 && editor().selAvail()) editor().setCaretXY(editor().caretXY());
}

void EditorViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex != 0) return;
  editor().setSelection(coordOf(startOffset), coordOf(endOffset));
  view()->ensureCaretVisible();
}

int EditorViewAccessible::cursorPosition() const { return offsetOf(editor().caretXY()); }

void EditorViewAccessible::setCursorPosition(int position) {
  editor().setCaretXY(coordOf(position));
  view()->ensureCaretVisible();
}

QString EditorViewAccessible::text(int startOffset, int endOffset) const {
  refreshLineStarts();
  // A negative end means the end of the text.
  if (endOffset < 0) endOffset = characterCount();
  startOffset = std::clamp(startOffset, 0, characterCount());
  // The end is clamped to no less than the start, so a reversed range gives empty text.
  endOffset = std::clamp(endOffset, startOffset, characterCount());
  const BufferCoord from = coordOf(startOffset);
  const BufferCoord to = coordOf(endOffset);
  QString out;
  for (int line = from.Line; line <= to.Line; ++line) {
    const std::string_view text = editor().line(line);
    // Char - 1 turns the 1-based column into a byte index; lines in between are taken whole.
    const int a = line == from.Line ? from.Char - 1 : 0;
    const int b = line == to.Line ? to.Char - 1 : static_cast<int>(text.size());
    out += DecodeBytes(text.substr(static_cast<size_t>(a), static_cast<size_t>(std::max(0, b - a))), view()->charset());
    // Lines are joined by one "\n", matching the one offset each break takes in lineStarts_.
    if (line != to.Line) out += QLatin1Char('\n');
  }
  return out;
}

QString EditorViewAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const {
  refreshLineStarts();
  const int count = characterCount();
  offset = std::clamp(offset, 0, count);
  const int line0 = coordOf(offset).Line - 1;
  const int lineStart = lineStarts_[static_cast<size_t>(line0)];
  const int lineNext = lineStarts_[static_cast<size_t>(line0) + 1];
  switch (boundaryType) {
    case QAccessible::CharBoundary:
      *startOffset = offset;
      *endOffset = std::min(offset + 1, count);
      break;
    case QAccessible::NoBoundary:
      *startOffset = 0;
      *endOffset = count;
      break;
    // The last line has no break and ends at the character count.
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary:
      // A line with its break, as screen readers read lines.
      *startOffset = lineStart;
      *endOffset = lineNext;
      break;
    case QAccessible::WordBoundary:
    case QAccessible::SentenceBoundary: {
      // Found within the line, in UTF-16 indexes, then counted back in characters.
      const QString line = text(lineStart, lineNext);
      const std::vector<int> at = CharIndexes(line);
      // local is clamped to the last entry of at, so the index stays in range.
      const int local = std::min(offset - lineStart, static_cast<int>(at.size()) - 1);
      QTextBoundaryFinder finder(boundaryType == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                                          : QTextBoundaryFinder::Sentence,
                                 line);
      finder.setPosition(at[static_cast<size_t>(local)]);
      // Off a boundary the search goes back to the previous one; -1, meaning none, becomes the
      // line's start.
      int from = finder.isAtBoundary() ? finder.position() : static_cast<int>(finder.toPreviousBoundary());
      if (from < 0) from = 0;
      finder.setPosition(from);
      int to = static_cast<int>(finder.toNextBoundary());
      // With no next boundary the unit runs to the line's end.
      if (to < 0) to = static_cast<int>(line.size());
      const auto toChars = [&](int unit) {
        // lower_bound turns a UTF-16 index back into characters: with at [0, 1, 3, 4] for "a😀b",
        // index 3 is character 2.
        return static_cast<int>(std::lower_bound(at.begin(), at.end(), unit) - at.begin());
      };
      *startOffset = lineStart + toChars(from);
      *endOffset = lineStart + toChars(to);
      break;
    }
  }
  return text(*startOffset, *endOffset);
}

QString EditorViewAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                               int* startOffset, int* endOffset) const {
  int start = 0, end = 0;
  textAtOffset(offset, boundaryType, &start, &end);
  // A unit starting at offset 0 has none before it, so an empty range at 0 is returned.
  if (start <= 0) {
    *startOffset = *endOffset = 0;
    return QString();
  }
  return textAtOffset(start - 1, boundaryType, startOffset, endOffset);
}

QString EditorViewAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                              int* startOffset, int* endOffset) const {
  int start = 0, end = 0;
  textAtOffset(offset, boundaryType, &start, &end);
  // At the end of the text nothing follows, so an empty range at the count is returned.
  if (end >= characterCount()) {
    *startOffset = *endOffset = characterCount();
    return QString();
  }
  return textAtOffset(end, boundaryType, startOffset, endOffset);
}

void EditorViewAccessible::beforeReplace(BufferCoord from, BufferCoord to) {
  // Offset and removed text must be taken before the buffer changes, while the old text is still
  // there.
  pendingOffset_ = offsetOf(from);
  pendingRemoved_ = text(pendingOffset_, offsetOf(to));
  pending_ = true;
}

void EditorViewAccessible::afterReplace(BufferCoord end) {
  if (!pending_) return;
  pending_ = false;
  // Removal is announced before insertion, both at the same offset.
  if (!pendingRemoved_.isEmpty()) {
    QAccessibleTextRemoveEvent removed(view(), pendingOffset_, pendingRemoved_);
    QAccessible::updateAccessibility(&removed);
  }
  // The new text runs from the saved offset to the end position of the change.
  const QString inserted = text(pendingOffset_, offsetOf(end));
  if (!inserted.isEmpty()) {
    QAccessibleTextInsertEvent event(view(), pendingOffset_, inserted);
    QAccessible::updateAccessibility(&event);
  }
  pendingRemoved_.clear();
}

void EditorViewAccessible::selectionChanged() {
  // Without a selection the event carries an empty range at the caret.
  int start = cursorPosition(), end = start;
  if (editor().selAvail()) selection(0, &start, &end);
  QAccessibleTextSelectionEvent event(view(), start, end);
  QAccessible::updateAccessibility(&event);
}

int EditorViewAccessible::characterCount() const {
  refreshLineStarts();
  return lineStarts_.back();
}

QRect EditorViewAccessible::characterRect(int offset) const {
  const QPoint topLeft = view()->pointOf(coordOf(offset));
  // Each character gets one cell of charWidth by lineHeight, whatever its shown width, and the
  // cell is mapped to screen coordinates.
  const QRect cell(topLeft, QSize(view()->charWidth(), view()->lineHeight()));
  return QRect(view()->viewport()->mapToGlobal(cell.topLeft()), cell.size());
}

int EditorViewAccessible::offsetAtPoint(const QPoint& point) const {
  // The screen point is mapped back into the viewport before the view finds its buffer position.
  return offsetOf(view()->coordAt(view()->viewport()->mapFromGlobal(point)));
}

void EditorViewAccessible::scrollToSubstring(int startIndex, int endIndex) {
  // The end is made visible first and the start last, so the caret ends at the start and the start
  // wins when the range does not fit.
  editor().setCaretXY(coordOf(endIndex));
  view()->ensureCaretVisible();
  editor().setCaretXY(coordOf(startIndex));
  view()->ensureCaretVisible();
}

QString EditorViewAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = offset;
  return QString();
}

void EditorViewAccessible::deleteText(int startOffset, int endOffset) { replaceText(startOffset, endOffset, QString()); }

void EditorViewAccessible::insertText(int offset, const QString& text) { replaceText(offset, offset, text); }

void EditorViewAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
  if (editor().readOnly()) return;
  const auto bytes = EncodeQString(text, view()->charset());
  if (!bytes) return;  // the document's character set cannot hold it: nothing changes
  const BufferCoord from = coordOf(std::min(startOffset, endOffset));
  const BufferCoord to = coordOf(std::max(startOffset, endOffset));
  const BufferCoord end = editor().replaceRange(from, to, *bytes);
  // The caret goes to the end of the new text.
  editor().setCaretXY(end);
}

}  // namespace qv
