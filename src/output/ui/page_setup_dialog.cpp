// The Page Setup dialog.
#include "output/ui/page_setup_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include "config/translation.h"
#include "config/ui/translate_widget.h"
#include "editor/ui/qt_colors.h"
#include "output/ui/print_job.h"

namespace qv {

namespace {

// Looks up translated text by id and falls back to the given English text; the result is converted
// to a QString for the widgets.
QString T(int id, const char* english) { return QString::fromStdString(TranslatedText(id, english)); }

// Converts a Qt font back into the settings record. pointSize() is -1 for a font sized in pixels,
// so such a font is stored as 10 points.
TFontData FontDataOf(const QFont& f) {
  TFontData d;
  d.name = f.family().toStdString();
  d.size = f.pointSize() > 0 ? f.pointSize() : 10;
  d.style = (f.bold() ? kFsBold : 0) | (f.italic() ? kFsItalic : 0) | (f.underline() ? kFsUnderline : 0);
  return d;
}

// Shows a colour by painting the button's background with it, so the button doubles as a colour
// swatch.
void ShowColor(QPushButton* b, Color c) {
  const QColor q = ToQColor(c);
  b->setStyleSheet(QString("QPushButton { background-color: %1; }").arg(q.name()));
}

// Object names of the ten margin edits. The order must match kMarginCaptions and the pointer order
// that MarginValues returns, because all three share the index i in makeMarginsPage, unitsChanged
// and store.
constexpr const char* kMarginNames[10] = {"edLeft",   "edTop",    "edRight",        "edBottom",       "edFooter",
                                          "edGutter", "edHeader", "edHFInternalMargin", "edLeftHFTextIndent",
                                          "edRightHFTextIndent"};
constexpr const char* kMarginCaptions[10] = {"Left",   "Top",    "Right",          "Bottom",        "Footer",
                                             "Gutter", "Header", "Internal margin", "Left indent", "Right indent"};

}  // namespace

// The pages are built before the focus hook is connected, so updateTools sees the toolbar and the
// six text boxes already in place. TranslateWidget runs last, after every control has its object
// name.
TfmPageSetup::TfmPageSetup(const TPrnConfig& config, QWidget* parent) : QDialog(parent), config_(config) {
  setObjectName("fmPageSetup");
  setWindowTitle("Page Setup");
  auto* tabs = new QTabWidget(this);
  tabs->setObjectName("PageControl");
  tabs->addTab(makeGeneralPage(), "General");
  tabs->addTab(makeMarginsPage(), "Margins");
  tabs->addTab(makeHeadFootPage(), "Header and footer");
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("btnOK");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("btnCancel");
  connect(buttons, &QDialogButtonBox::accepted, this, &TfmPageSetup::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs, 1);
  layout->addWidget(buttons);
  // Each focus change re-runs updateTools, which keeps the header or footer box that the toolbar
  // edits current.
  connect(qApp, &QApplication::focusChanged, this, [this] { updateTools(); });
  updateTools();
  TranslateWidget(this, "fmPageSetup");
}

QWidget* TfmPageSetup::makeGeneralPage() {
  auto* page = new QWidget(this);
  page->setObjectName("tsGeneral");
  auto* v = new QVBoxLayout(page);
  // Creates a named check box, sets it from the stored flag and stacks it on the page.
  auto check = [&](QCheckBox*& box, const char* name, const char* caption, bool on) {
    box = new QCheckBox(caption, page);
    box->setObjectName(name);
    box->setChecked(on);
    v->addWidget(box);
  };
  check(cbLineNumbers_, "cbLineNumbers", "&Line numbers", config_.lineNumbers);
  check(cbLineNumInMargin_, "cbLineNumInMargin", "&Print line numbers in margin", config_.lineNumInMargin);
  check(cbSyntaxPrint_, "cbSyntaxPrint", "&Syntax print", config_.highlight);
  check(cbUseColors_, "cbUseColors", "&Use colors", config_.colors);
  check(cbWrapLines_, "cbWrapLines", "&Wrap lines", config_.wrap);
  auto* fontRow = new QHBoxLayout;
  cbFont_ = new QFontComboBox(page);
  cbFont_->setObjectName("cbFont");
  // Only monospaced families are offered. The search ignores case, so a stored "courier new" still
  // finds "Courier New".
  cbFont_->setFontFilters(QFontComboBox::MonospacedFonts);
  const int at = cbFont_->findText(QString::fromStdString(config_.font.name), Qt::MatchFixedString);
  cbFont_->setCurrentIndex(at >= 0 ? at : 0);  // the first entry when the stored font is not installed
  seFontSize_ = new QSpinBox(page);
  seFontSize_->setObjectName("seFontSize");
  seFontSize_->setRange(6, 128);
  // The stored size is clamped to the spin box range before it is shown, so a stored 200 appears
  // as 128.
  seFontSize_->setValue(std::clamp(config_.font.size, 6, 128));
  auto* fontLabel = new QLabel("&Font:", page);
  fontLabel->setObjectName("lblFont");
  fontLabel->setBuddy(cbFont_);
  fontRow->addWidget(fontLabel);
  fontRow->addWidget(cbFont_, 1);
  fontRow->addWidget(seFontSize_);
  v->addLayout(fontRow);
  v->addStretch(1);
  return page;
}

QWidget* TfmPageSetup::makeMarginsPage() {
  auto* page = new QWidget(this);
  page->setObjectName("tsMargins");
  auto* form = new QFormLayout(page);
  cbUnits_ = new QComboBox(page);
  cbUnits_->setObjectName("cbUnits");
  cbUnits_->addItems({"mm", "cm", "Inches", "Thousandths Of Inches"});
  // shownUnits_ records which units the margin edits are written in, so unitsChanged knows what to
  // convert from. The signal is connected only after setCurrentIndex, so setting the starting
  // units converts nothing.
  shownUnits_ = static_cast<int>(config_.margins.unitSystem);
  cbUnits_->setCurrentIndex(shownUnits_);
  connect(cbUnits_, &QComboBox::currentIndexChanged, this, &TfmPageSetup::unitsChanged);
  // Labels carry names so a language file can translate them.
  auto label = [page](const QString& name, const QString& text) {
    auto* l = new QLabel(text, page);
    l->setObjectName(name);
    return l;
  };
  form->addRow(label("lblUnits", "Units:"), cbUnits_);
  // MarginValues yields pointers into the margins record, in the same order as kMarginNames. Each
  // value is shown with up to ten significant digits.
  const auto values = MarginValues(config_.margins);
  for (std::size_t i = 0; i < margins_.size(); ++i) {
    margins_[i] = new QLineEdit(QString::number(*values[i], 'g', 10), page);
    margins_[i]->setObjectName(kMarginNames[i]);
    const QString name = QString(kMarginNames[i]).mid(2);  // "edLeft" labelled by "lblLeft"
    form->addRow(label("lbl" + name, QString(kMarginCaptions[i]) + ":"), margins_[i]);
  }
  cbMirrorMargins_ = new QCheckBox("&Mirror margins", page);
  cbMirrorMargins_->setObjectName("cbMirrorMargins");
  cbMirrorMargins_->setChecked(config_.margins.mirrorMargins);
  form->addRow(cbMirrorMargins_);
  return page;
}

QWidget* TfmPageSetup::makeHeadFootPage() {
  auto* page = new QWidget(this);
  page->setObjectName("tsHeaderFooter");
  auto* v = new QVBoxLayout(page);
  tools_ = new QToolBar(page);
  tools_->setObjectName("tbHeaderFooter");
  // Adds a toolbar action that runs fn. Its tooltip is translated; the text on the button is not.
  auto tool = [&](const char* name, const QString& text, const QString& hint, auto fn) {
    QAction* a = tools_->addAction(text, this, fn);
    a->setObjectName(name);
    a->setToolTip(hint);
  };
  // The macro buttons insert their token as plain text at the cursor of the active box.
  tool("acPageNum", "#", T(9100, "Page number"), [this] { insertMacro("$PAGENUM$"); });
  tool("acPageCount", "##", T(9101, "Total pages count"), [this] { insertMacro("$PAGECOUNT$"); });
  tool("acTime", "Time", T(9102, "Time"), [this] { insertMacro("$TIME$"); });
  tool("acDate", "Date", T(9103, "Date"), [this] { insertMacro("$DATE$"); });
  tool("acTitle", "Title", T(9104, "File name"), [this] { insertMacro("$TITLE$"); });
  tool("acFont", "Font", T(9105, "Font"), [this] { changeLineFont(0); });
  tool("acBold", "B", T(9106, "Bold"), [this] { changeLineFont(kFsBold); });
  tool("acItalic", "I", T(9107, "Italic"), [this] { changeLineFont(kFsItalic); });
  tool("acUnderline", "U", T(9108, "Underline"), [this] { changeLineFont(kFsUnderline); });
  v->addWidget(tools_);
  v->addWidget(makeHeadFoot("Header", config_.header, header_, true));
  v->addWidget(makeHeadFoot("Footer", config_.footer, footer_, false));
  return page;
}

// Builds one frame group and its three section boxes. c is a member (header_ or footer_), so the
// colour lambdas can capture it by reference for the dialog's lifetime. The chosen colours stay in
// c.line and c.shaded until store copies them out.
QWidget* TfmPageSetup::makeHeadFoot(const char* prefix, const TPrnHeadFoot& hf, HeadFootControls& c, bool header) {
  auto* group = new QGroupBox(header ? "Header" : "Footer", this);
  group->setObjectName(QString("gb") + prefix);
  auto* grid = new QGridLayout(group);
  const QString p(prefix);
  c.frameLine = new QCheckBox(header ? "Line &under" : "Line &above", group);
  c.frameLine->setObjectName("cb" + p + "FrameLine");
  c.frameLine->setChecked(hf.frameLine);
  c.frameBox = new QCheckBox("&Box", group);
  c.frameBox->setObjectName("cb" + p + "FrameBox");
  c.frameBox->setChecked(hf.frameBox);
  c.frameShaded = new QCheckBox("&Shadow", group);
  c.frameShaded->setObjectName("cb" + p + "FrameShaded");
  c.frameShaded->setChecked(hf.frameShaded);
  c.mirror = new QCheckBox("&Mirror position", group);
  c.mirror->setObjectName("cb" + p + "MirrorPosition");
  c.mirror->setChecked(hf.mirrorPosition);
  c.line = hf.lineColor;
  c.shaded = hf.shadedColor;
  c.lineColor = new QPushButton("Line color", group);
  c.lineColor->setObjectName("btn" + p + "LineColor");
  c.shadedColor = new QPushButton("Shadow color", group);
  c.shadedColor->setObjectName("btn" + p + "ShadedColor");
  ShowColor(c.lineColor, c.line);
  ShowColor(c.shadedColor, c.shaded);
  // Cancelling the colour dialog gives an invalid colour, which leaves both the stored colour and
  // the swatch unchanged.
  connect(c.lineColor, &QPushButton::clicked, this, [this, &c] {
    const QColor q = QColorDialog::getColor(ToQColor(c.line), this);
    if (q.isValid()) ShowColor(c.lineColor, c.line = FromQColor(q));
  });
  connect(c.shadedColor, &QPushButton::clicked, this, [this, &c] {
    const QColor q = QColorDialog::getColor(ToQColor(c.shaded), this);
    if (q.isValid()) ShowColor(c.shadedColor, c.shaded = FromQColor(q));
  });
  grid->addWidget(c.frameLine, 0, 0);
  grid->addWidget(c.frameBox, 0, 1);
  grid->addWidget(c.frameShaded, 0, 2);
  grid->addWidget(c.mirror, 0, 3);
  grid->addWidget(c.lineColor, 0, 4);
  grid->addWidget(c.shadedColor, 0, 5);
  const char* sections[3] = {"Left", "Center", "Right"};
  // Each section's label and box span two of the grid's six columns. Left is at column 0, Center
  // at column 2 and Right at column 4.
  for (std::size_t s = 0; s < 3; ++s) {
    auto* box = new QTextEdit(group);
    box->setObjectName("re" + p + sections[s]);
    box->setAcceptRichText(false);
    box->setLineWrapMode(QTextEdit::NoWrap);
    box->setMinimumHeight(60);
    loadBox(box, hf.sections[s], hf.defaultFont);
    c.boxes[s] = box;
    auto* sectionLabel = new QLabel(sections[s], group);
    sectionLabel->setObjectName("lbl" + p + sections[s]);
    grid->addWidget(sectionLabel, 1, static_cast<int>(s) * 2);
    grid->addWidget(box, 2, static_cast<int>(s) * 2, 1, 2);
  }
  return group;
}

// Writes one block per stored line. The first line goes into the document's existing empty block,
// and each later line opens a new block first. The block char format is set as well as the text
// format, so an empty line still carries its font.
void TfmPageSetup::loadBox(QTextEdit* box, const std::vector<THFLine>& lines, const TFontData& base) {
  box->setFont(PrintFont(base));
  box->document()->setDefaultFont(PrintFont(base));
  QTextCursor cursor(box->document());
  for (std::size_t n = 0; n < lines.size(); ++n) {
    if (n > 0) cursor.insertBlock();
    QTextCharFormat format;
    format.setFont(PrintFont(lines[n].font));
    cursor.setBlockCharFormat(format);
    cursor.insertText(QString::fromStdString(lines[n].text), format);
  }
}

// A cursor at the start of a block reports the format before the first character, so it is moved
// one character in. An empty block (length 1, only its separator) keeps the block-start format
// that loadBox or changeLineFont set.
std::vector<THFLine> TfmPageSetup::readBox(QTextEdit* box) const {
  std::vector<THFLine> lines;
  for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next()) {
    QTextCursor at(b);
    if (b.length() > 1) at.movePosition(QTextCursor::NextCharacter);
    lines.push_back({b.text().toStdString(), FontDataOf(at.charFormat().font())});
  }
  TrimSectionLines(lines);
  return lines;
}

void TfmPageSetup::storeHeadFoot(const HeadFootControls& c, TPrnHeadFoot& hf) const {
  hf.frameLine = c.frameLine->isChecked();
  hf.frameBox = c.frameBox->isChecked();
  hf.frameShaded = c.frameShaded->isChecked();
  hf.mirrorPosition = c.mirror->isChecked();
  hf.lineColor = c.line;
  hf.shadedColor = c.shaded;
  for (std::size_t s = 0; s < 3; ++s) hf.sections[s] = readBox(c.boxes[s]);
  // The section font base is taken back from the left box's default font. loadBox set that font
  // from hf.defaultFont, so the base font comes back unchanged.
  hf.defaultFont = FontDataOf(c.boxes[0]->document()->defaultFont());
}

void TfmPageSetup::insertMacro(const char* macro) {
  if (activeBox_) activeBox_->textCursor().insertText(macro);
}

// Changes the font of the whole line under the cursor. The current font is read from the line's
// first character. A cancelled font dialog changes nothing. Any what other than 0, kFsBold or
// kFsItalic toggles underline.
void TfmPageSetup::changeLineFont(int what) {
  if (!activeBox_) return;
  QTextCursor cursor = activeBox_->textCursor();
  cursor.movePosition(QTextCursor::StartOfBlock);
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  QTextCursor probe(cursor.block());
  if (cursor.block().length() > 1) probe.movePosition(QTextCursor::NextCharacter);
  QFont font = probe.charFormat().font();
  if (what == 0) {
    bool ok = false;
    font = QFontDialog::getFont(&ok, font, this);
    if (!ok) return;
  } else if (what == kFsBold) {
    font.setBold(!font.bold());
  } else if (what == kFsItalic) {
    font.setItalic(!font.italic());
  } else {
    font.setUnderline(!font.underline());
  }
  QTextCharFormat format;
  format.setFont(font);
  // Both the block format and the selected characters are set, so empty lines and text typed later
  // keep the new font.
  cursor.setBlockCharFormat(format);
  cursor.setCharFormat(format);
  // Focus goes back to the box after the font dialog or the tool click.
  activeBox_->setFocus();
}

void TfmPageSetup::updateTools() {
  QWidget* focus = QApplication::focusWidget();
  QTextEdit* box = nullptr;
  // Searches the six header and footer boxes for the one holding focus. Any other focused widget
  // leaves box null.
  for (const HeadFootControls* c : {&header_, &footer_})
    for (QTextEdit* b : c->boxes)
      if (b && focus == b) box = b;
  // Clicking a tool takes no focus, so the last box stays the target while a tool is used.
  if (box || !focus || !tools_->isAncestorOf(focus)) activeBox_ = box;
  // Every tool is disabled while no box is the target.
  for (QAction* a : tools_->actions()) a->setEnabled(activeBox_ != nullptr);
}

// Reads the edits in the old units into a scratch record, converts that record to the new units,
// and reads the converted values back through the same pointers. An edit that does not parse is
// converted as 0 but not rewritten, so the user still sees the bad text.
void TfmPageSetup::unitsChanged(int index) {
  TPrnMargins shown;
  shown.unitSystem = static_cast<MarginUnits>(shownUnits_);
  const auto values = MarginValues(shown);
  std::array<bool, 10> valid{};
  for (std::size_t i = 0; i < margins_.size(); ++i) {
    const auto v = ParseMarginValue(margins_[i]->text().toStdString());
    valid[i] = v.has_value();
    *values[i] = v.value_or(0);
  }
  ConvertMargins(shown, static_cast<MarginUnits>(index));
  for (std::size_t i = 0; i < margins_.size(); ++i)
    if (valid[i]) margins_[i]->setText(QString::number(*values[i], 'g', 10));
  shownUnits_ = index;
}

// Parses all ten margins into a copy before anything is assigned. On the first bad value it
// returns with config_ untouched. The edits are already in the combo's units because unitsChanged
// rewrites them on every switch, so the combo's unit system is stored with the values as they are.
bool TfmPageSetup::store() {
  TPrnMargins m = config_.margins;
  const auto values = MarginValues(m);
  for (std::size_t i = 0; i < margins_.size(); ++i) {
    const auto v = ParseMarginValue(margins_[i]->text().toStdString());
    if (!v) {
      QMessageBox::critical(this, "Error", T(9000, "Invalid number") + "!");
      margins_[i]->setFocus();
      margins_[i]->selectAll();
      return false;
    }
    *values[i] = *v;
  }
  m.unitSystem = static_cast<MarginUnits>(cbUnits_->currentIndex());
  m.mirrorMargins = cbMirrorMargins_->isChecked();
  config_.margins = m;
  config_.lineNumbers = cbLineNumbers_->isChecked();
  config_.lineNumInMargin = cbLineNumInMargin_->isChecked();
  config_.highlight = cbSyntaxPrint_->isChecked();
  config_.colors = cbUseColors_->isChecked();
  config_.wrap = cbWrapLines_->isChecked();
  // With no entry selected, the stored font name is kept.
  if (cbFont_->currentIndex() >= 0) config_.font.name = cbFont_->currentFont().family().toStdString();
  config_.font.size = seFontSize_->value();
  storeHeadFoot(header_, config_.header);
  storeHeadFoot(footer_, config_.footer);
  return true;
}

// The dialog closes only when store succeeds; otherwise it stays open on the bad margin.
void TfmPageSetup::accept() {
  if (store()) QDialog::accept();
}

}  // namespace qv
