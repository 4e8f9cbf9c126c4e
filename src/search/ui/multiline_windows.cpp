// Multiline Find and Multiline Replace windows.
#include "search/ui/multiline_windows.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui/help_page.h"
#include "plugins/plugin_host.h"
#include "search/ui/tool_window_keys.h"
#include "search/ui/tool_window_place.h"

namespace qv {
namespace {

// Tab moves the focus instead of inserting a tab. The height fits four text lines plus 12 pixels
// for the frame.
QPlainTextEdit* PhraseBox(const char* name) {
  auto* e = new QPlainTextEdit;
  e->setObjectName(name);
  e->setTabChangesFocus(true);
  e->setFixedHeight(e->fontMetrics().lineSpacing() * 4 + 12);
  return e;
}

// Created without a parent; the layout that receives it reparents it to the window.
QCheckBox* Box(const char* name, const char* caption, bool checked) {
  auto* b = new QCheckBox(caption);
  b->setObjectName(name);
  b->setChecked(checked);
  return b;
}

QPushButton* Button(const char* name, const char* caption) {
  auto* b = new QPushButton(caption);
  b->setObjectName(name);
  return b;
}

// The width is the advance of "?" plus 24 pixels. The page pointer is captured as given, so it has
// to stay valid for the button's life, as string literals do.
QPushButton* HelpButton(QWidget* owner, const char* page) {
  QPushButton* b = Button("bHelp", "?");
  b->setFixedWidth(b->fontMetrics().horizontalAdvance("?") + 24);
  QObject::connect(b, &QPushButton::clicked, owner, [page] { OpenHelpPage(page); });
  return b;
}

// Qt gives the box text with '\n' between lines; toStdString encodes it as UTF-8.
std::string Bytes(const QPlainTextEdit* e) { return e->toPlainText().toStdString(); }

}  // namespace

// A parentless tool window that stays on top; it is handed to the main window only after its
// layout is complete.
TfmMultilineFind::TfmMultilineFind(MultilineFinder& finder, PluginHost& host)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint), finder_(finder), host_(host) {
  setObjectName("fmMultilineFind");
  setWindowTitle("Multiline Find");
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel("Search: ");
  edSearch_ = PhraseBox("edSearch");
  label->setBuddy(edSearch_);
  layout->addWidget(label);
  layout->addWidget(edSearch_);
  cbWrap_ = Box("cbWrap", "Wrap at end of file", true);
  cbRegex_ = Box("cbRegex", "Regex", false);
  auto* row = new QHBoxLayout;
  row->addWidget(cbWrap_);
  row->addWidget(cbRegex_);
  row->addStretch();
  QPushButton* bFind = Button("bFind", "&Find");
  row->addWidget(bFind);
  row->addWidget(HelpButton(this, "MultilineFind.htm"));
  layout->addLayout(row);
  connect(bFind, &QPushButton::clicked, this, &TfmMultilineFind::Find);
  new ToolWindowMnemonics(*this);
  // Width 380; the height comes from the size hint of the finished layout.
  resize(380, sizeHint().height());
  AdoptByMainWindow(*this, host_);
}

void TfmMultilineFind::ShowNearMainWindow() {
  // placed_ is passed by reference so that only the first showing positions the window.
  ShowAtMainWindowTopRight(*this, host_, placed_);
  edSearch_->setFocus();
}

// Returns a snapshot of the controls; the replacement and all-open-files fields keep their
// defaults here.
MultilineForm TfmMultilineFind::Form() const {
  MultilineForm f;
  f.phrase = Bytes(edSearch_);
  f.wrap = cbWrap_->isChecked();
  f.regex = cbRegex_->isChecked();
  return f;
}

void TfmMultilineFind::Find() {
  // Does nothing while the host reports no active editor.
  if (const auto index = host_.ActiveEd()) finder_.Find(*index, Form());
}

// Same construction as the find window, with a replacement box and a file-scope choice; "Current
// File" starts checked.
TfmMultilineRepl::TfmMultilineRepl(MultilineFinder& finder, PluginHost& host)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint), finder_(finder), host_(host) {
  setObjectName("fmMultilineRepl");
  setWindowTitle("Multiline Replace");
  auto* layout = new QVBoxLayout(this);
  auto* searchLabel = new QLabel("Search: ");
  edSearch_ = PhraseBox("edSearch");
  searchLabel->setBuddy(edSearch_);
  auto* replLabel = new QLabel("Replace with: ");
  edRepl_ = PhraseBox("edRepl");
  replLabel->setBuddy(edRepl_);
  layout->addWidget(searchLabel);
  layout->addWidget(edSearch_);
  layout->addWidget(replLabel);
  layout->addWidget(edRepl_);
  cbWrap_ = Box("cbWrap", "Wrap at end of file", true);
  cbRegex_ = Box("cbRegex", "Regex", false);
  rbCurrentFile_ = new QRadioButton("Current File");
  rbCurrentFile_->setObjectName("rbCurrentFile");
  rbCurrentFile_->setChecked(true);
  rbAllOpenFiles_ = new QRadioButton("All Open Files");
  rbAllOpenFiles_->setObjectName("rbAllOpenFiles");
  auto* options = new QGridLayout;
  options->addWidget(cbWrap_, 0, 0);
  options->addWidget(cbRegex_, 1, 0);
  options->addWidget(rbCurrentFile_, 0, 1);
  options->addWidget(rbAllOpenFiles_, 1, 1);
  layout->addLayout(options);
  auto* row = new QHBoxLayout;
  row->addStretch();
  QPushButton* bFind = Button("bFind", "&Find");
  QPushButton* bRepl = Button("bRepl", "Replace");
  QPushButton* bReplAll = Button("bReplAll", "Replace All");
  row->addWidget(bFind);
  row->addWidget(bRepl);
  row->addWidget(bReplAll);
  row->addWidget(HelpButton(this, "MultilineReplace.htm"));
  layout->addLayout(row);
  connect(bFind, &QPushButton::clicked, this, &TfmMultilineRepl::Find);
  connect(bRepl, &QPushButton::clicked, this, &TfmMultilineRepl::Replace);
  connect(bReplAll, &QPushButton::clicked, this, &TfmMultilineRepl::ReplaceAll);
  new ToolWindowMnemonics(*this);
  resize(400, sizeHint().height());
  AdoptByMainWindow(*this, host_);
}

void TfmMultilineRepl::ShowNearMainWindow() {
  ShowAtMainWindowTopRight(*this, host_, placed_);
  edSearch_->setFocus();
}

MultilineForm TfmMultilineRepl::Form() const {
  MultilineForm f;
  f.phrase = Bytes(edSearch_);
  f.replacement = Bytes(edRepl_);
  f.wrap = cbWrap_->isChecked();
  f.regex = cbRegex_->isChecked();
  f.allOpenFiles = rbAllOpenFiles_->isChecked();
  return f;
}

void TfmMultilineRepl::Find() {
  if (const auto index = host_.ActiveEd()) finder_.Find(*index, Form());
}

// Unlike Find, neither replace call checks for an active editor here; each passes only the form to
// the finder.
void TfmMultilineRepl::Replace() { finder_.Replace(Form()); }

void TfmMultilineRepl::ReplaceAll() { finder_.ReplaceAll(Form()); }

}  // namespace qv
