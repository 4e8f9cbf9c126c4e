// The rows of the Files page's file list: a folder's matching files, listed on a worker thread and
// handed over in one piece, and listed again when the folder changes on disk.
#pragma once
#include <QAbstractListModel>
#include <QFileSystemWatcher>
#include <QIcon>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace qv {

class FolderFilesModel final : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit FolderFilesModel(QObject* parent = nullptr);
  ~FolderFilesModel() override;

  // Lists the folder's files matching the mask; the rows follow once they are read.
  void setFolder(const QString& folder);
  void setMask(const QString& mask);
  // Reads the folder again.
  void refresh();
  QString folder() const { return folder_; }
  QString filePath(const QModelIndex& index) const;
  // The row of a name, or -1.
  int rowOf(const QString& name) const;
  // True while a listing runs.
  bool listing() const { return pending_ != 0; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 signals:
  // The rows were replaced by a finished listing.
  void listed();

 protected:
  void customEvent(QEvent* event) override;

 private:
  struct Shared;
  void start();

  QString folder_;
  std::vector<std::string> patterns_;
  std::vector<std::string> names_;
  std::shared_ptr<Shared> shared_;
  unsigned generation_ = 0;
  unsigned pending_ = 0;  // the generation being listed, 0 when none
  QFileSystemWatcher watcher_;
  QTimer changed_;  // folder changes come in bursts: list once they settle
  QIcon fileIcon_;
};

}  // namespace qv
