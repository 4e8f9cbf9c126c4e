/*
 * Builds the File Compare dialog from two source choosers and hands the chosen pair to the results
 * window. Each TframeFileCompareFileChoice shows one source as three radio buttons, a combo of the
 * host's open documents and a read-only path with a browse button. load() restores a stored
 * choice, selection(), editingFile() and diskFile() read it back for storing, and info() resolves
 * it to a TFileCompareInfo. TfmFileCompare owns the settings record, fills both choosers from it,
 * and compare() writes the choices back before opening the results window.
 */
#include "compare/ui/file_compare_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "compare/compare_host.h"
#include "compare/ui/file_compare_results.h"
#include "compare/ui/file_compare_settings_dialog.h"
#include "config/ui/translate_widget.h"
#include "documents/document.h"

namespace qv {

TframeFileCompareFileChoice::TframeFileCompareFileChoice(const char* name, CompareHost& host,
                                                         QWidget* parent)
    : QGroupBox(tr("File"), parent), host_(host) {
  setObjectName(name);
  rbCurrentFile_ = new QRadioButton(tr("Current file"), this);
  rbEditingFile_ = new QRadioButton(tr("Editing file"), this);
  rbFileFromDisk_ = new QRadioButton(tr("File from disk"), this);
  rbCurrentFile_->setObjectName("rbCurrentFile");
  rbEditingFile_->setObjectName("rbEditingFile");
  rbFileFromDisk_->setObjectName("rbFileFromDisk");
  rbCurrentFile_->setChecked(true);
  cbFileList_ = new QComboBox(this);
  cbFileList_->setObjectName("cbFileList");
  // The combo lists the file names in the order host.documents() returns them, and info() maps the
  // combo index back through that order.
  for (Document* doc : host.documents()) cbFileList_->addItem(QString::fromStdString(doc->FileName()));
  // Index -1 leaves no entry chosen, so editingFile() reports an empty name until load() or the
  // user picks one.
  cbFileList_->setCurrentIndex(-1);
  cbFileList_->setMinimumContentsLength(30);
  cbFileList_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  eFileName_ = new QLineEdit(this);
  eFileName_->setObjectName("eFileName");
  eFileName_->setReadOnly(true);
  btnBrowse_ = new QPushButton("...", this);
  btnBrowse_->setObjectName("btnBrowse");
  // Wide enough for four dots plus 16 pixels, so the three-dot caption fits whatever the font.
  btnBrowse_->setFixedWidth(btnBrowse_->fontMetrics().horizontalAdvance("....") + 16);

  auto* grid = new QGridLayout(this);
  grid->addWidget(rbCurrentFile_, 0, 0, 1, 3);
  grid->addWidget(rbEditingFile_, 1, 0);
  grid->addWidget(cbFileList_, 1, 1, 1, 2);
  grid->addWidget(rbFileFromDisk_, 2, 0);
  grid->addWidget(eFileName_, 2, 1);
  grid->addWidget(btnBrowse_, 2, 2);
  // Only the middle column stretches, so the combo and path box take the extra width.
  grid->setColumnStretch(1, 1);

  for (QRadioButton* rb : {rbCurrentFile_, rbEditingFile_, rbFileFromDisk_}) {
    connect(rb, &QRadioButton::toggled, this, &TframeFileCompareFileChoice::updateEnabled);
  }
  connect(btnBrowse_, &QPushButton::clicked, this, [this] {
    // The current path is the starting point; an empty optional leaves the path as it was.
    if (auto name = host_.chooseFile(eFileName_->text().toStdString())) {
      eFileName_->setText(QString::fromStdString(*name));
    }
  });
  // Called by hand because the setChecked above ran before the connections, so no toggled signal
  // has set the initial enabled state.
  updateEnabled();
}

void TframeFileCompareFileChoice::updateEnabled() {
  cbFileList_->setEnabled(rbEditingFile_->isChecked());
  eFileName_->setEnabled(rbFileFromDisk_->isChecked());
  btnBrowse_->setEnabled(rbFileFromDisk_->isChecked());
}

// Any selection other than 1 or 2 checks "Current file". The document name must match an entry
// exactly, case included: a stored "a.txt" with only "A.txt" open gives index -1, so editingFile()
// then returns empty.
void TframeFileCompareFileChoice::load(int selection, const std::string& editingFile,
                                       const std::string& diskFile) {
  (selection == 1 ? rbEditingFile_ : selection == 2 ? rbFileFromDisk_ : rbCurrentFile_)->setChecked(true);
  cbFileList_->setCurrentIndex(
      editingFile.empty() ? -1 : cbFileList_->findText(QString::fromStdString(editingFile), Qt::MatchFixedString | Qt::MatchCaseSensitive));
  eFileName_->setText(QString::fromStdString(diskFile));
  updateEnabled();
}

int TframeFileCompareFileChoice::selection() const {
  return rbEditingFile_->isChecked() ? 1 : rbFileFromDisk_->isChecked() ? 2 : 0;
}

std::string TframeFileCompareFileChoice::editingFile() const {
  return cbFileList_->currentIndex() >= 0 ? cbFileList_->currentText().toStdString() : std::string();
}

std::string TframeFileCompareFileChoice::diskFile() const { return eFileName_->text().toStdString(); }

TFileCompareInfo TframeFileCompareFileChoice::info() const {
  TFileCompareInfo i;
  switch (selection()) {
    case 0:
      i.Kind = CompareSourceKind::CurrentFile;
      // With no active document the name stays empty.
      if (Document* doc = host_.activeDocument()) i.FileName = doc->FileName();
      break;
    case 1: {
      i.Kind = CompareSourceKind::EditingFile;
      const int index = cbFileList_->currentIndex();
      const std::vector<Document*> docs = host_.documents();
      // The index is checked against the list fetched now; out of range leaves the info with no
      // editor and no name.
      if (index >= 0 && index < int(docs.size())) {
        i.Editor = docs[std::size_t(index)];
        i.FileName = i.Editor->FileName();
      }
      break;
    }
    default:
      i.Kind = CompareSourceKind::FileFromDisk;
      i.FileName = diskFile();
  }
  return i;
}

TfmFileCompare::TfmFileCompare(CompareHost& host, QWidget* parent, SettingsTree* settingsTree)
    : QDialog(parent), host_(host), settings_(std::make_unique<TFileCompareSettings>(settingsTree)) {
  setObjectName("fmFileCompare");
  setWindowTitle(tr("File Compare"));
  frameFile1_ = new TframeFileCompareFileChoice("frameFile1", host, this);
  frameFile2_ = new TframeFileCompareFileChoice("frameFile2", host, this);
  frameFile1_->load(settings_->File1Selection, settings_->File1EditingFileName, settings_->File1FromDiskFileName);
  frameFile2_->load(settings_->File2Selection, settings_->File2EditingFileName, settings_->File2FromDiskFileName);
  auto* btnSettings = new QPushButton(tr("&Settings"), this);
  auto* btnCompare = new QPushButton(tr("Compare"), this);
  auto* btnCancel = new QPushButton(tr("Cancel"), this);
  btnSettings->setObjectName("btnSettings");
  btnCompare->setObjectName("btnCompare");
  btnCancel->setObjectName("btnCancel");
  btnCompare->setDefault(true);
  connect(btnSettings, &QPushButton::clicked, this, &TfmFileCompare::showSettings);
  connect(btnCompare, &QPushButton::clicked, this, &TfmFileCompare::compare);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnSettings);
  buttons->addStretch(1);
  buttons->addWidget(btnCompare);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frameFile1_);
  layout->addWidget(frameFile2_);
  layout->addLayout(buttons);
  TranslateWidget(this);
  // Both frames are translated under one shared name, so they use the same translations despite
  // their different object names.
  TranslateWidget(frameFile1_, "frameFileCompareFileChoice");
  TranslateWidget(frameFile2_, "frameFileCompareFileChoice");
  if (parent) {
    adjustSize();
    // adjustSize() first gives rect() its final size, so the offset centres the dialog on the
    // parent's top-level window.
    move(parent->window()->geometry().center() - rect().center());
  }
}

TfmFileCompare::~TfmFileCompare() = default;  // the settings record writes itself

void TfmFileCompare::showSettings() {
  // The settings dialog edits this same record in place and writes it only when OK is pressed.
  TfmFileCompareSettings dialog(*settings_, host_.prompter(), this);
  dialog.exec();
}

void TfmFileCompare::compare() {
  TFileCompareSettings& s = *settings_;
  // The choices go into the record before the sources are resolved, so the record holds them when
  // it writes itself.
  s.File1Selection = frameFile1_->selection();
  s.File1EditingFileName = frameFile1_->editingFile();
  s.File1FromDiskFileName = frameFile1_->diskFile();
  s.File2Selection = frameFile2_->selection();
  s.File2EditingFileName = frameFile2_->editingFile();
  s.File2FromDiskFileName = frameFile2_->diskFile();
  TFileCompareInfo first = frameFile1_->info();
  TFileCompareInfo second = frameFile2_->info();
  // The results window gets its own copy of the values, because settings_ is destroyed with this
  // dialog.
  const FileCompareValues copy = s;
  accept();
  TfmFileCompareResults::Open(host_).Compare(std::move(first), std::move(second), copy);
}

}  // namespace qv
