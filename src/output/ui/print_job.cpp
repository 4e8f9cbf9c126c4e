// One print job, painted page by page.
#include "output/ui/print_job.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <filesystem>

#include "documents/document.h"
#include "editor/highlighter.h"
#include "output/export_format.h"

namespace qv {

namespace {

// UTF-8 text converts directly. Other charsets are decoded one character at a time, and each step
// advances at least one byte, so a zero-length decode cannot stall the loop.
QString BytesToQString(std::string_view bytes, DisplayCharset cs) {
  if (cs == DisplayCharset::Utf8) return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  std::u32string chars;
  chars.reserve(bytes.size());
  for (int i = 0; i < static_cast<int>(bytes.size());) {
    const DecodedChar d = DecodeAt(bytes, i, cs);
    chars += d.cp;
    i += std::max(1, d.length);
  }
  return QString::fromUcs4(chars.data(), static_cast<qsizetype>(chars.size()));
}

// Resolves the colour, then reads red from the low byte, green from the next byte and blue from
// the third.
QColor PaperColor(Color c) {
  const Color rgb = DefaultResolveColor(c);
  return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

}  // namespace

// The size is at least 1 point. The TypeWriter hint asks Qt for a fixed-pitch fallback when the
// named family is missing.
QFont PrintFont(const TFontData& f) {
  QFont font(QString::fromStdString(f.name));
  font.setPointSizeF(std::max(1, f.size));
  font.setStyleHint(QFont::TypeWriter);
  font.setBold((f.style & kFsBold) != 0);
  font.setItalic((f.style & kFsItalic) != 0);
  font.setUnderline((f.style & kFsUnderline) != 0);
  return font;
}

// Positions on the page in device pixels, found when the job is laid out.
struct PrintJob::Metrics {
  // The body font and its measurements on the printer. Every character cell is as wide as an 'M'.
  QFont body;
  double cellWidth = 1;
  double rowHeight = 1;
  double ascent = 1;
  // For 950 lines with no offset, "950" has 3 digits, plus 1 blank gives 4 cells.
  int numberCells = 0;  // cells of a line number and its blank
};

PrintJob::PrintJob(const Document& doc, const TPrnConfig& config) : config_(config), title_(doc.FileName()) {
  const Editor& ed = doc.editor();
  text_.setText(ed.lines().text("\n"));
  charset_ = ed.displayCharset();
  // The selection is kept aside; useSelection swaps it in for the whole text.
  if (ed.selAvail()) selection_ = ed.selText();
  init(ed.highlighter(), ed.tabWidth());
}

PrintJob::PrintJob(std::string text, const Highlighter* highlighter, std::string title, const TPrnConfig& config)
    : config_(config), title_(std::move(title)) {
  // No editor supplies a charset here, so it is chosen from the text itself.
  charset_ = ChooseDisplayCharset(text);
  text_.setText(text);
  init(highlighter, config.tabWidth);
}

PrintJob::~PrintJob() = default;

// The highlighter is cloned so that recolouring for paper does not touch the editor's copy.
// Backgrounds are set to white. Date and time are captured once, so every page shows the same
// stamp.
void PrintJob::init(const Highlighter* highlighter, int tabWidth) {
  tabWidth_ = std::max(1, tabWidth);
  if (highlighter && config_.highlight) {
    highlighter_ = highlighter->clone();
    for (auto& a : highlighter_->attributes()) {
      a->foreground = PrintForeground(a->foreground);
      a->background = 0xFFFFFF;
    }
  }
  const QLocale locale = QLocale::system();
  const QDateTime now = QDateTime::currentDateTime();
  date_ = locale.toString(now.date(), QLocale::ShortFormat).toStdString();
  time_ = locale.toString(now.time(), QLocale::ShortFormat).toStdString();
}

std::string PrintJob::documentBaseName() const {
  const std::string stem = std::filesystem::path(title_).stem().string();
  // A title without a stem, such as an empty one, gives "print".
  return stem.empty() ? "print" : stem;
}

void PrintJob::useSelection() {
  if (selection_.empty()) return;
  text_.setText(selection_);
  // The old layout is dropped, so the next print lays out the new text.
  layout_.reset();
}

// Converts a margin from its unit system to millimetres. Callers multiply by dpmm to get device
// pixels.
double PrintJob::mm(double value) const {
  return value * MillimetersPer(config_.margins.unitSystem);
}

bool PrintJob::layout(QPrinter& printer, const Progress& progress) {
  metrics_ = std::make_unique<Metrics>();
  Metrics& m = *metrics_;
  m.body = PrintFont(config_.font);
  const QFontMetricsF fm(m.body, &printer);
  m.cellWidth = std::max(1.0, fm.horizontalAdvance(QLatin1Char('M')));
  m.rowHeight = std::max(1.0, fm.lineSpacing());
  m.ascent = fm.ascent();
  if (config_.lineNumbers) {
    const int last = text_.lineCount() + config_.lineOffset;
    m.numberCells = static_cast<int>(std::to_string(std::max(1, last)).size()) + 1;
  }
  // Device pixels per millimetre; at 1200 dpi this is about 47.24.
  const double dpmm = printer.resolution() / 25.4;
  const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
  const TPrnMargins& mg = config_.margins;
  const double width = paper.width() - (mm(mg.left) + mm(mg.right) + mm(mg.gutter)) * dpmm;
  const double height = paper.height() - (mm(mg.top) + mm(mg.bottom)) * dpmm;
  PageGeometry geo;
  // Whole cells that fit between the margins. Line numbers take cells from the body unless they
  // are printed in the margin.
  geo.cellsPerRow = static_cast<int>(width / m.cellWidth) - (config_.lineNumInMargin ? 0 : m.numberCells);
  geo.rowsPerPage = static_cast<int>(height / m.rowHeight);
  geo.wrap = config_.wrap;
  geo.tabWidth = tabWidth_;
  layout_ = std::make_unique<PageLayout>(text_, charset_, highlighter_.get(), geo);
  // Adapts the 64-bit Progress callback to the int callback of PageLayout, or passes an empty
  // function when there is none. A cancelled build leaves no layout.
  if (!layout_->build(progress ? [&progress](int d, int t) { return progress(d, t); }
                               : std::function<bool(int, int)>{})) {
    layout_.reset();
    return false;
  }
  return true;
}

int PrintJob::pageCount() const { return layout_ ? layout_->pageCount() : 0; }

bool PrintJob::print(QPrinter& printer, int from, int to, const Progress& progress) {
  // With full-page mode, coordinates start at the paper edge, so only the configured margins place
  // the text.
  printer.setFullPage(true);
  if (!layout_ && !layout(printer, progress)) return false;
  const int count = pageCount();
  from = std::clamp(from, 1, count);
  // A to of 0 or less means the last page. Otherwise to is kept between from and the page count.
  to = to <= 0 ? count : std::clamp(to, from, count);
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  for (int page = from; page <= to; ++page) {
    // Progress is asked before each page. A false answer aborts the printer job.
    if (progress && !progress(page - from, to - from + 1)) {
      printer.abort();
      return false;
    }
    if (page > from) printer.newPage();
    paintPage(painter, printer, page);
  }
  return painter.end();
}

void PrintJob::paintPage(QPainter& painter, QPrinter& printer, int page) {
  const Metrics& m = *metrics_;
  const double dpmm = printer.resolution() / 25.4;
  const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
  const TPrnMargins& mg = config_.margins;
  // With mirrored margins, even pages swap the left and right margins, and the gutter moves to the
  // right edge.
  const bool mirror = mg.mirrorMargins && page % 2 == 0;
  const double left = (mm(mirror ? mg.right : mg.left) + (mirror ? 0 : mm(mg.gutter))) * dpmm;
  const double right = paper.width() - (mm(mirror ? mg.left : mg.right) + (mirror ? mm(mg.gutter) : 0)) * dpmm;
  const double top = mm(mg.top) * dpmm;

  PageMacros macros;
  // The page offset shifts both the page number and the page count shown in headers and footers.
  macros.page = page + config_.pageOffset;
  macros.pageCount = pageCount() + config_.pageOffset;
  macros.title = title_;
  macros.date = date_;
  macros.time = time_;

  // Header from its margin downwards, footer from its margin upwards.
  auto drawHeadFoot = [&](const TPrnHeadFoot& hf, bool isHeader) {
    // Nothing is drawn when there are no rows and neither a box nor a shade is requested. Each row
    // is as tall as the tallest of the default font and its cell fonts.
    const std::vector<HFRow> rows = HeadFootRows(hf, macros);
    if (rows.empty() && !hf.frameBox && !hf.frameShaded) return;
    std::vector<double> heights;
    double total = 0;
    for (const HFRow& row : rows) {
      double h = QFontMetricsF(PrintFont(hf.defaultFont), &printer).lineSpacing();
      for (const auto& cell : row.cells)
        if (cell) h = std::max(h, QFontMetricsF(PrintFont(cell->font), &printer).lineSpacing());
      heights.push_back(h);
      total += h;
    }
    const double inner = mm(mg.hfInternalMargin) * dpmm;
    // The footer block is placed so that it ends at the footer margin. The frame then extends by
    // the internal margin above and below the text.
    double y = isHeader ? mm(mg.header) * dpmm : paper.height() - mm(mg.footer) * dpmm - total;
    const QRectF frame(left, y - inner, right - left, total + 2 * inner);
    if (hf.frameShaded) painter.fillRect(frame, PaperColor(hf.shadedColor));
    painter.setPen(QPen(PaperColor(hf.lineColor), std::max(1.0, dpmm / 4)));
    if (hf.frameBox) painter.drawRect(frame);
    else if (hf.frameLine && !rows.empty()) {
      const double ly = isHeader ? frame.bottom() : frame.top();
      painter.drawLine(QPointF(left, ly), QPointF(right, ly));
    }
    const double textLeft = left + mm(mg.leftHFTextIndent) * dpmm;
    const double textRight = right - mm(mg.rightHFTextIndent) * dpmm;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (std::size_t c = 0; c < 3; ++c) {
        const auto& cell = rows[r].cells[c];
        if (!cell) continue;
        const QFont font = PrintFont(cell->font);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QString text = BytesToQString(cell->text, charset_);
        const QRectF box(textLeft, y, textRight - textLeft, heights[r]);
        const Qt::Alignment align = c == 0 ? Qt::AlignLeft : c == 1 ? Qt::AlignHCenter : Qt::AlignRight;
        painter.drawText(box, int(align | Qt::AlignVCenter) | Qt::TextSingleLine, text);
      }
      y += heights[r];
    }
  };
  drawHeadFoot(config_.header, true);
  drawHeadFoot(config_.footer, false);

  const double numbersWidth = m.numberCells * m.cellWidth;
  const double bodyLeft = config_.lineNumInMargin ? left : left + numbersWidth;
  double y = top;
  const auto* attrs = highlighter_ ? &highlighter_->attributes() : nullptr;
  for (const PrintRow& row : layout_->rows(page)) {
    const double baseline = y + m.ascent;
    if (config_.lineNumbers && row.firstOfLine) {
      painter.setFont(m.body);
      painter.setPen(Qt::black);
      const QString number = QString::number(row.line + 1 + config_.lineOffset);
      // Numbers end one cell before the body. With bodyLeft 100 and a cellWidth of 10, "42" starts
      // at 100 − 10 − 20 = 70.
      const double numberRight = bodyLeft - m.cellWidth;
      painter.drawText(QPointF(numberRight - number.size() * m.cellWidth, baseline), number);
    }
    for (const PrintRun& run : row.runs) {
      QFont font = m.body;
      QColor color = Qt::black;
      // A run whose attribute index is out of range prints in the plain body font in black.
      if (attrs && run.attribute >= 0 && run.attribute < static_cast<int>(attrs->size())) {
        const HighlighterAttribute& a = *(*attrs)[static_cast<std::size_t>(run.attribute)];
        if (a.style & kFsBold) font.setBold(true);
        if (a.style & kFsItalic) font.setItalic(true);
        if (a.style & kFsUnderline) font.setUnderline(true);
        if (a.style & kFsStrikeOut) font.setStrikeOut(true);
        if (config_.colors && a.foreground != kClNone) color = PaperColor(a.foreground);
      }
      painter.setFont(font);
      painter.setPen(color);
      painter.drawText(QPointF(bodyLeft + run.cell * m.cellWidth, baseline), BytesToQString(run.text, charset_));
    }
    y += m.rowHeight;
  }
}

}  // namespace qv
