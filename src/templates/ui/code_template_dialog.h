// The Code Template dialog and its shortcut editor.
#pragma once
#include <QDialog>

#include <memory>
#include <vector>

#include "templates/code_templates.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace qv {

class CodeTemplateStore;
class Editor;
class EditorView;
class HighlighterTable;
class Prompter;

// "Template Shortcut Edit": OK only for a shortcut of letters, digits and "_".
class TfmCodeTemplateEdit : public QDialog {
  Q_OBJECT
 public:
  TfmCodeTemplateEdit(const QString& shortcut, const QString& description, QWidget* parent = nullptr);
  QString shortcut() const;
  QString description() const;

 private:
  QLineEdit* eShortcut_;
  QLineEdit* eDescr_;
  QPushButton* btnOK_;
};

class TfmCodeTemplate : public QDialog {
  Q_OBJECT
 public:
  // Opens on the entry at `selected` (the active document's), else the first.
  TfmCodeTemplate(HighlighterTable& table, CodeTemplateStore& store, int selected, Prompter& prompter,
                  QWidget* parent = nullptr);
  ~TfmCodeTemplate() override;

  // Writes every changed entry's file and reloads its templates (OK).
  void saveChanged();
  void addTemplate(const QString& shortcut, const QString& description);
  void editTemplate(const QString& shortcut, const QString& description);
  void deleteTemplate();

 private:
  struct EntryCopy {
    std::vector<CodeTemplate> templates;
    bool changed = false;
  };
  void showEntry(int index);
  void fillList(int selectRow);
  void showBody();
  CodeTemplate* current();

  HighlighterTable& table_;
  CodeTemplateStore& store_;
  Prompter& prompter_;
  std::vector<EntryCopy> entries_;
  int shown_ = -1;
  bool filling_ = false;
  QComboBox* cbHL_;
  QTreeWidget* lvSh_;
  std::unique_ptr<Editor> memoEditor_;
  EditorView* memo_;
};

}  // namespace qv
