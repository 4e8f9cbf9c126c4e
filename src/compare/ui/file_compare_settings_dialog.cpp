/*
 * Shows a modal dialog that edits a FileCompareValues record through a working copy. The
 * constructor fills the checkboxes, spin boxes, font box and colour buttons from the values,
 * binding each colour button to a field of edited_. accept() copies every control into edited_ and
 * then writes edited_ over the caller's record, so rejecting leaves the record untouched, colour
 * picks included.
 */
#include "compare/ui/file_compare_settings_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "config/ui/translate_widget.h"
#include "editor/ui/qt_colors.h"
#include "platform/prompter.h"

namespace qv {

namespace {

void ShowColor(QPushButton* b, Color c) {
  const QColor q = ToQColor(c);
  // The swatch shows the colour as a background in #rrggbb form, and min-width gives the
  // captionless button its width.
  b->setStyleSheet(QString("background-color: %1; min-width: 3em;").arg(q.name()));
}

}  // namespace

QPushButton* TfmFileCompareSettings::colorButton(const char* name, Color& slot) {
  auto* b = new QPushButton(this);
  b->setObjectName(name);
  ShowColor(b, slot);
  // slot is a field of edited_, which lives as long as the dialog and its buttons, so the lambda
  // can hold it by reference.
  connect(b, &QPushButton::clicked, this, [this, b, &slot] {
    // An empty optional leaves both the slot and the swatch as they were.
    if (auto c = prompter_.chooseColor(slot)) {
      slot = *c;
      ShowColor(b, slot);
    }
  });
  return b;
}

TfmFileCompareSettings::TfmFileCompareSettings(FileCompareValues& values, Prompter& prompter,
                                               QWidget* parent)
    : QDialog(parent), values_(values), prompter_(prompter), edited_(values) {
  setObjectName("fmFileCompareSettings");
  setWindowTitle(tr("File Compare Settings"));
  auto check = [this](const char* name, const QString& caption, bool on) {
    auto* c = new QCheckBox(caption, this);
    c->setObjectName(name);
    c->setChecked(on);
    return c;
  };
  cbCaseSensitive_ = check("cbCaseSensitive", tr("&Case sensitive"), values.CaseSensitive);
  cbIgnoreTrailing_ = check("cbIgnoreTrailing", tr("Ignore &trailing whitespace"), values.IgnoreTrailingWhiteSpace);
  cbIgnoreLeading_ = check("cbIgnoreLeading", tr("Ignore &leading whitespace"), values.IgnoreLeadingWhiteSpace);
  cbLineNumbers_ = check("cbLineNumbers", tr("Line &numbers"), values.LineNumbers);
  cbIgnoreChars_ = check("cbIgnoreChars", tr("Ignore c&haracters"), values.IgnoreCharacters);
  eIgnoreChars_ = new QLineEdit(QString::fromStdString(values.IgnoreCharactersStr), this);
  eIgnoreChars_->setObjectName("eIgnoreChars");
  seMatchDepth_ = new QSpinBox(this);
  seMatchDepth_->setObjectName("seMatchDepth");
  seMatchDepth_->setRange(1, 128);
  // Stored depths outside the spin box range are clamped: 0 shows as 1, 500 as 128.
  seMatchDepth_->setValue(std::clamp(int(values.MatchDepth), 1, 128));
  auto* lblDepth = new QLabel(tr("&Match depth:"), this);
  lblDepth->setObjectName("lblMatchDepth");
  // The buddy lets the label's mnemonic move focus to the spin box.
  lblDepth->setBuddy(seMatchDepth_);

  auto* colors = new QGroupBox(tr("Colors"), this);
  colors->setObjectName("gbColors");
  auto* grid = new QGridLayout(colors);
  auto row = [&](int r, const char* labelName, const QString& caption, QPushButton* text, QPushButton* bg) {
    auto* l = new QLabel(caption, colors);
    l->setObjectName(labelName);
    grid->addWidget(l, r, 0);
    if (text) grid->addWidget(text, r, 1);
    grid->addWidget(bg, r, 2);
  };
  row(0, "lblDifferent", tr("Different lines:"), colorButton("btnChangedText", edited_.ChangedTextColor),
      colorButton("btnChangedBG", edited_.ChangedBGColor));
  // Empty lines have only a background colour, so that row gets no text button.
  row(1, "lblEmpty", tr("Empty lines:"), nullptr, colorButton("btnEmptyBG", edited_.EmptyBGColor));
  row(2, "lblInserted", tr("Inserted lines:"), colorButton("btnInsertedText", edited_.InsertedTextColor),
      colorButton("btnInsertedBG", edited_.InsertedBGColor));
  row(3, "lblDeleted", tr("Deleted lines:"), colorButton("btnDeletedText", edited_.DeletedTextColor),
      colorButton("btnDeletedBG", edited_.DeletedBGColor));
  cbSimpleColors_ = check("cbSimpleColors", tr("&Simple colors"), values.SimpleViewer);
  grid->addWidget(cbSimpleColors_, 4, 0, 1, 3);

  cbFont_ = new QFontComboBox(this);
  cbFont_->setObjectName("cbFont");
  // A name not found in the font list falls back to the first entry.
  const int found = cbFont_->findText(QString::fromStdString(values.FontName), Qt::MatchFixedString);
  cbFont_->setCurrentIndex(found >= 0 ? found : 0);
  seFontSize_ = new QSpinBox(this);
  seFontSize_->setObjectName("seFontSize");
  seFontSize_->setRange(6, 128);
  // Sizes outside 6 to 128 are clamped the same way, so a stored 4 shows as 6.
  seFontSize_->setValue(std::clamp(int(values.FontSize), 6, 128));
  auto* lblFont = new QLabel(tr("&Font:"), this);
  lblFont->setObjectName("lblFont");
  lblFont->setBuddy(cbFont_);
  auto* lblSize = new QLabel(tr("&Size:"), this);
  lblSize->setObjectName("lblSize");
  lblSize->setBuddy(seFontSize_);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
  QPushButton* cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
  ok->setObjectName("btnOK");
  cancel->setObjectName("btnCancel");
  ok->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  for (QWidget* w : {static_cast<QWidget*>(cbCaseSensitive_), static_cast<QWidget*>(cbIgnoreTrailing_),
                     static_cast<QWidget*>(cbIgnoreLeading_), static_cast<QWidget*>(cbLineNumbers_)}) {
    layout->addWidget(w);
  }
  auto* chars = new QHBoxLayout;
  chars->addWidget(cbIgnoreChars_);
  chars->addWidget(eIgnoreChars_, 1);
  layout->addLayout(chars);
  auto* depth = new QHBoxLayout;
  depth->addWidget(lblDepth);
  depth->addWidget(seMatchDepth_);
  depth->addStretch(1);
  layout->addLayout(depth);
  layout->addWidget(colors);
  auto* font = new QHBoxLayout;
  font->addWidget(lblFont);
  font->addWidget(cbFont_, 1);
  font->addWidget(lblSize);
  font->addWidget(seFontSize_);
  layout->addLayout(font);
  layout->addWidget(buttons);
  TranslateWidget(this);
}

void TfmFileCompareSettings::accept() {
  edited_.CaseSensitive = cbCaseSensitive_->isChecked();
  edited_.IgnoreTrailingWhiteSpace = cbIgnoreTrailing_->isChecked();
  edited_.IgnoreLeadingWhiteSpace = cbIgnoreLeading_->isChecked();
  edited_.LineNumbers = cbLineNumbers_->isChecked();
  edited_.IgnoreCharacters = cbIgnoreChars_->isChecked();
  edited_.IgnoreCharactersStr = eIgnoreChars_->text().toStdString();
  edited_.MatchDepth = seMatchDepth_->value();
  edited_.SimpleViewer = cbSimpleColors_->isChecked();
  // The family of the chosen font is stored, not the combo's text.
  edited_.FontName = cbFont_->currentFont().family().toStdString();
  edited_.FontSize = seFontSize_->value();
  // Written in one assignment after every control has been read, so the caller's record changes
  // only here.
  values_ = edited_;
  QDialog::accept();
}

}  // namespace qv
