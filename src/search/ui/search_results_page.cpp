// The search results page: model, row drawing and the jump to a hit.
#include "search/ui/search_results_page.h"

#include <QApplication>
#include <QClipboard>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include "config/editor_cfg.h"
#include "config/translation.h"
#include "documents/ui/editor_window.h"
#include "editor/search_engine.h"
#include "editor/ui/editor_view.h"
#include "editor/ui/text_codec.h"
#include "shell/ui/bottom_window.h"
#include "shell/ui/command_host.h"

namespace qv {
namespace {

// Each piece of a row is decoded on its own bytes: as UTF-8 when SearchTextIsUtf8 accepts them,
// otherwise as Windows-1252, so one line can show pieces decoded differently.
QString Shown(const std::string& bytes) {
  return DecodeBytes(bytes, SearchTextIsUtf8(bytes) ? DisplayCharset::Utf8 : DisplayCharset::Windows1252);
}

// Draws a row: marker column, grey prefix, the line with the hit in bold.
class ResultDelegate final : public QStyledItemDelegate {
 public:
  // Rows are drawn from the model's stored results rather than from its display role, so the bold
  // hit can be split out of the line.
  ResultDelegate(const SearchResultsModel& model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const auto& results = model_.results();
    // A row outside the stored results draws nothing at all, not even the background.
    if (index.row() < 0 || static_cast<std::size_t>(index.row()) >= results.Count()) return;
    // ResultRow cuts the hit into prefix, text before, the hit and text after, using the tab width
    // configured now.
    const ResultRowParts parts = ResultRow(results.At(static_cast<std::size_t>(index.row())), EditorCfg().TabWidth);
    const QPalette& pal = option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    // The widget's own focus also counts, so a selected row keeps the Highlight colour while the
    // list has focus; without focus it is filled with Mid instead.
    const bool focused = option.state & QStyle::State_HasFocus || (option.widget && option.widget->hasFocus());
    QRect r = option.rect;
    p->save();
    p->fillRect(r, pal.color(QPalette::Base));
    // The selection fill starts 15 pixels in, leaving the marker column on the Base colour.
    QRect body = r.adjusted(15, 0, 0, 0);
    if (selected) {
      p->fillRect(body, focused ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid));
      // The marker: a small arrow 2 pixels in, 1 pixel down.
      const int h = std::min(r.height() - 2, 11);
      QPolygon arrow;
      // Three points make a right-pointing triangle whose tip sits h/2 right of its left edge,
      // halfway down.
      arrow << QPoint(r.left() + 2, r.top() + 1) << QPoint(r.left() + 2, r.top() + 1 + h)
            << QPoint(r.left() + 2 + h / 2, r.top() + 1 + h / 2);
      p->setBrush(pal.color(QPalette::Text));
      p->setPen(Qt::NoPen);
      p->drawPolygon(arrow);
    }
    // Text and prefix both take HighlightedText only when the row is selected and focused;
    // otherwise the prefix stays grey.
    const QColor text = selected && focused ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
    const QColor grey = selected && focused ? pal.color(QPalette::HighlightedText) : QColor(Qt::gray);
    // Text starts 18 pixels in, 3 past the edge of the selection fill.
    int x = r.left() + 18;
    // The ascent-descent span is centred: top 0, height 18, ascent 12 and descent 3 give a
    // baseline at (18 + 12 - 3) / 2 = 13.
    const int baseline = r.top() + (r.height() + option.fontMetrics.ascent() - option.fontMetrics.descent()) / 2;
    // Each piece moves x by its own width in its own font, so the bold hit pushes the text after
    // it to the right.
    auto draw = [&](const QString& s, const QFont& f, const QColor& c) {
      p->setFont(f);
      p->setPen(c);
      p->drawText(x, baseline, s);
      x += QFontMetrics(f).horizontalAdvance(s);
    };
    QFont normal = option.font;
    QFont bold = normal;
    bold.setBold(true);
    draw(Shown(parts.prefix), normal, grey);
    draw(Shown(parts.before), normal, text);
    draw(Shown(parts.hit), bold, text);
    draw(Shown(parts.after), normal, text);
    p->restore();
  }

  // Every row is 200 wide and one font height plus 2 high; with uniform item sizes the list uses
  // this single size for every row.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {200, option.fontMetrics.height() + 2};
  }

 private:
  // A reference to the model; the delegate does not own it.
  const SearchResultsModel& model_;
};

}  // namespace

// Indexes that isShown rejects give no data; display and accessible text are the prefix and the
// whole line, without the split the delegate draws.
QVariant SearchResultsModel::data(const QModelIndex& index, int role) const {
  if (!isShown(index)) return {};
  const TFindTextResult& hit = results_.At(static_cast<std::size_t>(index.row()));
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
    return Shown(ResultPrefix(hit)) + Shown(hit.LineText);
  return {};
}

// The hit is only stored here; the view sees it once catchUp runs.
void SearchResultsModel::Add(TFindTextResult hit) { results_.Add(std::move(hit)); }

// The clear runs inside resetRows, so the view gets a single reset rather than one removal per
// row.
void SearchResultsModel::Clear() {
  resetRows([this] { results_.Clear(); });
}

// ---------------------------------------------------------------------------------------------

TfmBtmWinSearchResults::TfmBtmWinSearchResults(BottomWindow& owner, QWidget* parent)
    : TfmBtmWinPage(owner, parent) {
  setObjectName("fmBtmWinSearchResults");
  // The model is a child of the page; the list and delegate below are given it.
  model_ = new SearchResultsModel(this);
  list_ = new QListView(this);
  list_->setObjectName("lbSearchResults");
  list_->setModel(model_);
  // The view takes one row's size for all rows instead of measuring each row.
  list_->setUniformItemSizes(true);  // 100,000 rows lay out at once
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The delegate is parented to the list, so it is deleted together with the list.
  list_->setItemDelegate(new ResultDelegate(*model_, list_));
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(list_);
  AttachList(list_);
}

QString TfmBtmWinSearchResults::PageCaption() const {
  // Text id 4020, with the English caption used as the fallback.
  return QString::fromStdString(TranslatedText(4020, "Search Results"));
}

int TfmBtmWinSearchResults::selectedRow() const {
  const QModelIndex i = list_->currentIndex();
  // The current index counts only while it is also selected, so after a clear or a deselection
  // this gives -1.
  return i.isValid() && list_->selectionModel()->isSelected(i) ? i.row() : -1;
}

// Hits are stored at once, but showing them is batched.
void TfmBtmWinSearchResults::AddResult(TFindTextResult hit) {
  model_->Add(std::move(hit));
  // Rows added by anyone show once the current work returns to the event loop.
  if (!flushPending_) {
    flushPending_ = true;
    QTimer::singleShot(0, this, [this] { Flush(); });
  }
}

// The list takes new rows at most every 100 ms during a long run, so 100,000 hits do not
// cost 100,000 view updates.
void TfmBtmWinSearchResults::Refresh() {
  // The first call flushes because the timer is not yet valid; after that a call 40 ms after the
  // last flush does nothing, and the rows wait for a later call or the queued flush.
  if (!sinceFlush_.isValid() || sinceFlush_.elapsed() >= 100) Flush();
}

void TfmBtmWinSearchResults::Flush() {
  // Cleared first, so an add made after this flush queues a fresh timer.
  flushPending_ = false;
  model_->catchUp();
  // Restarting the timer opens a new 100 ms window for Refresh.
  sinceFlush_.restart();
}

void TfmBtmWinSearchResults::SelectFirstResult() {
  // Flushing first makes row 0 exist in the view even while its add is still waiting on the timer.
  Flush();
  if (model_->rowCount() == 0) return;
  // Under single selection, setting the current index also selects it, so JumpToLine sees row 0.
  list_->setCurrentIndex(model_->index(0));
  JumpToLine();
}

bool TfmBtmWinSearchResults::CanJumpToLine() const { return selectedRow() >= 0; }
bool TfmBtmWinSearchResults::CanCopySelectedLine() const { return selectedRow() >= 0; }
bool TfmBtmWinSearchResults::CanCopyContents() const { return !model_->results().Empty(); }
bool TfmBtmWinSearchResults::CanClear() const { return !model_->results().Empty(); }

void TfmBtmWinSearchResults::JumpToLine() {
  const int row = selectedRow();
  if (row < 0) return;
  // A copy of the hit is taken before the document is opened.
  const TFindTextResult hit = model_->results().At(static_cast<std::size_t>(row));
  // When no document can be opened for the hit's file name, nothing happens.
  TfmEditor* doc = owner().documents().openDocument(hit.FileName);
  if (!doc) return;
  Editor& e = doc->editor();
  const int line = std::clamp(hit.Line + 1, 1, e.lineCount());
  // The column is at least 1, and a negative length gives an empty selection at the hit's start.
  const BufferCoord start{std::max(hit.Column, 1), line};
  e.setSelection(start, {start.Char + std::max(hit.Length, 0), line});
  // The order is: scroll the caret into view, centre its line, raise the window, then give the
  // editor the focus.
  doc->view().ensureCaretVisible();
  doc->CenterCaretLine();
  doc->activateWindow();
  doc->view().setFocus();
}

void TfmBtmWinSearchResults::CopySelectedLine() {
  const int row = selectedRow();
  if (row < 0) return;
  // ResultCopyLine gives the clipboard text for the selected hit only.
  QApplication::clipboard()->setText(QString::fromStdString(ResultCopyLine(model_->results().At(static_cast<std::size_t>(row)))));
}

void TfmBtmWinSearchResults::CopyContents() {
  // ResultsCopyText gives the clipboard text for every stored hit, whether or not it is shown yet.
  QApplication::clipboard()->setText(QString::fromStdString(ResultsCopyText(model_->results())));
}

void TfmBtmWinSearchResults::ClearPage() {
  model_->Clear();
  // The actions are updated after the clear, so the Can* checks see the empty list.
  UpdateActions();
}

}  // namespace qv
