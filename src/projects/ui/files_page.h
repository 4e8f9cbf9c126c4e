// The Files page of the file panel: a folder tree over a file list with a mask, and the small
// Create File and Create Directory dialogs.
#pragma once
#include <QDialog>
#include <QWidget>

class QFileSystemModel;
class QLineEdit;
class QListView;
class QTreeView;

namespace qv {

class FolderFilesModel;
class Registry;
class TfmFilePan;

class TfmFiles final : public QWidget {
  Q_OBJECT
 public:
  explicit TfmFiles(TfmFilePan& panel);

  // The tree's folder and the selected files' full names.
  QString currentFolder() const;
  QStringList selectedNames() const;
  void ShowFolder(const QString& folder);
  void SetMask(const QString& mask);
  void OpenSelected(bool focusEditor);
  void RefreshList();
  void SaveSettings(Registry& reg);

  QTreeView* folderTree() const { return tree_; }
  QListView* fileList() const { return list_; }
  FolderFilesModel* fileModel() const { return files_; }

 private:
  void showFileMenu(const QPoint& pos);
  void showTreeMenu(const QPoint& pos);
  void fileDirectory();
  void createFile();
  void createDirectory();
  void copyNames();
  void deleteSelected();

  TfmFilePan& panel_;
  QFileSystemModel* folders_ = nullptr;
  FolderFilesModel* files_ = nullptr;
  QTreeView* tree_ = nullptr;
  QListView* list_ = nullptr;
  QLineEdit* mask_ = nullptr;
  QString folder_;
  // The selected names (without folder) while the list is read again.
  QString keptFolder_;
  QStringList keptSelection_;
};

// "Create File": a file name in a folder; an empty file is made.
class TfmCreateFile final : public QDialog {
  Q_OBJECT
 public:
  explicit TfmCreateFile(QWidget* parent);
  void setFolder(const QString& folder);
  QLineEdit* fileEdit() const { return edFile_; }
  QLineEdit* dirEdit() const { return edDir_; }
  // Creates the file; false (after the message) when it exists or cannot be made.
  bool CreateFile();

 private:
  QLineEdit* edFile_;
  QLineEdit* edDir_;
};

// "Create Directory": a folder relative to the process's current folder.
class TfmCreateDir final : public QDialog {
  Q_OBJECT
 public:
  explicit TfmCreateDir(QWidget* parent);
  QLineEdit* dirEdit() const { return edDir_; }
  bool CreateDir();

 private:
  QLineEdit* edDir_;
};

}  // namespace qv
