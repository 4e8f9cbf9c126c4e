// The Page Setup dialog: print options and body font, margins, header and footer lines with
// their fonts and frames.
#pragma once
#include <QDialog>

#include <array>

#include "output/print_config.h"

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTextEdit;
class QToolBar;

namespace qv {

class TfmPageSetup : public QDialog {
  Q_OBJECT
 public:
  explicit TfmPageSetup(const TPrnConfig& config, QWidget* parent = nullptr);

  // Reads the controls into the record; false (after the message, with the field focused) when a
  // margin is not a number.
  bool store();
  const TPrnConfig& config() const { return config_; }

  void accept() override;

 private:
  struct HeadFootControls {
    QCheckBox* frameLine = nullptr;
    QCheckBox* frameBox = nullptr;
    QCheckBox* frameShaded = nullptr;
    QPushButton* lineColor = nullptr;
    QPushButton* shadedColor = nullptr;
    QCheckBox* mirror = nullptr;
    std::array<QTextEdit*, 3> boxes{};
    Color line = 0, shaded = 0;
  };
  QWidget* makeGeneralPage();
  QWidget* makeMarginsPage();
  QWidget* makeHeadFootPage();
  QWidget* makeHeadFoot(const char* prefix, const TPrnHeadFoot& hf, HeadFootControls& c, bool header);
  void loadBox(QTextEdit* box, const std::vector<THFLine>& lines, const TFontData& base);
  std::vector<THFLine> readBox(QTextEdit* box) const;
  void storeHeadFoot(const HeadFootControls& c, TPrnHeadFoot& hf) const;
  void insertMacro(const char* macro);
  void changeLineFont(int what);  // 0: font dialog, else a style bit to toggle
  void unitsChanged(int index);
  void updateTools();

  TPrnConfig config_;
  QCheckBox* cbLineNumbers_ = nullptr;
  QCheckBox* cbLineNumInMargin_ = nullptr;
  QCheckBox* cbSyntaxPrint_ = nullptr;
  QCheckBox* cbUseColors_ = nullptr;
  QCheckBox* cbWrapLines_ = nullptr;
  QFontComboBox* cbFont_ = nullptr;
  QSpinBox* seFontSize_ = nullptr;
  QComboBox* cbUnits_ = nullptr;
  int shownUnits_ = 0;
  std::array<QLineEdit*, 10> margins_{};
  QCheckBox* cbMirrorMargins_ = nullptr;
  HeadFootControls header_, footer_;
  QToolBar* tools_ = nullptr;
  QTextEdit* activeBox_ = nullptr;
};

}  // namespace qv
