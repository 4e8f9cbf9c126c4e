// Drawing and input for the editor view.
#include "editor/ui/editor_view.h"

#include <QAccessible>
#include <QApplication>
#include <QDrag>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QUrl>

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

#include "editor/highlighter.h"
#include "editor/range_cache.h"
#include "editor/text_wrap.h"
#include "editor/ui/qt_clipboard.h"
#include "editor/ui/editor_accessible.h"
#include "editor/ui/qt_colors.h"
#include "editor/ui/text_codec.h"

namespace qv {
namespace {

// Horizontal gap between the gutter's right side and the first text cell; textLeft() adds it to
// gutterWidth_, so coordAt, pointOf, the right edge and every painted row shift by it together.
constexpr int kTextMargin = 2;  // pixels between the gutter and column 1
// Distance from a viewport side within which a hovering drop starts dropScroll_; the timer and
// dragMoveEvent use the same margin, so scrolling starts and stops on the same boundary.
constexpr int kDragScrollMargin = 20;  // pixels from an edge where a text drag scrolls

// Maps a Qt key code onto the 16-bit key numbers that the keystroke table is looked up by.
// Letters, digits and F1 to F24 map by offset, so Qt::Key_C becomes 'C'. Keys not listed give 0,
// which keyPressEvent takes as "no command key" and then tries the key as typed text.
std::uint16_t VirtualKey(int qtKey) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<std::uint16_t>('A' + (qtKey - Qt::Key_A));
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<std::uint16_t>('0' + (qtKey - Qt::Key_0));
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return static_cast<std::uint16_t>(vk::F1 + (qtKey - Qt::Key_F1));
  switch (qtKey) {
    case Qt::Key_Backspace: return vk::Back;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return vk::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::Return;
    case Qt::Key_Escape: return vk::Escape;
    case Qt::Key_Space: return vk::Space;
    case Qt::Key_PageUp: return vk::Prior;
    case Qt::Key_PageDown: return vk::Next;
    case Qt::Key_End: return vk::End;
    case Qt::Key_Home: return vk::Home;
    case Qt::Key_Left: return vk::Left;
    case Qt::Key_Up: return vk::Up;
    case Qt::Key_Right: return vk::Right;
    case Qt::Key_Down: return vk::Down;
    case Qt::Key_Insert: return vk::Insert;
    case Qt::Key_Delete: return vk::Delete;
    case Qt::Key_BracketLeft: return 219;
    case Qt::Key_BracketRight: return 221;
    // Braces map to the same numbers as the brackets, so a brace typed with Shift looks up the
    // bracket's binding with the Shift bit set.
    case Qt::Key_BraceLeft: return 219;
    case Qt::Key_BraceRight: return 221;
    default: return 0;
  }
}

// Builds the shift-state bits for the keystroke lookup. Qt reports Shift+Tab as Key_Backtab, often
// without keeping the Shift flag, so Backtab adds the Shift bit itself; otherwise it would look up
// plain Tab.
std::uint8_t ShiftBits(Qt::KeyboardModifiers m, int qtKey) {
  std::uint8_t s = ssNone;
  if ((m & Qt::ShiftModifier) || qtKey == Qt::Key_Backtab) s |= ssShift;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  if (m & Qt::AltModifier) s |= ssAlt;
  return s;
}

// The text grid needs a monospaced font. If the requested family does not resolve to a fixed-pitch
// face, the system's fixed font is used instead, at the requested size. Sizes below 1 become 1
// point.
QFont MakeFont(const FontSpec& given) {
  QFont f(QString::fromStdString(given.name));
  f.setPointSize(std::max(1, given.size));
  f.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
  f.setFixedPitch(true);
  f.setKerning(false);
  if (!QFontInfo(f).fixedPitch()) {
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(std::max(1, given.size));
    f = fixed;
  }
  return f;
}

// Returns a copy of base with bold, italic, underline and strike-out each set or cleared from the
// style bits, so a style of 0 gives a plain copy.
QFont Styled(const QFont& base, int style) {
  QFont f = base;
  f.setBold(style & kFsBold);
  f.setItalic(style & kFsItalic);
  f.setUnderline(style & kFsUnderline);
  f.setStrikeOut(style & kFsStrikeOut);
  return f;
}

// The gutter's pointer: an arrow pointing right, towards the line it selects.
QCursor LineSelectCursor() {
  // Built once, on first use, and shared by every view. The hotspot (22, 16) is the arrow's tip,
  // so the pointer's active point sits at the tip.
  static const QCursor cursor = [] {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF arrow[] = {{22, 16}, {6, 4}, {10, 16}, {6, 28}};
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::black);
    p.drawPolygon(arrow, 4);
    return QCursor(pm, 22, 16);
  }();
  return cursor;
}

}  // namespace

// Order matters here. The geometry and clipboard are attached before any metrics are set. The
// editor's existing onChange and onStatusChange handlers are kept and called first, so several
// listeners can chain. The font setup at the end runs updateMetrics, which gives the editor its
// first window size in rows and columns.
EditorView::EditorView(Editor& editor, QWidget* parent) : QAbstractScrollArea(parent), editor_(editor) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setAutoFillBackground(false);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  editor_.attachView(&geometry_);
  // The clipboard converts text with the charset_ value at construction; setCharset updates it
  // later.
  clipboard_ = std::make_unique<QtClipboard>(charset_);
  editor_.setClipboard(clipboard_.get());

  auto prevChange = editor_.onChange;
  editor_.onChange = [this, prevChange] {
    if (prevChange) prevChange();
    onTextChanged();
  };
  auto prevStatus = editor_.onStatusChange;
  editor_.onStatusChange = [this, prevStatus](unsigned bits) {
    if (prevStatus) prevStatus(bits);
    onStatusChanged(bits);
  };

  viewport()->setMouseTracking(true);
  EditorViewAccessible::install();
  setEditorFont(FontSpec{});
  setGutterFont(FontSpec{"Courier New", 8, kClWindowText, 0});
  restartBlink();
}

// Clears the highlighter only if the editor still holds the one this view set, so a highlighter
// installed by someone else stays. Clipboard and geometry are detached because both belong to this
// view.
EditorView::~EditorView() {
  if (editor_.highlighter() == highlighter_) editor_.setHighlighter(nullptr);
  editor_.setClipboard(nullptr);
  editor_.attachView(nullptr);
}

// The editor owns the range cache and rebuilds it for the new highlighter, so the view only keeps
// the pointer for painting and bracket matching.
void EditorView::setHighlighter(Highlighter* highlighter) {
  highlighter_ = highlighter;
  editor_.setHighlighter(highlighter);  // the document's one range cache follows it
  viewport()->update();
}

// Call this when the highlighter's rules change but the object stays the same: the cached per-line
// start ranges are then stale and are invalidated before repainting.
void EditorView::highlighterChanged() {
  if (RangeCache* ranges = editor_.rangeCache()) ranges->invalidate();
  viewport()->update();
}

// A new font changes the cell width and line height, so updateMetrics recomputes both and the
// window size in rows and columns.
void EditorView::setEditorFont(const FontSpec& font) {
  font_ = MakeFont(font);
  updateMetrics();
}

void EditorView::setGutterFont(const FontSpec& font) {
  gutterFont_ = MakeFont(font);
  viewport()->update();
}

// Negative widths become 0, which hides the gutter. The gutter width moves textLeft(), so the
// number of columns in the window changes too.
void EditorView::setGutter(int widthPixels, bool lineNumbers) {
  gutterWidth_ = std::max(0, widthPixels);
  lineNumbers_ = lineNumbers;
  updateMetrics();
}

void EditorView::setExtraLineSpacing(int pixels) {
  extraSpacing_ = std::max(0, pixels);
  updateMetrics();
}

void EditorView::setCaretShapes(int insertShape, int overwriteShape) {
  insertCaret_ = insertShape;
  overwriteCaret_ = overwriteShape;
  viewport()->update();
}

void EditorView::setCurrentLineColoring(bool on, bool overrideTextColors) {
  colorCurrentLine_ = on;
  overrideTextColors_ = overrideTextColors;
  viewport()->update();
}

void EditorView::setWordWrap(bool on) {
  editor_.setWordWrap(on);
  // Wrapped rows fit the window width, so horizontal scrolling is reset to column 1 when wrap
  // turns on.
  if (on) editor_.setLeftChar(1);
  updateScrollBars();
  viewport()->update();
}

// The textVersion_ bump makes the change count as a text change. The caret is then snapped back to
// a character start, because under UTF-8 its old byte column may now fall inside a multi-byte
// sequence.
void EditorView::setCharset(DisplayCharset cs) {
  charset_ = cs;
  editor_.setDisplayCharset(cs);  // caret moves and deletes step whole characters of this set
  ++textVersion_;
  clipboard_->setCharset(cs);
  snapCaretToChar(false);
  viewport()->update();
}

// Chooses UTF-8 when every line is valid UTF-8 and Windows-1252 otherwise. The loop stops at the
// first invalid line, and an empty buffer counts as valid.
void EditorView::chooseCharsetFromText() {
  const TextBuffer& b = editor_.lines();
  bool valid = true;
  for (int i = 0; i < b.lineCount() && valid; ++i) valid = IsValidUtf8(b.line(i));
  setCharset(valid ? DisplayCharset::Utf8 : DisplayCharset::Windows1252);
}

void EditorView::updateMetrics() {
  // Glyphs advance by a fraction of a pixel; runs of text start on whole-pixel cells. Letter
  // spacing makes every glyph advance exactly one cell, so a run never drifts off the grid.
  font_.setLetterSpacing(QFont::AbsoluteSpacing, 0);
  // Measured with letter spacing reset to 0 first, so a spacing left over from an earlier call
  // does not affect the measurement.
  const qreal advance = QFontMetricsF(font_).horizontalAdvance(QLatin1Char('M'));
  charWidth_ = std::max(1, qRound(advance));
  // The spacing is the rounding error per glyph. An advance of 7.8 px gives charWidth_ 8 and a
  // spacing of +0.2; an advance of 7.3 gives 7 and -0.3.
  font_.setLetterSpacing(QFont::AbsoluteSpacing, charWidth_ - advance);
  const QFontMetrics fm(font_);
  lineHeight_ = std::max(1, fm.height() + extraSpacing_);
  // Half the extra spacing is added above the baseline, so the text sits centred in the taller
  // row.
  ascent_ = fm.ascent() + extraSpacing_ / 2;
  // Counts only whole rows and columns, with at least 1 of each; visibleRows() adds the partial
  // row for painting.
  const int rows = std::max(1, viewport()->height() / lineHeight_);
  const int cols = std::max(1, (viewport()->width() - textLeft()) / charWidth_);
  editor_.setLinesInWindow(rows);
  editor_.setCharsInWindow(cols);
  updateScrollBars();
  viewport()->update();
  emit viewChanged();
}

int EditorView::textLeft() const { return gutterWidth_ + kTextMargin; }

// One more than the whole rows that fit, so a partly visible row at the bottom is painted too.
int EditorView::visibleRows() const { return viewport()->height() / std::max(1, lineHeight_) + 1; }

// Writes the editor's scroll position into the bars. syncingScroll_ makes scrollContentsBy ignore
// the value changes this causes, so they do not feed back into the editor. Bar values are 0-based
// and the editor's positions are 1-based.
void EditorView::updateScrollBars() {
  syncingScroll_ = true;
  const int lines = editor_.lineCount();
  const int page = std::max(1, editor_.linesInWindow());
  verticalScrollBar()->setRange(0, std::max(0, lines - 1));
  verticalScrollBar()->setPageStep(page);
  verticalScrollBar()->setValue(editor_.topLine() - 1);
  if (editor_.wordWrap()) {
    horizontalScrollBar()->setRange(0, 0);
  } else {
    const int cols = editor_.charsInWindow();
    // The horizontal range covers the widest line seen so far, or the current scroll position plus
    // one window if that reaches further, so a view already scrolled past the longest line is not
    // clamped back.
    const int widest = std::max(maxCells_, editor_.leftChar() - 1 + cols);
    // Example: maxCells_ 100, 80 columns and leftChar 1 give a widest of 100 and a range of 0 to
    // 21.
    horizontalScrollBar()->setRange(0, std::max(0, widest - cols + 1));
    horizontalScrollBar()->setPageStep(cols);
    horizontalScrollBar()->setValue(editor_.leftChar() - 1);
  }
  syncingScroll_ = false;
}

// The pixel deltas are ignored: the bars' values are read back as a 1-based top line and left
// column. Under word wrap the horizontal bar has range 0 and is not read.
void EditorView::scrollContentsBy(int, int) {
  if (syncingScroll_) return;
  editor_.setTopLine(verticalScrollBar()->value() + 1);
  if (!editor_.wordWrap()) editor_.setLeftChar(horizontalScrollBar()->value() + 1);
  viewport()->update();
  emit viewChanged();
}

void EditorView::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  updateMetrics();
}

void EditorView::onTextChanged() {
  ++textVersion_;
  updateScrollBars();
  viewport()->update();
}

void EditorView::onStatusChanged(unsigned bits) {
  // setTopRow records topRowLine_ before it moves the top line, so its own change keeps topRow_.
  // Any other top-line change clears the row offset inside the line.
  if ((bits & scTopLine) && editor_.topLine() != topRowLine_) topRow_ = 0;  // moved by whole lines
  if (bits & (scTopLine | scLeftChar)) {
    updateScrollBars();
    emit viewChanged();
  }
  if (bits & (scCaretX | scCaretY)) {
    restartBlink();
    notifyCaretMoved();
  }
  viewport()->update();
}

// The caret offset reported to assistive tools needs a pass over the text, so nothing is sent
// unless an accessibility client is active or the interface has no text part.
void EditorView::notifyCaretMoved() {
  if (!QAccessible::isActive()) return;  // offsets cost a pass over the text
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(this);
  QAccessibleTextInterface* text = iface ? iface->textInterface() : nullptr;
  if (!text) return;
  QAccessibleTextCursorEvent event(this, text->cursorPosition());
  QAccessible::updateAccessibility(&event);
}

// ---- layout of screen rows ----

EditorView::Row EditorView::rowAt(int screenRow) const {
  const int lines = editor_.lineCount();
  int line = editor_.topLine() - 1;
  if (!editor_.wordWrap()) {
    line += screenRow;
    if (line >= lines) return {lines, 0, 0};
    return {line, 0, editor_.lines().lineLength(line)};
  }
  screenRow += skippedRows();
  while (line < lines) {
    const std::string_view text = editor_.line(line + 1);
    const std::vector<int>& starts = wrapStarts(line);
    if (screenRow < static_cast<int>(starts.size())) {
      const size_t r = static_cast<size_t>(screenRow);
      // A row ends where the next wrap row starts; the last row ends at the line's byte length.
      const int end = r + 1 < starts.size() ? starts[r + 1] : static_cast<int>(text.size());
      return {line, starts[r], end};
    }
    screenRow -= static_cast<int>(starts.size());
    ++line;
  }
  return {lines, 0, 0};
}

// The number of wrap rows of the top line that lie above the screen. It only counts under wrap,
// while topRowLine_ still names the top line.
int EditorView::skippedRows() const {
  if (!editor_.wordWrap() || topRowLine_ != editor_.topLine() || topRow_ == 0) return 0;
  return std::min(topRow_, static_cast<int>(wrapStarts(topRowLine_ - 1).size()) - 1);  // the text may have shrunk
}

// topRowLine_ is set before setTopLine on purpose: the status change that follows then finds the
// lines equal and keeps the row.
void EditorView::setTopRow(int line1, int row) {
  topRowLine_ = line1;
  topRow_ = std::max(0, row);
  editor_.setTopLine(line1);
  viewport()->update();
}

void EditorView::scrollRows(int delta) {
  int line = editor_.topLine();
  int row = skippedRows();
  while (delta > 0) {
    const int count = static_cast<int>(wrapStarts(line - 1).size());
    if (row + delta < count) {
      row += delta;
      break;
    }
    if (line >= editor_.lineCount()) {
      row = count - 1;
      break;
    }
    delta -= count - row;
    ++line;
    row = 0;
  }
  while (delta < 0) {
    if (row + delta >= 0) {
      row += delta;
      break;
    }
    if (line <= 1) {
      row = 0;
      break;
    }
    // Example: row 1 and delta -3. Two steps reach the previous line's last row, so delta becomes
    // -1 and one more row up is taken there.
    delta += row + 1;
    --line;
    row = static_cast<int>(wrapStarts(line - 1).size()) - 1;
  }
  setTopRow(line, row);
}

std::vector<EditorView::Row> EditorView::layoutRows(int count) const {
  return LayoutRows(editor_, skippedRows(), count);
}

std::pair<int, int> EditorView::visibleColumns(const Row& row) const { return {row.startCol, row.endCol}; }

// Total display cells of a line, used to size the horizontal bar. If painting already reached the
// line's end, that count is used. Otherwise the count continues from the reached position, and the
// result is kept in a one-entry cache keyed by line index and byte length.
int EditorView::lineCells(int line0, std::string_view text, CellPos reached) const {
  const int size = static_cast<int>(text.size());
  if (reached.col >= size) return reached.cell;
  if (widthCache_.line == line0 && widthCache_.size == size) return widthCache_.cells;
  widthCache_ = {line0, size, AdvanceToColumn(text, reached, size, charset_, editor_.tabWidth()).cell};
  return widthCache_.cells;
}

// The screen row on which a 0-based line starts, negative above the top. Under wrap it sums wrap
// rows from the top line minus the skipped rows. The sum stops once it passes visibleRows(), so a
// line far below gives some value beyond the screen, not its exact row.
int EditorView::rowOfLine(int line0) const {
  const int top = editor_.topLine() - 1;
  if (!editor_.wordWrap()) return line0 - top;
  if (line0 < top) return -1;
  int rows = -skippedRows();
  for (int l = top; l < line0 && rows <= visibleRows(); ++l) rows += static_cast<int>(wrapStarts(l).size());
  return rows;
}

// Converts a viewport point to a 1-based buffer position. Points above the view count as row 0,
// and points below the last line map onto the last line.
BufferCoord EditorView::coordAt(QPoint pos) const {
  const int screenRow = std::max(0, pos.y()) / lineHeight_;
  Row row = rowAt(screenRow);
  if (row.line >= editor_.lineCount()) {
    row.line = editor_.lineCount() - 1;
    row.startCol = 0;
    row.endCol = editor_.lines().lineLength(row.line);
  }
  const std::string_view text = editor_.line(row.line + 1);
  const int leftCell = editor_.wordWrap() ? 0 : editor_.leftChar() - 1;
  const int cellX = pos.x() - textLeft();
  // Half a cell is added before dividing, so a click rounds to the nearest cell boundary. With 8
  // px cells, x offset 3 gives cell 0 and offset 4 gives cell 1.
  int cell = leftCell + (cellX + charWidth_ / 2) / charWidth_;
  cell = std::max(cell, 0);
  // Under word wrap cells count from the row's start, as the rows were wrapped.
  int col = CharAtCell(text, cell, charset_, editor_.tabWidth(), CellPos{row.startCol, 0}).col;
  // On a wrapped row that is not the line's last, a click past the row's text stays at the row's
  // end instead of running into the next row.
  if (editor_.wordWrap() && row.endCol < static_cast<int>(text.size())) col = std::min(col, row.endCol);
  if (!editor_.has(EditorOption::eoScrollPastEol)) col = std::min(col, static_cast<int>(text.size()));
  return {col + 1, row.line + 1};
}

// The inverse of coordAt: the top-left pixel of a buffer position. The line used for reading text
// is clamped into range. The result may lie outside the viewport, or left of the text area when
// scrolled sideways, and callers test for that.
QPoint EditorView::pointOf(BufferCoord c) const {
  const int line0 = c.Line - 1;
  const std::string_view text = editor_.line(std::clamp(c.Line, 1, editor_.lineCount()));
  const int col = c.Char - 1;
  const int size = static_cast<int>(text.size());
  int screenRow = rowOfLine(line0);
  int cell = 0;
  if (editor_.wordWrap()) {
    const std::vector<int>& starts = wrapStarts(line0);
    const int r = rowOfColumn(starts, std::min(col, size));
    screenRow += r;
    // Under wrap the cell count starts at the row's first byte, matching coordAt.
    cell = CellsBetween(text, starts[static_cast<size_t>(r)], col, charset_, editor_.tabWidth());
  } else {
    cell = CellOfColumn(text, col, charset_, editor_.tabWidth()) - (editor_.leftChar() - 1);
  }
  return {textLeft() + cell * charWidth_, screenRow * lineHeight_};
}

// ---- painting ----

HighlighterAttribute* EditorView::extraAttribute(const char* name) const {
  return highlighter_ ? highlighter_->attribute(name) : nullptr;
}

// Finds the bracket under the caret and its partner. HTML and XML match only angle brackets; other
// languages match (), [] and {}.
std::optional<std::pair<BufferCoord, BufferCoord>> EditorView::bracketPair() const {
  const BufferCoord caret = editor_.caretXY();
  const std::string_view line = editor_.line(caret.Line);
  const int col = caret.Char - 1;
  if (col < 0 || col >= static_cast<int>(line.size()) || !highlighter_) return std::nullopt;
  const char ch = line[static_cast<size_t>(col)];
  const bool angle = highlighter_->languageName() == "HTML" || highlighter_->languageName() == "XML";
  const std::string_view opens = angle ? "<" : "([{";
  const std::string_view closes = angle ? ">" : ")]}";
  const size_t o = opens.find(ch);
  const size_t c = closes.find(ch);
  if (o == std::string_view::npos && c == std::string_view::npos) return std::nullopt;
  // Only a one-character symbol token counts as a bracket.
  auto* symbol = highlighter_->defaultAttribute(DefaultAttribute::Symbol);
  // Re-tokenises the caret's line from the cached range at its start, so a bracket inside a string
  // or comment token is rejected. Without a Symbol attribute, any one-character token counts.
  highlighter_->setRange(editor_.rangeCache()->rangeAtLineStart(caret.Line - 1));
  highlighter_->setLine(line, caret.Line - 1);
  bool isSymbol = false;
  while (!highlighter_->eol()) {
    if (highlighter_->tokenPosition() == col) {
      isSymbol = highlighter_->tokenText().size() == 1 &&
                 (highlighter_->tokenAttribute() == symbol || symbol == nullptr);
      break;
    }
    if (highlighter_->tokenPosition() > col) break;
    highlighter_->next();
  }
  if (!isSymbol) return std::nullopt;
  const bool forward = o != std::string_view::npos;
  const char open = forward ? ch : opens[c];
  const char close = forward ? closes[o] : ch;
  // Depth starts at 0 and the caret's own bracket raises it to 1, so the partner is where depth
  // returns to 0.
  int depth = 0;
  long budget = 4'000'000;  // bytes looked at; a pair farther away is not shown
  int l = caret.Line;
  int i = col;
  while (budget > 0 && l >= 1 && l <= editor_.lineCount()) {
    const std::string_view text = editor_.line(l);
    if (forward) {
      for (; i < static_cast<int>(text.size()) && budget > 0; ++i, --budget) {
        if (text[static_cast<size_t>(i)] == open) ++depth;
        else if (text[static_cast<size_t>(i)] == close && --depth == 0)
          return std::make_pair(caret, BufferCoord{i + 1, l});
      }
      ++l;
      i = 0;
    } else {
      for (; i >= 0 && budget > 0; --i, --budget) {
        if (text[static_cast<size_t>(i)] == close) ++depth;
        else if (text[static_cast<size_t>(i)] == open && --depth == 0)
          return std::make_pair(caret, BufferCoord{i + 1, l});
      }
      --l;
      // On an empty line the index becomes -1, so the inner loop is skipped and the scan moves up
      // another line.
      if (l >= 1) i = static_cast<int>(editor_.line(l).size()) - 1;
    }
  }
  return std::nullopt;
}

// Paints in layers, each over the previous: background, rows and gutter, right edge, matched
// brackets, the afterPaint_ hook, the drop caret, and last the caret with any preedit text. The
// carets therefore stay visible over anything the hook draws.
void EditorView::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  const QColor base = palette().color(QPalette::Base);
  QColor background = base;
  if (highlighter_) {
    // Takes its background from the highlighter's Whitespace attribute; a colour of none falls
    // back to the palette's Base.
    if (auto* ws = highlighter_->defaultAttribute(DefaultAttribute::Whitespace))
      background = ToQColor(ws->background, base);
  }
  p.fillRect(viewport()->rect(), background);

  const int rows = visibleRows();
  const int lineNumberWidth = QFontMetrics(gutterFont_).horizontalAdvance(QString::number(editor_.lineCount()));
  const std::vector<Row> layout = layoutRows(rows);
  for (int r = 0; r < rows; ++r) {
    const Row& row = layout[static_cast<size_t>(r)];
    const int y = r * lineHeight_;
    // Rows past the last line draw only the gutter strip, so the gutter runs to the bottom of the
    // view.
    if (row.line >= editor_.lineCount()) {
      if (gutterWidth_ > 0) p.fillRect(0, y, gutterWidth_, lineHeight_, palette().color(QPalette::Button));
      continue;
    }
    paintRow(p, row, y, lineNumberWidth);
    if (gutterWidth_ > 0) paintGutter(p, row, y);
  }

  // Right edge.
  if (rightEdge_ > 0) {
    const int leftCell = editor_.wordWrap() ? 0 : editor_.leftChar() - 1;
    // The right edge is a 1-based column count that scrolls with the text. It is not drawn when
    // scrolled left of the text area.
    const int x = textLeft() + (rightEdge_ - leftCell) * charWidth_;
    if (x >= textLeft()) {
      auto* edge = extraAttribute("Right edge");
      p.setPen(ToQColor(edge ? edge->foreground : kClNone, QColor(Qt::lightGray)));
      p.drawLine(x, 0, x, viewport()->height());
    }
  }

  // Matched brackets.
  if (auto pair = bracketPair()) {
    auto* braces = extraAttribute("Matched braces");
    const QColor fg = ToQColor(braces ? braces->foreground : kClNone, QColor(Qt::red));
    const QColor bg = ToQColor(braces ? braces->background : kClNone, QColor());
    for (BufferCoord c : {pair->first, pair->second}) {
      const QPoint pt = pointOf(c);
      // Each bracket is redrawn bold over the row's own glyph, and one scrolled off-screen is
      // skipped.
      if (pt.y() < 0 || pt.y() > viewport()->height()) continue;
      const QRect cell(pt.x(), pt.y(), charWidth_, lineHeight_);
      if (bg.isValid()) p.fillRect(cell, bg);
      p.setPen(fg);
      p.setFont(Styled(font_, kFsBold));
      const char ch = editor_.line(c.Line)[static_cast<size_t>(c.Char - 1)];
      p.drawText(pt.x(), pt.y() + ascent_, QString(QLatin1Char(ch)));
    }
  }

  if (afterPaint_) afterPaint_(p);

  if (dropCaret_) {
    const QPoint pt = pointOf(*dropCaret_);
    p.fillRect(QRect(pt.x(), pt.y(), 2, lineHeight_), palette().color(QPalette::Text));
  }

  // Caret.
  if (hasFocus() && caretOn_) {
    const QPoint pt = pointOf(editor_.caretXY());
    // A caret scrolled left of the text area is not drawn; the -1 still allows one at column 1.
    if (pt.x() >= textLeft() - 1) {
      const int shape = editor_.insertMode() ? insertCaret_ : overwriteCaret_;
      QRect r(pt.x(), pt.y(), 2, lineHeight_);
      // Shape 1 is an underline, shape 2 the lower half of the cell, shape 3 the full cell, and
      // any other value a 2 px bar. XOR drawing inverts what lies below, so the glyph under a
      // block caret stays readable.
      if (shape == 1) r = QRect(pt.x(), pt.y() + lineHeight_ - 2, charWidth_, 2);
      else if (shape == 2) r = QRect(pt.x(), pt.y() + lineHeight_ / 2, charWidth_, lineHeight_ - lineHeight_ / 2);
      else if (shape == 3) r = QRect(pt.x(), pt.y(), charWidth_, lineHeight_);
      p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      p.fillRect(r, Qt::white);
      p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    // Input-method composition text is drawn underlined at the caret until it is committed; it is
    // not in the buffer yet.
    if (!preedit_.isEmpty()) {
      p.setPen(palette().color(QPalette::Text));
      p.setFont(Styled(font_, kFsUnderline));
      p.drawText(pt.x(), pt.y() + ascent_, preedit_);
    }
  }
}

void EditorView::paintGutter(QPainter& p, const Row& row, int y) {
  p.fillRect(0, y, gutterWidth_, lineHeight_, palette().color(QPalette::Button));
  p.setFont(gutterFont_);
  p.setPen(palette().color(QPalette::ButtonText));
  // Line numbers and markers go only on a line's first row (startCol 0); continuation rows get the
  // wrap glyph if wrapGlyph_ is set.
  if (row.startCol == 0) {
    if (lineNumbers_) {
      p.drawText(QRect(0, y, gutterWidth_ - 4, lineHeight_), Qt::AlignRight | Qt::AlignVCenter,
                 QString::number(row.line + 1));
    }
    // Markers 0 to 9 are checked in order and only the first one on this line is drawn. The box is
    // at most 14 px wide.
    for (int n = 0; n < 10; ++n) {
      auto m = editor_.marker(n);
      if (!m || m->Line != row.line + 1) continue;
      const QRect box(2, y + 1, std::min(lineHeight_ - 2, 14), lineHeight_ - 2);
      p.fillRect(box, QColor(0x3c, 0x78, 0xd8));
      p.setPen(Qt::white);
      p.drawText(box, Qt::AlignCenter, QString::number(n));
      p.setPen(palette().color(QPalette::ButtonText));
      break;
    }
  } else if (wrapGlyph_) {
    p.drawText(QRect(0, y, gutterWidth_ - 4, lineHeight_), Qt::AlignRight | Qt::AlignVCenter,
               QString(QChar(0x21B5)));  // continuation of a wrapped line
  }
}

// One character outside ASCII in its cells (two for a wide character). A glyph wider than its
// cells is narrowed into them so that the grid, and with it the caret, stays where the cells say.
void EditorView::paintGlyph(QPainter& p, int x, int y, int width, const QString& glyph, const QColor& fg, int style) {
  // Example: width 16 and a glyph advance of 20 give a horizontal scale of 0.8; an advance of 17
  // is drawn unscaled and left-aligned, since the extra pixel is allowed.
  p.setFont(Styled(font_, style));
  p.setPen(fg);
  const int advance = p.fontMetrics().horizontalAdvance(glyph);
  if (advance <= width + 1) {
    p.drawText(x + std::max(0, (width - advance) / 2), y + ascent_, glyph);
    return;
  }
  p.save();
  p.translate(x, y + ascent_);
  p.scale(static_cast<qreal>(width) / advance, 1.0);
  p.drawText(0, 0, glyph);
  p.restore();
}

// Control characters (a zero byte, say) as a small block with their caret-notation letter, so
// they stay visible whatever the font holds.
void EditorView::paintControlChar(QPainter& p, const QRect& cell, char32_t cp, const QColor& fg) {
  // The box takes the text colour at partial alpha, and the letter is drawn in the Base colour at
  // 70% of the font size, but never below 5 points.
  const QRect box = cell.adjusted(1, 2, -1, -2);
  QColor fill = fg;
  fill.setAlpha(150);
  p.fillRect(box, fill);
  QFont small = font_;
  small.setPointSizeF(std::max(5.0, font_.pointSizeF() * 0.7));
  small.setBold(true);
  p.setFont(small);
  p.setPen(palette().color(QPalette::Base));
  // Caret notation adds 0x40, so byte 0 shows as '@' and byte 1 as 'A'; 0x7F shows as '?'.
  p.drawText(box, Qt::AlignCenter, cp == 0x7F ? QStringLiteral("?") : QString(QChar(static_cast<char16_t>(cp + 0x40))));
}

// Draws one screen row from the cell layout that LayoutScreenRow builds: current-line fill, token
// backgrounds, selection, then glyphs. All cell positions are relative to the text area's left
// side.
void EditorView::paintRow(QPainter& p, const Row& row, int y, int) {
  ScreenOptions options;
  options.highlighter = highlighter_;
  // The +2 covers the partly visible cell at the right edge and one beyond it, as the division
  // rounds down.
  options.visibleCells = (viewport()->width() - textLeft()) / charWidth_ + 2;
  options.colorCurrentLine = colorCurrentLine_;
  const ScreenRow screen = LayoutScreenRow(editor_, row, options);
  const bool currentLine = screen.currentLine;

  auto* selAttr = extraAttribute("Selection");
  const QColor selFg = ToQColor(selAttr ? selAttr->foreground : kClNone, palette().color(QPalette::HighlightedText));
  const QColor selBg = ToQColor(selAttr ? selAttr->background : kClNone, palette().color(QPalette::Highlight));
  auto* curAttr = currentLine ? extraAttribute("Current Line") : nullptr;
  const QColor curBg = ToQColor(curAttr ? curAttr->background : kClNone, QColor(0xFF, 0xFF, 0xE0));
  const QColor curFg = ToQColor(curAttr ? curAttr->foreground : kClNone, QColor());
  const QColor defaultFg = palette().color(QPalette::Text);

  if (currentLine) p.fillRect(textLeft(), y, viewport()->width(), lineHeight_, curBg);
  // Clipping to this row's text area keeps italic overhang and scaled glyphs out of the gutter and
  // the neighbouring rows.
  p.setClipRect(textLeft(), y, viewport()->width() - textLeft(), lineHeight_);
  const int xBase = textLeft();
  const auto cellRect = [&](int cell, int cells) {
    return QRect(xBase + cell * charWidth_, y, cells * charWidth_, lineHeight_);
  };

  // Backgrounds: the tokens' own (not on the coloured current line), the selection over them.
  if (!currentLine) {
    for (const ColorRun& run : screen.colors) {
      const QColor bg = run.attr ? ToQColor(run.attr->background, QColor()) : QColor();
      if (bg.isValid()) p.fillRect(cellRect(run.cell, run.cells), bg);
    }
  }
  // Selection is filled after the token backgrounds, so it covers them.
  for (const CellSpan& span : screen.selection) p.fillRect(cellRect(span.cell, span.cells), selBg);

  // Glyphs: plain characters of one look drawn as one string, the others one by one.
  QString run;
  int runCell = 0;
  QColor runFg;
  int runStyle = 0;
  auto flush = [&] {
    if (run.isEmpty()) return;
    p.setFont(Styled(font_, runStyle));
    p.setPen(runFg);
    p.drawText(xBase + runCell * charWidth_, y + ascent_, run);
    run.clear();
  };
  for (const ScreenChar& ch : screen.chars) {
    const HighlighterAttribute* attr = screen.colors[static_cast<size_t>(ch.run)].attr;
    QColor fg = attr ? ToQColor(attr->foreground, defaultFg) : defaultFg;
    if (currentLine && overrideTextColors_ && curFg.isValid()) fg = curFg;
    const int style = attr ? attr->style : 0;
    const QColor cfg = ch.selected ? selFg : fg;
    if (ch.control) {
      flush();
      paintControlChar(p, cellRect(ch.cell, ch.cells), ch.cp, cfg);
    } else if (ch.shown >= 0x7F) {
      flush();
      paintGlyph(p, xBase + ch.cell * charWidth_, y, ch.cells * charWidth_, QString::fromUcs4(&ch.shown, 1), cfg, style);
    } else if (ch.shown && ch.shown != U' ') {
      // A run breaks when colour or style changes, or when the next cell is not adjacent (after a
      // space, a wide glyph or a control mark), because a run's string is drawn from one start
      // position and assumes one cell per character.
      if (cfg != runFg || style != runStyle || ch.cell != runCell + run.size() || ch.selected) flush();
      if (run.isEmpty()) {
        runCell = ch.cell;
        runFg = cfg;
        runStyle = style;
      }
      run.append(QChar(static_cast<char16_t>(ch.shown)));
      // Selected characters are drawn one per string.
      if (ch.selected) flush();
    } else {
      flush();
    }
  }
  flush();
  // Only unwrapped rows feed maxCells_, the width the horizontal bar is sized by.
  if (!editor_.wordWrap()) maxCells_ = std::max(maxCells_, lineCells(row.line, editor_.line(row.line + 1), screen.reached));

  if (screen.lineEndMark) {
    p.setPen(QColor(Qt::gray));
    p.setFont(font_);
    p.drawText(xBase + *screen.lineEndMark * charWidth_, y + ascent_, QString(QChar(0x00B6)));
  }
  p.setClipping(false);
}

// ---- caret and scrolling ----

void EditorView::restartBlink() {
  // Makes the caret visible at once on every restart, so it does not vanish mid-keystroke. Each
  // toggle lasts half the platform's flash time, and a flash time of 0 starts no timer.
  caretOn_ = true;
  const int interval = QApplication::cursorFlashTime() / 2;
  if (interval > 0) blink_.start(interval, this);
  viewport()->update();
}

void EditorView::timerEvent(QTimerEvent* e) {
  if (e->timerId() == blink_.timerId()) {
    caretOn_ = !caretOn_;
    viewport()->update();
    return;
  }
  // Scrolls one step per tick while a drop hovers near a side, using the last position from
  // dragMoveEvent. The drop caret is recomputed because the text under the pointer has moved. Once
  // the pointer is away from every side, the timer stops.
  if (e->timerId() == dropScroll_.timerId()) {
    // Within 20 pixels of an edge: a line at the top or bottom, else a column at the sides.
    const QPoint pos = dropScrollPos_;
    const QRect r = viewport()->rect();
    if (pos.y() < kDragScrollMargin) editor_.setTopLine(std::max(1, editor_.topLine() - 1));
    else if (pos.y() >= r.height() - kDragScrollMargin) editor_.setTopLine(std::min(editor_.lineCount(), editor_.topLine() + 1));
    else if (pos.x() < textLeft() + kDragScrollMargin && !editor_.wordWrap()) editor_.setLeftChar(std::max(1, editor_.leftChar() - 1));
    else if (pos.x() >= r.width() - kDragScrollMargin && !editor_.wordWrap()) editor_.setLeftChar(editor_.leftChar() + 1);
    else dropScroll_.stop();
    dropCaret_ = coordAt(pos);
    updateScrollBars();
    viewport()->update();
    return;
  }
  if (e->timerId() == dragScroll_.timerId()) {
    // Runs while the selecting mouse is outside the text area. It reads the global pointer
    // position, since no move events arrive while the pointer is still. It scrolls one line or
    // column per tick and extends the selection to the new text under the pointer.
    const QPoint pos = viewport()->mapFromGlobal(QCursor::pos());
    if (pos.y() < 0) editor_.setTopLine(editor_.topLine() - 1);
    else if (pos.y() > viewport()->height()) editor_.setTopLine(editor_.topLine() + 1);
    else if (pos.x() < textLeft()) editor_.setLeftChar(editor_.leftChar() - 1);
    else if (pos.x() > viewport()->width()) editor_.setLeftChar(editor_.leftChar() + 1);
    else {
      dragScroll_.stop();
      return;
    }
    editor_.setBlockEnd(coordAt(pos));
    updateScrollBars();
    return;
  }
  QAbstractScrollArea::timerEvent(e);
}

// Scrolls the least amount that shows the caret. Without wrap the caret line becomes the top or
// bottom line. With wrap it works in rows through setTopRow, so the caret's line may start above
// the screen. Horizontal scrolling then leaves a quarter window of margin.
void EditorView::ensureCaretVisible() {
  const BufferCoord caret = editor_.caretXY();
  const int rows = std::max(1, editor_.linesInWindow());
  if (caret.Line < editor_.topLine() && !editor_.wordWrap()) {
    editor_.setTopLine(caret.Line);
  } else if (caret.Line < editor_.topLine()) {
    const int caretRow = rowOfColumn(wrapStarts(caret.Line - 1), std::min(caret.Char - 1, static_cast<int>(editor_.line(caret.Line).size())));
    // If the caret's row fits within the first screen of its line, the line is shown from its
    // start; otherwise it is shown from the caret's row.
    setTopRow(caret.Line, caretRow < rows ? 0 : caretRow);
  } else if (!editor_.wordWrap()) {
    if (caret.Line >= editor_.topLine() + rows) editor_.setTopLine(caret.Line - rows + 1);
  } else {
    const std::string_view text = editor_.line(caret.Line);
    const int caretRow = rowOfColumn(wrapStarts(caret.Line - 1), std::min(caret.Char - 1, static_cast<int>(text.size())));
    if (caret.Line == editor_.topLine() && caretRow < skippedRows()) {
      setTopRow(caret.Line, caretRow);
    } else if (caretRow + 1 > rows) {
      // The caret's line alone is taller than the screen: show the rows ending at the caret.
      const bool shown = caret.Line == editor_.topLine() && caretRow < skippedRows() + rows;
      if (!shown) setTopRow(caret.Line, caretRow - rows + 1);
    } else {
      // Walk up from the caret line until the rows no longer fit.
      int used = caretRow + 1;
      int top = caret.Line;
      while (top > editor_.topLine()) {
        const int r = static_cast<int>(wrapStarts(top - 2).size());
        if (used + r > rows) break;
        used += r;
        --top;
      }
      if (top > editor_.topLine()) setTopRow(top, 0);
    }
  }
  if (!editor_.wordWrap()) {
    const std::string_view text = editor_.line(caret.Line);
    const int cell = CellOfColumn(text, caret.Char - 1, charset_, editor_.tabWidth());
    const int cols = std::max(1, editor_.charsInWindow());
    // Example: 80 columns, leftChar 1, caret at cell 200. leftChar becomes 142, so cells 141 to
    // 220 show and the caret sits about 20 cells from the right side. A caret left of the view is
    // placed a quarter window in from the left, but never before column 1.
    if (cell < editor_.leftChar() - 1) editor_.setLeftChar(std::max(1, cell + 1 - cols / 4));
    else if (cell >= editor_.leftChar() - 1 + cols) editor_.setLeftChar(cell - cols + 2 + cols / 4);
  }
  updateScrollBars();
}

void EditorView::centerCaretLine() {
  // The caret line goes to mid-window, or to the top near the start of the text;
  // ensureCaretVisible then corrects wrap rows and the horizontal position.
  editor_.setTopLine(std::max(1, editor_.caretXY().Line - editor_.linesInWindow() / 2));
  ensureCaretVisible();
}

// ---- keyboard ----

void EditorView::snapCaretToChar(bool forward) {
  if (charset_ != DisplayCharset::Utf8) return;
  const BufferCoord caret = editor_.caretXY();
  const std::string_view text = editor_.line(caret.Line);
  const int col = caret.Char - 1;
  if (col >= static_cast<int>(text.size()) || IsCharStart(text, col, charset_)) return;
  const int target = forward ? NextCharStart(text, col, charset_) : CharStartBefore(text, col, charset_);
  if (editor_.selAvail()) editor_.setBlockEnd({target + 1, caret.Line});
  else editor_.setCaretXY({target + 1, caret.Line});
}

void EditorView::typeText(const QString& text) {
  // Control characters are dropped. A character the charset cannot encode is refused with a status
  // message and a beep, and the rest of the text is still typed. One-byte encodings go in as
  // ecChar, longer ones as a single ecString.
  for (const uint cp : text.toUcs4()) {
    if (cp < 0x20 || cp == 0x7F) continue;
    auto bytes = EncodeChar(static_cast<char32_t>(cp), charset_);
    if (!bytes) {
      const char32_t c = static_cast<char32_t>(cp);
      emit statusMessage(tr("Cannot type %1: the document's character set has no such character.")
                             .arg(QString::fromUcs4(&c, 1)));
      QApplication::beep();
      continue;
    }
    if (bytes->size() == 1) editor_.executeCommand(ecChar, (*bytes)[0]);
    else editor_.executeCommand(ecString, 0, CommandData{std::nullopt, *bytes});
  }
}

void EditorView::showMouse() {
  if (!mouseHidden_) return;
  mouseHidden_ = false;
  viewport()->setCursor(Qt::IBeamCursor);
}

// Within 2 px of the right edge line, and only when that edge is draggable and set.
bool EditorView::nearEdge(int x) const {
  if (!edgeDraggable_ || rightEdge_ <= 0) return false;
  const int leftCell = editor_.wordWrap() ? 0 : editor_.leftChar() - 1;
  const int edgeX = textLeft() + (rightEdge_ - leftCell) * charWidth_;
  return std::abs(x - edgeX) <= 2;
}

void EditorView::keyPressEvent(QKeyEvent* e) {
  // Only keys that produce text hide the pointer, so navigation keys leave it visible.
  if (hideMouseWhenTyping_ && !e->text().isEmpty() && !mouseHidden_) {
    mouseHidden_ = true;
    viewport()->setCursor(Qt::BlankCursor);
  }
  const std::uint16_t key = VirtualKey(e->key());
  const std::uint8_t shift = ShiftBits(e->modifiers(), e->key());
  if (key != 0) {
    if (auto command = editor_.keystrokes().find(key, shift)) {
      // The clipboard is read before pasting. If its content was refused for the charset, the user
      // gets a message and the paste does not run.
      if (*command == ecPaste && clipboard_) {
        (void)clipboard_->get();
        if (clipboard_->lastRefused()) {
          emit statusMessage(tr("The clipboard holds characters this document's character set cannot hold."));
          QApplication::beep();
          e->accept();
          return;
        }
      }
      // Every key reaches the editor as a command, so the document's command hook sees it.
      editor_.executeCommand(*command);
      ensureCaretVisible();
      restartBlink();
      e->accept();
      return;
    }
  }
  const QString text = e->text();
  // Text with Ctrl or Meta, or with Alt, is not typed; such keys are passed to the base class.
  const bool commandModifier = e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
  const bool altOnly = (e->modifiers() & Qt::AltModifier) && !(e->modifiers() & Qt::ControlModifier);
  if (!text.isEmpty() && !commandModifier && !altOnly && text.at(0).unicode() >= 0x20) {
    typeText(text);
    ensureCaretVisible();
    restartBlink();
    e->accept();
    return;
  }
  QAbstractScrollArea::keyPressEvent(e);
}

void EditorView::inputMethodEvent(QInputMethodEvent* e) {
  if (!e->commitString().isEmpty()) {
    typeText(e->commitString());
    ensureCaretVisible();
  }
  // The preedit is replaced on every event, so an empty one clears what paintEvent draws at the
  // caret.
  preedit_ = e->preeditString();
  viewport()->update();
  e->accept();
}

QVariant EditorView::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImCursorRectangle:
    case Qt::ImAnchorRectangle: {
      const QPoint pt = pointOf(editor_.caretXY());
      // The rectangle is mapped into the widget's coordinates, because the input method queries
      // this widget, not its viewport.
      return QRect(viewport()->mapToParent(pt), QSize(2, lineHeight_));
    }
    case Qt::ImFont:
      return font_;
    case Qt::ImEnabled:
      return !editor_.readOnly();
    case Qt::ImCursorPosition:
      return editor_.caretXY().Char - 1;
    case Qt::ImSurroundingText:
      return DecodeBytes(editor_.line(editor_.caretXY().Line), charset_);
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

// ---- mouse ----

void EditorView::mousePressEvent(QMouseEvent* e) {
  // Press order: the right-edge handle first, then the gutter, then a press inside the selection
  // that may start a drag, and only then caret placement. Each earlier case returns before the
  // later ones.
  setFocus();
  if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(e);
  const QPoint pos = e->position().toPoint();
  if (nearEdge(pos.x())) {
    edgeDrag_ = true;
    edgeDragCaret_ = editor_.caretXY();
    return;
  }
  if (pos.x() < gutterWidth_) {
    gutterPress_ = true;
    gutterPressLine_ = coordAt(pos).Line;
    return;
  }
  const BufferCoord c = coordAt(pos);
  // A plain press inside the selection only arms a drag. mouseMoveEvent starts it after the drag
  // distance, and mouseReleaseEvent places the caret if it never starts.
  if (!(e->modifiers() & (Qt::ShiftModifier | Qt::AltModifier)) && editor_.has(EditorOption::eoDragDropEditing) &&
      insideSelection(c)) {
    dragPending_ = true;
    dragPressPos_ = pos;
    return;
  }
  if (e->modifiers() & Qt::ShiftModifier) {
    editor_.setBlockEnd(c);
  } else {
    // Alt gives a column selection only when that option is on; otherwise the press resets to
    // normal selection mode.
    const bool column = (e->modifiers() & Qt::AltModifier) && editor_.has(EditorOption::eoAltSetsColumnMode);
    editor_.setSelectionMode(column ? SelectionMode::Column : SelectionMode::Normal);
    editor_.setCaretXY(c);
  }
  snapCaretToChar(false);
  selecting_ = true;
  restartBlink();
}

void EditorView::mouseMoveEvent(QMouseEvent* e) {
  showMouse();
  const QPoint pos = e->position().toPoint();
  if (edgeDrag_) {
    const int leftCell = editor_.wordWrap() ? 0 : editor_.leftChar() - 1;
    // The 1-based column nearest the pointer, rounded like coordAt. The tooltip shows rightEdge_,
    // the value in effect while the drag runs.
    const int column1 = leftCell + (pos.x() - textLeft() + charWidth_ / 2) / charWidth_ + 1;
    emit rightEdgeDragged(column1);
    QToolTip::showText(e->globalPosition().toPoint() + QPoint(12, 12),
                       tr("Column: %1").arg(rightEdge_), this);
    return;
  }
  if (dragPending_) {
    if ((pos - dragPressPos_).manhattanLength() >= QApplication::startDragDistance()) {
      dragPending_ = false;
      startTextDrag();
    }
    return;
  }
  // Without a button-held selection, this only picks the pointer shape: split arrows over the
  // right edge, the line-select arrow over the gutter, an I-beam elsewhere.
  if (!selecting_) {
    if (nearEdge(pos.x())) viewport()->setCursor(Qt::SplitHCursor);
    else if (pos.x() < gutterWidth_ && lineSelectCursor_) viewport()->setCursor(LineSelectCursor());
    else viewport()->setCursor(Qt::IBeamCursor);
    return QAbstractScrollArea::mouseMoveEvent(e);
  }
  editor_.setBlockEnd(coordAt(pos));
  // Snaps forward while dragging, so the selection end does not fall inside a multi-byte
  // character.
  snapCaretToChar(true);
  if (!viewport()->rect().contains(pos) || pos.x() < textLeft()) {
    // Autoscroll starts when the pointer leaves the viewport or enters the gutter; timerEvent
    // stops it once the pointer is back over the text.
    if (!dragScroll_.isActive()) dragScroll_.start(50, this);
  }
  ensureCaretVisible();
}

void EditorView::mouseReleaseEvent(QMouseEvent* e) {
  dragScroll_.stop();
  selecting_ = false;
  if (dragPending_) {  // a click inside the selection without a drag places the caret
    dragPending_ = false;
    editor_.setCaretXY(coordAt(e->position().toPoint()));
    snapCaretToChar(false);
    restartBlink();
  }
  if (edgeDrag_) {
    edgeDrag_ = false;
    // The caret saved at press is restored, so dragging the edge leaves the caret where it was.
    editor_.setCaretXY(edgeDragCaret_);
    QToolTip::hideText();
    emit rightEdgeDragFinished();
    return;
  }
  if (gutterPress_) {
    gutterPress_ = false;
    const int line = coordAt(e->position().toPoint()).Line;
    // A gutter click counts only when press and release are on the same line. gutterSelect_, when
    // set, takes over from the default whole-line selection.
    if (line == gutterPressLine_ && gutterSelect_) {
      gutterSelect_(line);
      emit gutterLineClicked(line);
    } else if (line == gutterPressLine_) {
      // The whole line with its break (the last line to its end), caret at its start.
      const BufferCoord end = line < editor_.lineCount()
                                  ? BufferCoord{1, line + 1}
                                  : BufferCoord{static_cast<int>(editor_.line(line).size()) + 1, line};
      // The selection is set with the line's start as its second point, which leaves the caret at
      // the line start.
      editor_.setSelection(end, {1, line});
      emit gutterLineClicked(line);
    }
  }
  QAbstractScrollArea::mouseReleaseEvent(e);
}

void EditorView::mouseDoubleClickEvent(QMouseEvent* e) {
  // Double-clicks in the gutter are ignored.
  if (e->button() != Qt::LeftButton || e->position().x() < gutterWidth_) return;
  editor_.setCaretXY(coordAt(e->position().toPoint()));
  editor_.executeCommand(ecSelWord);
}

void EditorView::wheelEvent(QWheelEvent* e) {
  // A standard wheel notch is 120 units, so 120 / 40 gives 3 lines per notch.
  const int steps = e->angleDelta().y() / 40;  // three lines a notch
  // Shift or a sideways wheel scrolls columns; sideways deltas win when both are present.
  if (e->modifiers() & Qt::ShiftModifier || e->angleDelta().x() != 0) {
    const int h = e->angleDelta().x() != 0 ? -e->angleDelta().x() / 40 : -steps;
    editor_.setLeftChar(std::max(1, editor_.leftChar() + h));
  } else if (editor_.wordWrap()) {
    // Under wrap the wheel scrolls by rows, so a long wrapped line can be scrolled through.
    scrollRows(-steps);
  } else {
    editor_.setTopLine(std::clamp(editor_.topLine() - steps, 1, editor_.lineCount()));
  }
  updateScrollBars();
  viewport()->update();
  e->accept();
}

void EditorView::focusInEvent(QFocusEvent* e) {
  restartBlink();
  QAbstractScrollArea::focusInEvent(e);
}

void EditorView::focusOutEvent(QFocusEvent* e) {
  blink_.stop();
  // The caret is hidden while unfocused; paintEvent also tests hasFocus().
  caretOn_ = false;
  viewport()->update();
  QAbstractScrollArea::focusOutEvent(e);
}

// Half-open: the selection's start counts as inside and its end does not. Column selections never
// count, so drag-and-drop works only for stream selections.
bool EditorView::insideSelection(BufferCoord c) const {
  if (!editor_.selAvail() || editor_.selectionMode() == SelectionMode::Column) return false;
  const BufferCoord b = editor_.blockBegin();
  const BufferCoord e = editor_.blockEnd();
  auto before = [](BufferCoord x, BufferCoord y) { return x.Line < y.Line || (x.Line == y.Line && x.Char < y.Char); };
  return !before(c, b) && before(c, e);
}

void EditorView::startTextDrag() {
  auto* mime = new QMimeData;
  mime->setText(DecodeBytes(editor_.selText(), charset_));
  // The view's own address, written as a number, marks the drag as its own; dragMoveEvent and
  // dropEvent compare it to tell self-drops from foreign ones.
  mime->setData(internalDragFormat(), QByteArray::number(reinterpret_cast<quintptr>(this)));
  auto* drag = new QDrag(this);
  drag->setMimeData(mime);
  // A read-only document offers only a copy. exec blocks until the drop ends, and the drop handler
  // sets Copy after a self-move, so the move is not repeated.
  drag->exec(editor_.readOnly() ? Qt::CopyAction : Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

void EditorView::dragEnterEvent(QDragEnterEvent* e) {
  // File URLs are accepted whatever the options; text only when the document is editable and
  // drag-and-drop editing is on.
  if (e->mimeData()->hasUrls()) {
    e->acceptProposedAction();
  } else if (e->mimeData()->hasText() && !editor_.readOnly() && editor_.has(EditorOption::eoDragDropEditing)) {
    e->accept();
  }
}

void EditorView::dragMoveEvent(QDragMoveEvent* e) {
  // URLs and non-text data get no drop caret or autoscroll.
  if (e->mimeData()->hasUrls() || !e->mimeData()->hasText()) return e->acceptProposedAction();
  const QPoint pos = e->position().toPoint();
  const bool own = e->mimeData()->data(internalDragFormat()) == QByteArray::number(reinterpret_cast<quintptr>(this));
  dropCaret_ = coordAt(pos);
  dropScrollPos_ = pos;
  const QRect r = viewport()->rect();
  const bool nearSide = pos.y() < kDragScrollMargin || pos.y() >= r.height() - kDragScrollMargin ||
                        pos.x() < textLeft() + kDragScrollMargin || pos.x() >= r.width() - kDragScrollMargin;
  if (nearSide && !dropScroll_.isActive()) dropScroll_.start(100, this);
  // Dropping its own text onto its own selection is refused, so the hovering pointer shows that no
  // drop is possible there.
  if (own && insideSelection(*dropCaret_)) {
    e->ignore();
  } else {
    // Foreign text is always copied; the view's own text moves unless Ctrl is held.
    e->setDropAction((e->modifiers() & Qt::ControlModifier) || !own ? Qt::CopyAction : Qt::MoveAction);
    e->accept();
  }
  viewport()->update();
}

void EditorView::dragLeaveEvent(QDragLeaveEvent*) {
  dropScroll_.stop();
  dropCaret_.reset();
  viewport()->update();
}

void EditorView::dropEvent(QDropEvent* e) {
  dropScroll_.stop();
  dropCaret_.reset();
  viewport()->update();
  const QMimeData* mime = e->mimeData();
  // Only local files are passed on. If none remain, the drop is not accepted.
  if (mime->hasUrls()) {
    QStringList files;
    for (const QUrl& url : mime->urls())
      if (url.isLocalFile()) files << url.toLocalFile();
    if (!files.isEmpty()) {
      emit filesDropped(files);
      e->acceptProposedAction();
    }
    return;
  }
  if (!mime->hasText() || editor_.readOnly() || !editor_.has(EditorOption::eoDragDropEditing)) return;
  const BufferCoord target = coordAt(e->position().toPoint());
  const bool own = mime->data(internalDragFormat()) == QByteArray::number(reinterpret_cast<quintptr>(this));
  const bool copy = (e->modifiers() & Qt::ControlModifier) != 0;
  if (own && editor_.selAvail()) {
    if (insideSelection(target)) return e->ignore();
    dropOwnSelection(target, copy);
    // The view moved the text itself: the drag source must not delete anything.
    e->setDropAction(Qt::CopyAction);
  } else {
    dropForeignText(target, mime->text());
    e->setDropAction(Qt::CopyAction);
  }
  e->accept();
  setFocus();
  ensureCaretVisible();
}

// Moves or copies the view's selection to target as one undo step and selects the dropped text.
void EditorView::dropOwnSelection(BufferCoord target, bool copy) {
  const BufferCoord b = editor_.blockBegin();
  const BufferCoord e = editor_.blockEnd();
  const std::string text = editor_.selText();
  auto before = [](BufferCoord x, BufferCoord y) { return x.Line < y.Line || (x.Line == y.Line && x.Char < y.Char); };
  // A position after the removed range [b, e) moves back by it.
  auto shifted = [&](BufferCoord p) -> BufferCoord {
    if (p.Line > e.Line) return {p.Char, p.Line - (e.Line - b.Line)};
    if (p.Line == e.Line) return {b.Char + (p.Char - e.Char), b.Line};
    return p;
  };
  // Dropping past a line's end lands at its end.
  target.Char = std::min(target.Char, static_cast<int>(editor_.line(target.Line).size()) + 1);
  editor_.beginUndoBlock();
  BufferCoord start = target;
  BufferCoord end;
  if (copy) {
    end = editor_.replaceRange(target, target, text);
  } else if (before(target, b)) {  // removing the text after the target leaves it in place
    editor_.replaceRange(b, e, "");
    end = editor_.replaceRange(target, target, text);
  } else {
    // Otherwise target lies at or after the selection's end, since insideSelection rejected drops
    // inside it. The text is inserted first, then the original is removed, and both ends of the
    // new text are shifted back by the removed range.
    end = editor_.replaceRange(target, target, text);
    editor_.replaceRange(b, e, "");
    start = shifted(start);
    end = shifted(end);
  }
  editor_.endUndoBlock();
  editor_.setSelection(start, end);
}

void EditorView::dropForeignText(BufferCoord target, const QString& text) {
  // The whole text is encoded first. If any character cannot be held, nothing is inserted and a
  // status message explains why.
  const auto bytes = EncodeQString(text, charset_);
  if (!bytes) {
    emit statusMessage(tr("The dropped text holds characters this document's character set cannot hold."));
    return;
  }
  target.Char = std::min(target.Char, static_cast<int>(editor_.line(target.Line).size()) + 1);
  editor_.beginUndoBlock();
  const BufferCoord end = editor_.replaceRange(target, target, *bytes);
  editor_.endUndoBlock();
  // Selects the inserted text, from the clamped target to the end returned by replaceRange.
  editor_.setSelection(target, end);
}

}  // namespace qv
