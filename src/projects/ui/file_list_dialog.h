// "File List": picks one open document by name, typing its first letters.
#pragma once
#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListWidget;

namespace qv {

class TfmFileList final : public QDialog {
  Q_OBJECT
 public:
  // Names without folder in tab order; `active` is selected.
  TfmFileList(const QStringList& names, int active, QWidget* parent);
  // The chosen row once accepted; -1 for none.
  int chosen() const;
  QLineEdit* nameEdit() const { return eName_; }
  QListWidget* list() const { return lb_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void selectRow(int row, bool copyName);

  QListWidget* lb_;
  QLineEdit* eName_;
  bool typing_ = false;
};

}  // namespace qv
