// The "Save As FTP" window: saved connections, the file to upload and where, and the upload
// itself on a worker thread with progress and Cancel.
#pragma once
#include <QDialog>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "output/ftp_connections.h"
#include "output/ftp_upload.h"
#include "platform/prompter.h"

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QThread;

namespace qv {

// The "FTP Advanced Settings" dialog: the firewall values of the window's connection.
class TfmFtpAdvanced : public QDialog {
  Q_OBJECT
 public:
  TfmFtpAdvanced(Prompter& prompter, QWidget* parent = nullptr);
  void setValues(const FtpConnection& c);
  // The five values into c; false (after the message) when the mode is not a whole number.
  bool readValues(FtpConnection& c);
  QLineEdit* edFWMode = nullptr;

 private:
  Prompter& prompter_;
  QLineEdit* edFwUserName_ = nullptr;
  QLineEdit* edFWPassword_ = nullptr;
  QLineEdit* edFWPort_ = nullptr;
  QLineEdit* edFWHost_ = nullptr;
};

class TfmSaveAsFTP : public QWidget {
  Q_OBJECT
 public:
  using ClientFactory = std::function<std::unique_ptr<FtpClient>()>;
  // `activeFile`: the active document's full file name (empty when none or untitled).
  TfmSaveAsFTP(FtpConnections store, std::string activeFile, Prompter& prompter, ClientFactory makeClient,
               QWidget* parent = nullptr);
  ~TfmSaveAsFTP() override;

  void loadConnection();   // the drop-down's choice into the fields
  void saveConnection();   // "Save Conn."
  void removeConnection(); // "Remove"
  void advanced();         // "Advanced..."
  void upload();           // "FTP Upload": starts the worker
  void cancelUpload();
  bool uploading() const { return worker_ != nullptr; }

 signals:
  // Told when an upload ended (for tests and the caller).
  void uploadFinished(int result);

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void fillDescriptions();
  void selectDescription(const std::string& description);
  FtpConnection connectionFromFields() const;
  bool saveConnectionChecked();
  void finishUpload(FtpUploadResult result);

  FtpConnections store_;
  Prompter& prompter_;
  ClientFactory makeClient_;
  // Firewall settings of the current connection; they start empty for each window.
  FtpConnection firewall_;
  QComboBox* cbDesc_ = nullptr;
  QLineEdit* edDesc_ = nullptr;
  QLineEdit* edHost_ = nullptr;
  QLineEdit* edPort_ = nullptr;
  QLineEdit* edUser_ = nullptr;
  QLineEdit* edPw_ = nullptr;
  QLineEdit* edFile_ = nullptr;
  QLineEdit* edSaveAs_ = nullptr;
  QLineEdit* edSubdir_ = nullptr;
  QRadioButton* rbAscii_ = nullptr;
  QRadioButton* rbBinary_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* btnUpload_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
  TfmFtpAdvanced* advanced_ = nullptr;
  QThread* worker_ = nullptr;
  std::atomic<bool> cancel_{false};
  FtpUploadRequest running_;
};

}  // namespace qv
