// The incremental-search bar (objectName "fmIncSearch") at the bottom of a document window.
#pragma once
#include <QWidget>

#include <memory>

class QAction;
class QLineEdit;
class QTimer;
class QToolButton;

namespace qv {

class IncSearch;
class TfmEditor;

class TfmIncSearch final : public QWidget {
  Q_OBJECT
 public:
  // Opens in the document's window: the remembered text in the box (selected, not searched),
  // the start position at the caret, the focus in the box.
  TfmIncSearch(TfmEditor& doc, const QString& remembered);
  ~TfmIncSearch() override;

  QLineEdit* eFindText() const { return edit_; }
  QAction* acFindNext() const { return next_; }
  QAction* acFindPrevious() const { return previous_; }
  QAction* acEmphasize() const { return emphasize_; }
  TfmEditor& document() const { return doc_; }
  // Pastes the clipboard into the box (Shift+Insert in the document while the bar is open).
  void PasteIntoBox();
  // Runs a typing step that is still waiting, so the document shows the box's text now.
  void SearchPending();

 signals:
  // After each search: the text for the find dialog's box.
  void searched(const QString& text);
  void closeRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void runTyping();
  void find(bool backwards);

  TfmEditor& doc_;
  std::unique_ptr<IncSearch> search_;
  QLineEdit* edit_ = nullptr;
  QAction* next_ = nullptr;
  QAction* previous_ = nullptr;
  QAction* emphasize_ = nullptr;
  QTimer* typing_ = nullptr;  // keystrokes arriving while a search runs make one search
};

}  // namespace qv
