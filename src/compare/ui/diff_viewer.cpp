/*
 * Shows a diff result as two synchronised list views, one per side. DiffSideModel exposes one
 * side's rows of the engine's DiffResult, with text, colours and a fixed row size. TrmMyDiffViewer
 * owns both models, the captions and the lists, keeps scrolling and the current row in step, and
 * registers with its engine so that DiffRowsChanged refreshes both models. refresh recomputes the
 * row width from the widest line, and applyLook pushes colours, simple mode and row height into
 * both models. First, Next, Prev and Last move the selection to differences found in the engine's
 * row lists.
 */
#include "compare/ui/diff_viewer.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/display_charset.h"
#include "editor/ui/text_codec.h"

namespace qv {

namespace {

// Beyond this many characters a row is cut off: nobody reads further sideways.
constexpr int kShownChars = 4000;

QString ShownText(std::string_view bytes) {
  // The bytes are cut to kShownChars * 4 (16000) before decoding, since no character takes more
  // than four UTF-8 bytes; the decoded text is then cut again to kShownChars.
  if (bytes.size() > std::size_t(kShownChars) * 4) bytes = bytes.substr(0, std::size_t(kShownChars) * 4);
  // Each line picks its own charset: bytes that are not valid UTF-8 are read as Windows-1252.
  QString s = DecodeBytes(bytes, IsValidUtf8(bytes) ? DisplayCharset::Utf8 : DisplayCharset::Windows1252);
  if (s.size() > kShownChars) s.truncate(kShownChars);
  for (QChar& c : s) {
    // Codes 0 to 31 map into the Control Pictures block, so a tab (9) shows as U+2409 and every
    // control byte stays visible as one character.
    if (c.unicode() < 0x20) c = QChar(0x2400 + c.unicode());  // control pictures
  }
  return s;
}

}  // namespace

void DiffSideModel::setResult(const DiffResult* result, int widestRow) {
  // A full reset rather than dataChanged, because the row count can change with the result.
  beginResetModel();
  result_ = result;
  rowSize_.setWidth(widestRow);
  endResetModel();
}

void DiffSideModel::setLook(const DiffViewerColors& colors, bool simple, int rowHeight) {
  colors_ = colors;
  simple_ = simple;
  rowSize_.setHeight(rowHeight);
  // The row count is unchanged here, so dataChanged over all rows repaints the colours, and
  // layoutChanged makes the views ask for the new row size.
  if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1));
  emit layoutChanged();
}

int DiffSideModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !result_ ? 0 : result_->rowCount();
}

const TrmDiffLine* DiffSideModel::line(int row) const {
  if (!result_ || row < 0 || row >= result_->rowCount()) return nullptr;
  // rows(side_) picks this model's side, while the bounds are checked against the row count both
  // sides share.
  return &result_->rows(side_)[std::size_t(row)];
}

QVariant DiffSideModel::data(const QModelIndex& index, int role) const {
  const TrmDiffLine* row = line(index.row());
  if (!row) return {};
  DiffKind kind = row->Kind;
  // In simple mode, any row the result counts as a difference takes the Changed colours, whatever
  // its own kind.
  if (simple_ && row->isDifference()) kind = DiffKind::Changed;
  switch (role) {
    case Qt::DisplayRole: {
      const std::string_view text = result_->lineText(side_, index.row());
      // Rows that are not lines still show a single space rather than empty text.
      if (!row->isLine()) return QString(" ");
      QString shown = ShownText(text);
      if (result_->LineNumbers) {
        shown.prepend(QString::number(row->LineNumber).rightJustified(result_->NumberWidth, ' ') + ": ");
      }
      return shown;
    }
    case Qt::ForegroundRole:
      switch (kind) {
        case DiffKind::Deleted: return colors_.deletedText;
        case DiffKind::Inserted: return colors_.insertedText;
        case DiffKind::Changed: return colors_.changedText;
        default: return {};
      }
    case Qt::BackgroundRole:
      switch (kind) {
        case DiffKind::Deleted: return colors_.deletedBackground;
        case DiffKind::Inserted: return colors_.insertedBackground;
        case DiffKind::Changed: return colors_.changedBackground;
        case DiffKind::Filler: return colors_.emptyBackground;
        default: return {};
      }
    // Every row returns the same size, which is the width passed to setResult and the height
    // passed to setLook.
    case Qt::SizeHintRole: return rowSize_;
    default: return {};
  }
}

TrmMyDiffViewer::TrmMyDiffViewer(QWidget* parent) : QWidget(parent) {
  setObjectName("rmDiffViewer");
  caption1_ = new QLabel(tr("Source 1"), this);
  caption2_ = new QLabel(tr("Source 2"), this);
  caption1_->setObjectName("lblSource1");
  caption2_->setObjectName("lblSource2");
  for (QLabel* l : {caption1_, caption2_}) {
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Raised);
    l->setTextFormat(Qt::PlainText);
    l->setMinimumWidth(10);
  }
  model1_ = new DiffSideModel(0, this);
  model2_ = new DiffSideModel(1, this);
  left_ = new QListView(this);
  right_ = new QListView(this);
  left_->setObjectName("lstSource1");
  right_->setObjectName("lstSource2");
  left_->setModel(model1_);
  right_->setModel(model2_);
  for (QListView* v : {left_, right_}) {
    // Uniform sizes and single-pass layout let the list measure one row instead of every row of a
    // long result.
    v->setUniformItemSizes(true);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setTextElideMode(Qt::ElideNone);
    v->setWordWrap(false);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setLayoutMode(QListView::SinglePass);
  }
  auto* bevel = new QFrame(this);
  bevel->setFrameShape(QFrame::VLine);
  bevel->setFrameShadow(QFrame::Sunken);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(0, 0, 0, 0);
  header->setSpacing(0);
  header->addWidget(caption1_, 1);
  header->addWidget(caption2_, 1);
  auto* lists = new QHBoxLayout;
  lists->setContentsMargins(0, 0, 0, 0);
  lists->setSpacing(1);
  lists->addWidget(left_, 1);
  lists->addWidget(bevel);
  lists->addWidget(right_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(header);
  layout->addLayout(lists, 1);

  // Both sides move together: scrolling either way, and the selected row.
  auto pair = [this](QScrollBar* a, QScrollBar* b) {
    // The value check stops the two connections from bouncing; each bar sets the other only when
    // the two differ.
    connect(a, &QScrollBar::valueChanged, b, [b](int v) { if (b->value() != v) b->setValue(v); });
    connect(b, &QScrollBar::valueChanged, a, [a](int v) { if (a->value() != v) a->setValue(v); });
  };
  pair(left_->verticalScrollBar(), right_->verticalScrollBar());
  pair(left_->horizontalScrollBar(), right_->horizontalScrollBar());
  for (QListView* v : {left_, right_}) {
    QListView* other = v == left_ ? right_ : left_;
    connect(v->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, other](const QModelIndex& current) {
              // syncing_ blocks the echo: setting the other view's current index fires its own
              // currentChanged, which would come back here.
              if (syncing_) return;
              syncing_ = true;
              other->setCurrentIndex(other->model()->index(current.row(), 0));
              syncing_ = false;
            });
    const int side = v == left_ ? 0 : 1;
    connect(v, &QListView::doubleClicked, this, [this, side](const QModelIndex& index) {
      const TrmDiffLine* line = (side == 0 ? model1_ : model2_)->line(index.row());
      // Only rows that are lines are reported; a double click on any other row does nothing.
      if (line && line->isLine()) emit lineDoubleClicked(side, *line);
    });
  }
  const QPalette p = palette();
  // These defaults hold until setColors is called; three of them come from the widget's palette.
  colors_ = {QColor(0, 0, 255), QColor(255, 255, 0), QColor(255, 0, 0), p.color(QPalette::Base),
             QColor(128, 128, 128), p.color(QPalette::Base), p.color(QPalette::Button)};
  applyLook();
}

TrmMyDiffViewer::~TrmMyDiffViewer() {
  // The engine was given this pointer in setEngine, so it is withdrawn before the viewer goes.
  if (engine_) engine_->UnregisterViewer(this);
}

void TrmMyDiffViewer::setEngine(TrmMyDiffEngine* engine) {
  // The viewer leaves the old engine before joining the new one, so it is registered with at most
  // one; a null engine empties both lists through refresh.
  if (engine_) engine_->UnregisterViewer(this);
  engine_ = engine;
  if (engine_) engine_->RegisterViewer(this);
  refresh();
}

void TrmMyDiffViewer::DiffRowsChanged(const TrmMyDiffEngine&) { refresh(); }

void TrmMyDiffViewer::refresh() {
  const DiffResult* r = engine_ ? &engine_->Result() : nullptr;
  // One width for every row: the widest line, so the sideways scroll reaches its end.
  auto widest = [&](int side) {
    if (!r) return 0;
    // Starts at 1 so that an empty side still has a width.
    std::size_t chars = 1;
    const DiffLines& lines = side == 0 ? r->Lines1 : r->Lines2;
    for (int i = 0; i < lines.count(); ++i) chars = std::max(chars, lines.line(i).size());
    // Capped at kShownChars like the shown text, plus the number column and ": ". A widest line of
    // 80 characters with NumberWidth 4 gives 86.
    chars = std::min<std::size_t>(chars, kShownChars) + (r->LineNumbers ? std::size_t(r->NumberWidth) + 2 : 0);
    // The advance of 'M' serves as a per-character width, plus 8 pixels of margin.
    return int(chars) * QFontMetrics(left_->font()).horizontalAdvance('M') + 8;
  };
  model1_->setResult(r, widest(0));
  model2_->setResult(r, widest(1));
  // The look is reapplied after setResult so that the row height follows the current font.
  applyLook();
}

void TrmMyDiffViewer::setCaptions(const QString& left, const QString& right) {
  caption1_->setText(left);
  caption2_->setText(right);
}

void TrmMyDiffViewer::setColors(const DiffViewerColors& colors) {
  colors_ = colors;
  applyLook();
}

void TrmMyDiffViewer::setSimpleMode(bool on) {
  simple_ = on;
  applyLook();
}

void TrmMyDiffViewer::setViewerFont(const QFont& font) {
  left_->setFont(font);
  right_->setFont(font);
  // A new font changes both the row width and the row height, so a full refresh is needed rather
  // than applyLook alone.
  refresh();
}

void TrmMyDiffViewer::applyLook() {
  const QFontMetrics fm(left_->font());
  for (DiffSideModel* m : {model1_, model2_}) m->setLook(colors_, simple_, fm.height() + 2);
}

// The left list stands for both sides, as the current row is mirrored.
int TrmMyDiffViewer::selectedRow() const { return left_->currentIndex().isValid() ? left_->currentIndex().row() : -1; }

void TrmMyDiffViewer::selectRow(int row) {
  left_->setCurrentIndex(model1_->index(row, 0));
}

int TrmMyDiffViewer::topRow() const { return left_->verticalScrollBar()->value(); }

int TrmMyDiffViewer::visibleRows() const {
  const int h = left_->sizeHintForRow(0);
  // Uses row 0's height; an empty list or a zero height counts as one visible row.
  return h > 0 ? std::max(1, left_->viewport()->height() / h) : 1;
}

void TrmMyDiffViewer::scrollTo(int row, int rowsFromTop) {
  // rowsFromTop leaves that many rows above the target, clamped at the top: row 3 with 5 starts
  // the view at row 0.
  left_->verticalScrollBar()->setValue(std::max(0, row - rowsFromTop));
}

void TrmMyDiffViewer::First() {
  if (!engine_) return;
  if (auto row = FirstDifference(engine_->Rows1(), engine_->Rows2())) {
    selectRow(*row);
    // First uses the list's own scrollTo to bring the row into view, while Next and Last leave
    // five rows above it.
    left_->scrollTo(model1_->index(*row, 0));
  }
}

void TrmMyDiffViewer::Next() {
  if (!engine_) return;
  if (auto row = NextDifference(engine_->Rows1(), engine_->Rows2(), selectedRow())) {
    selectRow(*row);
    scrollTo(*row, 5);
  }
}

void TrmMyDiffViewer::Last() {
  if (!engine_) return;
  if (auto row = LastDifference(engine_->Rows1(), engine_->Rows2())) {
    selectRow(*row);
    scrollTo(*row, 5);
  }
}

void TrmMyDiffViewer::Prev() {
  if (!engine_) return;
  if (auto row = PrevDifference(engine_->Rows1(), engine_->Rows2(), selectedRow())) {
    selectRow(*row);
    // Going backwards, the row lands five rows above the bottom: with 20 visible rows it sits 14
    // rows below the top.
    scrollTo(*row, visibleRows() - 1 - 5);
  }
}

}  // namespace qv
