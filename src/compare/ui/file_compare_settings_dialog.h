// The compare settings dialog: engine options, match depth, colours, font. OK copies every
// control back into the values; Cancel changes nothing.
#pragma once
#include <QDialog>

#include "compare/file_compare_settings.h"

class QCheckBox;
class QFontComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace qv {

class Prompter;

class TfmFileCompareSettings final : public QDialog {
  Q_OBJECT
 public:
  TfmFileCompareSettings(FileCompareValues& values, Prompter& prompter, QWidget* parent = nullptr);
  void accept() override;

 private:
  QPushButton* colorButton(const char* name, Color& slot);

  FileCompareValues& values_;
  Prompter& prompter_;
  FileCompareValues edited_;  // what the controls show, colours included
  QCheckBox* cbCaseSensitive_;
  QCheckBox* cbIgnoreTrailing_;
  QCheckBox* cbIgnoreLeading_;
  QCheckBox* cbLineNumbers_;
  QCheckBox* cbIgnoreChars_;
  QLineEdit* eIgnoreChars_;
  QSpinBox* seMatchDepth_;
  QCheckBox* cbSimpleColors_;
  QFontComboBox* cbFont_;
  QSpinBox* seFontSize_;
};

}  // namespace qv
