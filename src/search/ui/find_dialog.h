// The Find Text / Replace Text dialog (objectName "fmFind"): one non-modal window for the
// program's life, rendering the find state and forwarding its buttons to it.
#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace qv {

class Document;
class FindReplace;

class TfmFind final : public QDialog {
  Q_OBJECT
 public:
  TfmFind(FindReplace& finder, QWidget* parent);

  // Shows the dialog for the document in find or replace mode.
  void ShowFor(Document& doc, bool replaceMode);
  // The controls show the state again (texts, histories, Find button caption).
  void SyncFromState();
  // Reads the options from the controls into the current options (not during playback).
  void ReadOptions();

  QComboBox* cbFind() const { return cbFind_; }
  QComboBox* cbReplace() const { return cbReplace_; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void Closed();
  void SetOptionControls();
  void UpdateFindButton();

  FindReplace& finder_;
  bool translated_ = false;
  bool syncing_ = false;
  QLabel* labFind_ = nullptr;
  QLabel* labReplace_ = nullptr;
  QComboBox* cbFind_ = nullptr;
  QComboBox* cbReplace_ = nullptr;
  QRadioButton* rbOriginFromCursor_ = nullptr;
  QRadioButton* rbOriginFromBeginning_ = nullptr;
  QRadioButton* rbScopeSelection_ = nullptr;
  QRadioButton* rbScopeFile_ = nullptr;
  QRadioButton* rbScopeAllFiles_ = nullptr;
  QCheckBox* cbCase_ = nullptr;
  QCheckBox* cbWholeWords_ = nullptr;
  QCheckBox* cbBackward_ = nullptr;
  QCheckBox* cbRegExp_ = nullptr;
  QPushButton* btnFindNext_ = nullptr;
  QPushButton* btnReplace_ = nullptr;
  QPushButton* btnReplaceAll_ = nullptr;
  QPushButton* btnClose_ = nullptr;
  QPushButton* btnHelp_ = nullptr;
};

}  // namespace qv
