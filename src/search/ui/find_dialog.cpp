// The find dialog's controls and buttons.
#include "search/ui/find_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

#include "config/translation.h"
#include "config/ui/translate_widget.h"
#include "documents/document.h"
#include "platform/folders.h"
#include "search/find_replace.h"
#include "platform/ui/help_page.h"

namespace qv {
namespace {

// Converts through QString::fromStdString, so the std::string is read as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }
// Captions that have a translation id are looked up here; captions given as plain literals are
// handled once, by TranslateWidget in ShowFor.
QString Tr(int id, const char* english) { return Q(TranslatedText(id, english)); }

// Sets the object name and hands back the same pointer with its own type, so creating, naming and
// storing a control fit in one expression.
template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(name);
  return w;
}

}  // namespace

// finder_ is a reference kept for the dialog's life, so the FindReplace must outlive the dialog;
// the dialog only shows its state and forwards button presses to it.
TfmFind::TfmFind(FindReplace& finder, QWidget* parent) : QDialog(parent), finder_(finder) {
  setObjectName("fmFind");
  setModal(false);
  setWindowTitle(Tr(kCaptionFindText, "Find Text"));

  cbFind_ = Named(new QComboBox(this), "cbFind");
  cbReplace_ = Named(new QComboBox(this), "cbReplace");
  // NoInsert stops Qt from adding typed text to the drop-down lists; their items come only from
  // the finder's histories, filled in SyncFromState.
  for (QComboBox* box : {cbFind_, cbReplace_}) {
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumContentsLength(28);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  }
  labFind_ = Named(new QLabel("Fi&nd what:", this), "labFind");
  labFind_->setBuddy(cbFind_);
  labReplace_ = Named(new QLabel("Replace &with:", this), "labReplace");
  labReplace_->setBuddy(cbReplace_);

  // Radio buttons that share a group box as parent are exclusive with each other, so Origin and
  // Scope each hold exactly one checked choice.
  auto* origin = Named(new QGroupBox("Origin", this), "gbOrigin");
  rbOriginFromCursor_ = Named(new QRadioButton("From &cursor", origin), "rbOriginFromCursor");
  rbOriginFromBeginning_ = Named(new QRadioButton("From the &top", origin), "rbOriginFromBeginning");
  auto* originLayout = new QVBoxLayout(origin);
  originLayout->addWidget(rbOriginFromCursor_);
  originLayout->addWidget(rbOriginFromBeginning_);

  auto* scope = Named(new QGroupBox("Scope", this), "gbScope");
  rbScopeSelection_ = Named(new QRadioButton("&Selection only", scope), "rbScopeSelection");
  rbScopeFile_ = Named(new QRadioButton("C&urrent file", scope), "rbScopeFile");
  rbScopeAllFiles_ = Named(new QRadioButton("A&ll files", scope), "rbScopeAllFiles");
  auto* scopeLayout = new QVBoxLayout(scope);
  scopeLayout->addWidget(rbScopeSelection_);
  scopeLayout->addWidget(rbScopeFile_);
  scopeLayout->addWidget(rbScopeAllFiles_);

  auto* options = Named(new QGroupBox("Options", this), "gbOptions");
  cbCase_ = Named(new QCheckBox("Ca&se sensitive", options), "cbCase");
  cbWholeWords_ = Named(new QCheckBox("W&hole words only", options), "cbWholeWords");
  cbBackward_ = Named(new QCheckBox("&Backward", options), "cbBackward");
  cbRegExp_ = Named(new QCheckBox("R&egular expressions", options), "cbRegExp");
  auto* optionsLayout = new QVBoxLayout(options);
  for (QCheckBox* c : {cbCase_, cbWholeWords_, cbBackward_, cbRegExp_}) optionsLayout->addWidget(c);

  btnFindNext_ = Named(new QPushButton(Tr(kCaptionFindButton, "&Find"), this), "btnFindNext");
  btnReplace_ = Named(new QPushButton("&Replace", this), "btnReplace");
  btnReplaceAll_ = Named(new QPushButton("Replace &All", this), "btnReplaceAll");
  btnClose_ = Named(new QPushButton("Close", this), "btnClose");
  btnHelp_ = Named(new QPushButton("?  Help ", this), "btnHelp");
  // Find is the default button, so Enter in either combo box presses it; the other buttons lose
  // autoDefault so that focusing one of them does not take Enter over.
  btnFindNext_->setDefault(true);
  for (QPushButton* b : {btnReplace_, btnReplaceAll_, btnClose_, btnHelp_}) b->setAutoDefault(false);

  // Rows 0 and 1 hold a label and a combo box spanning columns 1 and 2; Origin spans columns 0 and
  // 1 beside Scope in column 2; Options spans all three; the buttons stack in a column on the
  // right, pushed up by the stretch.
  auto* grid = new QGridLayout;
  grid->addWidget(labFind_, 0, 0);
  grid->addWidget(cbFind_, 0, 1, 1, 2);
  grid->addWidget(labReplace_, 1, 0);
  grid->addWidget(cbReplace_, 1, 1, 1, 2);
  grid->addWidget(origin, 2, 0, 1, 2);
  grid->addWidget(scope, 2, 2);
  grid->addWidget(options, 3, 0, 1, 3);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {btnFindNext_, btnReplace_, btnReplaceAll_, btnClose_, btnHelp_}) buttons->addWidget(b);
  buttons->addStretch(1);
  auto* top = new QHBoxLayout(this);
  top->addLayout(grid, 1);
  top->addLayout(buttons);

  // SyncFromState refills the combo box with clear() and setEditText(), which emit
  // editTextChanged; syncing_ stops those refills from writing back into the finder. A real edit
  // also resets the caption, so the button reads "Find" again.
  connect(cbFind_, &QComboBox::editTextChanged, this, [this](const QString& text) {
    if (syncing_) return;
    finder_.findText = text.toStdString();
    finder_.findNextCaption = false;
    UpdateFindButton();
  });
  connect(cbReplace_, &QComboBox::editTextChanged, this, [this](const QString& text) {
    if (!syncing_) finder_.replaceText = text.toStdString();
  });
  // Only a user click emits clicked, so a programmatic setChecked on this button never sets
  // topPending.
  connect(rbOriginFromBeginning_, &QRadioButton::clicked, this, [this] { finder_.topPending = true; });
  // ReadOptions runs first, so the finder sees the current texts and options; SyncFromState
  // afterwards shows the histories and caption as the search left them.
  connect(btnFindNext_, &QPushButton::clicked, this, [this] {
    ReadOptions();
    finder_.FindButton();
    SyncFromState();
  });
  connect(btnReplace_, &QPushButton::clicked, this, [this] {
    ReadOptions();
    finder_.Replace();
    SyncFromState();
  });
  connect(btnReplaceAll_, &QPushButton::clicked, this, [this] {
    ReadOptions();
    // This runs after ReadOptions has already copied the options, so the change shows in the
    // controls and is read by the next ReadOptions.
    if (rbScopeAllFiles_->isChecked()) rbOriginFromBeginning_->setChecked(true);
    finder_.ReplaceAll();
    SyncFromState();
  });
  // The current entry goes into the history before closing; close() then reaches closeEvent, which
  // tells the finder the dialog has closed.
  connect(btnClose_, &QPushButton::clicked, this, [this] {
    finder_.AddItemToHistory();
    close();
  });
  connect(btnHelp_, &QPushButton::clicked, this,
          [this] { OpenHelpPage(finder_.replaceMode ? "ReplaceDialog.htm" : "FindDialog.htm"); });
}

void TfmFind::ShowFor(Document& doc, bool replaceMode) {
  // Translation is applied only once, at the first show, after every control exists with its
  // object name.
  if (!translated_) {
    TranslateWidget(this, "fmFind");
    translated_ = true;
  }
  // The replace controls are visible only in replace mode, and Backward only in find mode;
  // adjustSize below shrinks or grows the window to fit.
  for (QWidget* w : std::initializer_list<QWidget*>{cbReplace_, labReplace_, btnReplace_, btnReplaceAll_})
    w->setVisible(replaceMode);
  cbBackward_->setVisible(!replaceMode);
  setWindowTitle(replaceMode ? Tr(kCaptionReplaceText, "Replace Text") : Tr(kCaptionFindText, "Find Text"));
  // The controls are filled only after Shown, so they show the options and texts that Shown leaves
  // in the finder.
  finder_.Shown(doc, replaceMode);
  SetOptionControls();
  SyncFromState();
  adjustSize();
  show();
  // The dialog is non-modal and kept between uses, so it is raised and activated in case it is
  // already open behind another window.
  raise();
  activateWindow();
  cbFind_->setFocus();
  // Selecting the whole text lets typing replace the previous search text at once.
  cbFind_->lineEdit()->selectAll();
}

// Maps the numeric options onto the controls: Origin 1 is "From the top" and any other value "From
// cursor"; Scope 0 is Selection, 2 is All files and any other value Current file; Direction 1 is
// Backward. The Selection radio can be checked while it is disabled.
void TfmFind::SetOptionControls() {
  const TFindOptions& o = finder_.currentOptions;
  (o.Origin == 1 ? rbOriginFromBeginning_ : rbOriginFromCursor_)->setChecked(true);
  rbScopeSelection_->setEnabled(finder_.SelectionScopeEnabled());
  (o.Scope == 0 ? rbScopeSelection_ : o.Scope == 2 ? rbScopeAllFiles_ : rbScopeFile_)->setChecked(true);
  cbCase_->setChecked(o.CaseSensitive);
  cbWholeWords_->setChecked(o.WholeWords);
  cbRegExp_->setChecked(o.RegExp);
  cbBackward_->setChecked(o.Direction == 1);
}

// Example: a history of "a", "b" with text "b" selects index 1. With text "c", the first item
// stays selected and setEditText still shows "c". The match is exact and case-sensitive, so "Foo"
// never selects "foo".
void TfmFind::SyncFromState() {
  syncing_ = true;
  auto fill = [](QComboBox* box, const FindHistory& h, const std::string& text) {
    box->clear();
    for (const std::string& item : h.Items()) box->addItem(Q(item));
    const int index = box->findText(Q(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) box->setCurrentIndex(index);
    box->setEditText(Q(text));
  };
  fill(cbFind_, finder_.findHistory, finder_.findText);
  fill(cbReplace_, finder_.replaceHistory, finder_.replaceText);
  // This only checks "From the top" when Origin is 1; it never switches back to "From cursor".
  if (finder_.currentOptions.Origin == 1) rbOriginFromBeginning_->setChecked(true);
  syncing_ = false;
  // Runs after syncing_ is cleared, because it reads the refilled combo box text.
  UpdateFindButton();
}

void TfmFind::UpdateFindButton() {
  // Find is disabled while the find box is empty; the caption switches to "Find Next" whenever the
  // finder sets findNextCaption.
  btnFindNext_->setEnabled(!cbFind_->currentText().isEmpty());
  btnFindNext_->setText(finder_.findNextCaption ? Tr(kCaptionFindNextButton, "&Find Next")
                                                : Tr(kCaptionFindButton, "&Find"));
}

// The texts are always copied. During macro playback the options stop here, so the options set by
// the played step are not overwritten by the controls.
void TfmFind::ReadOptions() {
  finder_.findText = cbFind_->currentText().toStdString();
  finder_.replaceText = cbReplace_->currentText().toStdString();
  if (finder_.MacroPlaying()) return;
  TFindOptions o;
  o.Origin = rbOriginFromCursor_->isChecked() ? 0 : 1;
  // The inverse of SetOptionControls: Selection gives 0, All files 2, Current file 1.
  o.Scope = rbScopeSelection_->isChecked() ? 0 : rbScopeAllFiles_->isChecked() ? 2 : 1;
  o.CaseSensitive = cbCase_->isChecked();
  o.WholeWords = cbWholeWords_->isChecked();
  o.RegExp = cbRegExp_->isChecked();
  o.Direction = cbBackward_->isChecked() ? 1 : 0;
  finder_.currentOptions = o;
  finder_.lastRegExp = o.RegExp;
}

void TfmFind::Closed() { finder_.Closed(); }

void TfmFind::closeEvent(QCloseEvent* e) {
  Closed();
  QDialog::closeEvent(e);
}

// Esc goes through reject(), which hides the dialog without a closeEvent, so the finder is told
// here as well.
void TfmFind::reject() {
  Closed();
  QDialog::reject();
}

}  // namespace qv
