// The Project page of the file panel: the open project's entries with their commands.
#pragma once
#include <QWidget>

#include <vector>

class QAction;
class QLabel;
class QToolBar;

namespace qv {

class FilePanList;
class TPrjFileData;
class TProjectManager;
class TfmFilePan;

class TfrmProjectFiles final : public QWidget {
  Q_OBJECT
 public:
  TfrmProjectFiles(TfmFilePan& panel, TProjectManager& manager);
  ~TfrmProjectFiles() override;

  FilePanList* list() const { return lv_; }
  QAction* action(const QString& name) const;
  // Row texts, icons and fonts again from the entries.
  void RefreshRows();
  // The entries in row order.
  std::vector<const TPrjFileData*> rowOrder() const;

  void OpenSelected();
  void CloseSelected();
  void SetMakeFile();
  // Adds files as entries (each opened); the Add command's dialog gives them.
  void AddFiles(const std::vector<std::string>& names);
  void AddCurrent();
  void AddAll();
  void Remove();
  void Move(int delta);
  void ToggleRelative();

 private:
  TPrjFileData* entryAt(int row) const;
  int selectedRow() const;
  bool listed(const std::string& name) const;
  // A new entry, inserted at the row (appended when -1) and given to the project.
  void insertEntry(const std::string& name, int at, bool open);
  void updateActions();
  QString rowText(const TPrjFileData& e) const;
  void showNames();

  TfmFilePan& panel_;
  TProjectManager& manager_;
  QLabel* labProjectName_ = nullptr;
  QLabel* labDir_ = nullptr;
  QWidget* pnRelativePath_ = nullptr;
  QToolBar* bar_ = nullptr;
  FilePanList* lv_ = nullptr;
};

}  // namespace qv
