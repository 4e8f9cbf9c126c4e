// The Multiline Find and Multiline Replace tool windows: multi-line phrase boxes over the
// multiline finder; they stay on top and keep their entries until the program ends. Like a
// plug-in's windows they reach the main window only through the plug-in host.
#pragma once
#include <QWidget>

#include "search/multiline_find.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace qv {

class TfmMultilineFind final : public QWidget {
  Q_OBJECT
 public:
  // The window becomes the main window's (SetParentToMainWin).
  TfmMultilineFind(MultilineFinder& finder, PluginHost& host);
  // Shows the window; the first time at the main window's top edge, 10 pixels from its right.
  void ShowNearMainWindow();
  void Find();
  MultilineForm Form() const;

 private:
  MultilineFinder& finder_;
  PluginHost& host_;
  bool placed_ = false;
  QPlainTextEdit* edSearch_ = nullptr;
  QCheckBox* cbWrap_ = nullptr;
  QCheckBox* cbRegex_ = nullptr;
};

class TfmMultilineRepl final : public QWidget {
  Q_OBJECT
 public:
  TfmMultilineRepl(MultilineFinder& finder, PluginHost& host);
  void ShowNearMainWindow();
  void Find();
  void Replace();
  void ReplaceAll();
  MultilineForm Form() const;

 private:
  MultilineFinder& finder_;
  PluginHost& host_;
  bool placed_ = false;
  QPlainTextEdit* edSearch_ = nullptr;
  QPlainTextEdit* edRepl_ = nullptr;
  QCheckBox* cbWrap_ = nullptr;
  QCheckBox* cbRegex_ = nullptr;
  QRadioButton* rbCurrentFile_ = nullptr;
  QRadioButton* rbAllOpenFiles_ = nullptr;
};

}  // namespace qv
