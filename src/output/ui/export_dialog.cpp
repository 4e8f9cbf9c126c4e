// The Export File dialog.
#include "output/ui/export_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

#include "config/shared_dialogs.h"
#include "config/text_helpers.h"
#include "config/translation.h"
#include "config/ui/translate_widget.h"
#include "documents/document.h"
#include "editor/display_charset.h"
#include "editor/ui/qt_colors.h"
#include "output/export_file.h"
#include "output/ui/work_progress.h"

namespace qv {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The exported bytes as the characters they stand for in the document's charset.
QString ClipboardText(const std::string& bytes, DisplayCharset cs) {
  // UTF-8 documents go straight through Qt's UTF-8 decoder; every other charset is decoded one
  // character at a time below.
  if (cs == DisplayCharset::Utf8) return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  std::u32string chars;
  // Each step consumes at least one byte, so the text never has more code points than bytes.
  chars.reserve(bytes.size());
  for (int i = 0; i < static_cast<int>(bytes.size());) {
    const DecodedChar d = DecodeAt(bytes, i, cs);
    chars += d.cp;
    // A decoded length of zero or less still moves on by one byte, so the loop always advances and
    // ends.
    i += std::max(1, d.length);
  }
  return QString::fromUcs4(chars.data(), static_cast<qsizetype>(chars.size()));
}
}  // namespace

// defaultBackground_ is what the "Default color" entry restores; background_ is the current choice
// and starts equal to it.
TfmExport::TfmExport(Document& doc, ExportFormat format, std::string classStem, Color defaultBackground,
                     FontSpec font, Prompter& prompter, QWidget* parent)
    : QDialog(parent), doc_(doc), format_(format), classStem_(std::move(classStem)),
      defaultBackground_(defaultBackground), background_(defaultBackground), font_(std::move(font)),
      prompter_(prompter) {
  setObjectName("fmExport");
  setWindowTitle("Export File");
  auto* form = new QFormLayout;
  // The title starts as the file name without its folders, e.g. "/work/unit1.pas" becomes
  // "unit1.pas".
  edTitle_ = new QLineEdit(Q(std::filesystem::path(doc.FileName()).filename().string()), this);
  edTitle_->setObjectName("edTitle");
  auto* lblTitle = new QLabel("&Title:", this);
  lblTitle->setObjectName("lblTitle");
  lblTitle->setBuddy(edTitle_);
  form->addRow(lblTitle, edTitle_);

  cbSelectedOnly_ = new QCheckBox("&Selected only", this);
  cbSelectedOnly_->setObjectName("cbSelectedOnly");
  // Without a selection the box is off and disabled; runExport checks both states before exporting
  // only the block.
  cbSelectedOnly_->setEnabled(doc.editor().selAvail());
  cbSelectedOnly_->setChecked(doc.editor().selAvail());
  cbCreateFragment_ = new QCheckBox("&Create fragment", this);
  cbCreateFragment_->setObjectName("cbCreateFragment");
  // The box is hidden for RTF, and settings() ignores it unless the format is HTML.
  cbCreateFragment_->setVisible(format == ExportFormat::Html);
  cbExportToClipboard_ = new QCheckBox("&Export to clipboard", this);
  cbExportToClipboard_->setObjectName("cbExportToClipboard");

  btnBackground_ = new QPushButton(this);
  btnBackground_->setObjectName("btnBackgroundColor");
  auto* colorMenu = new QMenu(btnBackground_);
  colorMenu->addAction(Q(TranslatedText(8111, "&Default color")), this, [this] { setBackground(defaultBackground_); });
  colorMenu->addAction(Q(TranslatedText(8110, "&Custom color")), this, [this] {
    // A cancelled colour chooser returns nothing and leaves the background unchanged.
    if (auto c = prompter_.chooseColor(background_)) setBackground(*c);
  });
  btnBackground_->setMenu(colorMenu);
  auto* lblBackground = new QLabel("&Background color:", this);
  lblBackground->setObjectName("lblBackgroundColor");
  lblBackground->setBuddy(btnBackground_);
  // Paints the button with the starting colour, since no menu entry has been chosen yet.
  setBackground(background_);

  lblFont_ = new QLabel(this);
  lblFont_->setObjectName("lblFont");
  auto* btnSetFont = new QPushButton("&Set", this);
  btnSetFont->setObjectName("btnSetFont");
  connect(btnSetFont, &QPushButton::clicked, this, [this] {
    if (auto f = prompter_.chooseFont(font_, false)) {
      font_ = *f;
      showFont();
    }
  });
  auto* fontRow = new QHBoxLayout;
  fontRow->addWidget(lblFont_, 1);
  fontRow->addWidget(btnSetFont);
  auto* lblFontCaption = new QLabel("Plain text &font:", this);
  lblFontCaption->setObjectName("lblPlainTextFont");
  lblFontCaption->setBuddy(btnSetFont);
  // Fills the font label before the dialog is first shown.
  showFont();

  auto* buttons = new QDialogButtonBox(this);
  auto* btnExport = buttons->addButton("Export", QDialogButtonBox::AcceptRole);
  btnExport->setObjectName("btnExport");
  btnExport->setDefault(true);
  auto* btnCancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  btnCancel->setObjectName("btnCancel");
  // Only reject is connected; the Export button's own handler decides whether the dialog closes.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(btnExport, &QPushButton::clicked, this, [this] {
    // When runExport returns false the dialog stays open.
    if (runExport()) accept();
  });

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(cbSelectedOnly_);
  layout->addWidget(cbCreateFragment_);
  layout->addWidget(cbExportToClipboard_);
  auto* bgRow = new QHBoxLayout;
  bgRow->addWidget(lblBackground);
  bgRow->addWidget(btnBackground_, 1);
  layout->addLayout(bgRow);
  layout->addWidget(lblFontCaption);
  layout->addLayout(fontRow);
  layout->addWidget(buttons);
  // Runs after every child has been created and named, so the language file can reach all of them.
  TranslateWidget(this, "fmExport");
}

TfmExport::~TfmExport() = default;

void TfmExport::showFont() {
  // For example, "Courier New" at size 10 shows "Courier New, 10pt".
  lblFont_->setText(Q(FormatText("%s, %dpt", {font_.name, std::to_string(font_.size)})));
}

void TfmExport::setBackground(Color c) {
  background_ = c;
  // The palette's Base colour is the second argument to ToQColor here, while settings() passes
  // black for the export.
  const QColor shown = ToQColor(c, palette().color(QPalette::Base));
  btnBackground_->setText(shown.name(QColor::HexRgb).toUpper());
  // The caption stays readable on the button: lightness below 128 gives white text, otherwise
  // black; navy (#000080, lightness 64) gets white.
  btnBackground_->setStyleSheet(QString("QPushButton { background-color: %1; color: %2; }")
                                    .arg(shown.name(), shown.lightness() < 128 ? "white" : "black"));
}

ExportSettings TfmExport::settings() const {
  ExportSettings s;
  s.title = edTitle_->text().toStdString();
  s.fontName = font_.name;
  s.fontSize = font_.size;
  s.background = background_;
  // Fragment output applies only to HTML, whatever the hidden box holds.
  s.fragment = format_ == ExportFormat::Html && cbCreateFragment_->isChecked();
  s.utf8 = doc_.editor().displayCharset() == DisplayCharset::Utf8;
  s.classStem = classStem_;
  // Export colours go through ToQColor with black as the second argument, then back to Color.
  s.resolve = [](Color c) { return FromQColor(ToQColor(c, Qt::black)); };
  return s;
}

bool TfmExport::runExport() {
  const Editor& ed = doc_.editor();
  // With no highlighter nothing is exported and the dialog may close.
  if (!ed.highlighter()) return true;
  std::optional<ExportRange> range;
  // Both checks are needed: the box is only enabled when the editor had a selection.
  if (cbSelectedOnly_->isEnabled() && cbSelectedOnly_->isChecked()) {
    range = ExportRange{Editor::toPos(ed.blockBegin()), Editor::toPos(ed.blockEnd())};
  }
  WorkProgress progress(this, "Exporting...", "fmExportProgress");
  // The exporter receives progress.update's result on each report.
  const ExportProgress onProgress = [&progress](int done, int total) { return progress.update(done, total); };
  if (cbExportToClipboard_->isChecked()) {
    const std::optional<std::string> text = ExportText(format_, ed.lines(), *ed.highlighter(), settings(), range, onProgress);
    if (!text) return false;  // cancelled: the dialog stays for another try
    // The bytes become characters of the document's charset before Qt takes them.
    QApplication::clipboard()->setText(ClipboardText(*text, doc_.editor().displayCharset()));
    return true;
  }
  std::filesystem::path proposed(doc_.FileName());
  // replace_extension swaps only the last extension, e.g. "notes.txt" with ".rtf" gives
  // "notes.rtf".
  proposed.replace_extension(ExportDefaultExtension(format_));
  const std::optional<std::string> file = ChooseExportFile(format_, proposed.string(), prompter_);
  // A cancelled save dialog closes the export dialog without writing.
  if (!file) return true;
  const ExportStatus status =
      ExportToFile(format_, ed.lines(), *ed.highlighter(), settings(), range, onProgress, *file);
  // Only a write failure gets a message; any other outcome that is not Done keeps the dialog open
  // silently.
  if (status == ExportStatus::SinkFailed) ShowSaveError(*file, prompter_);
  return status == ExportStatus::Done;
}

}  // namespace qv
