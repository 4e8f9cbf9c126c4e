// How a text falls onto printed pages of a fixed number of rows and cells: where each page
// starts, and the runs of each row ready to draw (tabs expanded, a highlighter attribute each).
// Only page starts are kept, so a long text costs little memory; a page's rows are built when
// it is drawn.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/display_charset.h"
#include "editor/highlighter.h"
#include "editor/text_buffer.h"

namespace qv {

// A document's text colour on white paper: white (and the window colour) print black.
Color PrintForeground(Color documentForeground);

struct PageGeometry {
  int cellsPerRow = 80;  // text cells of a row (line numbers not included)
  int rowsPerPage = 60;
  bool wrap = true;      // long lines continue on the next row; else they are cut
  int tabWidth = 8;
};

// Text of one attribute on a row, starting at a cell.
struct PrintRun {
  int cell = 0;
  std::string text;     // tabs expanded to blanks
  int attribute = -1;   // index into the highlighter's attributes; -1 without highlighting
};

struct PrintRow {
  int line = 0;              // 0-based buffer line
  bool firstOfLine = true;   // the row where its line starts (the line number goes there)
  std::vector<PrintRun> runs;
};

class PageLayout {
 public:
  // `highlighter` may be null (no syntax highlighting); the layout scans with its own copy.
  PageLayout(const TextBuffer& text, DisplayCharset charset, const Highlighter* highlighter,
             PageGeometry geometry);
  ~PageLayout();
  PageLayout(const PageLayout&) = delete;
  PageLayout& operator=(const PageLayout&) = delete;

  // Lays out every page; `progress(done, total)` returning false cancels (false back).
  bool build(const std::function<bool(int, int)>& progress = {});
  int pageCount() const { return static_cast<int>(starts_.size()); }
  // Rows of a 1-based page.
  std::vector<PrintRow> rows(int page) const;

 private:
  struct PageStart {
    int line = 0;
    int row = 0;                   // row of that line the page starts with
    HighlighterRange range = 0;    // highlighter state at the start of the line
  };
  // Byte columns where each row of the line starts (the first is 0).
  std::vector<int> rowStarts(std::string_view line) const;

  const TextBuffer& text_;
  DisplayCharset charset_;
  std::unique_ptr<Highlighter> scanner_;
  PageGeometry geo_;
  std::vector<PageStart> starts_;
};

}  // namespace qv
