/*
 * Lets the user pick one name by typing its first letters or by moving through the list from the
 * edit line. Typed text drives the list through FirstRowStartingWith, list moves copy the row's
 * text back into the edit, and typing_ keeps these two paths from feeding each other.
 */
#include "projects/ui/file_list_dialog.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "projects/panel_lists.h"

namespace qv {

TfmFileList::TfmFileList(const QStringList& names, int active, QWidget* parent) : QDialog(parent) {
  setObjectName("fmFileList");
  setWindowTitle("File List");
  auto* layout = new QVBoxLayout(this);
  eName_ = new QLineEdit(this);
  eName_->setObjectName("eName");
  lb_ = new QListWidget(this);
  lb_->setObjectName("lb");
  lb_->addItems(names);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("btnOK");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("btnCancel");
  layout->addWidget(eName_);
  layout->addWidget(lb_, 1);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(lb_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  // While a typed prefix is being matched, the row's text is not copied back, so the user's
  // partial text stays as typed.
  connect(lb_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!typing_ && row >= 0) eName_->setText(lb_->item(row)->text());
  });
  connect(eName_, &QLineEdit::textEdited, this, [this](const QString& typed) {
    std::vector<std::string> rows;
    for (int i = 0; i < lb_->count(); ++i) rows.push_back(lb_->item(i)->text().toStdString());
    typing_ = true;
    // A negative row here makes selectRow clear the selection, so chosen() then gives -1.
    selectRow(FirstRowStartingWith(rows, typed.toStdString()), false);
    typing_ = false;
  });
  eName_->installEventFilter(this);
  selectRow(active, true);
  eName_->selectAll();
  eName_->setFocus();
}

// Needs both a current item and its selection; anything else counts as no choice.
int TfmFileList::chosen() const { return lb_->currentItem() && lb_->currentItem()->isSelected() ? lb_->currentRow() : -1; }

void TfmFileList::selectRow(int row, bool copyName) {
  if (row < 0) {
    lb_->clearSelection();
    lb_->setCurrentRow(-1);
    return;
  }
  lb_->setCurrentRow(row);
  lb_->item(row)->setSelected(true);
  lb_->scrollToItem(lb_->item(row));
  if (copyName) eName_->setText(lb_->item(row)->text());
}

bool TfmFileList::eventFilter(QObject* watched, QEvent* e) {
  if (watched == eName_ && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    // Rows that fit in the viewport, from the first row's height: 200 pixels with rows of 20 give
    // 10, so the page keys step 9. An empty list or zero height counts as 1.
    const int visible = lb_->count() > 0 && lb_->sizeHintForRow(0) > 0
                            ? std::max(1, lb_->viewport()->height() / lb_->sizeHintForRow(0))
                            : 1;
    int step = 0;
    if (key == Qt::Key_Up) step = -1;
    else if (key == Qt::Key_Down) step = 1;
    else if (key == Qt::Key_PageUp) step = -(std::max(1, visible - 1));
    else if (key == Qt::Key_PageDown) step = std::max(1, visible - 1);
    if (step != 0) {
      // Only a non-negative row moves the selection, but the key is consumed either way and the
      // edit text stays selected for overtyping.
      const int row = StepRow(lb_->currentRow(), step, lb_->count());
      if (row >= 0) selectRow(row, true);
      eName_->selectAll();
      return true;
    }
  }
  return QDialog::eventFilter(watched, e);
}

}  // namespace qv
