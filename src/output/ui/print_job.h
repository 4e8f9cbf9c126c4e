// One print job: a copy of a document's text and highlighter (colours made fit for white paper),
// laid out on a printer's pages with the printing settings, and painted one page at a time.
#pragma once
#include <QFont>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "editor/display_charset.h"
#include "editor/text_buffer.h"
#include "output/header_footer.h"
#include "output/page_layout.h"
#include "output/print_config.h"

class QPainter;
class QPrinter;

namespace qv {

class Document;
class Highlighter;

class PrintJob {
 public:
  PrintJob(const Document& doc, const TPrnConfig& config);
  // For scripts: a file's text with a highlighter (may be null) and the title to print.
  PrintJob(std::string text, const Highlighter* highlighter, std::string title, const TPrnConfig& config);
  ~PrintJob();

  bool hasSelection() const { return !selection_.empty(); }
  // The document's file name without folder and extension.
  std::string documentBaseName() const;
  // Prints the document's selection instead of all its text.
  void useSelection();

  using Progress = std::function<bool(long long done, long long total)>;
  // Lays the text out on the printer's pages; false when cancelled.
  bool layout(QPrinter& printer, const Progress& progress = {});
  int pageCount() const;
  // Paints pages from..to (1-based, inclusive) on the printer, laying out first when needed;
  // false when cancelled or the printer could not be started.
  bool print(QPrinter& printer, int from = 1, int to = 0, const Progress& progress = {});

 private:
  struct Metrics;
  void init(const Highlighter* highlighter, int tabWidth);
  void paintPage(QPainter& painter, QPrinter& printer, int page);
  double mm(double value) const;  // margin value to device pixels

  TPrnConfig config_;
  std::string title_;
  std::string selection_;
  TextBuffer text_;
  DisplayCharset charset_ = DisplayCharset::Utf8;
  std::unique_ptr<Highlighter> highlighter_;  // printing copy; null without syntax printing
  int tabWidth_ = 8;
  std::unique_ptr<PageLayout> layout_;
  std::unique_ptr<Metrics> metrics_;
  std::string date_, time_;
};

// A font of the printing settings as a Qt font.
QFont PrintFont(const TFontData& font);

}  // namespace qv
