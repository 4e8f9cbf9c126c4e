/*
 * Lists every highlighter entry except entry 0, one row each, with the name and the displayed
 * extensions joined by a tab; RowDelegate paints the two parts as columns. Each row keeps its
 * entry's index and a changed flag in item roles. EditSelected prompts for new extensions and sets
 * the flag, and ok() writes back only flagged rows before accepting. The table is not touched
 * before ok(), so Cancel leaves it as it was.
 */
#include "config/ui/file_types_dialog.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "config/editor_cfg.h"
#include "config/options_rules.h"
#include "config/translation.h"
#include "config/ui/translate_widget.h"
#include "highlight/highlighter_table.h"
#include "platform/prompter.h"

namespace qv {

namespace {

// Item role holding the row's index into table_.entries(); sorting breaks the link between row and
// entry position, so the index has to travel with the row.
constexpr int kEntryRole = Qt::UserRole;
// Item role set once the row's extensions have been edited; ok() writes only rows that carry it.
constexpr int kChangedRole = Qt::UserRole + 1;

// Two columns: the name at 4 pixels, the extensions at 35 % of the width plus 2 pixels.
class RowDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    p->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
    p->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
    const QString text = index.data().toString();
    // Without a tab, left(-1) returns the whole text and the second column stays empty.
    const int tab = text.indexOf('\t');
    // For a row 400 pixels wide, the extensions start at 140 + 2 = 142 pixels.
    const int second = qRound(option.rect.width() * 0.35) + 2;
    p->drawText(option.rect.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, text.left(tab));
    p->drawText(option.rect.adjusted(second, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, tab < 0 ? QString() : text.mid(tab + 1));
  }
};

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TfmCustomizeType::TfmCustomizeType(HighlighterTable& table, Prompter& prompter, QWidget* parent)
    : QDialog(parent), table_(table), prompter_(prompter) {
  setObjectName("fmCustomizeType");
  setWindowTitle("Customize File Types");
  auto* layout = new QVBoxLayout(this);
  lbHL_ = new QListWidget;
  lbHL_->setObjectName("lbHL");
  lbHL_->setItemDelegate(new RowDelegate(lbHL_));
  auto* label = new QLabel("&Highlighters and defined extensions:");
  label->setObjectName("lHighlighters");
  label->setBuddy(lbHL_);
  layout->addWidget(label);
  layout->addWidget(lbHL_);
  auto* buttons = new QHBoxLayout;
  auto* edit = new QPushButton("&Edit");
  edit->setObjectName("btnEdit");
  auto* ok = new QPushButton("OK");
  ok->setObjectName("btnOK");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel");
  cancel->setObjectName("btnCancel");
  buttons->addWidget(edit);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  resize(520, 420);
  TranslateWidget(this, "fmCustomizeType");

  // Entry 0, plain text, is not listed.
  const auto& entries = table_.entries();
  QList<QListWidgetItem*> rows;
  for (std::size_t i = 1; i < entries.size(); ++i) {
    auto* row = new QListWidgetItem(Q(entries[i].name) + "\t" + Q(ExtensionsToDisplay(entries[i].extensions)));
    row->setData(kEntryRole, static_cast<uint>(i));
    row->setData(kChangedRole, false);
    rows << row;
  }
  // Sorted by the row's text without regard to case, as a sorted list box does.
  std::stable_sort(rows.begin(), rows.end(), [](QListWidgetItem* a, QListWidgetItem* b) {
    // The sort is stable, so rows whose texts differ only in case keep the table's order.
    return a->text().compare(b->text(), Qt::CaseInsensitive) < 0;
  });
  for (QListWidgetItem* r : rows) lbHL_->addItem(r);
  // The first row is selected so Edit works at once; an empty list gets no current row.
  lbHL_->setCurrentRow(lbHL_->count() ? 0 : -1);

  connect(edit, &QPushButton::clicked, this, &TfmCustomizeType::EditSelected);
  connect(lbHL_, &QListWidget::itemDoubleClicked, this, &TfmCustomizeType::EditSelected);
  connect(ok, &QPushButton::clicked, this, &TfmCustomizeType::ok);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmCustomizeType::EditSelected() {
  QListWidgetItem* row = lbHL_->currentItem();
  if (!row) return;
  const QString text = row->text();
  const QString name = text.section('\t', 0, 0);
  // The prompt starts from the row's current extension text, which is everything after the first
  // tab.
  const auto value = prompter_.input(TranslatedText(2000, "Extension edit") + " - " + name.toStdString(),
                                     TranslatedText(2001, "Enter extensions separated with commas") + ":",
                                     text.section('\t', 1).toStdString());
  // A cancelled prompt leaves the row and its flag unchanged.
  if (!value) return;
  row->setText(name + "\t" + Q(*value));
  row->setData(kChangedRole, true);
}

void TfmCustomizeType::ok() {
  auto& entries = table_.entries();
  for (int i = 0; i < lbHL_->count(); ++i) {
    QListWidgetItem* row = lbHL_->item(i);
    if (!row->data(kChangedRole).toBool()) continue;
    const auto at = row->data(kEntryRole).toUInt();
    // Rows whose stored index lies beyond the table are skipped.
    if (at >= entries.size()) continue;
    THighLighter& entry = entries[at];
    entry.extensions = DisplayToExtensions(row->text().section('\t', 1).toStdString());
    // The entry's default filter is rebuilt from the new extensions.
    HighlighterTable::RebuildDefaultFilter(entry);
    entry.definitionModified = true;
  }
  // Built-in lists are written with the settings at the next save, changed or not.
  SetEditorCfgChanged(true);
  accept();
}

}  // namespace qv
