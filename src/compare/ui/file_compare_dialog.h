// The File Compare dialog: two source choices (current file, an open document, a file from disk),
// the settings dialog, and Compare, which hands the choices to the results window.
#pragma once
#include <QDialog>
#include <QGroupBox>

#include "compare/file_compare_settings.h"
#include "compare/file_compare_sources.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qv {

class CompareHost;

// One source: "Current file", "Editing file" with the open documents, "File from disk".
class TframeFileCompareFileChoice final : public QGroupBox {
  Q_OBJECT
 public:
  TframeFileCompareFileChoice(const char* name, CompareHost& host, QWidget* parent);
  // Shows a stored choice.
  void load(int selection, const std::string& editingFile, const std::string& diskFile);
  // The choice as stored: selection, chosen list entry (or empty), edit box text.
  int selection() const;
  std::string editingFile() const;
  std::string diskFile() const;
  // The source the choice names now.
  TFileCompareInfo info() const;

 private:
  void updateEnabled();

  CompareHost& host_;
  QRadioButton* rbCurrentFile_;
  QRadioButton* rbEditingFile_;
  QRadioButton* rbFileFromDisk_;
  QComboBox* cbFileList_;
  QLineEdit* eFileName_;
  QPushButton* btnBrowse_;
};

class TfmFileCompare final : public QDialog {
  Q_OBJECT
 public:
  // settingsTree: where the settings live (the program-wide tree when null).
  explicit TfmFileCompare(CompareHost& host, QWidget* parent = nullptr,
                          SettingsTree* settingsTree = nullptr);
  ~TfmFileCompare() override;

  TFileCompareSettings& settings() { return *settings_; }
  TframeFileCompareFileChoice* frame(int side) const { return side == 0 ? frameFile1_ : frameFile2_; }

  // "Compare": stores the choices, opens the results window and compares there.
  void compare();
  void showSettings();

 private:
  CompareHost& host_;
  std::unique_ptr<TFileCompareSettings> settings_;
  TframeFileCompareFileChoice* frameFile1_;
  TframeFileCompareFileChoice* frameFile2_;
};

}  // namespace qv
