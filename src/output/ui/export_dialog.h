// The Export File dialog: title, selection only, fragment (HTML), clipboard, background colour
// and font, then the export itself with progress and the save dialog.
#pragma once
#include <QDialog>

#include <memory>
#include <string>

#include "output/export_format.h"
#include "platform/prompter.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

class Document;

class TfmExport : public QDialog {
  Q_OBJECT
 public:
  // `classStem` names the highlighter in the style rules; `defaultBackground` is the background
  // of the highlighter's blank attribute.
  TfmExport(Document& doc, ExportFormat format, std::string classStem, Color defaultBackground,
            FontSpec font, Prompter& prompter, QWidget* parent = nullptr);
  ~TfmExport() override;

  // Exports as the controls say; true when the dialog may close (done, or the save dialog was
  // cancelled), false after a write failure.
  bool runExport();
  // The settings the controls give (for tests and the export itself).
  ExportSettings settings() const;

 private:
  void showFont();
  void setBackground(Color c);

  Document& doc_;
  ExportFormat format_;
  std::string classStem_;
  Color defaultBackground_;
  Color background_;
  FontSpec font_;
  Prompter& prompter_;
  QLineEdit* edTitle_ = nullptr;
  QCheckBox* cbSelectedOnly_ = nullptr;
  QCheckBox* cbCreateFragment_ = nullptr;
  QCheckBox* cbExportToClipboard_ = nullptr;
  QPushButton* btnBackground_ = nullptr;
  QLabel* lblFont_ = nullptr;
};

}  // namespace qv
