// The search results page of the bottom window: a model/view list of hits, each row drawn as
// "file (line): " in grey and the line with its hit in bold; Enter or a double-click opens the
// file at the hit.
#pragma once
#include <QElapsedTimer>

#include <functional>

#include "search/search_results.h"
#include "shell/ui/bottom_window_page.h"

class QListView;

namespace qv {

class TfmEditor;

class SearchResultsModel final : public BatchedListModel {
  Q_OBJECT
 public:
  explicit SearchResultsModel(QObject* parent = nullptr) : BatchedListModel(parent) {}
  QVariant data(const QModelIndex& index, int role) const override;

  void Add(TFindTextResult hit);
  void Clear();
  const SearchResults& results() const { return results_; }

 private:
  int storedRows() const override { return static_cast<int>(results_.Count()); }

  SearchResults results_;
};

class TfmBtmWinSearchResults final : public TfmBtmWinPage {
  Q_OBJECT
 public:
  TfmBtmWinSearchResults(BottomWindow& owner, QWidget* parent = nullptr);

  void AddResult(TFindTextResult hit);
  // Rows added so far are shown (after each line of hits of a find-all; at most every 100 ms).
  void Refresh();
  // Rows added so far are shown now.
  void Flush();
  // When the list is not empty: selects the first row and jumps to it.
  void SelectFirstResult();

  void JumpToLine() override;
  void CopySelectedLine() override;
  void CopyContents() override;
  void ClearPage() override;
  bool CanJumpToLine() const override;
  bool CanCopySelectedLine() const override;
  bool CanCopyContents() const override;
  bool CanClear() const override;
  QString PageCaption() const override;

  QListView* list() const { return list_; }
  const SearchResults& results() const { return model_->results(); }
  int selectedRow() const;

 private:
  SearchResultsModel* model_ = nullptr;
  QListView* list_ = nullptr;
  QElapsedTimer sinceFlush_;
  bool flushPending_ = false;
};

}  // namespace qv
