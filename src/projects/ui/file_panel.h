// The file panel docked at the left of the main window: a tab set over four pages (Files,
// Favorites, History and, while a project is open, Project), and the drag of file names
// between its lists, the editor and the main window.
#pragma once
#include <QDockWidget>
#include <QListWidget>
#include <QPointer>
#include <QStringList>
#include <QTabBar>

#include <functional>
#include <string>
#include <vector>

class QStackedWidget;

namespace qv {

class ProjectUi;
class Registry;
class TProjectManager;
class TfmFiles;
class TfmFavorites;
class TfmHistory;
class TfrmProjectFiles;
class TfmFilePan;

enum FilePanPage { kPageFiles = 1, kPageFavorites = 2, kPageHistory = 3, kPageProject = 4 };

// Row roles of the panel's lists.
inline constexpr int kFullNameRole = Qt::UserRole + 1;
inline constexpr int kIsFolderRole = Qt::UserRole + 2;
inline constexpr int kEntryRole = Qt::UserRole + 3;

// The payload of one drag that started in a list of the panel; lives until the drag ends.
class TFilePanDragFiles {
 public:
  TFilePanDragFiles(TfmFilePan& panel, QStringList files, QWidget* source);
  ~TFilePanDragFiles();
  TFilePanDragFiles(const TFilePanDragFiles&) = delete;
  TFilePanDragFiles& operator=(const TFilePanDragFiles&) = delete;
  const QStringList& files() const { return files_; }
  QWidget* source() const { return source_; }

 private:
  TfmFilePan& panel_;
  QStringList files_;
  QWidget* source_;
};

// A list of the panel: rows carry full names; drags start a panel drag, and with a drop
// handler the list takes panel drags (the handler gets the names and the row under the drop
// point, or -1).
class FilePanList : public QListWidget {
  Q_OBJECT
 public:
  FilePanList(TfmFilePan& panel, QWidget* parent);
  std::function<void(const QStringList& names, int beforeRow)> onDrop;
  // Full names of the selected rows that are not folders, in row order.
  QStringList selectedFileNames() const;
  std::vector<int> selectedRowsInOrder() const;

 protected:
  void startDrag(Qt::DropActions actions) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  TfmFilePan& panel_;
};

class TfmFilePan final : public QDockWidget {
  Q_OBJECT
 public:
  explicit TfmFilePan(ProjectUi& ui);
  ~TfmFilePan() override;

  ProjectUi& ui() { return ui_; }
  // Creates the page when needed and brings it to the front.
  void ShowPage(int page);
  int currentPage() const { return current_; }
  void AttachProject(TProjectManager* manager);
  void ShowProjectPage(bool show);
  void RefreshProjectRows();
  void RefreshHistory();
  void SuspendHistory(bool on);
  void SaveSettings(Registry& reg);
  // Opens files as documents (several at once lock painting).
  void OpenFiles(const QStringList& names);

  TfmFiles* filesPage() const;
  TfmFavorites* favoritesPage() const;
  TfmHistory* historyPage() const;
  TfrmProjectFiles* projectPage() const;
  QTabBar* tabs() const { return tabs_; }
  // The width the panel had when the program last ended.
  int startWidth() const { return startWidth_; }
  TFilePanDragFiles* currentDrag() const { return drag_; }
  void setCurrentDrag(TFilePanDragFiles* drag) { drag_ = drag; }

 signals:
  void closedByUser();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void rebuildTabs();

  ProjectUi& ui_;
  QTabBar* tabs_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  QPointer<TfmFiles> files_;
  QPointer<TfmFavorites> favorites_;
  QPointer<TfmHistory> history_;
  QPointer<TfrmProjectFiles> project_;
  TProjectManager* manager_ = nullptr;
  TFilePanDragFiles* drag_ = nullptr;
  int current_ = 0;
  int startPage_ = kPageFiles;
  int startWidth_ = 220;
  bool historySuspended_ = false;
};

}  // namespace qv
