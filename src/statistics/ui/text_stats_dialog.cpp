/*
 * Shows a document's text statistics in a modal dialog reached from the Tools menu. The registered
 * command counts the active document with CountDocument, which runs a StatisticsCounter in slices
 * and shows a cancellable progress window once counting passes half a second.
 * DocumentStatisticsRows then adds the file's name and dates, and TfmTextStats lists the rows and
 * can copy them to the clipboard. The dialog reads its column widths from the settings key when it
 * is built and writes them back when it is destroyed.
 */
#include "statistics/ui/text_stats_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "config/hourglass.h"
#include "config/safe_registry.h"
#include "config/translation.h"
#include "config/ui/translate_widget.h"
#include "documents/document.h"
#include "editor/highlighter.h"
#include "highlight/highlighter_table.h"
#include "shell/program.h"
#include "shell/ui/command_host.h"

namespace qv {

namespace {

// Opened with false by the constructor to read column widths and with true by the destructor to
// write them.
constexpr const char* kStatsKey = "\\Software\\Quirvane\\Quirvane\\fmTextStats";

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The list's columns as the settings store them.
class TreeColumns final : public ColumnList {
 public:
  explicit TreeColumns(QTreeWidget& tree) : tree_(tree) {}
  std::string name() const override { return tree_.objectName().toStdString(); }
  int columnCount() const override { return tree_.columnCount(); }
  int columnWidth(int column) const override { return tree_.columnWidth(column); }
  // A stored width of zero or less is ignored, so the column keeps the width the constructor set
  // (200 or 260).
  void setColumnWidth(int column, int width) override {
    if (width > 0) tree_.setColumnWidth(column, width);
  }

 private:
  QTreeWidget& tree_;
};

// An invalid time, such as a birth time the file system does not record, becomes nullopt, and
// StatisticsRows then leaves out that date's row.
std::optional<std::string> LocalTime(const QDateTime& t) {
  if (!t.isValid()) return std::nullopt;
  return QLocale().toString(t.toLocalTime(), QLocale::ShortFormat).toStdString();
}

}  // namespace

TfmTextStats::TfmTextStats(const std::vector<StatisticsRow>& rows, QWidget* parent) : QDialog(parent), rows_(rows) {
  setObjectName("fmTextStats");
  setWindowTitle("Statistics");
  lvStats_ = new QTreeWidget(this);
  lvStats_->setObjectName("lvStats");
  lvStats_->setColumnCount(2);
  lvStats_->setHeaderHidden(true);
  lvStats_->setRootIsDecorated(false);
  lvStats_->setSelectionMode(QAbstractItemView::SingleSelection);
  for (const StatisticsRow& r : rows_) {
    auto* item = new QTreeWidgetItem(lvStats_, {Q(r.caption), Q(r.value)});
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  }
  lvStats_->setColumnWidth(0, 200);
  lvStats_->setColumnWidth(1, 260);
  auto* btnCopy = new QPushButton("Copy to clipboard", this);
  btnCopy->setObjectName("btnCopy");
  // Keeps Enter on Close even while the copy button has focus.
  btnCopy->setAutoDefault(false);
  auto* btnClose = new QPushButton("Close", this);
  btnClose->setObjectName("btnClose");
  btnClose->setDefault(true);
  connect(btnCopy, &QPushButton::clicked, this, [this] { copyRows(); });
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnCopy);
  buttons->addStretch(1);
  buttons->addWidget(btnClose);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lvStats_, 1);
  layout->addLayout(buttons);
  resize(500, 260);
  {
    TSafeRegistry reg;
    TreeColumns columns(*lvStats_);
    // Read after the 200/260 defaults are set, so stored widths override them and a missing key
    // leaves the defaults.
    if (reg.OpenKey(kStatsKey, false)) reg.ReadColumnWidths(columns);
  }
  TranslateWidget(this, "fmTextStats");
}

// The list still exists here, because QWidget deletes child widgets only after this destructor
// body has run.
TfmTextStats::~TfmTextStats() {
  TSafeRegistry reg;
  TreeColumns columns(*lvStats_);
  if (reg.OpenKey(kStatsKey, true)) reg.WriteColumnWidths(columns);
}

void TfmTextStats::copyRows() { QApplication::clipboard()->setText(Q(StatisticsClipboardText(rows_))); }

// The hourglass covers the whole count, including the progress window. When plainText is set the
// scanner is dropped and no characters count as commented. On cancel it returns false and leaves
// out untouched.
bool CountDocument(Document& doc, bool plainText, TextStatistics& out, QWidget* parent) {
  HourglassScope busy;
  Highlighter* h = doc.editor().highlighter();
  // The scanner is a clone, so counting does not move the editor's own highlighter.
  StatisticsCounter counter(doc.editor().lines(), h && !plainText ? h->clone() : nullptr);
  QElapsedTimer clock;
  clock.start();
  std::unique_ptr<QProgressDialog> progress;
  // Slices of lines; past half a second a progress window with Cancel shows.
  while (!counter.step(20000)) {
    // The progress window is made lazily: a count whose slices finish within 500 ms never shows
    // it. Its range of 0 to 1000 steps in tenths of a percent.
    if (!progress && clock.elapsed() > 500) {
      progress = std::make_unique<QProgressDialog>(Q(TranslatedText(15009, "Counting...")),
                                                   Q(TranslatedText(15010, "Cancel")), 0, 1000, parent);
      progress->setObjectName("fmStatsProgress");
      progress->setWindowModality(Qt::ApplicationModal);
      progress->setMinimumDuration(0);
      progress->show();
    }
    if (progress) {
      // Example: 30000 of 120000 lines gives 30000 * 1000 / 120000 = 250. The 64-bit product keeps
      // large counts from overflowing int, and max(1, ...) guards a zero total.
      progress->setValue(static_cast<int>(std::int64_t(counter.counted()) * 1000 / std::max(1, counter.total())));
      // Lets the Cancel click and repaints through between slices; wasCanceled is checked only
      // after a slice, so a cancel waits for at most one 20000-line slice.
      QApplication::processEvents();
      if (progress->wasCanceled()) return false;
    }
  }
  out = counter.result();
  return true;
}

std::vector<StatisticsRow> DocumentStatisticsRows(const Document& doc, const TextStatistics& stats) {
  std::optional<StatisticsFile> file;
  // A document whose file is missing gets no file rows at all.
  if (!doc.FileMissing()) {
    StatisticsFile f;
    f.name = doc.FileName();
    const QFileInfo info(Q(f.name));
    f.created = LocalTime(info.birthTime());
    f.modified = LocalTime(info.lastModified());
    file = f;
  }
  return StatisticsRows(stats, file);
}

void RegisterStatisticsCommands(CommandHost& host) {
  Program& program = host.program();
  QMainWindow* window = &host.window();
  // Reads the active document at call time, so the command follows whichever document is active
  // whenever it is queried or run.
  auto active = [&program]() -> Document* {
    const auto h = program.workspace().active();
    return h ? program.workspace().document(*h) : nullptr;
  };
  Command c;
  c.name = "acTextStatistics";
  c.caption = "S&tatistics...";
  c.visible = c.enabled = [active] { return active() != nullptr; };
  c.run = [active, &program, window] {
    Document* doc = active();
    if (!doc) return;
    const THighLighter* entry = program.HighlighterEntryOf(*doc);
    // A document with no highlighter entry, or with the "hlTxt" entry, is counted as plain text
    // and gets 0 commented characters.
    const bool plain = !entry || entry->componentName == "hlTxt";
    TextStatistics stats;
    // A cancelled count shows no dialog.
    if (!CountDocument(*doc, plain, stats, window)) return;
    TfmTextStats dialog(DocumentStatisticsRows(*doc, stats), window);
    dialog.exec();
  };
  // The loop below moves the appended action to right after the first of acFileCompare or
  // acShellExecute it finds; when neither matches, the action stays where add put it.
  QAction* action = host.add(Menu::Tools, c);
  // After Compare (or Shell Execute), before the highlighter and conversion entries.
  QMenu* tools = host.menu(Menu::Tools);
  const QList<QAction*> items = tools->actions();
  for (const char* after : {"acFileCompare", "acShellExecute"}) {
    bool placed = false;
    // i + 1 < items.size() needs an item after the anchor to insert before, so an anchor that is
    // the last action is not matched. items is a snapshot taken before the move, so its indexes
    // stay fixed.
    for (qsizetype i = 0; action && i + 1 < items.size(); ++i) {
      if (items[i]->objectName() == after) {
        tools->removeAction(action);
        tools->insertAction(items[i + 1], action);
        placed = true;
        break;
      }
    }
    if (placed) break;
  }
}

}  // namespace qv
