// The bottom window pages' shared actions and list handling.
#include "shell/ui/bottom_window_page.h"

#include <QAbstractItemView>
#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include "config/translation.h"
#include "shell/ui/bottom_window.h"

namespace qv {
namespace {

QString Tr(int id, const char* english) { return QString::fromStdString(TranslatedText(id, english)); }

enum class PageKey { None, Jump, Copy, Close };

// The keypad flag is masked off, so keypad Enter counts as Enter. Any other extra modifier, such
// as Shift+Enter, gives None.
PageKey KeyOf(const QKeyEvent& k) {
  const auto mods = k.modifiers() & ~Qt::KeypadModifier;
  if ((k.key() == Qt::Key_Return || k.key() == Qt::Key_Enter) && mods == Qt::NoModifier) return PageKey::Jump;
  if (k.key() == Qt::Key_C && mods == Qt::ControlModifier) return PageKey::Copy;
  if (k.key() == Qt::Key_Escape && mods == Qt::NoModifier) return PageKey::Close;
  return PageKey::None;
}

}  // namespace

// Announces every row stored since the last call in one insertion. With 10 rows shown and 25
// stored, rows 10 to 24 are inserted together. shown_ changes between begin and end, so rowCount
// reports 25 once the insertion ends.
void BatchedListModel::catchUp() {
  const int total = storedRows();
  if (total <= shown_) return;
  beginInsertRows({}, shown_, total - 1);
  shown_ = total;
  endInsertRows();
}

// shown_ is taken inside the reset, after change has run, so the view sees the new count when the
// reset ends.
void BatchedListModel::resetRows(const std::function<void()>& change) {
  beginResetModel();
  if (change) change();
  shown_ = storedRows();
  endResetModel();
}

TfmBtmWinPage::TfmBtmWinPage(BottomWindow& owner, QWidget* parent) : QWidget(parent), owner_(owner) {
  auto make = [this](const char* name, int id, const char* caption) {
    auto* a = new QAction(Tr(id, caption), this);
    a->setObjectName(name);
    return a;
  };
  jump_ = make("acJumpToLine", 10040, "&Jump To Line");
  copyContents_ = make("acCopyToClipboard", 10030, "C&opy Contents To Clipboard");
  copyLine_ = make("acCopyLineToClipboard", 10033, "Copy &Selected Line To Clipboard");
  clear_ = make("acClear", 10031, "C&lear");
  close_ = make("acClose", 10032, "&Close");
  // The keys are shown in the menu; the page handles them itself (see eventFilter).
  jump_->setShortcut(QKeySequence(Qt::Key_Return));
  copyContents_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  close_->setShortcut(QKeySequence(Qt::Key_Escape));
  // Widget context keeps these keys from acting as window-wide shortcuts; eventFilter delivers
  // them instead.
  for (QAction* a : {jump_, copyContents_, close_}) a->setShortcutContext(Qt::WidgetShortcut);
  connect(jump_, &QAction::triggered, this, [this] { if (CanJumpToLine()) JumpToLine(); });
  connect(copyContents_, &QAction::triggered, this, [this] { if (CanCopyContents()) CopyContents(); });
  connect(copyLine_, &QAction::triggered, this, [this] { if (CanCopySelectedLine()) CopySelectedLine(); });
  connect(clear_, &QAction::triggered, this, [this] {
    if (CanClear()) ClearPage();
    // Clearing changes the four tests, so the actions are enabled again to match.
    UpdateActions();
  });
  connect(close_, &QAction::triggered, this, [this] { ClosePage(); });
  popup_ = new QMenu(this);
  popup_->setObjectName("pmPage");
  popup_->addAction(jump_);
  popup_->addSeparator();
  popup_->addAction(copyContents_);
  popup_->addAction(copyLine_);
  popup_->addSeparator();
  popup_->addAction(clear_);
  popup_->addSeparator();
  popup_->addAction(close_);
  // The menu's entries are brought up to date right before it opens.
  connect(popup_, &QMenu::aboutToShow, this, [this] { UpdateActions(); });
}

TfmBtmWinPage::~TfmBtmWinPage() = default;

void TfmBtmWinPage::ClosePage() {
  owner_.Hide();
  owner_.FocusActiveDocument();
}

void TfmBtmWinPage::UpdateActions() {
  jump_->setEnabled(CanJumpToLine());
  copyContents_->setEnabled(CanCopyContents());
  copyLine_->setEnabled(CanCopySelectedLine());
  clear_->setEnabled(CanClear());
}

// Keys arrive at the list itself, but mouse presses go to its viewport, so both are filtered.
void TfmBtmWinPage::AttachList(QAbstractItemView* list) {
  list_ = list;
  list->installEventFilter(this);
  list->viewport()->installEventFilter(this);
  connect(list, &QAbstractItemView::doubleClicked, this, [this] {
    if (CanJumpToLine()) JumpToLine();
  });
}

bool TfmBtmWinPage::eventFilter(QObject* watched, QEvent* e) {
  if (list_ && watched == list_ && (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress)) {
    const PageKey key = KeyOf(*static_cast<QKeyEvent*>(e));
    if (key == PageKey::None) return false;
    if (e->type() == QEvent::ShortcutOverride) {
      // Accepting the override makes Qt deliver the key as a KeyPress to the list, where the
      // branch below handles it.
      e->accept();  // the key reaches the list instead of a main-window shortcut
      return true;
    }
    // Refreshes the enabled states first, so the action that is triggered reflects the page as it
    // is now.
    UpdateActions();
    if (key == PageKey::Jump) jump_->trigger();
    if (key == PageKey::Copy) copyContents_->trigger();
    if (key == PageKey::Close) close_->trigger();
    return true;
  }
  if (list_ && watched == list_->viewport() && e->type() == QEvent::MouseButtonPress) {
    auto* m = static_cast<QMouseEvent*>(e);
    if (m->button() == Qt::RightButton) {
      const QModelIndex index = list_->indexAt(m->position().toPoint());
      // A press on empty space keeps the current row. The press is consumed, so the list does not
      // handle it as well.
      if (index.isValid()) list_->setCurrentIndex(index);
      UpdateActions();
      popup_->popup(m->globalPosition().toPoint());
      return true;
    }
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace qv
