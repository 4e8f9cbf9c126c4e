// The "Save As FTP" window and its advanced settings.
#include "output/ui/ftp_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

#include <charconv>
#include <filesystem>

#include "config/ui/translate_widget.h"
#include "platform/folders.h"
#include "platform/ui/help_page.h"

namespace qv {

namespace {

// The caption of every message box these windows show.
constexpr const char* kCaption = "Save As FTP";

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QLineEdit* e) { return e->text().toStdString(); }

// Labels carry names so a language file can translate them.
QLabel* Label(QWidget* parent, const char* name, const char* text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}

// Named like the labels so translation and tests can find the field; the text is optional.
QLineEdit* Edit(QWidget* parent, const char* name, const QString& text = {}) {
  auto* e = new QLineEdit(text, parent);
  e->setObjectName(name);
  return e;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TfmFtpAdvanced::TfmFtpAdvanced(Prompter& prompter, QWidget* parent) : QDialog(parent), prompter_(prompter) {
  setObjectName("fmFtpAdvanced");
  setWindowTitle("FTP Advanced Settings");
  auto* form = new QFormLayout(this);
  edFwUserName_ = Edit(this, "edFwUserName");
  edFWPassword_ = Edit(this, "edFWPassword");
  edFWPassword_->setEchoMode(QLineEdit::Password);
  // New settings start with port 21 and mode 0.
  edFWPort_ = Edit(this, "edFWPort", "21");
  edFWHost_ = Edit(this, "edFWHost");
  edFWMode = Edit(this, "edFWMode", "0");
  form->addRow(Label(this, "lblFwUserName", "Username: "), edFwUserName_);
  form->addRow(Label(this, "lblFWPassword", "Password: "), edFWPassword_);
  form->addRow(Label(this, "lblFWPort", "Port"), edFWPort_);
  form->addRow(Label(this, "lblFWHost", "Host: "), edFWHost_);
  form->addRow(Label(this, "lblFWMode", "Mode: "), edFWMode);
  auto* save = new QPushButton("Save", this);
  save->setObjectName("btnSave");
  save->setDefault(true);
  form->addRow(save);
  // Save only accepts; the caller reads the fields afterwards through readValues.
  connect(save, &QPushButton::clicked, this, &QDialog::accept);
  TranslateWidget(this, "fmFtpAdvanced");
}

void TfmFtpAdvanced::setValues(const FtpConnection& c) {
  edFwUserName_->setText(Q(c.fwUsername));
  edFWPassword_->setText(Q(c.fwPassword));
  // An empty stored port is shown as "21".
  edFWPort_->setText(c.fwPort.empty() ? "21" : Q(c.fwPort));
  edFWHost_->setText(Q(c.fwHost));
  edFWMode->setText(QString::number(c.fwMode));
}

bool TfmFtpAdvanced::readValues(FtpConnection& c) {
  const std::string mode = S(edFWMode);
  int value = 0;
  // The whole text must be a decimal int: "12" passes, while "12a" (text left over), "" and
  // "99999999999" (out of range) fail, as do leading spaces.
  const auto [end, err] = std::from_chars(mode.data(), mode.data() + mode.size(), value);
  if (mode.empty() || err != std::errc() || end != mode.data() + mode.size()) {
    prompter_.message(kCaption, kFtpModeNotNumber, MsgIcon::None, MsgButtons::Ok);
    return false;
  }
  // Nothing is written into c until the mode has passed, so a failed read leaves c unchanged.
  c.fwMode = value;
  c.fwHost = S(edFWHost_);
  c.fwPort = S(edFWPort_);
  c.fwUsername = S(edFwUserName_);
  c.fwPassword = S(edFWPassword_);
  return true;
}

// ---------------------------------------------------------------------------------------------

TfmSaveAsFTP::TfmSaveAsFTP(FtpConnections store, std::string activeFile, Prompter& prompter,
                           ClientFactory makeClient, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), store_(std::move(store)), prompter_(prompter),
      makeClient_(std::move(makeClient)) {
  setObjectName("fmSaveAsFTP");
  setWindowTitle("Save As FTP");
  // Closing deletes the window, so the destructor runs after every close.
  setAttribute(Qt::WA_DeleteOnClose);

  cbDesc_ = new QComboBox(this);
  cbDesc_->setObjectName("cbDesc");
  cbDesc_->setPlaceholderText("FTP Connection...");
  cbDesc_->setMinimumContentsLength(20);
  edDesc_ = Edit(this, "edDesc");
  edHost_ = Edit(this, "edHost");
  edPort_ = Edit(this, "edPort", "21");
  edUser_ = Edit(this, "edUser");
  edPw_ = Edit(this, "edPw");
  edPw_->setEchoMode(QLineEdit::Password);
  edFile_ = Edit(this, "edFile");
  edSaveAs_ = Edit(this, "edSaveAs");
  edSubdir_ = Edit(this, "edSubdir");

  auto* grid = new QGridLayout;
  int row = 0;
  // Without an extra widget the field spans both columns; the Description row puts the drop-down
  // and its edit side by side.
  auto addRow = [&](const char* name, const char* label, QWidget* w, QWidget* extra = nullptr) {
    grid->addWidget(Label(this, name, label), row, 0);
    grid->addWidget(w, row, 1, 1, extra ? 1 : 2);
    if (extra) grid->addWidget(extra, row, 2);
    ++row;
  };
  addRow("lblDesc", "Description", cbDesc_, edDesc_);
  addRow("lblHost", "Host", edHost_);
  addRow("lblPort", "Port", edPort_);
  addRow("lblUser", "User", edUser_);
  addRow("lblPw", "Password", edPw_);
  addRow("lblFile", "File", edFile_);
  addRow("lblSaveAs", "Save As", edSaveAs_);
  addRow("lblSubdir", "Subdir", edSubdir_);

  auto* type = new QGroupBox("Transfer Type", this);
  type->setObjectName("gbTransferType");
  rbAscii_ = new QRadioButton("ASCII", type);
  rbAscii_->setObjectName("rbASCII");
  // ASCII is the transfer type until Binary is chosen.
  rbAscii_->setChecked(true);
  rbBinary_ = new QRadioButton("Binary", type);
  rbBinary_->setObjectName("rbBinary");
  auto* typeRow = new QHBoxLayout(type);
  typeRow->addWidget(rbAscii_);
  typeRow->addWidget(rbBinary_);
  auto* progressBox = new QGroupBox("Progress", this);
  progressBox->setObjectName("gbProgress");
  progress_ = new QProgressBar(progressBox);
  progress_->setObjectName("pbProgress");
  // The bar shows a percentage, 0 to 100.
  progress_->setRange(0, 100);
  progress_->setValue(0);
  (new QVBoxLayout(progressBox))->addWidget(progress_);

  btnUpload_ = new QPushButton("FTP Upload", this);
  btnUpload_->setObjectName("btnUpload");
  btnUpload_->setDefault(true);
  btnCancel_ = new QPushButton("Cancel", this);
  btnCancel_->setObjectName("btnCancelUpload");
  // Cancel is only usable while an upload runs; upload() and finishUpload() toggle the two
  // buttons.
  btnCancel_->setEnabled(false);
  auto* btnSave = new QPushButton("Save Conn.", this);
  btnSave->setObjectName("btnSaveConn");
  auto* btnRemove = new QPushButton("Remove", this);
  btnRemove->setObjectName("btnRemove");
  auto* btnAdvanced = new QPushButton("Advanced...", this);
  btnAdvanced->setObjectName("btnAdvanced");
  auto* btnHelp = new QPushButton("?", this);
  btnHelp->setObjectName("btnHelp");
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {btnUpload_, btnCancel_, btnSave, btnRemove, btnAdvanced, btnHelp}) buttons->addWidget(b);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(type);
  layout->addWidget(progressBox);
  layout->addLayout(buttons);

  // QComboBox::activated fires only on the user's choice, so the constructor calls loadConnection
  // itself.
  connect(cbDesc_, &QComboBox::activated, this, [this] { loadConnection(); });
  connect(btnUpload_, &QPushButton::clicked, this, &TfmSaveAsFTP::upload);
  // "FTP Upload" is the default button: Enter in a field starts the upload.
  for (QLineEdit* e : {edDesc_, edHost_, edPort_, edUser_, edPw_, edFile_, edSaveAs_, edSubdir_})
    connect(e, &QLineEdit::returnPressed, this, &TfmSaveAsFTP::upload);
  connect(btnCancel_, &QPushButton::clicked, this, &TfmSaveAsFTP::cancelUpload);
  connect(btnSave, &QPushButton::clicked, this, &TfmSaveAsFTP::saveConnection);
  connect(btnRemove, &QPushButton::clicked, this, &TfmSaveAsFTP::removeConnection);
  connect(btnAdvanced, &QPushButton::clicked, this, &TfmSaveAsFTP::advanced);
  connect(btnHelp, &QPushButton::clicked, this, [] { OpenHelpPage("SaveAsFTP.htm"); });

  TranslateWidget(this, "fmSaveAsFTP");

  // First showing: the saved connections, the last one used, then the document's file.
  fillDescriptions();
  // With no saved connections the fields keep their defaults.
  if (cbDesc_->count() > 0) {
    const LastFtp last = store_.last();
    // An unknown last description leaves no item selected, so currentText is empty and
    // loadConnection returns without changing the fields.
    if (!last.description.empty()) selectDescription(last.description);
    edSubdir_->setText(Q(last.subdir));
    edDesc_->setText(cbDesc_->currentText());
    loadConnection();
  }
  edFile_->setText(Q(activeFile));
  // Only the name is proposed for the remote side, e.g. "/tmp/a.txt" gives "a.txt"; an empty
  // active file leaves both fields empty.
  edSaveAs_->setText(Q(std::filesystem::path(activeFile).filename().string()));
}

TfmSaveAsFTP::~TfmSaveAsFTP() {
  if (worker_) {
    // Setting cancel_ makes the progress callback return false, so the transfer stops before the
    // wait.
    cancel_ = true;
    worker_->wait();  // each network wait is bounded by the time-out
  }
}

void TfmSaveAsFTP::closeEvent(QCloseEvent* e) {
  // Any close asks a running upload to stop.
  cancel_ = true;
  QWidget::closeEvent(e);
}

void TfmSaveAsFTP::fillDescriptions() {
  cbDesc_->clear();
  for (const std::string& d : store_.descriptions()) cbDesc_->addItem(Q(d));
  // No item is selected after a refill, so the placeholder shows until one is chosen.
  cbDesc_->setCurrentIndex(-1);
}

void TfmSaveAsFTP::selectDescription(const std::string& description) {
  // With duplicate texts the last match wins; with none the current index is left as it was.
  for (int i = 0; i < cbDesc_->count(); ++i)
    if (cbDesc_->itemText(i).toStdString() == description) cbDesc_->setCurrentIndex(i);
}

void TfmSaveAsFTP::loadConnection() {
  const std::string description = cbDesc_->currentText().toStdString();
  if (description.empty()) return;
  const FtpConnection c = store_.load(description);
  edHost_->setText(Q(c.host));
  edPort_->setText(Q(c.port));
  edUser_->setText(Q(c.user));
  edPw_->setText(Q(c.password));
  // The firewall values live in firewall_, not in visible fields, until the Advanced dialog shows
  // them.
  firewall_.fwMode = c.fwMode;
  firewall_.fwHost = c.fwHost;
  firewall_.fwPort = c.fwPort;
  firewall_.fwUsername = c.fwUsername;
  firewall_.fwPassword = c.fwPassword;
  edDesc_->setText(Q(description));
}

FtpConnection TfmSaveAsFTP::connectionFromFields() const {
  // Starting from firewall_ carries the five firewall values along; the description comes from the
  // edit, not the drop-down.
  FtpConnection c = firewall_;
  c.description = S(edDesc_);
  c.host = S(edHost_);
  c.port = S(edPort_);
  c.user = S(edUser_);
  c.password = S(edPw_);
  return c;
}

bool TfmSaveAsFTP::saveConnectionChecked() {
  const FtpConnection c = connectionFromFields();
  if (c.description.empty()) {
    prompter_.message(kCaption, kFtpDescriptionBlank, MsgIcon::None, MsgButtons::Ok);
    return false;
  }
  if (const Status s = store_.save(c); !s) {
    prompter_.message(kCaption, s.error, MsgIcon::Error, MsgButtons::Ok);
    return false;
  }
  // The list is rebuilt so a new description appears, then selected and copied back into the edit.
  fillDescriptions();
  selectDescription(c.description);
  edDesc_->setText(cbDesc_->currentText());
  return true;
}

// Failures have already been shown, so the result is dropped.
void TfmSaveAsFTP::saveConnection() { saveConnectionChecked(); }

void TfmSaveAsFTP::removeConnection() {
  const std::string description = S(edDesc_);
  if (description.empty()) return;
  if (const Status s = store_.remove(description); !s) {
    prompter_.message(kCaption, s.error, MsgIcon::Error, MsgButtons::Ok);
    return;
  }
  // After a removal the connection fields are cleared and the port reset to 21; File, Save As and
  // Subdir stay.
  fillDescriptions();
  edDesc_->clear();
  edHost_->clear();
  edUser_->clear();
  edPw_->clear();
  edPort_->setText("21");
}

void TfmSaveAsFTP::advanced() {
  // Made once as a child of this window and reused on later calls.
  if (!advanced_) advanced_ = new TfmFtpAdvanced(prompter_, this);
  advanced_->setValues(firewall_);
  // Each failed read shows the dialog again; closing or cancelling it ends the loop with nothing
  // changed.
  while (advanced_->exec() == QDialog::Accepted) {
    // The values go into a copy, so a bad mode leaves firewall_ as it was.
    FtpConnection values = firewall_;
    if (!advanced_->readValues(values)) continue;  // the mode was not a number: the dialog stays
    firewall_ = values;
    // The whole connection is saved at once; with a blank description the message appears, but
    // firewall_ keeps the new values.
    saveConnectionChecked();
    break;
  }
}

void TfmSaveAsFTP::upload() {
  // Only one upload runs at a time.
  if (worker_) return;
  FtpUploadRequest r;
  r.connection = connectionFromFields();
  r.binary = rbBinary_->isChecked();
  r.localFile = S(edFile_);
  r.remoteName = S(edSaveAs_);
  r.subdir = S(edSubdir_);
  const FtpConnection& c = r.connection;
  // Password, Save As and Subdir may be blank; the other four fields may not.
  if (c.host.empty() || c.port.empty() || c.user.empty() || r.localFile.empty()) {
    prompter_.message(kCaption, kFtpFieldBlank, MsgIcon::None, MsgButtons::Ok);
    return;
  }
  // finishUpload saves the subdir of the upload that ran, even if the field was edited meanwhile.
  running_ = r;
  // Clears a cancel left over from an earlier upload or close.
  cancel_ = false;
  btnUpload_->setEnabled(false);
  btnCancel_->setEnabled(true);
  // The transfer runs on a worker thread; the window stays responsive and can cancel it.
  worker_ = QThread::create([this, r] {
    std::unique_ptr<FtpClient> client = makeClient_();
    const FtpUploadResult result = RunFtpUpload(*client, r, [this](int percent) {
      // The bar may only be touched on the GUI thread, so the value is queued to it; returning
      // false once cancel_ is set tells RunFtpUpload to stop.
      QMetaObject::invokeMethod(progress_, "setValue", Qt::QueuedConnection, Q_ARG(int, percent));
      return !cancel_.load();
    });
    // The result is handed back to the window's own thread through the event queue.
    QMetaObject::invokeMethod(this, [this, result] { finishUpload(result); }, Qt::QueuedConnection);
  });
  // The thread object deletes itself once it has finished.
  connect(worker_, &QThread::finished, worker_, &QObject::deleteLater);
  worker_->start();
}

void TfmSaveAsFTP::cancelUpload() { cancel_ = true; }

void TfmSaveAsFTP::finishUpload(FtpUploadResult result) {
  // The queued call can arrive while the thread is still returning, so the wait makes sure it has
  // ended before worker_ is cleared.
  if (worker_) worker_->wait();
  worker_ = nullptr;
  btnUpload_->setEnabled(true);
  btnCancel_->setEnabled(false);
  if (result == FtpUploadResult::Done) {
    progress_->setValue(100);
    // The last-used record takes the drop-down's text, not the description edit.
    store_.saveLast({cbDesc_->currentText().toStdString(), running_.subdir});
  }
  // The bar goes back to 0 after every upload, even right after showing 100 for Done.
  progress_->setValue(0);
  // Any other result shows no message here.
  if (result == FtpUploadResult::LoginFailed || result == FtpUploadResult::StoreFailed ||
      result == FtpUploadResult::MissingField)
    prompter_.message(kCaption, FtpUploadMessage(result), MsgIcon::None, MsgButtons::Ok);
  emit uploadFinished(static_cast<int>(result));
  // A successful upload closes the window, which also deletes it.
  if (result == FtpUploadResult::Done) close();
}

}  // namespace qv
