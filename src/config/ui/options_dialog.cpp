/*
 * The constructor builds seven tab pages, and load() fills their widgets from the objects reached
 * through ctx_. Highlighter colours and entry values are edited in working_, which holds one
 * WorkingEntry per highlighter entry with a touched flag; user command keys are edited in
 * keyCopies_, so those edits stay local until Apply(). Apply() copies every page into the
 * environment options, editor configuration, switches, highlighter entries and user commands. It
 * then calls ctx_.applied, registers associations and commits the language and environment
 * settings through one SettingsBatch. While showing_ is set, the handlers that store widget values
 * do nothing.
 */
#include "config/ui/options_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "config/editor_cfg.h"
#include "config/env_options.h"
#include "config/hourglass.h"
#include "config/language_choice.h"
#include "config/options_rules.h"
#include "config/settings_batch.h"
#include "config/ui/plugin_config_page.h"
#include "config/ui/translate_widget.h"
#include "editor/ui/qt_colors.h"
#include "highlight/general_highlighter.h"
#include "highlight/highlighter_table.h"
#include "platform/desktop_associations.h"
#include "platform/prompter.h"
#include "plugins/plugin_config.h"
#include "shell/program.h"
#include "tools/user_commands.h"

namespace qv {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
QString Tr(int id, const char* english) { return Q(TranslatedText(id, english)); }

// Returns the widget it names, so construction and naming fit in one expression; load() later
// finds labels through these names with findChild.
template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(name);
  return w;
}

QCheckBox* Box(const char* name, const char* caption) { return Named(new QCheckBox(caption), name); }

// The range is set at creation; QSpinBox clamps any later setValue to it.
QSpinBox* Spin(const char* name, int low, int high) {
  auto* s = Named(new QSpinBox, name);
  s->setRange(low, high);
  return s;
}

// Named after its field ("eTabWidthLabel"), so a language file can translate it.
QLabel* Label(const char* caption, QWidget* buddy) {
  auto* l = new QLabel(caption);
  l->setBuddy(buddy);
  // The buddy must already be named: eTabWidth gives eTabWidthLabel. load() relies on
  // cbEditorFontLabel and eFontSizeLabel existing under these derived names.
  l->setObjectName(buddy->objectName() + "Label");
  return l;
}

// Installed font families; fixed-pitch ones only when asked.
QStringList Fonts(bool fixedOnly) {
  QStringList out;
  for (const QString& f : QFontDatabase::families())
    if (!fixedOnly || QFontDatabase::isFixedPitch(f)) out << f;
  return out;
}

void SelectFont(QComboBox* box, const std::string& stored) {
  std::vector<std::string> installed;
  for (int i = 0; i < box->count(); ++i) installed.push_back(box->itemText(i).toStdString());
  // ChooseInstalledFont picks among the box's own entries. When its answer is not in the box,
  // findText gives -1 and nothing is selected, which makes Apply() keep the stored font name.
  const int at = box->findText(Q(ChooseInstalledFont(installed, stored)));
  box->setCurrentIndex(at);
}

void ShowColor(QPushButton* b, Color c) {
  const QColor q = ToQColor(c, QColor());
  // When ToQColor yields an invalid QColor (the fallback passed here), the button reads "(none)"
  // and keeps the default style.
  b->setText(q.isValid() ? q.name() : QString("(none)"));
  // The text is white on backgrounds with a lightness below 128 and black otherwise, so a colour
  // of lightness 40 gets white text.
  b->setStyleSheet(q.isValid() ? QString("QPushButton { background: %1; color: %2; }")
                                     .arg(q.name(), q.lightness() < 128 ? "white" : "black")
                               : QString());
}

}  // namespace

TfmOptions::TfmOptions(OptionsContext context, QWidget* parent) : QDialog(parent), ctx_(std::move(context)) {
  setObjectName("fmOptions");
  setWindowTitle("Options");
  auto* layout = new QVBoxLayout(this);
  pages_ = Named(new QTabWidget, "pcOptions");
  layout->addWidget(pages_);
  // Tabs are added in a fixed order, and both the page names below and kOptionsHelpTopics follow
  // that order by index; adding or moving a page means changing all three.
  pages_->addTab(buildGeneral(), "General");
  pages_->addTab(buildEditor(), "Editor");
  pages_->addTab(buildColors(), "Colors");
  pages_->addTab(buildUserTools(), "User Tools");
  pages_->addTab(buildAssociations(), "Associations");
  pages_->addTab(buildMisc(), "Misc");
  pages_->addTab(buildPluginConfig(), "Plugin Config");
  const char* pageNames[] = {"tsGeneral", "tsEditor", "tsColors", "tsUserTools", "tsAssoc", "tsMisc", "tsPluginConfig"};
  for (int i = 0; i < pages_->count(); ++i) pages_->widget(i)->setObjectName(pageNames[i]);

  auto* buttons = new QHBoxLayout;
  auto* help = Named(new QPushButton("?  Help "), "Button1");
  auto* ok = Named(new QPushButton("OK"), "btnOK");
  auto* cancel = Named(new QPushButton("Cancel"), "btnCancel");
  auto* apply = Named(new QPushButton("&Apply"), "btnApply");
  ok->setDefault(true);
  buttons->addWidget(help);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(apply);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] {
    // The dialog closes only when Apply() reports that the settings were committed; otherwise it
    // stays open after the error message.
    if (Apply()) accept();
  });
  // Apply keeps the dialog open, and what it applied stays applied even if Cancel is pressed
  // later.
  connect(apply, &QPushButton::clicked, this, [this] { Apply(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The page itself, not its caption, picks the topic: help keeps working when translated.
  connect(help, &QPushButton::clicked, this, [this] {
    const int i = pages_->currentIndex();
    // An index without a topic, or a context without showHelp, shows nothing.
    if (ctx_.showHelp && i >= 0 && i < static_cast<int>(kOptionsHelpTopics.size())) ctx_.showHelp(kOptionsHelpTopics[i]);
  });
  connect(pages_, &QTabWidget::currentChanged, this, [this](int i) {
    // The associations are scanned only on the first visit to their page; load() resets
    // assocScanned_.
    if (pages_->widget(i)->objectName() == "tsAssoc" && !assocScanned_) listAssociations(true);
  });

  TranslateWidget(this, "fmOptions");
  // The gutter's labels take the editor font labels' (translated) captions.
  load();
}

TfmOptions::~TfmOptions() = default;

// ---------------------------------------------------------------------------------------------
// Pages

QWidget* TfmOptions::buildGeneral() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  cbLanguage_ = Named(new QComboBox, "cbLanguage");
  cbWhenStarted_ = Named(new QComboBox, "cbWhenStarted");
  // The item order matches the StartAction values 0 to 2: load() clamps to that range and Apply()
  // stores the index.
  cbWhenStarted_->addItems({Tr(8020, "Do nothing"), Tr(8021, "Create blank file"), Tr(8022, "Open last file/project")});
  auto* form = new QFormLayout;
  form->addRow(Label("&Language:", cbLanguage_), cbLanguage_);
  form->addRow(Label("&When started:", cbWhenStarted_), cbWhenStarted_);
  grid->addLayout(form, 0, 0, 1, 2);

  auto* backup = Named(new QGroupBox("Backup"), "gbBackup");
  auto* bl = new QGridLayout(backup);
  cbBackupFile_ = Box("cbBackupFile", "&Backup file on save");
  rbBackupDirCurrent_ = Named(new QRadioButton("&Use current directory"), "rbBackupDirCurrent");
  rbBackupDirSelect_ = Named(new QRadioButton("Bac&kup directory:"), "rbBackupDirSelect");
  eBackupDir_ = Named(new QLineEdit, "eBackupDir");
  // The field is read-only, so the directory changes only through the browse button.
  eBackupDir_->setReadOnly(true);
  auto* browse = Named(new QPushButton("..."), "btnBackupDirBrowse");
  browse->setMaximumWidth(32);
  bl->addWidget(cbBackupFile_, 0, 0, 1, 3);
  bl->addWidget(rbBackupDirCurrent_, 1, 0, 1, 3);
  bl->addWidget(rbBackupDirSelect_, 2, 0);
  bl->addWidget(eBackupDir_, 2, 1);
  bl->addWidget(browse, 2, 2);
  grid->addWidget(backup, 1, 0, 1, 2);
  // Picking either backup-directory option also turns backup on.
  for (QRadioButton* r : {rbBackupDirCurrent_, rbBackupDirSelect_})
    connect(r, &QRadioButton::clicked, this, [this] { cbBackupFile_->setChecked(true); });
  connect(browse, &QPushButton::clicked, this, [this] {
    const auto folder = ctx_.prompter->chooseFolder(TranslatedText(8014, "Select backup directory"),
                                                    eBackupDir_->text().toStdString());
    // A cancelled folder choice changes nothing; a chosen folder also turns backup on and selects
    // the directory option.
    if (!folder) return;
    eBackupDir_->setText(Q(*folder));
    cbBackupFile_->setChecked(true);
    rbBackupDirSelect_->setChecked(true);
  });

  TEnvOptions& env = *ctx_.env;
  auto* boxes = new QGridLayout;
  struct Row {
    const char* name;
    const char* caption;
    bool* value;
  };
  // Each box is bound by pointer to a bool in the environment options. load() reads and Apply()
  // writes through generalBoxes_, so that options object has to outlive the dialog.
  const Row rows[] = {
      {"cbDosBackupFilename", "Replace &original extension with .BAK", &env.BackupDOSFileName},
      {"cbDetectFileChanges", "&Detect file changes by other application", &env.DetectFileChanges},
      {"cbAutoUpdateChangedFiles", "A&utomatically update changed files", &env.AutoUpdateChangedFiles},
      {"cbMinimizeIfNoFiles", "&Minimize Quirvane if no files open", &env.MinimizeIfNoFiles},
      {"cbMinimizeToTray", "M&inimize to system tray", &env.MinimizeToTray},
      {"cbRememberLastDir", "R&emember last directory used", &env.RememberLastDir},
      {"cbRememberFindOptions", "Remember &Find/Replace dialog options", &env.RememberFindCfg},
      {"cbAllowMultipleInstances", "A&llow multiple instances", &env.MultipleInstances},
      {"cbShiftClickClosesFileTab", "Shift+click on file tab closes file", &env.ShiftClickClosesFileTab},
  };
  int r = 0;
  for (const Row& row : rows) {
    QCheckBox* b = Box(row.name, row.caption);
    generalBoxes_.push_back({b, row.value});
    // The two columns are filled row by row: item r sits at grid row r / 2, column r % 2, so the
    // tenth item (r = 9) lands at row 4, column 1.
    boxes->addWidget(b, r / 2, r % 2);
    ++r;
  }
  cbSaveFilePositions_ = Box("cbSaveFilePositions", "&Remember editing positions");
  cbShowFindReplaceInfoDlg_ = Box("cbShowFindReplaceInfoDlg", "&Show find/replace information dialog");
  cbShowExecInfoDlg_ = Box("cbShowExecInfoDlg", "S&how user exec completion dialog");
  cbVsblFileTabsIcons_ = Box("cbVsblFileTabsIcons", "&Visible file tabs icons");
  cbMultiLineTabs_ = Box("cbMultiLineTabs", "Mul&tiline file tabs");
  // These five continue the same grid after the bound rows. They are loaded and applied one by one
  // because they live in the switches and editor configuration, not in the environment options.
  for (QCheckBox* b : {cbSaveFilePositions_, cbShowFindReplaceInfoDlg_, cbShowExecInfoDlg_, cbVsblFileTabsIcons_, cbMultiLineTabs_}) {
    boxes->addWidget(b, r / 2, r % 2);
    ++r;
  }
  grid->addLayout(boxes, 2, 0, 1, 2);
  grid->setRowStretch(3, 1);
  return page;
}

QWidget* TfmOptions::buildEditor() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  auto* boxes = new QGridLayout;
  // Marks a row bound to a TEditorCfg bool member rather than to an editor option flag.
  constexpr int kField = -1;
  struct Row {
    const char* name;
    const char* caption;
    int option;
    bool TEditorCfg::*field;
  };
  // Each row has either an option or a member pointer; load() and Apply() test the member pointer
  // first.
  const Row rows[] = {
      {"cbAutoIndent", "Au&to indent", int(EditorOption::eoAutoIndent), nullptr},
      {"cbFindTextAtCursor", "Fi&nd text at cursor", kField, &TEditorCfg::FindTextAtCursor},
      {"cbDragDropEditing", "&Drag-drop editing", int(EditorOption::eoDragDropEditing), nullptr},
      {"cbLineNumbers", "&Line numbers", kField, &TEditorCfg::LineNumbers},
      {"cbUndoAfterSave", "Undo after sa&ve", kField, &TEditorCfg::UndoAfterSave},
      {"cbCursorAfterEOL", "Allow &cursor after end of line", int(EditorOption::eoScrollPastEol), nullptr},
      {"cbEnhanceHomeKey", "Enhance HomeKey &positioning", int(EditorOption::eoEnhanceHomeKey), nullptr},
      {"cbHideMouseWhenTyping", "Hide mouse cursor when t&yping", kField, &TEditorCfg::HideMouseWhenTyping},
      {"cbTrimTrailingSpaces", "Trim trailing spaces", kField, &TEditorCfg::TrimTrailingSpaces},
      {"cbGroupUndo", "Group undo", int(EditorOption::eoGroupUndo), nullptr},
      {"cbSmartTabs", "S&mart tabs", int(EditorOption::eoSmartTabs), nullptr},
      {"cbTabIndent", "Tab Indent", int(EditorOption::eoTabsInBlockIndent), nullptr},
      {"cbWordwrapByDefault", "Wordwrap by default", kField, &TEditorCfg::WordwrapByDefault},
      {"cbShowWordwrapGlyph", "Show wordwrap glyph", kField, &TEditorCfg::ShowWordwrapGlyph},
  };
  int r = 0;
  for (const Row& row : rows) {
    QCheckBox* b = Box(row.name, row.caption);
    editorBoxes_.push_back({b, row.option, row.field});
    boxes->addWidget(b, r / 2, r % 2);
    ++r;
    // The tab indent box is kept so that its clicks can update the enabled state of the indent
    // fields.
    if (std::string_view(row.name) == "cbTabIndent") cbTabIndent_ = b;
  }
  grid->addLayout(boxes, 0, 0, 1, 2);

  auto* form = new QFormLayout;
  eTabWidth_ = Spin("eTabWidth", 1, 32);
  cbTabsMode_ = Named(new QComboBox, "cbTabsMode");
  // Index 1 means tabs to spaces; Apply() also sets eoTabsToSpaces from it.
  cbTabsMode_->addItems({Tr(8125, "Hard tabs"), Tr(8126, "Tabs to spaces")});
  eBlockIndent_ = Spin("eBlockIndent", 1, 32);
  eCJavaBlockIndent_ = Spin("eCJavaBlockIndent", 0, 32);
  eExtraLineSpacing_ = Spin("eExtraLineSpacing", 0, 32);
  eRightEdge_ = Spin("eRightEdge", 1, 9999);
  cbInsertCaretShape_ = Named(new QComboBox, "cbInsertCaretShape");
  cbOverwriteCaretShape_ = Named(new QComboBox, "cbOverwriteCaretShape");
  // Both caret combos list the shapes in the order of the stored values 0 to 3.
  for (QComboBox* c : {cbInsertCaretShape_, cbOverwriteCaretShape_})
    c->addItems({Tr(8100, "Vertical"), Tr(8101, "Horizontal"), Tr(8102, "Half block"), Tr(8103, "Block")});
  // These labels are kept so updateEditorStates() can disable them together with their fields.
  lBlockIndent_ = Label("Bloc&k indent:", eBlockIndent_);
  lCJavaBlockIndent_ = Label("C/&Java block indent:", eCJavaBlockIndent_);
  form->addRow(Label("Tab &width:", eTabWidth_), eTabWidth_);
  form->addRow(Label("Ta&bs mode:", cbTabsMode_), cbTabsMode_);
  form->addRow(lBlockIndent_, eBlockIndent_);
  form->addRow(lCJavaBlockIndent_, eCJavaBlockIndent_);
  form->addRow(Label("&Extra line spacing:", eExtraLineSpacing_), eExtraLineSpacing_);
  form->addRow(Label("&Right margin:", eRightEdge_), eRightEdge_);
  form->addRow(Label("&Insert caret:", cbInsertCaretShape_), cbInsertCaretShape_);
  form->addRow(Label("&Overwrite caret:", cbOverwriteCaretShape_), cbOverwriteCaretShape_);
  grid->addLayout(form, 1, 0);

  auto* right = new QFormLayout;
  cbEditorFont_ = Named(new QComboBox, "cbEditorFont");
  // Only fixed-pitch families are offered for the editor; the gutter list below takes all
  // families.
  cbEditorFont_->addItems(Fonts(true));
  // The range 6 to 128 is only the starting range; load() widens it to include a stored size that
  // lies outside it.
  eFontSize_ = Spin("eFontSize", 6, 128);
  pnFontSample_ = Named(new QLabel("AaBbXxYyZz12345"), "pnFontSample");
  pnFontSample_->setFrameShape(QFrame::Panel);
  pnFontSample_->setAlignment(Qt::AlignCenter);
  pnFontSample_->setMinimumHeight(40);
  auto* fontLabel = Label("&Font:", cbEditorFont_);
  auto* sizeLabel = Label("&Size:", eFontSize_);
  right->addRow(fontLabel, cbEditorFont_);
  right->addRow(sizeLabel, eFontSize_);
  right->addRow(pnFontSample_);
  auto* gutter = Named(new QGroupBox("Gutter"), "gbGutter");
  auto* gf = new QFormLayout(gutter);
  eGutterWidth_ = Spin("eGutterWidth", 1, 9999);
  cbGutterVsbl_ = Box("cbGutterVsbl", "&Gutter visible");
  cbGutterFont_ = Named(new QComboBox, "cbGutterFont");
  cbGutterFont_->addItems(Fonts(false));
  eGutterFontSize_ = Spin("eGutterFontSize", 6, 128);
  gf->addRow(Label("G&utter width:", eGutterWidth_), eGutterWidth_);
  gf->addRow(cbGutterVsbl_);
  gutterFontLabel_ = Label("&Font:", cbGutterFont_);
  gutterSizeLabel_ = Label("&Size:", eGutterFontSize_);
  gf->addRow(gutterFontLabel_, cbGutterFont_);
  gf->addRow(gutterSizeLabel_, eGutterFontSize_);
  right->addRow(gutter);
  auto* newDoc = Named(new QGroupBox("Default settings for a new document"), "gbNewDoc");
  auto* nf = new QFormLayout(newDoc);
  cbNewDocHighlighter_ = Named(new QComboBox, "cbNewDocHighlighter");
  cbNewDocFormat_ = Named(new QComboBox, "cbNewDocFormat");
  // The item order matches the DefaultTextFormat values 0 to 3.
  cbNewDocFormat_->addItems({"DOS", "Unix", "Mac", "Unicode"});
  nf->addRow(Label("&Highlighter:", cbNewDocHighlighter_), cbNewDocHighlighter_);
  nf->addRow(Label("File format:", cbNewDocFormat_), cbNewDocFormat_);
  right->addRow(newDoc);
  grid->addLayout(right, 1, 1);
  grid->setRowStretch(2, 1);

  // The indent fields' states depend on the tabs mode and the tab indent box, so both trigger
  // updateEditorStates().
  connect(cbTabsMode_, &QComboBox::currentIndexChanged, this, [this] { updateEditorStates(); });
  connect(cbTabIndent_, &QCheckBox::clicked, this, [this] { updateEditorStates(); });
  // Any change of the editor or gutter font or size redraws the samples.
  connect(cbEditorFont_, &QComboBox::currentIndexChanged, this, [this] { updateFontSamples(); });
  connect(cbGutterFont_, &QComboBox::currentIndexChanged, this, [this] { updateFontSamples(); });
  connect(eFontSize_, &QSpinBox::valueChanged, this, [this] { updateFontSamples(); });
  connect(eGutterFontSize_, &QSpinBox::valueChanged, this, [this] { updateFontSamples(); });
  return page;
}

QWidget* TfmOptions::buildColors() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  cbHL_ = Named(new QComboBox, "cbHL");
  memoDescription_ = Named(new QPlainTextEdit, "memoHighlighterDescription");
  memoDescription_->setReadOnly(true);
  memoDescription_->setTabChangesFocus(true);
  memoDescription_->setMaximumHeight(50);
  lbHLItems_ = Named(new QListWidget, "lbHLItems");
  fgColor_ = Named(new QPushButton, "fgColor");
  bgColor_ = Named(new QPushButton, "bgColor");
  cbBold_ = Box("cbBold", "&Bold");
  cbItalic_ = Box("cbItalic", "&Italic");
  cbUnderline_ = Box("cbUnderline", "&Underline");
  pnSampleColor_ = Named(new QLabel("Sample text"), "pnSampleColor");
  pnSampleColor_->setAutoFillBackground(true);
  pnSampleColor_->setAlignment(Qt::AlignCenter);
  pnSampleColor_->setMinimumHeight(40);
  pnSampleColor_->setFrameShape(QFrame::Panel);
  cbHighlightCurrentLine_ = Box("cbHighlightCurrentLine", "High&light current line");
  cbOverrideTxtFgColor_ = Box("cbOverrideTxtFgColor", "&Override foreground text colors");
  eHLBlockBegin_ = Named(new QLineEdit, "eHLBlockBegin");
  eHLBlockEnd_ = Named(new QLineEdit, "eHLBlockEnd");
  cbHLBlockAutoindent_ = Box("cbHLBlockAutoindent", "Block au&toindent");

  auto* top = new QFormLayout;
  top->addRow(Label("&Highlighter:", cbHL_), cbHL_);
  top->addRow(new QLabel("Description:"), memoDescription_);
  grid->addLayout(top, 0, 0, 1, 2);
  grid->addWidget(lbHLItems_, 1, 0, 3, 1);
  auto* colors = new QFormLayout;
  colors->addRow(Label("&Foreground:", fgColor_), fgColor_);
  colors->addRow(Label("Ba&ckground:", bgColor_), bgColor_);
  colors->addRow(cbBold_);
  colors->addRow(cbItalic_);
  colors->addRow(cbUnderline_);
  colors->addRow(pnSampleColor_);
  grid->addLayout(colors, 1, 1);
  auto* entry = new QFormLayout;
  entry->addRow(cbHighlightCurrentLine_);
  entry->addRow(cbOverrideTxtFgColor_);
  entry->addRow(Label("Bloc&k begin:", eHLBlockBegin_), eHLBlockBegin_);
  entry->addRow(Label("Block &end:", eHLBlockEnd_), eHLBlockEnd_);
  entry->addRow(cbHLBlockAutoindent_);
  grid->addLayout(entry, 2, 1);

  // Choosing a highlighter refills the attribute list and the entry fields from its WorkingEntry.
  connect(cbHL_, &QComboBox::currentIndexChanged, this, [this](int i) { showHighlighter(i); });
  // The current attribute row's colours and style are shown in the buttons and boxes beside it.
  connect(lbHLItems_, &QListWidget::currentRowChanged, this, [this](int row) { showAttribute(row); });
  connect(fgColor_, &QPushButton::clicked, this, [this] { chooseColor(true); });
  connect(bgColor_, &QPushButton::clicked, this, [this] { chooseColor(false); });
  for (QCheckBox* b : {cbBold_, cbItalic_, cbUnderline_})
    connect(b, &QCheckBox::clicked, this, [this] {
      // refreshSample() stores the boxes' style in the current working attribute, and
      // touchColors() marks the entry for Apply().
      refreshSample();
      touchColors();
    });
  auto entryChanged = [this] {
    // Skipped while widgets are being filled and when no highlighter is chosen. Otherwise all five
    // values are copied at once, whichever widget changed.
    if (showing_ || cbHL_->currentIndex() < 0) return;
    WorkingEntry& w = working_[static_cast<std::size_t>(cbHL_->currentIndex())];
    w.colorCurrentLine = cbHighlightCurrentLine_->isChecked();
    w.overrideTxtFgColor = cbOverrideTxtFgColor_->isChecked();
    w.blockAutoindent = cbHLBlockAutoindent_->isChecked();
    w.blockBegStr = eHLBlockBegin_->text().toStdString();
    w.blockEndStr = eHLBlockEnd_->text().toStdString();
    w.touched = true;
  };
  for (QCheckBox* b : {cbHighlightCurrentLine_, cbOverrideTxtFgColor_, cbHLBlockAutoindent_})
    connect(b, &QCheckBox::clicked, this, entryChanged);
  // textEdited fires only for user edits, not for the setText calls in showHighlighter().
  for (QLineEdit* e : {eHLBlockBegin_, eHLBlockEnd_}) connect(e, &QLineEdit::textEdited, this, entryChanged);
  return page;
}

QWidget* TfmOptions::buildUserTools() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  treeExec_ = Named(new QTreeWidget, "treeExec");
  treeExec_->setHeaderHidden(true);
  grid->addWidget(treeExec_, 0, 0, 2, 1);
  auto* treeButtons = new QHBoxLayout;
  auto* add = Named(new QPushButton("A&dd"), "btnExecAdd");
  auto* edit = Named(new QPushButton("&Edit"), "btnExecEdit");
  auto* del = Named(new QPushButton("De&lete"), "btnExecDelete");
  treeButtons->addWidget(add);
  treeButtons->addWidget(edit);
  treeButtons->addWidget(del);
  grid->addLayout(treeButtons, 2, 0);

  // Holds every key field, so one setEnabled call turns all of them on or off.
  execEditors_ = new QWidget;
  auto* form = new QFormLayout(execEditors_);
  eExecCommand_ = Named(new QLineEdit, "eExecCommand");
  eExecStartDir_ = Named(new QLineEdit, "eExecStartDir");
  eExecParams_ = Named(new QLineEdit, "eExecParams");
  for (QLineEdit* e : {eExecCommand_, eExecStartDir_, eExecParams_}) e->setMaxLength(254);
  cbExecWin_ = Named(new QComboBox, "cbExecWin");
  // The item order matches the Win values 0 to 2; showUserKey() clamps to that range.
  cbExecWin_->addItems({"Normal", "Minimized", "Maximized"});
  eExecHint_ = Named(new QLineEdit, "eExecHint");
  cbExecSaveMode_ = Named(new QComboBox, "cbExecSaveMode");
  // The item order matches the SaveMode values 0 to 2.
  cbExecSaveMode_->addItems({Tr(8300, "Current file before execution"), Tr(8301, "All files before execution"),
                             Tr(8302, "Nothing")});
  cbExecUseShortNames_ = Box("cbExecUseShortNames", "&Use short DOS names");
  cbExecCaptureOutput_ = Box("cbExecCaptureOutput", "&Capture console output");
  eCompilerParserRule_ = Named(new QLineEdit, "eCompilerParserRule");
  cbExecScrollConsole_ = Box("cbExecScrollConsole", "Sc&roll console to the last line");
  cbExecPauseAfter_ = Box("cbExecPauseAfter", "Paus&e after execution");
  cbExecIdlePriority_ = Box("cbExecIdlePriority", "Idle p&riority");
  auto* browse = Named(new QPushButton("..."), "btnExecBrowse");
  auto* commandRow = new QHBoxLayout;
  commandRow->addWidget(eExecCommand_);
  commandRow->addWidget(browse);
  form->addRow(Label("E&xecute:", eExecCommand_), commandRow);
  form->addRow(Label("S&tart in:", eExecStartDir_), eExecStartDir_);
  form->addRow(Label("&Parameters:", eExecParams_), eExecParams_);
  form->addRow(Label("&Window:", cbExecWin_), cbExecWin_);
  form->addRow(Label("&Hint:", eExecHint_), eExecHint_);
  form->addRow(Label("&Save:", cbExecSaveMode_), cbExecSaveMode_);
  form->addRow(cbExecUseShortNames_);
  form->addRow(cbExecCaptureOutput_);
  form->addRow(Label("C&ompiler output parser rule:", eCompilerParserRule_), eCompilerParserRule_);
  form->addRow(cbExecScrollConsole_);
  form->addRow(cbExecPauseAfter_);
  form->addRow(cbExecIdlePriority_);
  grid->addWidget(execEditors_, 0, 1);
  auto* legend = Named(new QLabel("%n full file name\n%f name with extension\n%F name without extension\n"
                                  "%e extension\n%p folder\n%s start folder\n%l caret line\n%c caret column\n"
                                  "%w word at the caret\n%S selected text\n%P parameters from the file's first line\n"
                                  "%? a value asked for\n%% a percent sign"),
                       "lExecLegend");
  legend->setWordWrap(true);
  grid->addWidget(legend, 1, 1);

  connect(treeExec_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { showUserKey(item); });
  // textEdited, activated and clicked fire only on user action, and storeUserKey() also returns
  // while showing_ is set, so filling the fields stores nothing.
  for (QLineEdit* e : {eExecCommand_, eExecStartDir_, eExecParams_, eExecHint_, eCompilerParserRule_})
    connect(e, &QLineEdit::textEdited, this, [this] { storeUserKey(); });
  for (QComboBox* c : {cbExecWin_, cbExecSaveMode_})
    connect(c, &QComboBox::activated, this, [this] { storeUserKey(); });
  for (QCheckBox* b : {cbExecUseShortNames_, cbExecCaptureOutput_, cbExecScrollConsole_, cbExecPauseAfter_, cbExecIdlePriority_})
    connect(b, &QCheckBox::clicked, this, [this] { storeUserKey(); });
  connect(add, &QPushButton::clicked, this, [this] { addUserSet(); });
  connect(edit, &QPushButton::clicked, this, [this] { editUserSet(); });
  connect(del, &QPushButton::clicked, this, [this] { deleteUserSet(); });
  connect(browse, &QPushButton::clicked, this, [this] {
    FileDialogRequest request;
    request.filter = "Executable files|*.exe;*.com;*.bat|All files (*.*)|*.*";
    // Filter pairs are counted from 1, so 2 preselects "All files (*.*)".
    request.filterIndex = 2;
    request.fileName = eExecCommand_->text().toStdString();
    // Only the first chosen file is used, and it is stored in the current key at once.
    if (const auto answer = ctx_.prompter->openFile(request); answer && !answer->files.empty()) {
      eExecCommand_->setText(Q(answer->files.front()));
      storeUserKey();
    }
  });
  return page;
}

QWidget* TfmOptions::buildAssociations() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* group = Named(new QGroupBox(" File associations: "), "gbAssoc");
  auto* gl = new QGridLayout(group);
  lbAssoc_ = Named(new QListWidget, "lbAssoc");
  auto* add = Named(new QPushButton("A&dd"), "btnExtAdd");
  auto* remove = Named(new QPushButton("&Remove"), "btnExtRemove");
  gl->addWidget(lbAssoc_, 0, 0, 3, 1);
  gl->addWidget(add, 0, 1);
  gl->addWidget(remove, 1, 1);
  layout->addWidget(group);
  auto* note = Named(new QLabel("Specify the file types/extensions that you wish to be opened automatically by "
                                "Quirvane when double clicked in the Explorer."),
                     "lAssocNote");
  note->setWordWrap(true);
  layout->addWidget(note);
  pnAssocWait_ = Named(new QLabel("Please wait while registry is being scanned..."), "pnAssocWait");
  pnAssocWait_->setStyleSheet("color: maroon;");
  pnAssocWait_->hide();
  layout->addWidget(pnAssocWait_);
  // Without an association service the group is disabled; listAssociations(), removeAssociation()
  // and applyAssociations() also return early in that case.
  if (!ctx_.associations) {
    group->setEnabled(false);
    note->setText("File associations cannot be changed: the desktop's association folders are not available.");
  }
  connect(add, &QPushButton::clicked, this, [this] { addAssociation(); });
  connect(remove, &QPushButton::clicked, this, [this] { removeAssociation(); });
  return page;
}

QWidget* TfmOptions::buildMisc() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* form = new QFormLayout;
  cbSQLDialect_ = Named(new QComboBox, "cbSQLDialect");
  // The item order matches the SQLDialect values 0 to 7.
  cbSQLDialect_->addItems({"Standard", "Interbase6", "MSSQL7", "MySQL", "Oracle", "Sybase", "Ingres", "MSSQL2K"});
  form->addRow(Label("&Default SQL dialect:", cbSQLDialect_), cbSQLDialect_);
  layout->addLayout(form);
  auto* group = Named(new QGroupBox("Help files"), "gbHelpFiles");
  auto* gl = new QGridLayout(group);
  lvHelpFiles_ = Named(new QTreeWidget, "lvHelpFiles");
  lvHelpFiles_->setRootIsDecorated(false);
  lvHelpFiles_->setHeaderLabels({Tr(8210, "File type"), Tr(8211, "Help file")});
  auto* edit = Named(new QPushButton("&Edit"), "btnHelpFileEdit");
  auto* clear = Named(new QPushButton("&Clear"), "btnHelpFileClear");
  gl->addWidget(lvHelpFiles_, 0, 0, 3, 1);
  gl->addWidget(edit, 0, 1);
  gl->addWidget(clear, 1, 1);
  layout->addWidget(group);
  // The row data in column 0 holds the entry index, which is both the working_ index and the
  // highlighter entry index; it survives the list's sorting.
  auto editRow = [this] {
    QTreeWidgetItem* row = lvHelpFiles_->currentItem();
    if (!row) return;
    FileDialogRequest request;
    request.filter = "All files (*.*)|*.*|Help files (*.hlp)|*.hlp|HTML help files (*.chm)|*.chm";
    // Pair 2 is "Help files (*.hlp)", and hlp is the default extension.
    request.filterIndex = 2;
    request.defaultExt = "hlp";
    request.fileName = row->text(1).toStdString();
    if (const auto answer = ctx_.prompter->openFile(request); answer && !answer->files.empty()) {
      row->setText(1, Q(answer->files.front()));
      // Marking the entry touched also makes Apply() write its colours and entry values; help
      // files themselves are written for every row regardless.
      working_[row->data(0, Qt::UserRole).toUInt()].touched = true;
    }
  };
  connect(edit, &QPushButton::clicked, this, editRow);
  connect(lvHelpFiles_, &QTreeWidget::itemDoubleClicked, this, editRow);
  connect(clear, &QPushButton::clicked, this, [this] {
    if (QTreeWidgetItem* row = lvHelpFiles_->currentItem()) {
      // Clearing leaves an empty help file name, which Apply() writes back.
      row->setText(1, QString());
      working_[row->data(0, Qt::UserRole).toUInt()].touched = true;
    }
  });
  return page;
}

QWidget* TfmOptions::buildPluginConfig() {
  pluginPage_ = new PluginConfigPage;
  return pluginPage_;
}

// ---------------------------------------------------------------------------------------------
// Showing

void TfmOptions::load() {
  // Set for the whole fill so the store handlers ignore the widget changes made here; it is
  // cleared again before the highlighter is selected.
  showing_ = true;
  const QString ty = "Ty";
  // Every combo box gets at least the font's line height plus 3 pixels.
  const int itemHeight = fontMetrics().height() + 3;
  for (QComboBox* c : findChildren<QComboBox*>()) c->setMinimumHeight(itemHeight);

  auto& entries = ctx_.highlighters->entries();
  // working_ is rebuilt in entry order, so index i of working_, of cbHL_ and of the help-file row
  // data all refer to entries[i].
  working_.clear();
  int preselected = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const THighLighter& e = entries[i];
    const bool definition = e.isDefinitionBased;
    cbHL_->addItem(QIcon::fromTheme(definition ? "text-x-generic" : "application-x-executable"), Q(e.name));
    WorkingEntry w;
    w.colorCurrentLine = e.colorCurrentLine;
    w.overrideTxtFgColor = e.overrideTxtFgColor;
    w.blockAutoindent = e.blockAutoindent;
    w.blockBegStr = e.blockBegStr;
    w.blockEndStr = e.blockEndStr;
    w.helpFile = e.helpFile;
    // Entries without a highlighter object get no attributes, which leaves their colour editors
    // disabled.
    if (e.highlighter)
      for (const auto& a : e.highlighter->attributes())
        w.attributes.push_back({a->name, a->foreground, a->background, a->style});
    working_.push_back(std::move(w));
    // The preselected entry is matched by address or by sharing its highlighter object. The loop
    // does not stop at a match, so a later match replaces an earlier one, and 0 stays when none
    // matches.
    if (ctx_.preselected && (&e == ctx_.preselected || (e.highlighter && e.highlighter == ctx_.preselected->highlighter)))
      preselected = static_cast<int>(i);
  }
  std::vector<std::string> highlighterNames;
  for (const THighLighter& e : entries) highlighterNames.push_back(e.name);
  // An empty plugin configuration file name in the context means the default file.
  pluginPage_->load(highlighterNames, ctx_.plugins, preselected,
                    ctx_.pluginConfigFile.empty() ? PluginConfig::DefaultFileName() : ctx_.pluginConfigFile);
  QStringList names;
  for (const THighLighter& e : entries) names << Q(e.name);
  // Names are sorted without regard to case, so positions in this combo differ from entry indexes
  // and the default highlighter is found by name.
  names.sort(Qt::CaseInsensitive);
  cbNewDocHighlighter_->addItems(names);
  int newDoc = cbNewDocHighlighter_->findText(Q(ctx_.editorCfg->DefaultHighlighter));
  // Falls back to entry 0's name. When neither name is found, the combo has no selection and
  // Apply() stores empty text.
  if (newDoc < 0 && !entries.empty()) newDoc = cbNewDocHighlighter_->findText(Q(entries[0].name));
  cbNewDocHighlighter_->setCurrentIndex(newDoc);
  // Stored values outside the combo's items are clamped to the nearest item: a format of 7 selects
  // item 3.
  cbNewDocFormat_->setCurrentIndex(std::clamp(ctx_.editorCfg->DefaultTextFormat, 0, 3));

  // General
  const TEnvOptions& env = *ctx_.env;
  cbWhenStarted_->setCurrentIndex(std::clamp(env.StartAction, 0, 2));
  cbBackupFile_->setChecked(env.Backup);
  // An empty backup directory stands for the current directory, which Apply() stores back as empty
  // text.
  eBackupDir_->setText(Q(env.BackupDir));
  (env.BackupDir.empty() ? rbBackupDirCurrent_ : rbBackupDirSelect_)->setChecked(true);
  for (auto& [box, value] : generalBoxes_) box->setChecked(*value);
  cbSaveFilePositions_->setChecked(ctx_.switches->saveFilePositions);
  cbVsblFileTabsIcons_->setChecked(ctx_.switches->vsblFileTabIcons);
  cbMultiLineTabs_->setChecked(ctx_.switches->multilineTabs);
  cbShowFindReplaceInfoDlg_->setChecked(ctx_.editorCfg->ShowFindReplaceInfoDlg);
  cbShowExecInfoDlg_->setChecked(ctx_.editorCfg->ShowExecInfoDlg);
  languages_ = LanguageChoices(LanguageFolder());
  for (const LanguageEntry& l : languages_) cbLanguage_->addItem(Q(l.displayName));
  // The starting language is kept so that Apply() writes a language only when the selection
  // differs from it.
  languagePreselected_ = static_cast<int>(PreselectedLanguage(languages_, LanguageInUse()));
  cbLanguage_->setCurrentIndex(languagePreselected_);

  // Editor
  const TEditorCfg& cfg = *ctx_.editorCfg;
  // A row with a member pointer reads that bool; the other rows read their option flag from
  // cfg.Options.
  for (const OptionBox& b : editorBoxes_)
    b.box->setChecked(b.field ? cfg.*b.field : cfg.Options.has(static_cast<EditorOption>(b.option)));
  eTabWidth_->setValue(cfg.TabWidth);
  cbTabsMode_->setCurrentIndex(std::clamp(cfg.TabsMode, 0, 1));
  eBlockIndent_->setValue(cfg.BlockIndent);
  eCJavaBlockIndent_->setValue(cfg.CBlockIndent);
  eExtraLineSpacing_->setValue(cfg.ExtraLineSpacing);
  eRightEdge_->setValue(cfg.RightEdge);
  cbInsertCaretShape_->setCurrentIndex(std::clamp(cfg.InsertCaretShape, 0, 3));
  cbOverwriteCaretShape_->setCurrentIndex(std::clamp(cfg.OverwriteCaretShape, 0, 3));
  SelectFont(cbEditorFont_, cfg.FontName);
  SelectFont(cbGutterFont_, cfg.GutterFontName);
  // The size fields themselves are not range-checked: a stored size outside the spin range stays.
  eFontSize_->setRange(std::min(6, cfg.FontSize), std::max(128, cfg.FontSize));
  // With a stored size of 4, the range just set is 4..128, so this keeps 4 instead of raising it
  // to 6.
  eFontSize_->setValue(cfg.FontSize);
  eGutterFontSize_->setRange(std::min(6, cfg.GutterFontSize), std::max(128, cfg.GutterFontSize));
  eGutterFontSize_->setValue(cfg.GutterFontSize);
  eGutterWidth_->setValue(cfg.GutterWidth);
  cbGutterVsbl_->setChecked(cfg.GutterVsbl);
  // Relies on the labels cbEditorFontLabel and eFontSizeLabel, which Label() created for the
  // editor font and size fields.
  gutterFontLabel_->setText(findChild<QLabel*>("cbEditorFontLabel")->text());
  gutterSizeLabel_->setText(findChild<QLabel*>("eFontSizeLabel")->text());

  // Misc
  cbSQLDialect_->setCurrentIndex(std::clamp(env.SQLDialect, 0, 7));
  lvHelpFiles_->clear();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    auto* row = new QTreeWidgetItem({Q(entries[i].name), Q(entries[i].helpFile)});
    // The entry index is kept in the row because sortItems() below reorders the rows.
    row->setData(0, Qt::UserRole, static_cast<uint>(i));
    lvHelpFiles_->addTopLevelItem(row);
  }
  lvHelpFiles_->sortItems(0, Qt::AscendingOrder);

  fillUserTree();
  assocChanged_ = false;
  // Resetting the flag makes the associations page rescan on its first visit after each load.
  assocScanned_ = false;
  pages_->setCurrentIndex(0);
  showing_ = false;
  // Going through -1 first makes currentIndexChanged fire even when the preselected index equals
  // the index that adding items already set, so showHighlighter() runs for it.
  cbHL_->setCurrentIndex(-1);
  cbHL_->setCurrentIndex(preselected);
  // Any touched marks set during the filling are cleared, so an unchanged dialog writes no colours
  // or entry values.
  for (WorkingEntry& w : working_) w.touched = false;
  updateEditorStates();
  updateFontSamples();
}

void TfmOptions::updateEditorStates() {
  // EditorPageStatesFor uses the tabs mode index and the tab indent box to decide whether that box
  // and the block indent fields are enabled.
  const EditorPageStates s = EditorPageStatesFor(cbTabsMode_->currentIndex(), cbTabIndent_->isChecked());
  cbTabIndent_->setEnabled(s.tabIndentEnabled);
  for (QWidget* w : std::initializer_list<QWidget*>{eBlockIndent_, lBlockIndent_, eCJavaBlockIndent_, lCJavaBlockIndent_})
    w->setEnabled(s.blockIndentEnabled);
}

void TfmOptions::updateFontSamples() {
  // The gutter font is not sampled: both samples show the editor font.
  for (QLabel* sample : {pnFontSample_, pnSampleColor_}) {
    QFont f = sample->font();
    // With no editor font selected, the sample keeps its current family.
    if (cbEditorFont_->currentIndex() >= 0) f.setFamily(cbEditorFont_->currentText());
    // QFont needs a positive point size, so 0 or less becomes 1.
    f.setPointSize(std::max(1, eFontSize_->value()));
    sample->setFont(f);
  }
}

// ---------------------------------------------------------------------------------------------
// Colors

void TfmOptions::showHighlighter(int index) {
  // Ignores -1, which is sent when load() resets the combo.
  if (index < 0 || index >= static_cast<int>(working_.size())) return;
  const THighLighter& e = ctx_.highlighters->entries()[static_cast<std::size_t>(index)];
  const WorkingEntry& w = working_[static_cast<std::size_t>(index)];
  // showing_ is saved and restored rather than cleared, so this works both from load() and from a
  // user's choice.
  const bool was = showing_;
  showing_ = true;
  lbHLItems_->clear();
  for (const WorkingAttribute& a : w.attributes) lbHLItems_->addItem(Q(a.name));
  cbHighlightCurrentLine_->setChecked(w.colorCurrentLine);
  cbOverrideTxtFgColor_->setChecked(w.overrideTxtFgColor);
  cbHLBlockAutoindent_->setChecked(w.blockAutoindent);
  eHLBlockBegin_->setText(Q(w.blockBegStr));
  eHLBlockEnd_->setText(Q(w.blockEndStr));
  std::string description = "Internal highlighter";
  // Only a definition-based entry whose highlighter is a TSynMyGeneralSyn shows its own
  // description; all others show the fixed text.
  if (e.isDefinitionBased)
    if (const auto* general = dynamic_cast<const TSynMyGeneralSyn*>(e.highlighter)) description = general->description;
  memoDescription_->setPlainText(Q(description));
  showing_ = was;
  lbHLItems_->setCurrentRow(w.attributes.empty() ? -1 : 0);
  // After clear() the list already has no current row, so setting -1 emits nothing; the direct
  // call is what disables the colour editors.
  if (w.attributes.empty()) showAttribute(-1);
}

void TfmOptions::showAttribute(int row) {
  const int hl = cbHL_->currentIndex();
  // The colour and style editors are enabled only for a valid attribute of the chosen highlighter.
  const bool has = hl >= 0 && row >= 0 && row < static_cast<int>(working_[static_cast<std::size_t>(hl)].attributes.size());
  for (QWidget* w : std::initializer_list<QWidget*>{fgColor_, bgColor_, cbBold_, cbItalic_, cbUnderline_}) w->setEnabled(has);
  if (!has) return;
  const WorkingAttribute& a = working_[static_cast<std::size_t>(hl)].attributes[static_cast<std::size_t>(row)];
  // The shown colours are kept in members because the buttons display them and refreshSample()
  // writes them back into the attribute.
  shownForeground_ = a.foreground;
  shownBackground_ = a.background;
  ShowColor(fgColor_, shownForeground_);
  ShowColor(bgColor_, shownBackground_);
  cbBold_->setChecked(a.style & kFsBold);
  cbItalic_->setChecked(a.style & kFsItalic);
  cbUnderline_->setChecked(a.style & kFsUnderline);
  // This writes the same values back into the attribute, so merely showing one changes nothing.
  refreshSample();
}

void TfmOptions::refreshSample() {
  QPalette pal = pnSampleColor_->palette();
  // The dialog's own text and base colours are the fallbacks passed to ToQColor for the sample.
  pal.setColor(QPalette::WindowText, ToQColor(shownForeground_, palette().color(QPalette::Text)));
  pal.setColor(QPalette::Window, ToQColor(shownBackground_, palette().color(QPalette::Base)));
  pnSampleColor_->setPalette(pal);
  QFont f = pnSampleColor_->font();
  f.setBold(cbBold_->isChecked());
  f.setItalic(cbItalic_->isChecked());
  f.setUnderline(cbUnderline_->isChecked());
  pnSampleColor_->setFont(f);
  const int hl = cbHL_->currentIndex(), row = lbHLItems_->currentRow();
  // Stores the shown state into the current working attribute; with no highlighter or no row, only
  // the sample changes.
  if (hl < 0 || row < 0) return;
  auto& attributes = working_[static_cast<std::size_t>(hl)].attributes;
  if (row >= static_cast<int>(attributes.size())) return;
  WorkingAttribute& a = attributes[static_cast<std::size_t>(row)];
  a.foreground = shownForeground_;
  a.background = shownBackground_;
  // Bold and underline checked give kFsBold | kFsUnderline; each unchecked box leaves its bit
  // clear.
  a.style = (cbBold_->isChecked() ? kFsBold : 0) | (cbItalic_->isChecked() ? kFsItalic : 0) |
            (cbUnderline_->isChecked() ? kFsUnderline : 0);
}

void TfmOptions::touchColors() {
  if (cbHL_->currentIndex() >= 0) working_[static_cast<std::size_t>(cbHL_->currentIndex())].touched = true;
}

void TfmOptions::chooseColor(bool foreground) {
  // shown refers to the member being edited, so the chosen colour lands there directly.
  Color& shown = foreground ? shownForeground_ : shownBackground_;
  const auto chosen = ctx_.prompter->chooseColor(shown);
  // A cancelled colour dialog leaves the colour as it was.
  if (!chosen) return;
  shown = *chosen;
  ShowColor(foreground ? fgColor_ : bgColor_, shown);
  refreshSample();
  touchColors();
}

void TfmOptions::changeEvent(QEvent* e) {
  QDialog::changeEvent(e);
  // Reacts only when the dialog becomes the active window.
  if (e->type() != QEvent::ActivationChange || !isActiveWindow()) return;
  // Each activation after the first refreshes the colour sample; the first only sets
  // activatedOnce_.
  if (activatedOnce_) refreshSample();
  activatedOnce_ = true;
}

// ---------------------------------------------------------------------------------------------
// User tools

namespace {
// Only key nodes carry this role. The root and set nodes do not, which is how showUserKey(),
// storeUserKey() and setItemOf() tell them apart.
constexpr int kKeyIndexRole = Qt::UserRole;       // on key nodes: the index in keyCopies_
}

void TfmOptions::fillUserTree() {
  treeExec_->clear();
  // The key copies are rebuilt with the tree, so the indexes stored in key nodes start again at 0.
  keyCopies_.clear();
  auto* root = new QTreeWidgetItem({Tr(8000, "User exec keys")});
  treeExec_->addTopLevelItem(root);
  QTreeWidgetItem* select = nullptr;
  const std::string ext = FileExtension(ctx_.userCommandFile);
  for (const TUserExecSet& set : ctx_.userCommands->sets()) {
    auto* node = new QTreeWidgetItem(root, {Q(set.Extensions)});
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    for (int k = 0; k < kUserExecKeyCount; ++k) {
      auto* key = new QTreeWidgetItem(node, {kUserExecKeyNames[static_cast<std::size_t>(k)]});
      key->setData(0, kKeyIndexRole, static_cast<int>(keyCopies_.size()));
      // Each key node gets a copy of its key, so edits stay out of ctx_.userCommands until
      // applyUserCommands().
      keyCopies_.push_back(std::make_unique<TUserExecKey>(set.Keys[static_cast<std::size_t>(k)]));
    }
    // The first key of the set that FindUserCommand returns for the current user command file is
    // selected, with sets compared by address. Only the first such set counts, and only when the
    // file has an extension.
    if (!select && !ext.empty() && ctx_.userCommands->FindUserCommand(0, ctx_.userCommandFile) == &set.Keys[0])
      select = node->child(0);
  }
  root->setExpanded(true);
  if (select) {
    select->parent()->setExpanded(true);
    treeExec_->setCurrentItem(select);
    treeExec_->scrollToItem(select);
  }
  showUserKey(treeExec_->currentItem());
  // The editors end up enabled only when a key was preselected: they are disabled here, and
  // showUserKey(select) turns them on again.
  execEditors_->setEnabled(false);  // until a key is chosen
  if (select) showUserKey(select);
}

void TfmOptions::showUserKey(QTreeWidgetItem* item) {
  const bool key = item && item->data(0, kKeyIndexRole).isValid();
  execEditors_->setEnabled(key);
  const bool was = showing_;
  showing_ = true;
  // Without a key, a default TUserExecKey is shown, so the text fields are empty and the combos
  // show no item.
  const TUserExecKey k = key ? *keyCopies_[static_cast<std::size_t>(item->data(0, kKeyIndexRole).toInt())] : TUserExecKey{};
  eExecCommand_->setText(Q(k.ExecCommand));
  eExecStartDir_->setText(Q(k.StartDir));
  eExecParams_->setText(Q(k.Params));
  cbExecWin_->setCurrentIndex(key ? std::clamp(k.Win, 0, 2) : -1);
  eExecHint_->setText(Q(k.Hint));
  cbExecSaveMode_->setCurrentIndex(key ? std::clamp<int>(k.SaveMode, 0, 2) : -1);
  cbExecUseShortNames_->setChecked(k.UseShortName);
  cbExecCaptureOutput_->setChecked(k.CaptureOutput);
  eCompilerParserRule_->setText(Q(k.ParserRule));
  // The scroll console box shows unchecked when no key is selected.
  cbExecScrollConsole_->setChecked(key && k.ScrollConsole);
  cbExecPauseAfter_->setChecked(k.PauseAfterExecution);
  cbExecIdlePriority_->setChecked(k.IdlePriority);
  const bool capture = cbExecCaptureOutput_->isChecked();
  // Scroll console and the parser rule apply only when output is captured; pause after execution
  // applies only when it is not.
  cbExecScrollConsole_->setEnabled(capture);
  eCompilerParserRule_->setEnabled(capture);
  cbExecPauseAfter_->setEnabled(!capture);
  showing_ = was;
}

void TfmOptions::storeUserKey() {
  QTreeWidgetItem* item = treeExec_->currentItem();
  // Ignored while the fields are being filled and when the current item is not a key node.
  if (showing_ || !item || !item->data(0, kKeyIndexRole).isValid()) return;
  TUserExecKey& k = *keyCopies_[static_cast<std::size_t>(item->data(0, kKeyIndexRole).toInt())];
  k.ExecCommand = eExecCommand_->text().toStdString();
  k.StartDir = eExecStartDir_->text().toStdString();
  k.Params = eExecParams_->text().toStdString();
  // A combo with no item selected stores 0.
  k.Win = std::max(0, cbExecWin_->currentIndex());
  k.Hint = eExecHint_->text().toStdString();
  k.SaveMode = static_cast<std::uint8_t>(std::max(0, cbExecSaveMode_->currentIndex()));
  k.UseShortName = cbExecUseShortNames_->isChecked();
  k.CaptureOutput = cbExecCaptureOutput_->isChecked();
  k.ParserRule = eCompilerParserRule_->text().toStdString();
  k.ScrollConsole = cbExecScrollConsole_->isChecked();
  k.PauseAfterExecution = cbExecPauseAfter_->isChecked();
  k.IdlePriority = cbExecIdlePriority_->isChecked();
  const bool capture = k.CaptureOutput;
  cbExecScrollConsole_->setEnabled(capture);
  eCompilerParserRule_->setEnabled(capture);
  cbExecPauseAfter_->setEnabled(!capture);
}

QTreeWidgetItem* TfmOptions::setItemOf(QTreeWidgetItem* item) const {
  // The root, or a missing item, gives no set; a key node gives its parent set, and a set node
  // gives itself.
  if (!item || !item->parent()) return nullptr;  // the root
  return item->data(0, kKeyIndexRole).isValid() ? item->parent() : item;
}

void TfmOptions::addUserSet() {
  QTreeWidgetItem* root = treeExec_->topLevelItem(0);
  // No set is added once the root holds kMaxUserExecSets sets.
  if (static_cast<std::size_t>(root->childCount()) >= kMaxUserExecSets) return;
  auto* node = new QTreeWidgetItem(root, {QString()});
  node->setFlags(node->flags() | Qt::ItemIsEditable);
  for (int k = 0; k < kUserExecKeyCount; ++k) {
    auto* key = new QTreeWidgetItem(node, {kUserExecKeyNames[static_cast<std::size_t>(k)]});
    key->setData(0, kKeyIndexRole, static_cast<int>(keyCopies_.size()));
    // New keys start as default TUserExecKey values.
    keyCopies_.push_back(std::make_unique<TUserExecKey>());
  }
  treeExec_->setCurrentItem(node);
  // The name is asked for at once; a set left without a name is dropped by applyUserCommands().
  editUserSet();
}

void TfmOptions::editUserSet() {
  QTreeWidgetItem* set = setItemOf(treeExec_->currentItem());
  if (!set) return;
  const auto text = ctx_.prompter->input(TranslatedText(8001, "Extension edit"),
                                         TranslatedText(8002, "Extensions separated by commas: (no dot)"),
                                         set->text(0).toStdString());
  // A cancelled prompt keeps the set's old text.
  if (text) set->setText(0, Q(*text));
}

void TfmOptions::deleteUserSet() {
  QTreeWidgetItem* set = setItemOf(treeExec_->currentItem());
  if (!set) return;
  std::string text = TranslatedText(8003, "Delete user commands associated with '%s'?");
  // Only the first %s in the translated text is replaced by the set's extensions.
  if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, set->text(0).toStdString());
  if (ctx_.prompter->message("Confirm", text, MsgIcon::Warning, MsgButtons::OkCancel) != MsgResult::Ok) return;
  // Deleting the item removes it and its key nodes from the tree; the set disappears from the
  // commands at the next applyUserCommands().
  delete set;
  // Refreshes the editors for whatever item is current after the deletion.
  showUserKey(treeExec_->currentItem());
}

void TfmOptions::applyUserCommands() {
  std::vector<TUserExecSet> sets;
  QTreeWidgetItem* root = treeExec_->topLevelItem(0);
  for (int i = 0; i < root->childCount(); ++i) {
    QTreeWidgetItem* node = root->child(i);
    // Blanks are removed from the set's text, and sets with nothing left are skipped.
    const std::string extensions = WithoutBlanks(node->text(0).toStdString());
    if (extensions.empty()) continue;
    // Keys are taken from keyCopies_ through each key node's index, in node order.
    TUserExecSet set;
    set.Extensions = extensions;
    for (int k = 0; k < kUserExecKeyCount && k < node->childCount(); ++k)
      set.Keys[static_cast<std::size_t>(k)] = *keyCopies_[static_cast<std::size_t>(node->child(k)->data(0, kKeyIndexRole).toInt())];
    sets.push_back(std::move(set));
  }
  // The whole list of sets is replaced, in tree order.
  ctx_.userCommands->assign(std::move(sets));
}

// ---------------------------------------------------------------------------------------------
// Associations

void TfmOptions::listAssociations(bool withWaitPanel) {
  if (!ctx_.associations) return;
  // The wait panel is shown and events are processed for about 500 ms, in slices of at most 50 ms,
  // so the panel is painted before the scan blocks.
  if (withWaitPanel) {
    pnAssocWait_->show();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 500) QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  lbAssoc_->clear();
  for (const std::string& ext : ctx_.associations->ListAssociations()) lbAssoc_->addItem(Q(ext));
  // The flag is set on the rescans after a removal too, so the page is not scanned again on the
  // next visit.
  assocScanned_ = true;
  pnAssocWait_->hide();
}

void TfmOptions::addAssociation() {
  const auto typed = ctx_.prompter->input(TranslatedText(8010, "Quirvane associations"),
                                          TranslatedText(8011, "Enter file extension:"), "");
  if (!typed) return;
  // ChooseAssociation decides whether the typed text is ignored, refused or turned into a list
  // entry.
  const AssociationChoice choice = ChooseAssociation(*typed);
  if (choice.kind == AssociationInput::Nothing) return;
  if (choice.kind == AssociationInput::Refused) {
    ctx_.prompter->message("Warning", TranslatedText(8015, "Associating executable files isn't allowed."),
                           MsgIcon::Warning, MsgButtons::Ok);
    return;
  }
  // The extension is only listed here; it is registered when Apply() runs applyAssociations().
  lbAssoc_->addItem(Q(choice.entry));
  assocChanged_ = true;
}

void TfmOptions::removeAssociation() {
  QListWidgetItem* row = lbAssoc_->currentItem();
  if (!row || !ctx_.associations) return;
  std::string text = TranslatedText(8012, "Delete association '%s'? Operation cannot be undone.");
  if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, row->text().toStdString());
  if (ctx_.prompter->message("Confirm", text, MsgIcon::Warning, MsgButtons::OkCancel) != MsgResult::Ok) return;
  // Removal goes to the association service at once, not at Apply(). A failure is reported, and
  // the list is reread either way.
  if (const Status s = ctx_.associations->RemoveAssociation(row->text().toStdString()); !s)
    ctx_.prompter->message("Error", s.error, MsgIcon::Error, MsgButtons::Ok);
  listAssociations(false);
  // Marks the list as changed, so the next Apply() registers the remaining extensions again.
  assocChanged_ = true;
}

void TfmOptions::applyAssociations() {
  if (!assocChanged_ || !ctx_.associations) return;
  std::string failures;
  // The document type is registered first, then each listed extension in list order.
  if (const Status s = ctx_.associations->RegisterDocumentType(); !s) failures += s.error + "\n";
  for (int i = 0; i < lbAssoc_->count(); ++i)
    if (const Status s = ctx_.associations->AssociateExtension(lbAssoc_->item(i)->text().toStdString()); !s)
      failures += s.error + "\n";
  // One extension's failure does not stop the others; the user learns which ones failed.
  if (!failures.empty()) ctx_.prompter->message("Error", failures, MsgIcon::Warning, MsgButtons::Ok);
}

// ---------------------------------------------------------------------------------------------
// Apply

bool TfmOptions::Apply() {
  HourglassScope hourglass;
  auto& entries = ctx_.highlighters->entries();
  // Colours and entry values of the touched highlighters.
  for (std::size_t i = 0; i < entries.size() && i < working_.size(); ++i) {
    const WorkingEntry& w = working_[i];
    // Entries that were never touched in the dialog are left exactly as they are.
    if (!w.touched) continue;
    THighLighter& e = entries[i];
    if (e.highlighter) {
      auto& attributes = e.highlighter->attributes();
      // Attributes are copied by position, up to the length of the shorter list.
      for (std::size_t a = 0; a < attributes.size() && a < w.attributes.size(); ++a) {
        attributes[a]->foreground = w.attributes[a].foreground;
        attributes[a]->background = w.attributes[a].background;
        attributes[a]->style = w.attributes[a].style;
      }
    }
    e.colorCurrentLine = w.colorCurrentLine;
    e.overrideTxtFgColor = w.overrideTxtFgColor;
    e.blockAutoindent = w.blockAutoindent;
    e.blockBegStr = w.blockBegStr;
    e.blockEndStr = w.blockEndStr;
    e.definitionModified = true;
  }

  // A plugin configuration that cannot be written is reported but does not stop the rest of
  // Apply() or change its result.
  if (const Status written = pluginPage_->apply(); !written && ctx_.prompter)
    ctx_.prompter->message("Quirvane", written.error, MsgIcon::Error, MsgButtons::Ok);

  // User commands are replaced from the tree on every Apply(), whether changed or not.
  applyUserCommands();

  // General
  TEnvOptions& env = *ctx_.env;
  // max(0, ...) turns a combo without a selection into the value 0.
  env.StartAction = std::max(0, cbWhenStarted_->currentIndex());
  env.Backup = cbBackupFile_->isChecked();
  // Choosing the current directory stores empty text, which is the form load() reads back as that
  // choice.
  env.BackupDir = rbBackupDirCurrent_->isChecked() ? std::string() : eBackupDir_->text().toStdString();
  for (auto& [box, value] : generalBoxes_) *value = box->isChecked();
  ctx_.switches->saveFilePositions = cbSaveFilePositions_->isChecked();
  ctx_.switches->vsblFileTabIcons = cbVsblFileTabsIcons_->isChecked();
  ctx_.switches->multilineTabs = cbMultiLineTabs_->isChecked();

  // Editor
  TEditorCfg& cfg = *ctx_.editorCfg;
  cfg.ShowFindReplaceInfoDlg = cbShowFindReplaceInfoDlg_->isChecked();
  cfg.ShowExecInfoDlg = cbShowExecInfoDlg_->isChecked();
  for (const OptionBox& b : editorBoxes_) {
    if (b.field) cfg.*b.field = b.box->isChecked();
    else cfg.Options.set(static_cast<EditorOption>(b.option), b.box->isChecked());
  }
  cfg.TabWidth = eTabWidth_->value();
  cfg.TabsMode = cbTabsMode_->currentIndex();
  // The eoTabsToSpaces flag follows the tabs mode: index 1 sets it and index 0 clears it.
  cfg.Options.set(EditorOption::eoTabsToSpaces, cfg.TabsMode == 1);
  cfg.BlockIndent = eBlockIndent_->value();
  cfg.CBlockIndent = eCJavaBlockIndent_->value();
  cfg.ExtraLineSpacing = eExtraLineSpacing_->value();
  cfg.RightEdge = eRightEdge_->value();
  cfg.InsertCaretShape = cbInsertCaretShape_->currentIndex();
  cfg.OverwriteCaretShape = cbOverwriteCaretShape_->currentIndex();
  // With no font selected, the stored font name is kept.
  if (cbEditorFont_->currentIndex() >= 0) cfg.FontName = cbEditorFont_->currentText().toStdString();
  // Sizes below 1 are stored as 1.
  cfg.FontSize = std::max(1, eFontSize_->value());
  cfg.GutterWidth = eGutterWidth_->value();
  cfg.GutterVsbl = cbGutterVsbl_->isChecked();
  if (cbGutterFont_->currentIndex() >= 0) cfg.GutterFontName = cbGutterFont_->currentText().toStdString();
  cfg.GutterFontSize = std::max(1, eGutterFontSize_->value());
  env.SQLDialect = std::max(0, cbSQLDialect_->currentIndex());
  // With no default highlighter selected, this stores empty text.
  cfg.DefaultHighlighter = cbNewDocHighlighter_->currentText().toStdString();
  cfg.DefaultTextFormat = std::max(0, cbNewDocFormat_->currentIndex());

  // Help files of every row.
  for (int i = 0; i < lvHelpFiles_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = lvHelpFiles_->topLevelItem(i);
    const auto at = row->data(0, Qt::UserRole).toUInt();
    // Help files are written for every row, touched or not; the row data maps each row to its
    // entry after sorting.
    if (at < entries.size()) entries[at].helpFile = row->text(1).toStdString();
  }

  // Every open document, the highlighters and the window follow at once.
  ctx_.highlighters->SetSqlDialect(env.SQLDialect);
  // The SQL dialect and the applied callback take effect before the settings are committed, so
  // they stay in effect even when the commit fails.
  if (ctx_.applied) ctx_.applied();

  // Associations are registered only when the list has changed since load().
  applyAssociations();

  // The settings written now go to the tree in one transaction.
  SettingsBatch batch(*ctx_.settings);
  const int chosenLanguage = cbLanguage_->currentIndex();
  // The language is handled only when the selection differs from the one shown at load or last
  // applied.
  if (chosenLanguage >= 0 && chosenLanguage != languagePreselected_) {
    std::string setting = LanguageInUse();
    if (ApplyLanguageChoice(setting, languages_, static_cast<std::size_t>(languagePreselected_),
                            static_cast<std::size_t>(chosenLanguage), LanguageFolder(), *ctx_.prompter)) {
      // The language setting goes through a Registry over the batch, so it is committed together
      // with the environment options.
      Registry reg(batch);
      WriteLanguageSetting(reg, setting);
      // Remembering the applied choice keeps a second Apply() from repeating it.
      languagePreselected_ = chosenLanguage;
    }
  }
  // The editor configuration is marked as changed on every Apply().
  SetEditorCfgChanged(true);
  // The environment options are written into the batch, not yet into the settings tree.
  env.SaveEnvOptionsTo(batch);
  // A failed commit is reported and returns false, which keeps the dialog open after OK.
  if (const Status s = batch.commit(); !s) {
    ctx_.prompter->message("Error", "The settings could not be written: " + s.error +
                                        "\nThey are in use until the program ends and are written again then.",
                           MsgIcon::Error, MsgButtons::Ok);
    return false;
  }
  return true;
}

}  // namespace qv
