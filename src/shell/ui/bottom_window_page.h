// The base of the pages of the bottom window (search results, output console): the page
// operations every page answers and the five actions built on them.
#pragma once
#include <QAbstractListModel>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractItemView;
class QAction;
class QMenu;

namespace qv {

class BottomWindow;

// The list of a page over rows kept elsewhere that only grow until they are cleared. Rows stored
// since the last catchUp become visible together, so a flood of rows costs one insertion per
// batch, not one per row.
class BatchedListModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : shown_; }
  // Every stored row becomes a row of the list.
  void catchUp();
  // The stored rows were replaced (change, when given, does it inside the reset): the list starts
  // again with every row stored now.
  void resetRows(const std::function<void()>& change = {});

 protected:
  virtual int storedRows() const = 0;
  // A valid index of a row the list shows.
  bool isShown(const QModelIndex& index) const { return index.isValid() && index.row() < shown_; }

 private:
  int shown_ = 0;
};

// A borderless page filling the bottom window. The bottom window calls LoadPageSettings right
// after creating the page and SavePageSettings before destroying it.
class TfmBtmWinPage : public QWidget {
  Q_OBJECT
 public:
  explicit TfmBtmWinPage(BottomWindow& owner, QWidget* parent = nullptr);
  ~TfmBtmWinPage() override;

  virtual void LoadPageSettings() {}
  virtual void SavePageSettings() {}
  virtual void JumpToLine() = 0;
  virtual void CopySelectedLine() = 0;
  virtual void CopyContents() = 0;
  virtual void ClearPage() = 0;
  // Hides the bottom window and gives the focus back to the active document.
  virtual void ClosePage();
  virtual bool CanJumpToLine() const { return false; }
  virtual bool CanCopySelectedLine() const { return false; }
  virtual bool CanCopyContents() const { return false; }
  virtual bool CanClear() const { return false; }
  virtual QString PageCaption() const = 0;

  QAction* acJumpToLine() const { return jump_; }
  QAction* acCopyToClipboard() const { return copyContents_; }
  QAction* acCopyLineToClipboard() const { return copyLine_; }
  QAction* acClear() const { return clear_; }
  QAction* acClose() const { return close_; }
  // The pop-up menu of the page's list, holding the five actions.
  QMenu* popupMenu() const { return popup_; }
  // Enables the actions from the four tests.
  void UpdateActions();

 protected:
  BottomWindow& owner() const { return owner_; }
  // Makes the list the page's: Enter and a double-click jump, Ctrl+C copies the contents,
  // Escape closes, and a right press selects the row under the pointer and opens the pop-up
  // menu there. The page's keys win over the main window's while the list has the focus.
  void AttachList(QAbstractItemView* list);
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  BottomWindow& owner_;
  QAbstractItemView* list_ = nullptr;
  QAction* jump_ = nullptr;
  QAction* copyContents_ = nullptr;
  QAction* copyLine_ = nullptr;
  QAction* clear_ = nullptr;
  QAction* close_ = nullptr;
  QMenu* popup_ = nullptr;
};

}  // namespace qv
