/*
 * Builds the docked file panel: a tab bar over a stack of pages that are made only when first
 * shown, with a Project tab only while a project manager is attached. Tab data holds the page
 * number, so tab indices and page numbers can differ. A drag from a panel list registers its
 * payload with the panel for as long as the drag runs, and the tabs and lists take a drag only
 * while one is registered. The width and the last page are read from the registry at start and
 * written back by SaveSettings.
 */
#include "projects/ui/file_panel.h"

#include <QCloseEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "config/safe_registry.h"
#include "config/translation.h"
#include "platform/registry.h"
#include "projects/ui/files_page.h"
#include "projects/ui/list_pages.h"
#include "projects/ui/project_page.h"
#include "projects/ui/project_ui.h"
#include "shell/ui/main_window.h"

namespace qv {

namespace {

constexpr const char* kPanelDragFormat = "application/x-quirvane-file-panel";
constexpr std::string_view kFilesKey = "\\Software\\Quirvane\\Quirvane\\Files";

// Tabs that switch to their page while a panel drag hovers over them.
class FilePanTabs final : public QTabBar {
 public:
  FilePanTabs(TfmFilePan& panel, QWidget* parent) : QTabBar(parent), panel_(panel) { setAcceptDrops(true); }

 protected:
  void dragEnterEvent(QDragEnterEvent* e) override {
    // Only drags begun in a panel list are accepted; any other drag is left unaccepted.
    if (panel_.currentDrag()) e->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent* e) override {
    if (!panel_.currentDrag()) return;
    const int index = tabAt(e->position().toPoint());
    // Hovering a drag over another tab brings its page forward, so the drag can end on that page's
    // list.
    if (index >= 0 && index != currentIndex()) panel_.ShowPage(tabData(index).toInt());
    e->acceptProposedAction();
  }
  // Tabs only switch pages; a drop on them is refused.
  void dropEvent(QDropEvent* e) override { e->ignore(); }

 private:
  TfmFilePan& panel_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Drag payload and lists

TFilePanDragFiles::TFilePanDragFiles(TfmFilePan& panel, QStringList files, QWidget* source)
    : panel_(panel), files_(std::move(files)), source_(source) {
  // currentDrag() is non-null only while this payload lives; the destructor clears it again.
  panel_.setCurrentDrag(this);
}

TFilePanDragFiles::~TFilePanDragFiles() { panel_.setCurrentDrag(nullptr); }

FilePanList::FilePanList(TfmFilePan& panel, QWidget* parent) : QListWidget(parent), panel_(panel) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setUniformItemSizes(true);
}

std::vector<int> FilePanList::selectedRowsInOrder() const {
  std::vector<int> rows;
  // Selected items come in selection order; sorting gives top-to-bottom order.
  for (QListWidgetItem* item : selectedItems()) rows.push_back(row(item));
  std::sort(rows.begin(), rows.end());
  return rows;
}

QStringList FilePanList::selectedFileNames() const {
  QStringList out;
  for (int r : selectedRowsInOrder())
    if (!item(r)->data(kIsFolderRole).toBool()) out << item(r)->data(kFullNameRole).toString();
  return out;
}

void FilePanList::startDrag(Qt::DropActions) {
  const QStringList names = selectedFileNames();
  // A selection of folders alone starts no drag.
  if (names.isEmpty()) return;
  // Stays alive across the blocking exec below, so the panel sees this payload as the current drag
  // until the drag ends.
  TFilePanDragFiles payload(panel_, names, this);
  auto* mime = new QMimeData;
  QList<QUrl> urls;
  // Names go as local-file URLs, which targets outside the panel can read; the panel's own format
  // carries only the count.
  for (const QString& n : names) urls << QUrl::fromLocalFile(n);
  mime->setUrls(urls);
  mime->setData(kPanelDragFormat, QByteArray::number(names.size()));
  auto* drag = new QDrag(this);
  drag->setMimeData(mime);
  const QIcon icon = item(selectedRowsInOrder().front())->icon();
  // A larger pixmap marks a drag of more than one file.
  if (!icon.isNull()) drag->setPixmap(icon.pixmap(names.size() > 1 ? 24 : 16));
  drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void FilePanList::dragEnterEvent(QDragEnterEvent* e) {
  // Accepted only when this list has a drop handler, a panel drag is running and the drag did not
  // start in this same list.
  if (onDrop && panel_.currentDrag() && e->source() != this) e->acceptProposedAction();
  else e->ignore();
}

void FilePanList::dragMoveEvent(QDragMoveEvent* e) {
  if (onDrop && panel_.currentDrag() && e->source() != this) e->acceptProposedAction();
  else e->ignore();
}

void FilePanList::dropEvent(QDropEvent* e) {
  TFilePanDragFiles* drag = panel_.currentDrag();
  if (!onDrop || !drag) return;
  // Dropping below the last row gives -1 as the handler's beforeRow.
  QListWidgetItem* under = itemAt(e->position().toPoint());
  // Names come from the panel's payload, not from the mime data.
  const QStringList names = drag->files();
  e->acceptProposedAction();
  onDrop(names, under ? row(under) : -1);
}

// ---------------------------------------------------------------------------------------------
// The panel

TfmFilePan::TfmFilePan(ProjectUi& ui)
    : QDockWidget(QString::fromStdString(TranslatedText(13050, "File Panel")), &ui.mainWindow()), ui_(ui) {
  setObjectName("fmFilePan");
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
  setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  tabs_ = new FilePanTabs(*this, body);
  tabs_->setObjectName("tabsFilePan");
  tabs_->setExpanding(false);
  tabs_->setDrawBase(false);
  stack_ = new QStackedWidget(body);
  layout->addWidget(tabs_);
  layout->addWidget(stack_, 1);
  setWidget(body);

  // Defaults for when the key cannot be opened; the width is clamped to 80..2000 at the end, so a
  // stored 5000 becomes 2000.
  int width = 220;
  Registry reg;
  if (reg.OpenKey(kFilesKey, false)) {
    width = ReadIntDef(reg, "Width", width);
    startPage_ = ReadIntDef(reg, "ActivePanel", kPageFiles);
    reg.CloseKey();
  }
  // A stored page outside 1..4 falls back to Files.
  if (startPage_ < kPageFiles || startPage_ > kPageProject) startPage_ = kPageFiles;
  rebuildTabs();
  connect(tabs_, &QTabBar::tabBarClicked, this, [this](int index) {
    if (index >= 0) ShowPage(tabs_->tabData(index).toInt());
  });
  // With no project attached, ShowPage(kPageProject) returns at once and current_ stays 0, which
  // the next line catches.
  ShowPage(startPage_);
  if (current_ == 0) ShowPage(kPageFiles);  // the Project page needs a project
  startWidth_ = std::clamp(width, 80, 2000);
}

TfmFilePan::~TfmFilePan() = default;

TfmFiles* TfmFilePan::filesPage() const { return files_; }
TfmFavorites* TfmFilePan::favoritesPage() const { return favorites_; }
TfmHistory* TfmFilePan::historyPage() const { return history_; }
TfrmProjectFiles* TfmFilePan::projectPage() const { return project_; }

void TfmFilePan::rebuildTabs() {
  while (tabs_->count() > 0) tabs_->removeTab(0);
  struct Tab {
    int page;
    int id;
    const char* caption;
  };
  // The page number goes into tab data, so lookups still work when the Project tab is left out and
  // later indices shift.
  const Tab pages[] = {{kPageFiles, 13051, "Files"},
                       {kPageFavorites, 13052, "Favorites"},
                       {kPageHistory, 13053, "History"},
                       {kPageProject, 13054, "Project"}};
  for (const auto& [page, id, caption] : pages) {
    // The Project tab exists only while a manager is attached.
    if (page == kPageProject && !manager_) continue;
    const int index = tabs_->addTab(QString::fromStdString(TranslatedText(id, caption)));
    tabs_->setTabData(index, page);
    // Keeps the tab of the page already shown current after the rebuild.
    if (page == current_) tabs_->setCurrentIndex(index);
  }
  tabs_->updateGeometry();
}

void TfmFilePan::ShowPage(int page) {
  QWidget* w = nullptr;
  switch (page) {
    case kPageFiles:
      // Each page is made on its first request and added to the stack; the QPointer members go
      // null if a page is deleted, so it would be made again.
      if (!files_) stack_->addWidget(files_ = new TfmFiles(*this));
      w = files_;
      break;
    case kPageFavorites:
      if (!favorites_) stack_->addWidget(favorites_ = new TfmFavorites(*this));
      w = favorites_;
      break;
    case kPageHistory:
      if (!history_) stack_->addWidget(history_ = new TfmHistory(*this));
      w = history_;
      break;
    case kPageProject:
      // Without a project the call does nothing and the shown page stays.
      if (!manager_) return;
      if (!project_) stack_->addWidget(project_ = new TfrmProjectFiles(*this, *manager_));
      w = project_;
      break;
    default:
      return;
  }
  current_ = page;
  stack_->setCurrentWidget(w);
  // The tab is found by its page data, since tab index and page number need not match.
  for (int i = 0; i < tabs_->count(); ++i)
    if (tabs_->tabData(i).toInt() == page) tabs_->setCurrentIndex(i);
}

void TfmFilePan::AttachProject(TProjectManager* manager) {
  manager_ = manager;
  // Detaching deletes the Project page, and the QPointer sets project_ to null; if that page was
  // shown, History takes its place unless the main window is closing.
  if (!manager && project_) {
    const bool wasShown = current_ == kPageProject;
    delete project_;
    if (wasShown && !ui_.mainWindowClosing()) ShowPage(kPageHistory);
  }
  rebuildTabs();
}

void TfmFilePan::ShowProjectPage(bool show) {
  // Only showing is handled; false leaves the current page as it is.
  if (show) ShowPage(kPageProject);
}

void TfmFilePan::RefreshProjectRows() {
  if (project_) project_->RefreshRows();
}

void TfmFilePan::RefreshHistory() {
  // Skipped while suspended or while the History page does not exist yet.
  if (history_ && !historySuspended_) history_->Reload();
}

void TfmFilePan::SuspendHistory(bool on) {
  historySuspended_ = on;
  // Ending a suspension reloads the history once.
  if (!on) RefreshHistory();
}

void TfmFilePan::SaveSettings(Registry& reg) {
  if (reg.OpenKey(kFilesKey, true)) {
    reg.WriteInteger("Width", width());
    // A current_ of 0, when no page was ever shown, is stored as 1 (Files).
    reg.WriteInteger("ActivePanel", std::max(current_, 1));
    reg.CloseKey();
  }
  // Pages never created write nothing, so their stored values stay as they were.
  if (files_) files_->SaveSettings(reg);
  if (favorites_) favorites_->SaveSettings(reg);
  if (history_) history_->SaveSettings(reg);
}

void TfmFilePan::OpenFiles(const QStringList& names) {
  std::vector<std::string> list;
  for (const QString& n : names) list.push_back(n.toStdString());
  ui_.mainWindow().OpenFileList(list, false);
}

void TfmFilePan::closeEvent(QCloseEvent* e) {
  // Emitted after the base handling when the panel is closed through its close button or close();
  // hiding it another way does not emit.
  QDockWidget::closeEvent(e);
  emit closedByUser();
}

}  // namespace qv
