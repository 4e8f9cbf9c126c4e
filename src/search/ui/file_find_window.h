// The File Find window: phrase, folder, masks and options; Find runs the search on threads while
// the window shows its progress and offers Cancel, and the hits fill the search results page.
#pragma once
#include <QWidget>

#include <memory>

#include "search/file_find_tool.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace qv {

class PluginHost;
class Prompter;

class TfmFileFind final : public QWidget {
  Q_OBJECT
 public:
  // The window becomes the main window's (SetParentToMainWin).
  TfmFileFind(PluginHost& host, Prompter& prompter);
  ~TfmFileFind() override;

  // Shows the window; the first time at the main window's top edge, 10 pixels from its right.
  void ShowNearMainWindow();
  // bFind.
  void Find();
  void CancelSearch();
  bool Searching() const { return tool_.Running(); }

  FileFindForm Form() const;

 signals:
  // The search ended (hits handed over, summary shown).
  void searchEnded();

 private:
  void Pump();
  void SetBusy(bool busy);
  void AllOpenFilesToggled();

  PluginHost& host_;
  FileFindTool tool_;
  bool placed_ = false;
  QString caption_;
  QPlainTextEdit* edSearch_ = nullptr;
  QLineEdit* edFolder_ = nullptr;
  QLineEdit* edFileType_ = nullptr;
  QLabel* lblFolder_ = nullptr;
  QLabel* lblFileType_ = nullptr;
  QPushButton* bBrowse_ = nullptr;
  QCheckBox* cbAllOpenFiles_ = nullptr;
  QCheckBox* cbSubfolders_ = nullptr;
  QCheckBox* cbRegex_ = nullptr;
  QCheckBox* cbCaseSensitive_ = nullptr;
  QLabel* lblWarning_ = nullptr;
  QLabel* lblProgress_ = nullptr;
  QPushButton* bFind_ = nullptr;
  QPushButton* bCancel_ = nullptr;
  QTimer* pump_ = nullptr;
};

}  // namespace qv
