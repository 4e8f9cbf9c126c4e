// The editor control's state, undo machinery and command execution.
#include "editor/editor.h"

#include <limits>

#include "editor/highlighter.h"
#include "editor/line_cells.h"
#include "editor/range_cache.h"
#include "editor/text_ops.h"
#include "editor/text_wrap.h"

namespace qv {

namespace {
// With eoScrollPastEol the caret may go to the larger of the line length and this column.
constexpr int kMaxPastEol = 4096;  // how far past a line's end the caret may go
// Lines can be millions of columns long, so the left column may go as far as any caret.
constexpr int kMaxLeftChar = std::numeric_limits<int>::max() / 2;
// How many lines matchBracket walks when a highlighter has to tokenise each of them.
constexpr int kBracketLineLimit = 100000;
}  // namespace

// Groups the events of one operation: status and change events fire once, at the end.
class Editor::Batch {
 public:
  // Only the outermost Batch takes the snapshot, so nested calls (setSelection runs setBlockBegin,
  // each with its own Batch) compare against the state before the whole operation.
  explicit Batch(Editor& e) : e_(e) {
    if (e_.batchDepth_++ == 0) {
      e_.snap_ = {e_.caretState(), e_.view_->topLine, e_.view_->leftChar, e_.insertMode_, e_.modified(), e_.readOnly_};
      e_.stateBefore_ = e_.caretState();
    }
  }
  // Leaving the outermost Batch runs flush, so onChange and onStatusChange fire once per
  // operation, however many steps it took.
  ~Batch() {
    if (--e_.batchDepth_ == 0) e_.flush();
  }

 private:
  Editor& e_;
};

// The End key's enhanced behaviour is on by default; clipboard_ starts out pointing at the
// editor's own memory clipboard.
Editor::Editor() : keystrokes_(KeyStrokes::defaults()) {
  options_ = withDerivedOptions(kEditorBaseOptions);
  options_.include(EditorOption::eoEnhanceEndKey);
  ownClipboard_ = std::make_unique<MemoryClipboard>();
  clipboard_ = ownClipboard_.get();
  // Every buffer change reaches the wrap index and the markers here, before the editing code goes
  // on with the new lines.
  buffer_.addListener([this](const BufferChange& c) {
    wrap_.linesReplaced(c);
    // Markers follow their lines; markers inside removed lines land on the changed line.
    const int delta = c.inserted - c.removed;
    for (auto& m : markers_) {
      if (!m) continue;
      if (m->line >= c.line + c.removed) m->line += delta;
      else if (m->line > c.line) m->line = c.line;
    }
  });
}

Editor::~Editor() = default;

// Runs once per outermost Batch: clamps caret and selection, stores the caret after an edit on the
// top undo group, then sends the status bits that differ from the snapshot taken when the Batch
// began.
void Editor::flush() {
  // Edits may leave an old selection behind lines that are gone; keep everything inside the text.
  caret_ = clampCaret(caret_);
  if (mode_ == SelectionMode::Column) {
    selAnchor_ = clampCaret(selAnchor_);
    selEnd_ = clampCaret(selEnd_);
  } else {
    selAnchor_ = clampText(selAnchor_);
    selEnd_ = clampText(selEnd_);
  }
  // The group's after-state is the caret when the operation ends, so redo puts it back there;
  // inside an open undo block endUndoBlock sets it instead.
  if (touched_ && undo_.top() && undoBlockDepth_ == 0) undo_.top()->after = caretState();
  touched_ = false;
  unsigned bits = pendingStatus_;
  pendingStatus_ = 0;
  CaretState now = caretState();
  if (now.caret.col != snap_.caret.caret.col) bits |= scCaretX;
  if (now.caret.line != snap_.caret.caret.line) bits |= scCaretY;
  if (now.selAnchor != snap_.caret.selAnchor || now.selEnd != snap_.caret.selEnd || now.mode != snap_.caret.mode)
    bits |= scSelection;
  if (view_->topLine != snap_.top) bits |= scTopLine;
  if (view_->leftChar != snap_.left) bits |= scLeftChar;
  if (insertMode_ != snap_.insert) bits |= scInsertMode;
  if (modified() != snap_.modified) bits |= scModified;
  if (readOnly_ != snap_.readOnly) bits |= scReadOnly;
  bool changedText = textChanged_;
  textChanged_ = false;
  // onChange fires before onStatusChange, so status handlers already see the new text.
  if (changedText && onChange) onChange();
  if (bits && onStatusChange) onStatusChange(bits);
}

// ---- text ----

void Editor::setText(std::string_view text) {
  // Replaces all text and forgets history: undo stack, saved point, forced modified flag and
  // markers are reset, and caret and view go to the top.
  Batch b(*this);
  buffer_.setText(text);
  undo_.clear();
  // The empty history becomes the saved point, so the new text starts out as saved.
  savedPosition_ = undo_.position();
  modifiedForced_ = false;
  markers_ = {};
  setCaretState({});
  view_->topLine = view_->leftChar = 0;
  changed();
}

void Editor::loadBytes(std::string_view bytes) {
  Batch b(*this);
  buffer_.loadBytes(bytes);
  undo_.clear();
  savedPosition_ = undo_.position();
  modifiedForced_ = false;
  markers_ = {};
  setCaretState({});
  view_->topLine = view_->leftChar = 0;
  changed();
}

// A failed load returns before undo, markers, caret or view are touched; the Batch still flushes
// on the way out.
BufferIoResult Editor::loadFile(const std::string& path) {
  Batch b(*this);
  BufferIoResult r = buffer_.loadFile(path);
  if (!r.ok) return r;
  undo_.clear();
  savedPosition_ = undo_.position();
  modifiedForced_ = false;
  markers_ = {};
  setCaretState({});
  view_->topLine = view_->leftChar = 0;
  changed();
  return r;
}

// ---- caret and selection ----

TextPos Editor::clampCaret(TextPos p) const {
  // The column limit is the line length, or with eoScrollPastEol at least 4096: column 5000 on a
  // 10-byte line clamps to 4096, and charStart leaves columns past the end as they are.
  p.line = std::clamp(p.line, 0, buffer_.lineCount() - 1);
  std::string_view s = buffer_.line(p.line);
  const int len = static_cast<int>(s.size());
  int max = has(EditorOption::eoScrollPastEol) ? std::max(len, kMaxPastEol) : len;
  p.col = charStart(s, std::clamp(p.col, 0, max));
  return p;
}

// Unlike clampCaret, never leaves the position past the line end: buffer_.clamp places it and it
// then moves back to a character start.
TextPos Editor::clampText(TextPos p) const {
  p = buffer_.clamp(p);
  p.col = charStart(buffer_.line(p.line), p.col);
  return p;
}

int Editor::charStart(std::string_view s, int col) const { return CharStartBefore(s, col, charset_); }

int Editor::charStartAfter(std::string_view s, int col) const {
  return IsCharStart(s, col, charset_) ? col : NextCharStart(s, col, charset_);
}

int Editor::nextChar(std::string_view s, int col) const { return NextCharStart(s, col, charset_); }

int Editor::cellsBetween(std::string_view s, int from, int to) const {
  return CellsBetween(s, from, to, charset_, tabWidth_);
}

int Editor::columnAtCells(std::string_view s, int from, int limit, int cells) const {
  return CharAtCell(s, cells, charset_, tabWidth_, CellPos{from, 0}, limit).col;
}

int Editor::cellOf(BufferCoord c) const {
  return CellOfColumn(buffer_.line(std::clamp(c.Line - 1, 0, buffer_.lineCount() - 1)), c.Char - 1, charset_, tabWidth_);
}

// Column blocks are bounded by screen cells, not bytes, so tabs and multibyte characters on other
// lines still line up; the pair is ordered left to right whichever end is the anchor.
std::pair<int, int> Editor::columnBlockCells() const {
  const int a = CellOfColumn(buffer_.line(selAnchor_.line), selAnchor_.col, charset_, tabWidth_);
  const int b = CellOfColumn(buffer_.line(selEnd_.line), selEnd_.col, charset_, tabWidth_);
  return {std::min(a, b), std::max(a, b)};
}

std::pair<int, int> Editor::columnBlockOnLine(int line1, std::pair<int, int> cells) const {
  const std::string_view s = buffer_.line(std::clamp(line1 - 1, 0, buffer_.lineCount() - 1));
  return {CharFromCell(s, cells.first, charset_, tabWidth_).col, CharFromCell(s, cells.second, charset_, tabWidth_).col};
}

// With word wrap the x is counted from the start of the caret's display row, not from the line
// start.
int Editor::caretX() const {
  std::string_view s = buffer_.line(caret_.line);
  int rowStart = 0;
  if (view_->wordWrap) {
    const std::vector<int>& rows = rowsOf(caret_.line);
    rowStart = rows[static_cast<std::size_t>(rowOfColumn(rows, std::min(caret_.col, static_cast<int>(s.size()))))];
  }
  return cellsBetween(s, rowStart, caret_.col);
}

// Moves delta display rows up (negative) or down from p, aiming for screen column x in the row.
TextPos Editor::moveRows(TextPos p, int delta, int x) const {
  // Each call of rowsOf replaces what the previous one returned for a short line: keep only the
  // current line's rows.
  const std::vector<int>* rows = &rowsOf(p.line);
  // A column past the line end is treated as the line end, so it falls in the last row.
  int r = rowOfColumn(*rows, std::min(p.col, buffer_.lineLength(p.line)));
  for (; delta < 0; ++delta) {
    if (r > 0) --r;
    else if (p.line > 0) {
      rows = &rowsOf(--p.line);
      r = static_cast<int>(rows->size()) - 1;
    } else break;
  }
  for (; delta > 0; --delta) {
    if (r + 1 < static_cast<int>(rows->size())) ++r;
    else if (p.line + 1 < buffer_.lineCount()) {
      rows = &rowsOf(++p.line);
      r = 0;
    } else break;
  }
  std::string_view s = buffer_.line(p.line);
  const bool lastRow = r + 1 == static_cast<int>(rows->size());
  const int rowStart = (*rows)[static_cast<std::size_t>(r)];
  const int rowEnd = lastRow ? static_cast<int>(s.size()) : (*rows)[static_cast<std::size_t>(r) + 1];
  // x is a cell count from the row start; columnAtCells picks the column there, no further than
  // the row end.
  p.col = columnAtCells(s, rowStart, rowEnd, x);
  // A column on the boundary would show on the next row; stay on the last character of this one.
  if (!lastRow && p.col >= rowEnd) p.col = charStart(s, rowEnd - 1);
  return p;
}

void Editor::closeUndoGroup() {
  // Inside an undo block every edit belongs to the one step, whatever the caret does between them.
  if (undoBlockDepth_ == 0) undo_.closeGroup();
}

// Setting the caret state again moves caret and selection to character starts of the new charset.
void Editor::setDisplayCharset(DisplayCharset cs) {
  Batch b(*this);
  charset_ = cs;
  setCaretState(caretState());
}

// The range cache follows the highlighter: dropped with it, repointed when one is swapped for
// another, built when the first one arrives.
void Editor::setHighlighter(Highlighter* h) {
  highlighter_ = h;
  if (!h) ranges_.reset();
  else if (ranges_) ranges_->setHighlighter(h);
  else ranges_ = std::make_unique<RangeCache>(buffer_, h);
}

// Column mode keeps ends that may lie past line ends (clampCaret); the other modes keep them
// inside the text.
void Editor::setCaretState(const CaretState& s) {
  Batch b(*this);
  caret_ = clampCaret(s.caret);
  mode_ = s.mode;
  if (mode_ == SelectionMode::Column) {
    selAnchor_ = clampCaret(s.selAnchor);
    selEnd_ = clampCaret(s.selEnd);
  } else {
    selAnchor_ = clampText(s.selAnchor);
    selEnd_ = clampText(s.selEnd);
  }
  rememberX();
}

// Moves without selecting and ends any open typing group, so what is typed next is a new undo
// step.
void Editor::setCaretXY(BufferCoord p) {
  Batch b(*this);
  moveCaret(toPos(p), false);
  rememberX();
  closeUndoGroup();
}

void Editor::setBlockBegin(BufferCoord p) {
  Batch b(*this);
  selAnchor_ = selEnd_ = mode_ == SelectionMode::Column ? clampCaret(toPos(p)) : clampText(toPos(p));
}

void Editor::setBlockEnd(BufferCoord p) {
  Batch b(*this);
  selEnd_ = mode_ == SelectionMode::Column ? clampCaret(toPos(p)) : clampText(toPos(p));
}

void Editor::setSelection(BufferCoord anchor, BufferCoord end) {
  Batch b(*this);
  setBlockBegin(anchor);
  setBlockEnd(end);
  caret_ = clampCaret(toPos(end));
  rememberX();
}

bool Editor::selAvail() const {
  if (mode_ == SelectionMode::Column) {
    if (selAnchor_.col == selEnd_.col && selAnchor_.line == selEnd_.line) return false;
    const auto [first, last] = columnBlockCells();
    return first != last;
  }
  return selAnchor_ != selEnd_;
}

std::pair<TextPos, TextPos> Editor::orderedSel() const {
  return {std::min(selAnchor_, selEnd_), std::max(selAnchor_, selEnd_)};
}

// Column text joins each line's slice with CR LF; line mode adds a CR LF after its last line
// unless that is the text's last line.
std::string Editor::selText() const {
  if (!selAvail()) return {};
  auto [b, e] = orderedSel();
  switch (mode_) {
    case SelectionMode::Normal: return buffer_.text(b, e);
    case SelectionMode::Column: {
      const auto cells = columnBlockCells();
      std::string out;
      for (int l = b.line; l <= e.line; ++l) {
        std::string_view s = buffer_.line(l);
        if (l > b.line) out += "\r\n";
        const int n = static_cast<int>(s.size());
        const auto [from, to] = columnBlockOnLine(l + 1, cells);
        // A line too short to reach the block's left edge gives an empty piece but still gets its
        // line break, so the line count of the piece is kept.
        if (from < std::min(to, n)) out.append(s.substr(from, std::min(to, n) - from));
      }
      return out;
    }
    case SelectionMode::Line: {
      std::string out = buffer_.text({b.line, 0}, {e.line, buffer_.lineLength(e.line)});
      if (e.line + 1 < buffer_.lineCount()) out += "\r\n";
      return out;
    }
  }
  return {};
}

// Deleting the selection and inserting form one undo step; nothing happens in read-only mode.
void Editor::setSelText(std::string_view text) {
  if (readOnly_) return;
  Batch b(*this);
  beginUndoBlock();
  deleteSelection();
  insertText(text);
  endUndoBlock();
}

void Editor::setSelectionMode(SelectionMode m) {
  Batch b(*this);
  mode_ = m;
  // Leaving column mode pulls ends that were past line ends back into the text.
  if (m != SelectionMode::Column) {
    selAnchor_ = clampText(selAnchor_);
    selEnd_ = clampText(selEnd_);
  }
}

void Editor::selectAll() {
  Batch b(*this);
  selAnchor_ = {0, 0};
  selEnd_ = buffer_.endPos();
  caret_ = selEnd_;
  rememberX();
}

void Editor::clearSelection() {
  Batch b(*this);
  selAnchor_ = selEnd_ = clampText(caret_);
}

// With select, the anchor is reset to the caret when there was no selection or the caret was not
// its moving end; the new end is then p.
void Editor::moveCaret(TextPos p, bool select) {
  p = clampCaret(p);
  if (select) {
    // The anchor stays while the caret is the selection's moving end, even when the block is
    // empty (a column block zero cells wide, started with Shift+Down).
    if (selAnchor_ == selEnd_ || caret_ != selEnd_) selAnchor_ = mode_ == SelectionMode::Column ? caret_ : clampText(caret_);
    selEnd_ = mode_ == SelectionMode::Column ? p : clampText(p);
  } else {
    // Without select the selection collapses onto p inside the text, while the caret itself may
    // stay past the line end.
    selAnchor_ = selEnd_ = clampText(p);
  }
  caret_ = p;
}

// ---- view state ----

void Editor::setTopLine(int line1) {
  Batch b(*this);
  // Line numbers passed in are one-based; the top line never goes past the text's last line.
  view_->topLine = std::clamp(line1 - 1, 0, buffer_.lineCount() - 1);
}

void Editor::setLeftChar(int col1) {
  Batch b(*this);
  // The left column is one-based on input and limited to kMaxLeftChar, never to the line lengths.
  view_->leftChar = std::clamp(col1 - 1, 0, kMaxLeftChar);
}

// Cells are screen cells, so anchor and end land on the characters covering those cells on their
// lines; the caret ends on the block's end.
void Editor::setColumnBlockCells(int anchorLine1, int anchorCell, int endLine1, int endCell) {
  Batch b(*this);
  const auto at = [&](int line1, int cell) {
    const int l = std::clamp(line1 - 1, 0, buffer_.lineCount() - 1);
    return clampCaret({l, CharAtCell(buffer_.line(l), cell, charset_, tabWidth_).col});
  };
  mode_ = SelectionMode::Column;
  selAnchor_ = at(anchorLine1, anchorCell);
  selEnd_ = at(endLine1, endCell);
  caret_ = selEnd_;
  rememberX();
}

// Detaching copies the shared view state into the editor's own, attaching copies the current state
// into the given one, so the scroll position carries over either way.
void Editor::attachView(ViewState* view) {
  if (view == view_ || (!view && view_ == &ownView_)) return;
  if (!view) {
    ownView_ = *view_;
    view_ = &ownView_;
  } else {
    *view = *view_;
    view_ = view;
  }
}

// At least one line and one character, so page moves always step at least one.
void Editor::setLinesInWindow(int n) { view_->linesInWindow = std::max(1, n); }
void Editor::setCharsInWindow(int n) { view_->charsInWindow = std::max(1, n); }

// Horizontal scrolling applies only without word wrap; leftChar and the caret are compared in
// screen cells, not bytes.
void Editor::ensureCaretVisible() {
  Batch b(*this);
  if (caret_.line < view_->topLine) view_->topLine = caret_.line;
  else if (caret_.line >= view_->topLine + view_->linesInWindow) view_->topLine = caret_.line - view_->linesInWindow + 1;
  if (!view_->wordWrap) {
    const int cell = CellOfColumn(buffer_.line(caret_.line), caret_.col, charset_, tabWidth_);
    if (cell < view_->leftChar) view_->leftChar = cell;
    else if (cell >= view_->leftChar + view_->charsInWindow) view_->leftChar = cell - view_->charsInWindow + 1;
  }
}

void Editor::setInsertMode(bool on) {
  Batch b(*this);
  insertMode_ = on;
}

void Editor::setReadOnly(bool on) {
  Batch b(*this);
  readOnly_ = on;
}

// ---- undo ----

TextPos Editor::edit(TextPos from, TextPos to, std::string_view text, UndoReason reason) {
  from = buffer_.clamp(from);
  to = buffer_.clamp(to);
  if (to < from) std::swap(from, to);
  // An empty range with no text to insert makes no undo item and no change event.
  if (from == to && text.empty()) return from;
  UndoItem item;
  item.from = from;
  item.removedEnd = to;
  // The removed text is kept with LF between lines, so undo puts back the same line structure.
  item.removed = buffer_.text(from, to, "\n");
  item.insertedEnd = replaceInBuffer(from, to, text);
  item.reason = reason;
  bool join = false;
  CaretState before = stateBefore_;
  // In an undo block the first edit starts a new group and every later one joins it; the group's
  // before-state is the caret when the block began.
  if (undoBlockDepth_ > 0) {
    join = !undoBlockFresh_;
    undoBlockFresh_ = false;
    before = blockBefore_;
  } else if (has(EditorOption::eoGroupUndo) && reason != UndoReason::Other) {
    UndoGroup* top = undo_.top();
    if (top && top->open && !top->items.empty() && top->items.back().reason == reason) {
      const UndoItem& last = top->items.back();
      switch (reason) {
        case UndoReason::Typing: join = item.from == last.insertedEnd; break;
        case UndoReason::DeleteBack: join = item.removedEnd == last.from; break;
        case UndoReason::DeleteForward: join = item.from == last.from; break;
        case UndoReason::Other: break;
      }
    }
  }
  TextPos end = item.insertedEnd;
  // With eoGroupUndo, typing 'a' at (0,0) and then 'b' at (0,1) leaves one item from (0,0) to
  // (0,2) rather than two.
  if (join && reason == UndoReason::Typing && item.removed.empty() && undo_.top()->items.back().removed.empty() &&
      undo_.top()->items.back().reason == UndoReason::Typing && undo_.top()->items.back().insertedEnd == item.from) {
    // Consecutive typing extends one item instead of adding one per character.
    UndoItem& last = undo_.top()->items.back();
    last.insertedEnd = item.insertedEnd;
    // A new edit makes the redo history stale.
    undo_.clearRedo();
  } else {
    undo_.add(std::move(item), before, caretState(), join);
  }
  // Edits of kind Other outside a block close their group at once, so nothing after them merges
  // into it.
  if (undoBlockDepth_ == 0 && reason == UndoReason::Other) undo_.closeGroup();
  touched_ = true;
  changed();
  return end;
}

// Blocks nest by depth; only the outermost closes the current group and records the before-state.
void Editor::beginUndoBlock() {
  if (undoBlockDepth_++ == 0) {
    undo_.closeGroup();
    undoBlockFresh_ = true;
    blockBefore_ = caretState();
  }
}

void Editor::endUndoBlock() {
  if (undoBlockDepth_ == 0) return;
  if (--undoBlockDepth_ == 0) {
    // The after-state is set only when the block made an edit, since otherwise the top group
    // belongs to earlier work.
    if (!undoBlockFresh_ && undo_.top()) undo_.top()->after = caretState();
    undo_.closeGroup();
    undoBlockFresh_ = false;
  }
}

void Editor::undo() {
  if (readOnly_ || !undo_.canUndo() || undoBlockDepth_ > 0) return;
  Batch b(*this);
  UndoGroup g = undo_.popUndo();
  // Each item keeps only the text that is not in the buffer: the new text is read back here.
  for (auto it = g.items.rbegin(); it != g.items.rend(); ++it) {
    // Items are undone last first; each saves the text it is about to remove so redo can put it
    // back, then drops its removed copy.
    it->inserted = buffer_.text(it->from, it->insertedEnd, "\n");
    replaceInBuffer(it->from, it->insertedEnd, it->removed);
    std::string().swap(it->removed);
  }
  // Caret and selection return to where they were before the group's first edit.
  setCaretState(g.before);
  undo_.pushRedo(std::move(g));
  changed();
}

void Editor::redo() {
  if (readOnly_ || !undo_.canRedo() || undoBlockDepth_ > 0) return;
  Batch b(*this);
  UndoGroup g = undo_.popRedo();
  // Redo walks items first to last, the reverse of undo, saving each removed text back for the
  // next undo.
  for (auto& it : g.items) {
    it.removed = buffer_.text(it.from, it.removedEnd, "\n");
    replaceInBuffer(it.from, it.removedEnd, it.inserted);
    std::string().swap(it.inserted);
  }
  setCaretState(g.after);
  undo_.pushUndo(std::move(g));
  changed();
}

void Editor::clearUndo() {
  Batch b(*this);
  // When the text counts as modified, modifiedForced_ keeps it so after history is dropped;
  // otherwise the cleared stack's position becomes the saved point.
  if (modified()) modifiedForced_ = true;
  savedPosition_ = UINT64_MAX;
  undo_.clearUndo();
  if (!modifiedForced_) savedPosition_ = undo_.position();
}

void Editor::clearUndoRedo() {
  clearUndo();
  undo_.clearRedo();
}

// Clearing the flag makes the current undo position the saved point; setting it marks the text
// modified whatever the history says.
void Editor::setModified(bool on) {
  Batch b(*this);
  modifiedForced_ = on;
  if (!on) savedPosition_ = undo_.position();
}

// onPaintTransient is taken away for the lock's duration and given back at the outermost end;
// nested locks only count.
void Editor::beginUndoPaintLock() {
  if (undoPaintLock_++ == 0) {
    savedPaintTransient_ = std::move(onPaintTransient);
    onPaintTransient = nullptr;
    beginUpdate();
  }
}

void Editor::endUndoPaintLock() {
  if (undoPaintLock_ == 0) return;
  if (--undoPaintLock_ == 0) {
    onPaintTransient = std::move(savedPaintTransient_);
    savedPaintTransient_ = nullptr;
    endUpdate();
  }
}

// Takes one-based coordinates and returns the one-based end of the inserted text; the replacement
// is one undo step.
BufferCoord Editor::replaceRange(BufferCoord from, BufferCoord to, std::string_view text) {
  if (readOnly_) return from;
  Batch b(*this);
  beginUndoBlock();
  TextPos end = edit(toPos(from), toPos(to), text);
  endUndoBlock();
  return toCoord(end);
}

// ---- marks ----

std::optional<BufferCoord> Editor::marker(int n) const {
  // Ten markers, numbered 0 to 9; any other number has none.
  if (n < 0 || n > 9 || !markers_[n]) return std::nullopt;
  return toCoord(*markers_[n]);
}

void Editor::setMarker(int n, std::optional<BufferCoord> p) {
  if (n < 0 || n > 9) return;
  // A marker is stored clamped into the text, and nullopt clears it.
  markers_[n] = p ? std::optional<TextPos>(clampText(toPos(*p))) : std::nullopt;
}

// ---- commands ----

bool Editor::executeKey(std::uint16_t key, std::uint8_t shift) {
  // A key and shift state with no bound command return false, so the caller can handle the key
  // itself.
  auto c = keystrokes_.find(key, shift);
  if (!c) return false;
  executeCommand(*c);
  return true;
}

// Handlers see the command first; if it is ecNone after them, nothing runs and onCommandProcessed
// is not called.
void Editor::executeCommand(EditorCommand command, char ch, CommandData data) {
  if (isUserCommand(command)) {
    if (onProcessUserCommand) onProcessUserCommand(command, ch, data);
  } else if (onProcessCommand) {
    onProcessCommand(command, ch, data);
  }
  if (command == ecNone) return;
  {
    Batch b(*this);
    // User commands go only to onProcessUserCommand; built-in ones run inside a Batch, so their
    // events fire before onCommandProcessed.
    if (!isUserCommand(command)) runCommand(command, ch, data);
  }
  if (onCommandProcessed) onCommandProcessed(command, ch, data);
}

bool Editor::isWordChar(unsigned char c) const {
  if (highlighter_) return highlighter_->isIdentChar(c);
  // Without a highlighter letters, digits, underscore and every byte from 0x80 up count, so a
  // UTF-8 word stays whole.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}

// Row start columns of the line at the current wrap width, tab width and charset; a later call may
// replace what this one returned.
const std::vector<int>& Editor::rowsOf(int line) const {
  return wrap_.rows(line, WrapLayout{wrapWidth(), tabWidth_, charset_});
}

// Every change of the text goes through here, so the wrap index keeps the rows of a long line
// that an edit inside it leaves alone.
TextPos Editor::replaceInBuffer(TextPos from, TextPos to, std::string_view text) {
  from = buffer_.clamp(from);
  to = buffer_.clamp(to);
  if (to < from) std::swap(from, to);
  // An edit within one line and without a line break lets the wrap index patch that line's rows
  // around the change; anything else goes straight to the buffer.
  const bool inLine = from.line == to.line && text.find_first_of("\r\n") == std::string_view::npos;
  if (!inLine) return buffer_.replace(from, to, text);
  wrap_.beginLineEdit(from.line);
  const TextPos end = buffer_.replace(from, to, text);
  wrap_.endLineEdit(from.line, from.col, to.col, static_cast<int>(text.size()));
  return end;
}

// Home and End move within display rows while word wrap is on; false leaves the command as it is.
bool Editor::wrapHomeEnd(EditorCommand c) {
  if (!view_->wordWrap) return false;
  const bool select = c == ecSelLineStart || c == ecSelLineEnd;
  const bool home = c == ecLineStart || c == ecSelLineStart;
  const int len = buffer_.lineLength(caret_.line);
  const std::vector<int>& rows = rowsOf(caret_.line);
  // A line of one row leaves Home and End to the plain movement.
  if (rows.size() < 2) return false;
  const int col = std::min(caret_.col, len);
  if (home) {
    int r = rowOfColumn(rows, col);
    if (r == 0) return false;
    // Home on a row start goes to the line start, elsewhere to the row start: with rows {0, 40,
    // 80}, a caret at 55 goes to 40 and one at 40 goes to 0.
    moveCaret({caret_.line, col == rows[r] ? 0 : rows[r]}, select);
  } else {
    int r = 0;  // a column on a boundary is the end of the earlier row here
    while (r + 1 < static_cast<int>(rows.size()) && rows[r + 1] < col) ++r;
    if (col == 0) r = 0;
    int rowEnd = r + 1 < static_cast<int>(rows.size()) ? rows[r + 1] : len;
    // End on a row end goes to the line end: with rows {0, 40, 80} and length 100, a caret at 55
    // goes to 80 and one at 80 goes to 100.
    moveCaret({caret_.line, col >= rowEnd ? len : rowEnd}, select);
  }
  rememberX();
  return true;
}

void Editor::doMove(EditorCommand c, const CommandData& data) {
  // Selecting commands lie after ecSelection up to ecSelGotoXY and are handled as their moving
  // form.
  const bool select = (c > ecSelection && c <= ecSelGotoXY);
  const EditorCommand base = select ? MovingForm(c) : c;
  const bool pastEol = has(EditorOption::eoScrollPastEol);
  TextPos p = caret_;
  const int len = buffer_.lineLength(p.line);
  const int last = buffer_.lineCount() - 1;
  bool keepDesired = false;
  switch (base) {
    case ecLeft:
      if (p.col > 0) {
        // Past the line end with eoScrollPastEol Left steps one column; inside the text it steps
        // back a whole character, and at column 0 it goes to the previous line's end.
        const int col = std::min(p.col, pastEol ? p.col : len);
        p.col = col > len ? col - 1 : charStart(buffer_.line(p.line), col - 1);
      } else if (p.line > 0) {
        p = {p.line - 1, buffer_.lineLength(p.line - 1)};
      }
      break;
    case ecRight:
      if (p.col < len) p.col = nextChar(buffer_.line(p.line), p.col);
      else if (pastEol) ++p.col;
      else if (p.line < last) p = {p.line + 1, 0};
      break;
    case ecUp:
    case ecDown:
    case ecPageUp:
    case ecPageDown: {
      // Page moves step a window's height and scroll the view by as much.
      const int step = (base == ecUp || base == ecDown) ? 1 : std::max(1, view_->linesInWindow);
      const int dir = (base == ecUp || base == ecPageUp) ? -1 : 1;
      const bool keep = pastEol || has(EditorOption::eoKeepCaretX);
      // With eoKeepCaretX or eoScrollPastEol the remembered x is kept across short lines;
      // otherwise the caret's present x is taken.
      const int want = keep ? desiredX() : caretX();
      desiredCol_ = want;
      if (view_->wordWrap) {
        p = moveRows(p, dir * step, want);
        if (step > 1) view_->topLine = std::clamp(view_->topLine + p.line - caret_.line, 0, last);
      } else {
        p.line = std::clamp(p.line + dir * step, 0, last);
        if (step > 1) view_->topLine = std::clamp(view_->topLine + dir * step, 0, last);
        p.col = columnAtCells(buffer_.line(p.line), 0, INT32_MAX, want);
      }
      keepDesired = true;
      break;
    }
    case ecWordLeft: {
      std::string_view s = buffer_.line(p.line);
      int col = std::min(p.col, static_cast<int>(s.size()));
      if (col == 0) {
        if (p.line > 0) p = {p.line - 1, buffer_.lineLength(p.line - 1)};
        break;
      }
      while (col > 0 && !isWordChar(static_cast<unsigned char>(s[col - 1]))) --col;
      while (col > 0 && isWordChar(static_cast<unsigned char>(s[col - 1]))) --col;
      // Word left skips non-word bytes, then word bytes: in "foo  bar" with the caret at the end
      // it stops before 'b'.
      p.col = charStart(s, col);
      break;
    }
    case ecWordRight: {
      std::string_view s = buffer_.line(p.line);
      int n = static_cast<int>(s.size());
      if (p.col >= n) {
        if (p.line < last) p = {p.line + 1, 0};
        break;
      }
      int col = p.col;
      while (col < n && isWordChar(static_cast<unsigned char>(s[col]))) ++col;
      while (col < n && !isWordChar(static_cast<unsigned char>(s[col]))) ++col;
      // Word right skips the rest of the word, then the gap, stopping at the next word's start or
      // the line end.
      p.col = charStartAfter(s, col);
      break;
    }
    case ecLineStart: {
      int first = textops::leadingBlanks(buffer_.line(p.line));
      // With eoEnhanceHomeKey Home goes to the first non-blank, or to column 0 when already there
      // or the line is all blanks.
      if (has(EditorOption::eoEnhanceHomeKey) && p.col != first && first < len) p.col = first;
      else p.col = 0;
      break;
    }
    case ecLineEnd: {
      int trimmed = static_cast<int>(textops::trimRight(buffer_.line(p.line)).size());
      // With eoEnhanceEndKey End goes to just before the trailing blanks first, then to the real
      // end.
      if (has(EditorOption::eoEnhanceEndKey) && p.col != trimmed && trimmed < len) p.col = trimmed;
      else p.col = len;
      break;
    }
    case ecPageLeft: p.col = std::max(0, p.col - view_->charsInWindow); break;
    case ecPageRight: p.col = p.col + view_->charsInWindow; break;
    case ecPageTop:
    case ecPageBottom:
      p.line = base == ecPageTop ? std::min(view_->topLine, last) : std::clamp(view_->topLine + view_->linesInWindow - 1, 0, last);
      p.col = columnAtCells(buffer_.line(p.line), 0, INT32_MAX, desiredX());
      keepDesired = true;
      break;
    case ecEditorTop: p = {0, 0}; break;
    case ecEditorBottom: p = buffer_.endPos(); break;
    case ecGotoXY:
      if (data.pos) p = toPos(*data.pos);
      break;
    default: break;
  }
  // Without eoScrollPastEol the new position is kept inside the text.
  if (!pastEol) p = clampText(p);
  moveCaret(p, select);
  // Vertical and page-top or page-bottom moves keep the remembered x, so a path over short lines
  // returns to the old column.
  if (!keepDesired) rememberX();
  // Any move ends the open undo group, so typing after it is a new step.
  closeUndoGroup();
  ensureCaretVisible();
}

void Editor::deleteSelection() {
  if (!selAvail() || readOnly_) return;
  auto [b, e] = orderedSel();
  switch (mode_) {
    case SelectionMode::Normal:
      edit(b, e, "");
      caret_ = b;
      break;
    case SelectionMode::Column: {
      const auto cells = columnBlockCells();
      beginUndoBlock();
      for (int l = b.line; l <= e.line; ++l) {
        const int len = buffer_.lineLength(l);
        const auto [from, to] = columnBlockOnLine(l + 1, cells);
        // Each line's piece is cut at the same screen cells; lines too short for the block are
        // left alone.
        if (from < std::min(to, len)) edit({l, from}, {l, std::min(to, len)}, "");
      }
      endUndoBlock();
      const int top = std::min(selAnchor_.line, selEnd_.line);
      // The caret goes to the block's left edge on its top line.
      caret_ = clampCaret({top, columnBlockOnLine(top + 1, cells).first});
      break;
    }
    case SelectionMode::Line:
      // Line mode deletes the lines with the break after them; when the text's last line is
      // included, the break before the block goes instead, and a block from the first line empties
      // the text.
      if (e.line + 1 < buffer_.lineCount()) edit({b.line, 0}, {e.line + 1, 0}, "");
      else if (b.line > 0) edit({b.line - 1, buffer_.lineLength(b.line - 1)}, buffer_.endPos(), "");
      else edit({0, 0}, buffer_.endPos(), "");
      caret_ = clampText({b.line, 0});
      break;
  }
  selAnchor_ = selEnd_ = clampText(caret_);
  rememberX();
}

// Inserts at the caret (padding with blanks past the line end) and moves the caret after it.
void Editor::insertText(std::string_view text) {
  if (text.empty()) return;
  int len = buffer_.lineLength(caret_.line);
  TextPos at = caret_;
  std::string padded;
  // A caret past the line end inserts blanks first: at column 8 on a 5-byte line, "x" goes in as
  // three blanks and "x" at column 5.
  if (at.col > len) {
    padded.assign(static_cast<std::size_t>(at.col - len), ' ');
    padded.append(text);
    text = padded;
    at.col = len;
  }
  caret_ = edit(at, at, text, UndoReason::Typing);
  selAnchor_ = selEnd_ = caret_;
  rememberX();
}

void Editor::typeChars(std::string_view ch) {
  if (readOnly_ || ch.empty()) return;
  if (ch[0] == '\r' || ch[0] == '\n') return lineBreak(true);
  // Other control characters below 32, except tab, are ignored.
  if (static_cast<unsigned char>(ch[0]) < 32 && ch[0] != '\t') return;
  if (selAvail()) {
    beginUndoBlock();
    deleteSelection();
    insertText(ch);
    endUndoBlock();
  } else if (!insertMode_ && caret_.col < buffer_.lineLength(caret_.line)) {
    // Overwriting replaces the whole character under the caret.
    const TextPos to{caret_.line, nextChar(buffer_.line(caret_.line), caret_.col)};
    // The caret moves to the end of the typed text; without eoGroupUndo each overwrite is its own
    // step.
    caret_ = edit(caret_, to, ch, UndoReason::Typing);
    selAnchor_ = selEnd_ = caret_;
    rememberX();
  } else {
    insertText(ch);
  }
  ensureCaretVisible();
}

// Types a text character by character; CR LF is one line break.
void Editor::typeString(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      // CR LF is typed as one line break through its CR.
      typeChars(text.substr(i, 1));
      i += 2;
      continue;
    }
    // Steps one decoded character in the current charset, so a UTF-8 sequence is typed whole.
    const std::size_t n = static_cast<std::size_t>(DecodeAt(text, static_cast<int>(i), charset_).length);
    typeChars(text.substr(i, n));
    i += n;
  }
}

void Editor::lineBreak(bool moveCaretDown) {
  if (readOnly_) return;
  beginUndoBlock();
  deleteSelection();
  std::string_view s = buffer_.line(caret_.line);
  const int len = static_cast<int>(s.size());
  const int col = std::min(caret_.col, len);
  std::string indent;
  // Auto-indent copies the line's leading blanks, no more of them than lie before the caret.
  if (moveCaretDown && has(EditorOption::eoAutoIndent))
    indent.assign(s.substr(0, std::min(textops::leadingBlanks(s), col)));
  int cut = col;
  // With eoTrimTrailingSpaces the blanks before the caret go with the break: in "x = 1   " with
  // the caret at 8, cut is 5 and the three blanks are removed.
  if (has(EditorOption::eoTrimTrailingSpaces)) cut = static_cast<int>(textops::trimRight(s.substr(0, col)).size());
  std::string insert = "\n" + indent;
  TextPos end = edit({caret_.line, cut}, {caret_.line, col}, insert);
  if (moveCaretDown) caret_ = end;
  else caret_ = {caret_.line, cut};
  selAnchor_ = selEnd_ = caret_;
  rememberX();
  endUndoBlock();
  ensureCaretVisible();
}

void Editor::deleteLastChar() {
  if (readOnly_) return;
  if (selAvail()) {
    beginUndoBlock();
    deleteSelection();
    endUndoBlock();
    return;
  }
  const std::string_view s = buffer_.line(caret_.line);
  const int len = static_cast<int>(s.size());
  // Backspace past the line end only moves the caret back a column, changing no text.
  if (caret_.col > len) {
    caret_.col -= 1;
  } else if (caret_.col == 0) {
    if (caret_.line == 0) return;
    TextPos to = caret_;
    caret_ = {caret_.line - 1, buffer_.lineLength(caret_.line - 1)};
    // At column 0 the line joins the one above, the caret landing at that line's old end.
    edit(caret_, to, "", UndoReason::DeleteBack);
  } else {
    int from = charStart(s, caret_.col - 1);
    // Smart tab delete applies only in leading blanks with no tab before the caret.
    const bool inIndent = textops::leadingBlanks(s) >= caret_.col;
    if (has(EditorOption::eoSmartTabDelete) && inIndent && s.substr(0, caret_.col).find('\t') == std::string_view::npos) {
      // Back to the indentation of the nearest line above that is indented less.
      for (int l = caret_.line - 1; l >= 0; --l) {
        std::string_view above = buffer_.line(l);
        if (textops::trimRight(above).empty()) continue;
        int ind = textops::leadingBlanks(above);
        // Example: caret at 8 in blanks and the nearest line above indented 4: one backspace
        // removes four blanks.
        if (ind < caret_.col) {
          from = ind;
          break;
        }
      }
    }
    TextPos to = caret_;
    caret_ = {caret_.line, from};
    edit(caret_, to, "", UndoReason::DeleteBack);
  }
  selAnchor_ = selEnd_ = clampText(caret_);
  rememberX();
  ensureCaretVisible();
}

void Editor::deleteChar() {
  if (readOnly_) return;
  if (selAvail()) {
    beginUndoBlock();
    deleteSelection();
    endUndoBlock();
    return;
  }
  const int len = buffer_.lineLength(caret_.line);
  if (caret_.col >= len) {
    if (caret_.line + 1 >= buffer_.lineCount()) return;
    // Delete past the line end pads the gap with blanks before joining the next line, so its text
    // lands where the caret was.
    std::string pad(static_cast<std::size_t>(caret_.col - len), ' ');
    edit({caret_.line, len}, {caret_.line + 1, 0}, pad, UndoReason::DeleteForward);
  } else {
    edit(caret_, {caret_.line, nextChar(buffer_.line(caret_.line), caret_.col)}, "", UndoReason::DeleteForward);
  }
  selAnchor_ = selEnd_ = clampText(caret_);
}

void Editor::tab() {
  if (readOnly_) return;
  auto [b, e] = orderedSel();
  // A selection over several lines is indented as a block instead.
  if (selAvail() && b.line != e.line) return blockIndentCmd();
  beginUndoBlock();
  deleteSelection();
  std::string_view s = buffer_.line(caret_.line);
  const int display = ExpandedColumn(s, caret_.col, tabWidth_);
  // The next tab stop by screen column: with width 4, column 5 gives 8.
  int target = (display / tabWidth_ + 1) * tabWidth_;
  if (has(EditorOption::eoSmartTabs)) {
    // The next word start of the nearest non-blank line above.
    for (int l = caret_.line - 1; l >= 0; --l) {
      std::string exp = ExpandTabs(buffer_.line(l), tabWidth_);
      if (textops::trimRight(exp).empty()) continue;
      int i = display;
      const int n = static_cast<int>(exp.size());
      while (i < n && exp[i] != ' ') ++i;
      while (i < n && exp[i] == ' ') ++i;
      // Smart tabs aim for the next word start of the nearest non-blank line above, only if it
      // lies right of the caret.
      if (i < n && i > display) target = i;
      break;
    }
  }
  if (has(EditorOption::eoTabsToSpaces)) insertText(std::string(static_cast<std::size_t>(target - display), ' '));
  else insertText("\t");
  endUndoBlock();
  ensureCaretVisible();
}

void Editor::shiftTab() {
  if (readOnly_) return;
  if (selAvail()) return blockUnindentCmd();
  // One line's worth of block unindent.
  TextPos keep = caret_;
  selAnchor_ = {caret_.line, 0};
  selEnd_ = {caret_.line, 0};
  CaretState s = caretState();
  // A one-column selection at the start of the caret's line makes blockUnindentCmd act on that
  // line alone, while the caret keeps its place.
  s.selEnd = {caret_.line, 1};
  s.caret = keep;
  setCaretState(s);
  blockUnindentCmd();
  TextPos now = caret_;
  // The temporary selection is dropped afterwards, leaving the caret where the unindent moved it.
  selAnchor_ = selEnd_ = clampText(now);
}

void Editor::blockIndentCmd() {
  if (readOnly_ || !selAvail()) return;
  const TextPos b = orderedSel().first, e = orderedSel().second;
  // A selection ending at column 0 of a later line leaves that line out, except in line mode.
  int lastLine = (e.col == 0 && e.line > b.line && mode_ != SelectionMode::Line) ? e.line - 1 : e.line;
  // Tabs are used only with eoTabsInBlockIndent on and eoTabsToSpaces off.
  const bool useTab = has(EditorOption::eoTabsInBlockIndent) && !has(EditorOption::eoTabsToSpaces);
  const std::string ins = useTab ? std::string("\t") : std::string(static_cast<std::size_t>(blockIndent_), ' ');
  const int n = static_cast<int>(ins.size());
  CaretState st = caretState();
  beginUndoBlock();
  for (int l = b.line; l <= lastLine; ++l) edit({l, 0}, {l, 0}, ins);
  auto moveWith = [&](TextPos p) {
    // Positions at column 0 stay put, so a selection starting at a line start still takes in the
    // new indent.
    if (p.line >= b.line && p.line <= lastLine && p.col > 0) p.col += n;
    return p;
  };
  st.caret = moveWith(st.caret);
  st.selAnchor = moveWith(st.selAnchor);
  st.selEnd = moveWith(st.selEnd);
  setCaretState(st);
  endUndoBlock();
}

void Editor::blockUnindentCmd() {
  if (readOnly_ || !selAvail()) return;
  const TextPos b = orderedSel().first, e = orderedSel().second;
  int lastLine = (e.col == 0 && e.line > b.line && mode_ != SelectionMode::Line) ? e.line - 1 : e.line;
  const bool useTab = has(EditorOption::eoTabsInBlockIndent) && !has(EditorOption::eoTabsToSpaces);
  CaretState st = caretState();
  std::vector<int> removed(static_cast<std::size_t>(lastLine - b.line + 1), 0);
  beginUndoBlock();
  for (int l = b.line; l <= lastLine; ++l) {
    std::string_view s = buffer_.line(l);
    int r = 0;
    if (useTab) {
      r = (!s.empty() && s[0] == '\t') ? 1 : 0;
    } else {
      while (r < blockIndent_ && r < static_cast<int>(s.size()) && s[r] == ' ') ++r;
    }
    // Up to blockIndent_ leading spaces, or one leading tab, come off each line; lines without
    // them are left as they are.
    if (r > 0) edit({l, 0}, {l, r}, "");
    removed[static_cast<std::size_t>(l - b.line)] = r;
  }
  auto moveWith = [&](TextPos p) {
    // Each position moves back by what its own line lost, never below column 0.
    if (p.line >= b.line && p.line <= lastLine) p.col = std::max(0, p.col - removed[static_cast<std::size_t>(p.line - b.line)]);
    return p;
  };
  st.caret = moveWith(st.caret);
  st.selAnchor = moveWith(st.selAnchor);
  st.selEnd = moveWith(st.selEnd);
  setCaretState(st);
  endUndoBlock();
}

// The brackets a or b of one line, with what each stands in: 0 code, 1 comment, 2 string.
void Editor::lineBrackets(int line, char a, char b, std::vector<LineBracket>& out) const {
  out.clear();
  std::string_view s = buffer_.line(line);
  const char both[] = {a, b};
  // Lines holding neither bracket are skipped before any tokenising.
  if (s.find_first_of(std::string_view(both, 2)) == std::string_view::npos) return;
  // Without a highlighter or range cache every bracket counts as code.
  if (!highlighter_ || !ranges_) {
    for (int i = 0; i < static_cast<int>(s.size()); ++i)
      if (s[static_cast<std::size_t>(i)] == a || s[static_cast<std::size_t>(i)] == b)
        out.push_back({i, s[static_cast<std::size_t>(i)], 0});
    return;
  }
  // The highlighter must start in the state the line begins in, or comments and strings opened on
  // earlier lines would be missed.
  const HighlighterRange range = ranges_->rangeAtLineStart(line);  // may scan other lines first
  const HighlighterAttribute* comment = highlighter_->defaultAttribute(DefaultAttribute::Comment);
  const HighlighterAttribute* text = highlighter_->defaultAttribute(DefaultAttribute::String);
  highlighter_->setRange(range);
  for (highlighter_->setLine(s, line); !highlighter_->eol(); highlighter_->next()) {
    const HighlighterAttribute* attr = highlighter_->tokenAttribute();
    int kind = 0;
    // Comment tokens are found by the default comment attribute or by their kind; strings only by
    // the string attribute.
    if ((attr && attr == comment) || highlighter_->isCommentKind(highlighter_->tokenKind())) kind = 1;
    else if (attr && attr == text) kind = 2;
    std::string_view t = highlighter_->tokenText();
    const int pos = highlighter_->tokenPosition();
    for (int k = 0; k < static_cast<int>(t.size()); ++k)
      if (t[static_cast<std::size_t>(k)] == a || t[static_cast<std::size_t>(k)] == b)
        out.push_back({pos + k, t[static_cast<std::size_t>(k)], kind});
  }
}

// Moves the caret to the bracket matching the one under it. Brackets count only where they stand
// in the same kind of text as the first one, so brackets in strings and comments do not pair
// with code.
void Editor::matchBracket() {
  static constexpr std::string_view open = "([{<", close = ")]}>";
  std::string_view s = buffer_.line(caret_.line);
  if (caret_.col >= static_cast<int>(s.size())) return;
  const char c = s[static_cast<std::size_t>(caret_.col)];
  std::size_t k = open.find(c);
  const bool forward = k != std::string_view::npos;
  if (!forward) k = close.find(c);
  if (k == std::string_view::npos) return;
  const char same = c, other = forward ? close[k] : open[k];
  std::vector<LineBracket> found;
  lineBrackets(caret_.line, same, other, found);
  auto at = std::find_if(found.begin(), found.end(), [&](const LineBracket& x) { return x.col == caret_.col; });
  if (at == found.end()) return;
  const int kind = at->kind;
  // Tokenising is dearer than a byte scan, so a highlighted walk stops after this many lines.
  const int limit = highlighter_ ? kBracketLineLimit : INT32_MAX;
  // depth counts the brackets like the first one; the first one seen is the caret's own, so depth
  // is 1 after it and the match brings it back to 0.
  int depth = 0;
  for (int l = caret_.line, walked = 0; l >= 0 && l < buffer_.lineCount() && walked <= limit;
       l += forward ? 1 : -1, ++walked) {
    if (l != caret_.line) lineBrackets(l, same, other, found);
    const auto visit = [&](const LineBracket& x) {
      if (x.kind != kind) return false;
      // On the caret's line only brackets on the walking side of the caret count, the caret's own
      // included.
      if (l == caret_.line && (forward ? x.col < caret_.col : x.col > caret_.col)) return false;
      if (x.ch == same) ++depth;
      else if (--depth == 0) return true;
      return false;
    };
    const auto hit = forward ? std::find_if(found.begin(), found.end(), visit)
                             : std::find_if(found.rbegin(), found.rend(), visit).base();
    if (forward ? hit != found.end() : hit != found.begin()) {
      const int col = forward ? hit->col : std::prev(hit)->col;
      moveCaret({l, col}, false);
      rememberX();
      return;
    }
  }
}

void Editor::changeCase(EditorCommand c) {
  if (readOnly_) return;
  const bool block = c >= ecUpperCaseBlock;
  const EditorCommand kind =
      block ? CommandOfNumber(CommandNumber(c) - (CommandNumber(ecUpperCaseBlock) - CommandNumber(ecUpperCase))) : c;
  const textops::CaseChange how = kind == ecUpperCase   ? textops::CaseChange::Upper
                                  : kind == ecLowerCase ? textops::CaseChange::Lower
                                  : kind == ecToggleCase ? textops::CaseChange::Invert
                                                         : textops::CaseChange::Title;
  CaretState saved = caretState();
  if (!selAvail()) {
    // Block commands need a selection; plain ones fall back to the word around the caret.
    if (block) return;
    // The word at or before the caret.
    std::string_view s = buffer_.line(caret_.line);
    int n = static_cast<int>(s.size());
    int e = std::min(caret_.col, n);
    while (e < n && isWordChar(static_cast<unsigned char>(s[e]))) ++e;
    int b = std::min(caret_.col, n);
    while (b > 0 && isWordChar(static_cast<unsigned char>(s[b - 1]))) --b;
    b = charStart(s, b);
    e = charStartAfter(s, e);
    if (b == e) return;
    std::string t = textops::changeCase(s.substr(b, e - b), how);
    // Text the change leaves the same makes no undo item; the caret state is put back either way.
    if (t != s.substr(b, e - b)) edit({caret_.line, b}, {caret_.line, e}, t);
    setCaretState(saved);
    return;
  }
  auto [b, e] = orderedSel();
  beginUndoBlock();
  if (mode_ == SelectionMode::Normal) {
    std::string src = buffer_.text(b, e, "\n");
    std::string t = textops::changeCase(src, how);
    if (t != src) edit(b, e, t);
  } else {
    // Line mode takes each line whole; column mode takes its cells.
    const auto cells = mode_ == SelectionMode::Column ? columnBlockCells() : std::pair<int, int>{0, INT32_MAX};
    for (int l = b.line; l <= e.line; ++l) {
      std::string_view s = buffer_.line(l);
      const int n = static_cast<int>(s.size());
      const auto block = columnBlockOnLine(l + 1, cells);
      const int from = std::min(block.first, n), to = std::min(block.second, n);
      std::string t = textops::changeCase(s.substr(from, to - from), how);
      if (t != s.substr(from, to - from)) edit({l, from}, {l, to}, t);
    }
  }
  setCaretState(saved);
  endUndoBlock();
}

void Editor::copy() {
  if (!selAvail() || !clipboard_) return;
  clipboard_->set({selText(), mode_});
}

void Editor::cut() {
  if (readOnly_ || !selAvail()) return;
  // The copy goes to the clipboard before the deletion, which is one undo step.
  copy();
  beginUndoBlock();
  deleteSelection();
  endUndoBlock();
}

void Editor::paste() {
  if (readOnly_ || !clipboard_) return;
  std::optional<ClipboardContent> content = clipboard_->get();
  if (!content) return;
  beginUndoBlock();
  deleteSelection();
  const TextPos start = caret_;
  if (content->mode == SelectionMode::Column) {
    // Every piece goes in at the caret's screen cell of its line.
    const int cell = CellOfColumn(buffer_.line(start.line), start.col, charset_, tabWidth_);
    const auto colAt = [&](int l) { return CharFromCell(buffer_.line(l), cell, charset_, tabWidth_).col; };
    std::vector<std::string> pieces = textops::splitLines(content->text);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      int l = start.line + static_cast<int>(i);
      // Lines are added at the text's end when the pasted block runs past it.
      if (l >= buffer_.lineCount()) edit(buffer_.endPos(), buffer_.endPos(), "\n");
      caret_ = {l, colAt(l)};
      insertText(pieces[i]);
    }
    // The caret goes below the pasted block, at the cell where the paste began.
    int next = caret_.line + 1;
    if (next >= buffer_.lineCount()) edit(buffer_.endPos(), buffer_.endPos(), "\n");
    // A line is added below the text if needed, so the caret always has a line to go to.
    caret_ = clampCaret({next, colAt(next)});
    if (!has(EditorOption::eoScrollPastEol)) caret_ = clampText(caret_);
    selAnchor_ = selEnd_ = clampText(caret_);
  } else if (content->mode == SelectionMode::Line) {
    // Line clips go in at the start of the caret's line, above it.
    caret_ = {start.line, 0};
    insertText(content->text);
  } else {
    insertText(content->text);
  }
  rememberX();
  endUndoBlock();
  ensureCaretVisible();
}

void Editor::selectWord() {
  std::string_view s = buffer_.line(caret_.line);
  int n = static_cast<int>(s.size());
  int b = std::min(caret_.col, n), e = b;
  while (e < n && isWordChar(static_cast<unsigned char>(s[e]))) ++e;
  while (b > 0 && isWordChar(static_cast<unsigned char>(s[b - 1]))) --b;
  // The word is widened to whole characters at both ends; with no word at the caret the selection
  // is empty.
  selAnchor_ = {caret_.line, charStart(s, b)};
  selEnd_ = {caret_.line, charStartAfter(s, e)};
  caret_ = selEnd_;
  rememberX();
}

void Editor::runCommand(EditorCommand c, char ch, const CommandData& data) {
  if ((c >= ecLeft && c <= ecGotoXY) || (c >= ecSelLeft && c <= ecSelGotoXY)) {
    if ((c == ecLineStart || c == ecLineEnd || c == ecSelLineStart || c == ecSelLineEnd) && wrapHomeEnd(c)) return;
    return doMove(c, data);
  }
  if (c >= ecGotoMarker0 && c <= ecGotoMarker9) {
    if (auto& m = markers_[MarkerOf(c)]) {
      moveCaret(*m, false);
      rememberX();
      ensureCaretVisible();
    }
    return;
  }
  if (c >= ecSetMarker0 && c <= ecSetMarker9) {
    auto& m = markers_[MarkerOf(c)];
    // Setting a marker on the line that already holds it clears it; anywhere else it moves there.
    if (m && m->line == caret_.line) m.reset();
    else m = clampText(caret_);
    return;
  }
  if ((c >= ecUpperCase && c <= ecTitleCase) || (c >= ecUpperCaseBlock && c <= ecToggleCaseBlock))
    return changeCase(c);
  switch (c) {
    case ecSelWord: selectWord(); break;
    case ecSelectAll: selectAll(); break;
    case ecCopy: copy(); break;
    case ecCut: cut(); break;
    case ecPaste: paste(); break;
    case ecUndo: undo(); break;
    case ecRedo: redo(); break;
    case ecScrollUp:
    case ecScrollDown: {
      view_->topLine = std::clamp(view_->topLine + (c == ecScrollUp ? -1 : 1), 0, buffer_.lineCount() - 1);
      // Scrolling drags the caret along to stay within the visible lines.
      int line = std::clamp(caret_.line, view_->topLine, std::max(view_->topLine, view_->topLine + view_->linesInWindow - 1));
      if (line != caret_.line) moveCaret({line, caret_.col}, false);
      break;
    }
    case ecScrollLeft: view_->leftChar = std::max(0, view_->leftChar - 1); break;
    case ecScrollRight: view_->leftChar = std::min(kMaxLeftChar, view_->leftChar + 1); break;
    case ecInsertMode: insertMode_ = true; break;
    case ecOverwriteMode: insertMode_ = false; break;
    case ecToggleMode: insertMode_ = !insertMode_; break;
    case ecNormalSelect: setSelectionMode(SelectionMode::Normal); break;
    case ecColumnSelect: setSelectionMode(SelectionMode::Column); break;
    case ecLineSelect: setSelectionMode(SelectionMode::Line); break;
    case ecMatchBracket: matchBracket(); break;
    case ecDeleteLastChar: deleteLastChar(); break;
    case ecDeleteChar: deleteChar(); break;
    case ecDeleteWord:
    case ecDeleteLastWord:
    case ecDeleteBOL:
    case ecDeleteEOL: {
      if (readOnly_) break;
      std::string_view s = buffer_.line(caret_.line);
      const int n = static_cast<int>(s.size());
      const int col = std::min(caret_.col, n);
      TextPos from{caret_.line, col}, to = from;
      if (c == ecDeleteEOL) to.col = n;
      else if (c == ecDeleteBOL) from.col = 0;
      else if (c == ecDeleteWord) {
        // At or past the line end, ecDeleteWord joins the next line instead.
        if (col >= n) to = caret_.line + 1 < buffer_.lineCount() ? TextPos{caret_.line + 1, 0} : from;
        int i = col;
        while (i < n && isWordChar(static_cast<unsigned char>(s[i]))) ++i;
        while (i < n && !isWordChar(static_cast<unsigned char>(s[i]))) ++i;
        if (col < n) to.col = charStartAfter(s, i);
      } else {
        // At column 0, ecDeleteLastWord joins the previous line instead.
        if (col == 0 && caret_.line > 0) from = {caret_.line - 1, buffer_.lineLength(caret_.line - 1)};
        int i = col;
        while (i > 0 && !isWordChar(static_cast<unsigned char>(s[i - 1]))) --i;
        while (i > 0 && isWordChar(static_cast<unsigned char>(s[i - 1]))) --i;
        if (col > 0) from.col = charStart(s, i);
      }
      beginUndoBlock();
      edit(from, to, "");
      endUndoBlock();
      moveCaret(from, false);
      rememberX();
      break;
    }
    case ecDeleteLine: {
      if (readOnly_) break;
      const int l = caret_.line;
      beginUndoBlock();
      // The same three cases as deleting a line selection: with the break after, the break before,
      // or the only line's text.
      if (l + 1 < buffer_.lineCount()) edit({l, 0}, {l + 1, 0}, "");
      else if (l > 0) edit({l - 1, buffer_.lineLength(l - 1)}, {l, buffer_.lineLength(l)}, "");
      else edit({0, 0}, {0, buffer_.lineLength(0)}, "");
      endUndoBlock();
      moveCaret({std::min(l, buffer_.lineCount() - 1), 0}, false);
      // The caret goes to column 0 of the line now in that place, and the remembered x is reset.
      desiredCol_ = 0;
      break;
    }
    case ecClearAll:
      if (readOnly_) break;
      beginUndoBlock();
      edit({0, 0}, buffer_.endPos(), "");
      endUndoBlock();
      moveCaret({0, 0}, false);
      break;
    case ecLineBreak: lineBreak(true); break;
    case ecInsertLine: lineBreak(false); break;
    case ecChar: typeChar(ch); break;
    case ecString:
    case ecImeStr: {
      if (readOnly_) break;
      beginUndoBlock();
      typeString(data.text);
      endUndoBlock();
      break;
    }
    case ecBlockIndent: blockIndentCmd(); break;
    case ecBlockUnindent: blockUnindentCmd(); break;
    case ecTab: tab(); break;
    case ecShiftTab: shiftTab(); break;
    case ecAutoCompletion:
      if (onAutoCompletion) onAutoCompletion();
      break;
    default: break;  // folding, comment block, context help: accepted, nothing to do here
  }
}

// ---- what the program adds ----

char Editor::charAtCaret() const {
  std::string_view s = buffer_.line(caret_.line);
  return caret_.col < static_cast<int>(s.size()) ? s[caret_.col] : '\0';
}

void Editor::trimLine(int line1) {
  // Does nothing unless eoTrimTrailingSpaces is on; line1 is one-based.
  if (readOnly_ || !has(EditorOption::eoTrimTrailingSpaces)) return;
  const int l = line1 - 1;
  if (l < 0 || l >= buffer_.lineCount()) return;
  std::string_view s = buffer_.line(l);
  const int keep = static_cast<int>(textops::trimRight(s).size());
  if (keep == static_cast<int>(s.size())) return;
  Batch b(*this);
  CaretState st = caretState();
  edit({l, keep}, {l, static_cast<int>(s.size())}, "");
  // The caret state is put back, clamped, so trimming does not move the caret off its place.
  setCaretState(st);
}

// Applies fn to every line of the selection, or of the whole text; the result (each line with
// CR LF after it) replaces the range as one step when any line changed.
bool Editor::transformLines(const std::function<std::string(std::string_view)>& fn, int tabWidth) {
  if (readOnly_) return false;
  Batch b(*this);
  TextPos from{0, 0}, to = buffer_.endPos();
  std::string src;
  const bool hadSel = selAvail();
  if (hadSel) {
    src = selText();
    // Column and line selections are widened to whole lines; line mode includes the last line's
    // break when a line follows.
    if (mode_ == SelectionMode::Normal) std::tie(from, to) = orderedSel();
    else {
      auto [sb, se] = orderedSel();
      from = {sb.line, 0};
      to = mode_ == SelectionMode::Line && se.line + 1 < buffer_.lineCount() ? TextPos{se.line + 1, 0}
                                                                               : TextPos{se.line, buffer_.lineLength(se.line)};
      src = buffer_.text(from, to);
    }
  } else {
    src = buffer_.text();
  }
  std::vector<std::string> lines = textops::splitLines(src);
  bool changed = false;
  std::string out;
  out.reserve(src.size() + 2);
  for (const auto& l : lines) {
    std::string t = fn(l);
    changed = changed || t != l;
    out += t;
    // Every line gets CR LF after it, so a range that ended without a break gains one.
    out += "\r\n";
  }
  // An unchanged result edits nothing and returns false, leaving history alone.
  if (!changed) return false;
  // Without a selection the caret keeps its place in the text: the same screen column, since
  // only blanks change; it must not be left selecting the whole text.
  const CaretState before = caretState();
  const auto oldCell = [&](TextPos p) {
    return std::pair{p, ExpandedColumn(buffer_.line(p.line), p.col, tabWidth)};
  };
  const auto caretCell = oldCell(before.caret), anchorCell = oldCell(before.selAnchor),
             endCell = oldCell(before.selEnd);
  beginUndoBlock();
  TextPos end = edit(from, to, out);
  if (hadSel) {
    selAnchor_ = from;
    selEnd_ = end;
    caret_ = end;
    mode_ = SelectionMode::Normal;
  } else {
    const auto place = [&](const std::pair<TextPos, int>& at) {
      const std::string_view line = buffer_.line(at.first.line);
      // The same expanded column is mapped back into the changed line: with width 4, a caret after
      // a leading tab at cell 4 stays at cell 4 once the tab is four spaces, moving from column 1
      // to 4.
      const int col = ColumnAtExpanded(line, at.second, tabWidth);
      return TextPos{at.first.line, std::min(col, static_cast<int>(line.size()))};
    };
    CaretState kept = before;
    kept.caret = place(caretCell);
    kept.selAnchor = place(anchorCell);
    kept.selEnd = place(endCell);
    setCaretState(kept);
  }
  rememberX();
  endUndoBlock();
  return true;
}

bool Editor::removeTrailingBlanks() {
  return transformLines([](std::string_view l) { return std::string(textops::trimRight(l)); }, tabWidth_);
}

bool Editor::convertTabsAndSpaces(bool toSpaces, int width) {
  return transformLines(
      [&](std::string_view l) {
        return toSpaces ? ExpandTabs(l, width) : CompressSpaces(l, width);
      },
      width);
}

bool Editor::removeComments() {
  if (readOnly_ || !highlighter_) return false;
  Batch b(*this);
  multiLineOp_ = true;
  const bool hadSel = selAvail();
  CaretState saved = caretState();
  TextPos start{0, 0}, stop = buffer_.endPos();
  if (hadSel) std::tie(start, stop) = orderedSel();
  const HighlighterAttribute* commentAttr = highlighter_->defaultAttribute(DefaultAttribute::Comment);
  TBufferCoordList starts, ends;
  bool inRun = false;
  highlighter_->resetRange();
  for (int l = 0; l < buffer_.lineCount() && TextPos{l, 0} <= stop; ++l) {
    highlighter_->setLine(buffer_.line(l), l);
    for (; !highlighter_->eol(); highlighter_->next()) {
      const int pos = highlighter_->tokenPosition();
      TextPos tp{l, pos};
      if (tp < start) continue;
      if (!(tp < stop)) break;
      const bool comment = (commentAttr && highlighter_->tokenAttribute() == commentAttr) ||
                           highlighter_->isCommentKind(highlighter_->tokenKind());
      if (comment) {
        // Adjacent comment tokens, also across line ends, merge into one run; any other token ends
        // it.
        if (!inRun) starts.push_back(toCoord(tp));
        const int endCol = pos + static_cast<int>(highlighter_->tokenText().size());
        if (inRun) ends.back() = toCoord({l, endCol});
        else ends.push_back(toCoord({l, endCol}));
        inRun = true;
      } else {
        inRun = false;
      }
    }
  }
  if (starts.empty()) {
    multiLineOp_ = false;
    return false;
  }
  beginUndoBlock();
  // Runs are removed last first, so the positions of earlier runs stay valid.
  for (std::size_t i = starts.size(); i-- > 0;) {
    TextPos s = toPos(starts[i]), e = toPos(ends[i]);
    // A run ending at column 0 of a later line stops at the previous line's end, keeping that
    // break; a comment that then fills its line after blanks takes those blanks too.
    if (e.col == 0 && e.line > s.line) {
      e = {e.line - 1, buffer_.lineLength(e.line - 1)};
      if (s.line == e.line && textops::trimRight(buffer_.line(s.line).substr(0, s.col)).empty()) s.col = 0;
    }
    edit(s, e, "");
    if (hadSel) {
      // The selection's later end moves up by the lines removed.
      if (saved.selAnchor > saved.selEnd) saved.selAnchor.line -= e.line - s.line;
      else saved.selEnd.line -= e.line - s.line;
    }
    // With eoTrimTrailingSpaces, blanks left before a removed comment are trimmed too.
    if (has(EditorOption::eoTrimTrailingSpaces)) {
      std::string_view line = buffer_.line(s.line);
      int keep = static_cast<int>(textops::trimRight(line).size());
      if (keep < static_cast<int>(line.size())) edit({s.line, keep}, {s.line, static_cast<int>(line.size())}, "");
    }
  }
  setCaretState(saved);
  endUndoBlock();
  multiLineOp_ = false;
  return true;
}

}  // namespace qv
