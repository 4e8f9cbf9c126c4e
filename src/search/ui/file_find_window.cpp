// The File Find window's widgets and its timer that hands hits over as they are found.
#include "search/ui/file_find_window.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "search/ui/tool_window_keys.h"
#include "search/ui/tool_window_place.h"

namespace qv {
namespace {

// The finder's byte strings (progress, summary, warning) are read in the local 8-bit encoding.
QString FromBytes(const std::string& s) { return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

// The window is a stay-on-top tool window with no parent; AdoptByMainWindow at the end of the
// constructor attaches it to the main window.
TfmFileFind::TfmFileFind(PluginHost& host, Prompter& prompter)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint), host_(host), tool_(host, prompter) {
  setObjectName("fmFileFind");
  caption_ = "Find in Files";
  setWindowTitle(caption_);

  auto* grid = new QGridLayout;
  auto* lblSearch = new QLabel("Search: ");
  lblSearch->setObjectName("lblSearch");
  edSearch_ = new QPlainTextEdit;
  edSearch_->setObjectName("edSearch");
  // Tab leaves the phrase box instead of typing a tab, while Enter still types a line break into
  // the phrase.
  edSearch_->setTabChangesFocus(true);
  // Tall enough for three lines of the current font, plus 12 pixels for the frame.
  edSearch_->setFixedHeight(edSearch_->fontMetrics().lineSpacing() * 3 + 12);
  lblSearch->setBuddy(edSearch_);
  grid->addWidget(lblSearch, 0, 0, Qt::AlignTop);
  grid->addWidget(edSearch_, 0, 1, 1, 2);

  lblFolder_ = new QLabel("Folder");
  lblFolder_->setObjectName("lblFolder");
  edFolder_ = new QLineEdit;
  edFolder_->setObjectName("edFolder");
  lblFolder_->setBuddy(edFolder_);
  bBrowse_ = new QPushButton("...");
  bBrowse_->setObjectName("bBrowse");
  bBrowse_->setFixedWidth(bBrowse_->fontMetrics().horizontalAdvance("...") + 20);
  grid->addWidget(lblFolder_, 1, 0);
  grid->addWidget(edFolder_, 1, 1);
  grid->addWidget(bBrowse_, 1, 2);

  lblFileType_ = new QLabel("File Type");
  lblFileType_->setObjectName("lblFileType");
  edFileType_ = new QLineEdit("*.*");
  edFileType_->setObjectName("edFileType");
  lblFileType_->setBuddy(edFileType_);
  grid->addWidget(lblFileType_, 2, 0);
  grid->addWidget(edFileType_, 2, 1, 1, 2);

  auto box = [](const char* name, const char* caption) {
    auto* b = new QCheckBox(caption);
    b->setObjectName(name);
    return b;
  };
  cbAllOpenFiles_ = box("cbAllOpenFiles", "All Open Files");
  cbSubfolders_ = box("cbSubfolders", "Include subfolders");
  cbRegex_ = box("cbRegex", "Regex");
  cbCaseSensitive_ = box("cbCaseSensitive", "Case Sensitive");
  auto* boxes = new QGridLayout;
  boxes->addWidget(cbAllOpenFiles_, 0, 0);
  boxes->addWidget(cbSubfolders_, 0, 1);
  boxes->addWidget(cbRegex_, 1, 0);
  boxes->addWidget(cbCaseSensitive_, 1, 1);

  lblWarning_ = new QLabel;
  lblWarning_->setObjectName("lblWarning");
  lblWarning_->setStyleSheet("color: #c00000");
  lblProgress_ = new QLabel;
  lblProgress_->setObjectName("lblProgress");
  lblProgress_->setWordWrap(true);
  lblProgress_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  bFind_ = new QPushButton("&Find");
  bFind_->setObjectName("bFind");
  bFind_->setDefault(true);
  bCancel_ = new QPushButton("Cancel");
  bCancel_->setObjectName("bCancel");
  // Cancel is enabled only by SetBusy(true) while a search runs.
  bCancel_->setEnabled(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(bFind_);
  buttons->addWidget(bCancel_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(boxes);
  layout->addWidget(lblWarning_);
  layout->addWidget(lblProgress_);
  layout->addLayout(buttons);
  resize(420, sizeHint().height());

  // The search runs on threads; this 50 ms timer polls the tool on the window's thread to show
  // progress and notice the end.
  pump_ = new QTimer(this);
  pump_->setInterval(50);
  connect(pump_, &QTimer::timeout, this, &TfmFileFind::Pump);
  connect(bFind_, &QPushButton::clicked, this, &TfmFileFind::Find);
  connect(bCancel_, &QPushButton::clicked, this, &TfmFileFind::CancelSearch);
  connect(cbAllOpenFiles_, &QCheckBox::toggled, this, &TfmFileFind::AllOpenFilesToggled);
  // Return in the folder or mask box starts a search too, so Find can be reached other ways than
  // the enabled button.
  connect(edFolder_, &QLineEdit::returnPressed, this, &TfmFileFind::Find);
  connect(edFileType_, &QLineEdit::returnPressed, this, &TfmFileFind::Find);
  new ToolWindowMnemonics(*this);
  connect(bBrowse_, &QPushButton::clicked, this, [this] {
    // A cancelled dialog returns an empty name, which leaves the folder as it was.
    const QString dir = QFileDialog::getExistingDirectory(this, "Folder", edFolder_->text());
    if (!dir.isEmpty()) edFolder_->setText(dir);
  });
  AdoptByMainWindow(*this, host_);
}

TfmFileFind::~TfmFileFind() = default;

void TfmFileFind::ShowNearMainWindow() {
  ShowAtMainWindowTopRight(*this, host_, placed_);
  edSearch_->setFocus();
}

FileFindForm TfmFileFind::Form() const {
  FileFindForm f;
  f.phrase = edSearch_->toPlainText().toStdString();
  // The folder is encoded as a file name, unlike the phrase and masks, which are taken as UTF-8.
  f.folder = QFile::encodeName(edFolder_->text()).toStdString();
  f.masks = edFileType_->text().toStdString();
  f.allOpenFiles = cbAllOpenFiles_->isChecked();
  f.regex = cbRegex_->isChecked();
  f.caseSensitive = cbCaseSensitive_->isChecked();
  f.subfolders = cbSubfolders_->isChecked();
  return f;
}

void TfmFileFind::AllOpenFilesToggled() {
  // Folder, masks, Browse and subfolders mean nothing when the open documents are searched, so
  // they are enabled only while All Open Files is unticked.
  const bool folder = !cbAllOpenFiles_->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(edFolder_), static_cast<QWidget*>(edFileType_),
                     static_cast<QWidget*>(lblFolder_), static_cast<QWidget*>(lblFileType_),
                     static_cast<QWidget*>(bBrowse_), static_cast<QWidget*>(cbSubfolders_)})
    w->setEnabled(folder);
}

void TfmFileFind::Find() {
  // A second Find while the tool runs is ignored rather than restarting it.
  if (tool_.Running()) return;
  lblWarning_->clear();
  lblProgress_->clear();
  SetBusy(true);
  // Start may refuse the form (for instance an empty phrase); the window then goes back to idle
  // without starting the timer.
  if (!tool_.Start(Form())) {
    SetBusy(false);
    return;
  }
  pump_->start();
  // The first poll runs at once, so a search that ends immediately is reported without waiting 50
  // ms.
  Pump();
}

void TfmFileFind::CancelSearch() {
  tool_.Cancel();
  // Only Cancel is disabled here; the window stays busy until Pump sees the tool has finished.
  bCancel_->setEnabled(false);
}

void TfmFileFind::Pump() {
  // Stopped meanwhile: the closing message box must not run this again.
  pump_->stop();
  // Pump is false while the search still runs: progress is shown and the timer restarted; true
  // once it has ended.
  if (!tool_.Pump()) {
    lblProgress_->setText(FromBytes(tool_.ProgressText()));
    pump_->start();
    return;
  }
  lblProgress_->setText(FromBytes(tool_.summary()));
  lblWarning_->setText(FromBytes(tool_.warning()));
  SetBusy(false);
  emit searchEnded();
}

void TfmFileFind::SetBusy(bool busy) {
  bFind_->setText(busy ? "Busy.." : "&Find");
  setWindowTitle(busy ? QString("Busy searching...") : caption_);
  bFind_->setEnabled(!busy);
  bCancel_->setEnabled(busy);
  for (QWidget* w : {static_cast<QWidget*>(edSearch_), static_cast<QWidget*>(cbAllOpenFiles_),
                     static_cast<QWidget*>(cbRegex_), static_cast<QWidget*>(cbCaseSensitive_)})
    w->setEnabled(!busy);
  if (busy) {
    for (QWidget* w : {static_cast<QWidget*>(edFolder_), static_cast<QWidget*>(edFileType_),
                       static_cast<QWidget*>(bBrowse_), static_cast<QWidget*>(cbSubfolders_)})
      w->setEnabled(false);
  } else {
    // Returning to idle re-enables the folder fields only as All Open Files allows, instead of
    // enabling all of them.
    AllOpenFilesToggled();
  }
}

}  // namespace qv
