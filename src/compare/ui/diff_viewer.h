// The side-by-side viewer of a comparison: a header of two labels over two lists, source 1 on
// the left and source 2 on the right, scrolled together and with the same row selected on both;
// rows coloured by their kind; moves between differences.
#pragma once
#include <QAbstractListModel>
#include <QColor>
#include <QFont>
#include <QWidget>

#include "compare/diff_engine.h"

class QLabel;
class QListView;

namespace qv {

// The colours of the rows; unchanged rows use the window's own.
struct DiffViewerColors {
  QColor changedText, changedBackground;
  QColor insertedText, insertedBackground;
  QColor deletedText, deletedBackground;
  QColor emptyBackground;
};

// One side of a result as a list model: display text, colours and one common row size.
class DiffSideModel final : public QAbstractListModel {
  Q_OBJECT
 public:
  DiffSideModel(int side, QObject* parent) : QAbstractListModel(parent), side_(side) {}
  void setResult(const DiffResult* result, int widestRow);
  void setLook(const DiffViewerColors& colors, bool simple, int rowHeight);
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  const TrmDiffLine* line(int row) const;

 private:
  int side_;
  const DiffResult* result_ = nullptr;
  DiffViewerColors colors_;
  bool simple_ = true;
  QSize rowSize_;
};

class TrmMyDiffViewer final : public QWidget, public DiffRowsObserver {
  Q_OBJECT
 public:
  explicit TrmMyDiffViewer(QWidget* parent = nullptr);
  ~TrmMyDiffViewer() override;

  // Registers with the engine (nullptr: none); the rows shown are the engine's.
  void setEngine(TrmMyDiffEngine* engine);
  void DiffRowsChanged(const TrmMyDiffEngine& engine) override;

  void setCaptions(const QString& left, const QString& right);
  void setColors(const DiffViewerColors& colors);
  void setSimpleMode(bool on);
  void setViewerFont(const QFont& font);

  // Moves between differences; the selected row is the same on both sides.
  void First();
  void Next();
  void Prev();
  void Last();
  int selectedRow() const;
  void selectRow(int row);
  // The row at the top of both lists.
  int topRow() const;

  QListView* list(int side) const { return side == 0 ? left_ : right_; }
  QLabel* caption(int side) const { return side == 0 ? caption1_ : caption2_; }

 signals:
  // A double click on a row that carries a line.
  void lineDoubleClicked(int side, qv::TrmDiffLine line);

 private:
  void refresh();
  void applyLook();
  void scrollTo(int row, int rowsFromTop);
  int visibleRows() const;

  TrmMyDiffEngine* engine_ = nullptr;
  QLabel* caption1_;
  QLabel* caption2_;
  QListView* left_;
  QListView* right_;
  DiffSideModel* model1_;
  DiffSideModel* model2_;
  DiffViewerColors colors_;
  bool simple_ = true;
  bool syncing_ = false;
};

}  // namespace qv
