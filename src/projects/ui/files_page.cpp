/*
 * Shows a folder tree above a list of the chosen folder's files filtered by a mask, and acts on
 * the selected files: open, copy names, delete, create a file or a folder. The tree's current
 * folder is held in folder_ and drives the file model; ShowFolder sets both at once, falling back
 * to the home folder. When the file model is listed again for the same folder, the names selected
 * before are selected again. The folder is read from and written to the registry's Files key,
 * which also holds the panel's own values.
 */
#include "projects/ui/files_page.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QPointer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

#include "config/env_options.h"
#include "config/safe_registry.h"
#include "documents/ui/editor_window.h"
#include "editor/ui/editor_view.h"
#include "platform/folders.h"
#include "platform/prompter.h"
#include "platform/registry.h"
#include "projects/ui/file_panel.h"
#include "projects/ui/folder_files_model.h"
#include "projects/ui/project_ui.h"
#include "shell/ui/main_window.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFilesKey = "\\Software\\Quirvane\\Quirvane\\Files";

void Say(const QString& text) {
  UserPrompter().message("Quirvane", text.toStdString(), MsgIcon::None, MsgButtons::Ok);
}

}  // namespace

TfmFiles::TfmFiles(TfmFilePan& panel) : panel_(panel) {
  setObjectName("fmFiles");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* split = new QSplitter(Qt::Vertical, this);

  // Both models list a folder only when it is shown and follow changes on disk themselves.
  folders_ = new QFileSystemModel(this);
  // Only folders, without . and .., so the tree never shows files.
  folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  // Watching from the file system root lets the tree reach and expand any folder.
  folders_->setRootPath(QDir::rootPath());
  tree_ = new QTreeView(split);
  tree_->setObjectName("FolderTree");
  tree_->setModel(folders_);
  tree_->setRootIndex(folders_->index(QDir::rootPath()));
  // Only the name column stays; every other model column is hidden.
  for (int c = 1; c < folders_->columnCount(); ++c) tree_->hideColumn(c);
  tree_->header()->hide();
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);

  // Files are listed on a worker thread: a folder of a hundred thousand files never stalls.
  files_ = new FolderFilesModel(this);
  list_ = new QListView(split);
  list_->setObjectName("FileList");
  list_->setModel(files_);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  list_->setUniformItemSizes(true);
  split->addWidget(tree_);
  split->addWidget(list_);
  layout->addWidget(split, 1);

  auto* maskRow = new QHBoxLayout;
  maskRow->addWidget(new QLabel("File Mask: ", this));
  mask_ = new QLineEdit("*.*", this);
  mask_->setObjectName("edMask");
  maskRow->addWidget(mask_, 1);
  layout->addLayout(maskRow);

  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
    if (current.isValid()) {
      // A tree move lists the new folder; the check skips listing a folder that is already set.
      folder_ = folders_->filePath(current);
      if (files_->folder() != folder_) files_->setFolder(folder_);
    }
  });
  // Folders are listed in the background: once the shown folder's parent is read, scroll to it.
  connect(folders_, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
    // A loaded path that begins folder_ is one of its ancestors, so the folder's index can now be
    // found and scrolled to.
    if (folder_.startsWith(loaded)) tree_->scrollTo(folders_->index(folder_), QAbstractItemView::PositionAtCenter);
  });
  connect(mask_, &QLineEdit::textChanged, this, [this](const QString& m) { files_->setMask(m); });
  // The starting mask is applied by hand, since it was set before the signal was connected.
  files_->setMask(mask_->text());
  // A new listing of the same folder keeps the selected names selected.
  connect(files_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
    // Keeps bare file names, not full paths, with the folder they came from, before the rows go
    // away.
    keptFolder_ = files_->folder();
    keptSelection_.clear();
    for (const QString& name : selectedNames()) keptSelection_ << QFileInfo(name).fileName();
  });
  connect(files_, &FolderFilesModel::listed, this, [this] {
    // Restores only for a listing of the same folder; moving to another folder drops the kept
    // names.
    if (keptFolder_ == files_->folder()) {
      for (const QString& name : keptSelection_)
        if (const int row = files_->rowOf(name); row >= 0)
          list_->selectionModel()->select(files_->index(row), QItemSelectionModel::Select);
    }
    keptSelection_.clear();
  });
  connect(list_, &QListView::doubleClicked, this, [this] { OpenSelected(true); });
  connect(list_, &QWidget::customContextMenuRequested, this, &TfmFiles::showFileMenu);
  connect(tree_, &QWidget::customContextMenuRequested, this, &TfmFiles::showTreeMenu);

  QString dir = QString::fromStdString(ApplicationDirectory());
  Registry reg;
  if (reg.OpenKey(kFilesKey, false)) {
    // The application folder is used unless a Dir value is stored.
    dir = QString::fromStdString(ReadStrDef(reg, "Dir", dir.toStdString()));
    reg.CloseKey();
  }
  ShowFolder(dir);
}

QString TfmFiles::currentFolder() const { return folder_; }

QStringList TfmFiles::selectedNames() const {
  QStringList out;
  QModelIndexList rows = list_->selectionModel()->selectedIndexes();
  // Selection comes in click order; sorting by row gives list order.
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  for (const QModelIndex& i : rows)
    out << files_->filePath(i);
  return out;
}

void TfmFiles::ShowFolder(const QString& folder) {
  // A missing folder shows the home folder; an existing one is made absolute and cleaned, so
  // C:/a/../b becomes C:/b.
  const QString path = QDir(folder).exists() ? QDir::cleanPath(QDir(folder).absolutePath()) : QDir::homePath();
  const QModelIndex index = folders_->index(path);
  // Expands each ancestor so the folder's row can be seen in the tree.
  for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) tree_->expand(up);
  tree_->setCurrentIndex(index);
  tree_->scrollTo(index, QAbstractItemView::PositionAtCenter);
  folder_ = path;
  // A new folder is listed; the same folder is re-read instead, so Refresh in the tree menu also
  // re-reads its files.
  if (files_->folder() != path) files_->setFolder(path);
  else files_->refresh();
}

void TfmFiles::SetMask(const QString& mask) { mask_->setText(mask); }

void TfmFiles::OpenSelected(bool focusEditor) {
  const QStringList names = selectedNames();
  if (names.isEmpty()) return;
  panel_.OpenFiles(names);
  // Only the double-click path moves focus to the active editor; the menu's Open leaves focus in
  // the panel.
  if (focusEditor)
    if (TfmEditor* d = panel_.ui().mainWindow().ActiveEditor()) d->view().setFocus();
}

void TfmFiles::RefreshList() {
  files_->refresh();
}

void TfmFiles::SaveSettings(Registry& reg) {
  if (!reg.OpenKey(kFilesKey, true)) return;
  reg.WriteString("Dir", folder_.toStdString());
  reg.CloseKey();
}

void TfmFiles::showFileMenu(const QPoint& pos) {
  QMenu menu(this);
  menu.addAction("Open", this, [this] { OpenSelected(false); });
  menu.addAction("Refresh", this, [this] { RefreshList(); });
  menu.addAction("File Directory", this, [this] { fileDirectory(); });
  menu.addAction("Create File...", this, [this] { createFile(); });
  menu.addAction("Copy Filename(s) to Clipboard", this, [this] { copyNames(); });
  menu.addAction("Delete", this, [this] { deleteSelected(); });
  menu.exec(list_->viewport()->mapToGlobal(pos));
}

void TfmFiles::showTreeMenu(const QPoint& pos) {
  QMenu menu(this);
  menu.addAction("Shell Open", this, [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(folder_)); });
  menu.addAction("File Directory", this, [this] { fileDirectory(); });
  menu.addAction("Refresh", this, [this] { ShowFolder(folder_); });
  menu.addAction("Create Directory...", this, [this] { createDirectory(); });
  menu.exec(tree_->viewport()->mapToGlobal(pos));
}

void TfmFiles::fileDirectory() {
  if (TfmEditor* d = panel_.ui().mainWindow().ActiveEditor()) {
    // The active editor's folder becomes LastDir; a file name with no folder part leaves LastDir
    // as it was.
    const std::string folder = fs::path(d->document().FileName()).parent_path().string();
    if (!folder.empty()) EnvOptions().LastDir = folder;
  }
  std::error_code ec;
  // Changes the process's working directory; when that fails ec is set, the working directory
  // stays, and whatever it is gets shown.
  if (!EnvOptions().LastDir.empty()) fs::current_path(EnvOptions().LastDir, ec);
  ShowFolder(QString::fromStdString(fs::current_path(ec).string()));
}

void TfmFiles::createFile() {
  // One dialog is kept across calls; the QPointer lets a new one be made if it was deleted.
  static QPointer<TfmCreateFile> dialog;
  if (!dialog) dialog = new TfmCreateFile(window());
  dialog->setFolder(folder_);
  // Modal; the list is refreshed whether or not a file was made.
  dialog->exec();
  RefreshList();
}

void TfmFiles::createDirectory() {
  static QPointer<TfmCreateDir> dialog;
  std::error_code ec;
  // The dialog takes a name relative to the working directory, so the working directory is moved
  // to the shown folder first.
  fs::current_path(folder_.toStdString(), ec);
  if (!dialog) dialog = new TfmCreateDir(window());
  dialog->exec();
  // Shows the folder again so a new subfolder appears in the tree.
  ShowFolder(folder_);
}

void TfmFiles::copyNames() {
  QString text;
  // Bare names, each followed by CR LF, the last one included.
  for (const QString& n : selectedNames()) text += QFileInfo(n).fileName() + "\r\n";
  QApplication::clipboard()->setText(text);
}

void TfmFiles::deleteSelected() {
  for (const QString& n : selectedNames()) {
    std::error_code ec;
    fs::remove(n.toStdString(), ec);  // one that cannot go is skipped
  }
  // One refresh after all removals.
  RefreshList();
}

// ---------------------------------------------------------------------------------------------
// Create File and Create Directory

TfmCreateFile::TfmCreateFile(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("fmCreateFile");
  setWindowTitle("Create File");
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("New File: ", this));
  edFile_ = new QLineEdit(this);
  edFile_->setObjectName("edFile");
  row->addWidget(edFile_, 1);
  layout->addLayout(row);
  edDir_ = new QLineEdit(this);
  edDir_->setObjectName("edDir");
  layout->addWidget(edDir_);
  auto* create = new QPushButton("Create File", this);
  create->setObjectName("btnCreate");
  create->setDefault(true);
  layout->addWidget(create);
  connect(create, &QPushButton::clicked, this, [this] {
    if (CreateFile()) accept();
  });
}

void TfmCreateFile::setFolder(const QString& folder) { edDir_->setText(folder); }

bool TfmCreateFile::CreateFile() {
  QString folder = edDir_->text();
  // Joins folder and name with one slash: folder C:/src and name a.txt give C:/src/a.txt.
  if (!folder.endsWith('/')) folder += '/';
  const QString name = folder + edFile_->text();
  std::error_code ec;
  // An existing path is never opened, so its contents stay untouched.
  if (fs::exists(name.toStdString(), ec)) {
    Say("File already exists: " + name);
    return false;
  }
  QFile file(name);
  // Append mode creates a missing file without writing anything to it.
  if (file.open(QIODevice::Append)) file.close();
  // Success needs a non-empty name and a regular file at the path after the open.
  if (!edFile_->text().isEmpty() && fs::is_regular_file(name.toStdString(), ec)) return true;
  Say("Problem creating file: " + name);
  return false;
}

TfmCreateDir::TfmCreateDir(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("fmCreateDir");
  setWindowTitle("Create Directory");
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("New Directory: ", this));
  edDir_ = new QLineEdit(this);
  edDir_->setObjectName("edDir");
  row->addWidget(edDir_, 1);
  layout->addLayout(row);
  auto* create = new QPushButton("Create Dir", this);
  create->setObjectName("btnCreate");
  create->setDefault(true);
  layout->addWidget(create);
  connect(create, &QPushButton::clicked, this, [this] {
    if (CreateDir()) accept();
  });
}

bool TfmCreateDir::CreateDir() {
  std::error_code ec;
  const std::string name = edDir_->text().toStdString();
  // A relative name is made in the working directory that createDirectory set; a folder that
  // already exists makes create_directory return false, which counts as failure.
  if (!name.empty() && fs::create_directory(name, ec) && !ec) return true;
  // The message shows the working directory joined with the typed name.
  Say("Could not create directory: " + QString::fromStdString(fs::current_path(ec).string()) + "/" + edDir_->text());
  return false;
}

}  // namespace qv
