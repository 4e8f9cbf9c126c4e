// The file types dialog: the extension list of every highlighter, edited as "pas, dpr".
#pragma once
#include <QDialog>

class QListWidget;

namespace qv {

class HighlighterTable;
class Prompter;

class TfmCustomizeType : public QDialog {
  Q_OBJECT
 public:
  TfmCustomizeType(HighlighterTable& table, Prompter& prompter, QWidget* parent = nullptr);

  // Edit of the selected row (also a double click); nothing without a selected row.
  void EditSelected();
  QListWidget* list() const { return lbHL_; }

 private:
  void ok();

  HighlighterTable& table_;
  Prompter& prompter_;
  QListWidget* lbHL_ = nullptr;
};

}  // namespace qv
