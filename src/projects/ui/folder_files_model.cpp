/*
 * Supplies the file list's rows by listing a folder on a detached worker thread and replacing all
 * rows at once when the result arrives as a posted event. Each start() bumps a generation number
 * and raises the previous worker's cancel flag, and customEvent drops any result whose generation
 * is no longer the latest. A directory watcher feeds a single-shot timer, so changes on disk
 * trigger a fresh listing. Each worker holds its own copy of the Shared pointer, which keeps that
 * block alive and lets the destructor cut workers off from the model.
 */
#include "projects/ui/folder_files_model.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileIconProvider>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "projects/folder_listing.h"

namespace qv {

namespace {

// A process-wide event type id, so customEvent can tell listing results from other events.
const QEvent::Type kListedEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

struct ListedEvent final : QEvent {
  ListedEvent(unsigned generation, std::vector<std::string> names)
      : QEvent(kListedEvent), generation(generation), names(std::move(names)) {}
  unsigned generation;
  std::vector<std::string> names;
};

}  // namespace

// What a worker shares with the model: the model clears `receiver` when it goes, so a late
// worker posts to nobody; `cancel` stops a listing that a newer one replaced.
struct FolderFilesModel::Shared {
  std::mutex mutex;
  QObject* receiver = nullptr;
  std::shared_ptr<std::atomic<bool>> cancel;
};

FolderFilesModel::FolderFilesModel(QObject* parent)
    : QAbstractListModel(parent), shared_(std::make_shared<Shared>()),
      fileIcon_(QFileIconProvider().icon(QFileIconProvider::File)) {
  shared_->receiver = this;
  changed_.setSingleShot(true);
  changed_.setInterval(300);
  connect(&changed_, &QTimer::timeout, this, &FolderFilesModel::refresh);
  // Each change restarts the 300 ms timer: ten changes within 200 ms produce one refresh, 300 ms
  // after the last of them.
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { changed_.start(); });
  patterns_ = MaskPatternList("*.*");
}

FolderFilesModel::~FolderFilesModel() {
  // Workers hold this mutex while posting, so once receiver is cleared here no worker can post to
  // this object.
  std::lock_guard lock(shared_->mutex);
  shared_->receiver = nullptr;
  if (shared_->cancel) shared_->cancel->store(true);
}

void FolderFilesModel::setFolder(const QString& folder) {
  // The old folder's rows go at once; the new ones follow when read.
  beginResetModel();
  names_.clear();
  endResetModel();
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  folder_ = folder;
  if (!folder_.isEmpty()) watcher_.addPath(folder_);
  start();
}

void FolderFilesModel::setMask(const QString& mask) {
  patterns_ = MaskPatternList(mask.toStdString());
  start();
}

void FolderFilesModel::refresh() { start(); }

void FolderFilesModel::start() {
  // pending_ marks a listing as running until the event with this generation arrives; a cancelled
  // worker posts nothing, but the newer generation that replaced it is the one awaited.
  const unsigned generation = ++generation_;
  pending_ = generation;
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->cancel) shared_->cancel->store(true);
    shared_->cancel = cancel;
  }
  // The worker takes copies of the folder and patterns, so later setFolder or setMask calls cannot
  // change them mid-listing; an empty folder yields an empty list, which still posts and clears
  // pending_.
  std::thread([shared = shared_, cancel, generation, folder = folder_.toStdString(), patterns = patterns_] {
    std::vector<std::string> names = folder.empty() ? std::vector<std::string>{} : ListMatchingFiles(folder, patterns, *cancel);
    std::lock_guard lock(shared->mutex);
    if (shared->receiver && !cancel->load())
      QCoreApplication::postEvent(shared->receiver, new ListedEvent(generation, std::move(names)));
  }).detach();
}

void FolderFilesModel::customEvent(QEvent* event) {
  if (event->type() != kListedEvent) return QAbstractListModel::customEvent(event);
  auto* listed = static_cast<ListedEvent*>(event);
  if (listed->generation != generation_) return;  // a newer listing is on its way
  pending_ = 0;
  beginResetModel();
  names_ = std::move(listed->names);
  endResetModel();
  emit this->listed();
}

QString FolderFilesModel::filePath(const QModelIndex& index) const {
  if (!index.isValid() || index.row() >= static_cast<int>(names_.size())) return {};
  QString base = folder_;
  // For folder "/tmp" and name "a.txt" the path is "/tmp/a.txt"; a folder already ending in '/'
  // gets no second slash.
  if (!base.endsWith('/')) base += '/';
  return base + QString::fromStdString(names_[static_cast<std::size_t>(index.row())]);
}

int FolderFilesModel::rowOf(const QString& name) const {
  const std::string n = name.toStdString();
  // lower_bound needs names_ ordered by ListOrderLess, so the listing is expected in that order;
  // the exact-match test then rejects the nearest neighbour of a missing name.
  const auto it = std::lower_bound(names_.begin(), names_.end(), n,
                                   [](const std::string& a, const std::string& b) { return ListOrderLess(a, b); });
  return it != names_.end() && *it == n ? static_cast<int>(it - names_.begin()) : -1;
}

int FolderFilesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

QVariant FolderFilesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(names_.size())) return {};
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
    return QString::fromStdString(names_[static_cast<std::size_t>(index.row())]);
  if (role == Qt::DecorationRole) return fileIcon_;
  return {};
}

}  // namespace qv
