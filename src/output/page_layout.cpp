// Pages of a printed text.
#include "output/page_layout.h"

#include <algorithm>

#include "editor/line_cells.h"

namespace qv {

Color PrintForeground(Color documentForeground) {
  // Only pure white and the window colour are replaced; any other colour, even a very light one,
  // prints as it is.
  if (documentForeground == 0xFFFFFF || documentForeground == kClWindow) return 0x000000;
  return documentForeground;
}

PageLayout::PageLayout(const TextBuffer& text, DisplayCharset charset, const Highlighter* highlighter,
                       PageGeometry geometry)
    : text_(text), charset_(charset), scanner_(highlighter ? highlighter->clone() : nullptr), geo_(geometry) {
  // Each value is clamped to at least 1, so a zero or negative geometry cannot make a page hold no
  // rows.
  geo_.cellsPerRow = std::max(1, geo_.cellsPerRow);
  geo_.rowsPerPage = std::max(1, geo_.rowsPerPage);
  geo_.tabWidth = std::max(1, geo_.tabWidth);
}

PageLayout::~PageLayout() = default;

std::vector<int> PageLayout::rowStarts(std::string_view line) const {
  std::vector<int> starts{0};
  if (!geo_.wrap) return starts;
  CellPos at;
  int rowCell = 0;
  const int end = static_cast<int>(line.size());
  while (at.col < end) {
    const CellPos next = StepChar(line, at, charset_, geo_.tabWidth);
    // A character that does not fit starts the next row (a row holds at least one character).
    if (next.cell - rowCell > geo_.cellsPerRow && at.col > starts.back()) {
      // E.g. 4 cells per row and "abcdef": at column 4 the next cell is 5 > 4, so starts become
      // {0, 4} and the row's cell count restarts at cell 4.
      starts.push_back(at.col);
      rowCell = at.cell;
    }
    at = next;
  }
  return starts;
}

bool PageLayout::build(const std::function<bool(int, int)>& progress) {
  starts_.clear();
  if (scanner_) scanner_->resetRange();
  int rowOnPage = geo_.rowsPerPage;  // full: the first row starts a page
  const int lines = text_.lineCount();
  for (int l = 0; l < lines; ++l) {
    if (progress && (l & 0x3FFF) == 0 && !progress(l, lines)) return false;
    const std::string_view line = text_.line(l);
    // The highlighter state is taken before the line is scanned, so a page start can resume
    // highlighting at that line.
    const HighlighterRange range = scanner_ ? scanner_->range() : 0;
    const int rows = static_cast<int>(rowStarts(line).size());
    for (int r = 0; r < rows; ++r) {
      if (rowOnPage == geo_.rowsPerPage) {
        starts_.push_back({l, r, range});
        rowOnPage = 0;
      }
      ++rowOnPage;
    }
    // The whole line is scanned even when no page starts on it, so its highlighter state reaches
    // the next line.
    if (scanner_)
      for (scanner_->setLine(line, l); !scanner_->eol(); scanner_->next()) {
      }
  }
  return true;
}

std::vector<PrintRow> PageLayout::rows(int page) const {
  std::vector<PrintRow> out;
  if (page < 1 || page > pageCount()) return out;
  const PageStart start = starts_[static_cast<std::size_t>(page - 1)];
  // A clone set to the page's stored state lets rows() stay const and build pages in any order.
  std::unique_ptr<Highlighter> scan = scanner_ ? scanner_->clone() : nullptr;
  if (scan) scan->setRange(start.range);
  for (int l = start.line; l < text_.lineCount() && static_cast<int>(out.size()) < geo_.rowsPerPage; ++l) {
    const std::string_view line = text_.line(l);
    const std::vector<int> starts = rowStarts(line);
    const int lineEnd = static_cast<int>(line.size());
    // Rows of this line: cells counted from each row start, runs cut where rows or attributes change.
    std::vector<PrintRow> lineRows(starts.size());
    std::vector<int> rowStartCells(starts.size(), 0);
    for (std::size_t r = 0; r < starts.size(); ++r) {
      lineRows[r].line = l;
      lineRows[r].firstOfLine = r == 0;
    }
    CellPos at;
    std::size_t r = 0;
    // Expands the characters up to byte column `to` into the rows they fall on.
    auto emit = [&](int to, int attribute) {
      while (at.col < to) {
        while (r + 1 < starts.size() && at.col >= starts[r + 1]) rowStartCells[++r] = at.cell;
        const CellPos next = StepChar(line, at, charset_, geo_.tabWidth);
        const int cell = at.cell - rowStartCells[r];
        if (!geo_.wrap && next.cell > geo_.cellsPerRow) {  // cut at the right edge
          // Jumping to the line end makes this and every later emit call for the line do nothing.
          at = CellPos{lineEnd, next.cell};
          return;
        }
        PrintRow& row = lineRows[r];
        // A new run starts at a row's first character or where the attribute changes.
        if (row.runs.empty() || row.runs.back().attribute != attribute) row.runs.push_back({cell, {}, attribute});
        if (line[static_cast<std::size_t>(at.col)] == '\t')
          row.runs.back().text.append(static_cast<std::size_t>(next.cell - at.cell), ' ');
        else
          row.runs.back().text.append(line.substr(static_cast<std::size_t>(at.col),
                                                  static_cast<std::size_t>(next.col - at.col)));
        at = next;
      }
    };
    if (scan) {
      const auto& own = scan->attributes();
      for (scan->setLine(line, l); !scan->eol(); scan->next()) {
        const int to = std::min(lineEnd, scan->tokenPosition() + static_cast<int>(scan->tokenText().size()));
        int index = -1;
        // The last attribute whose pointer equals the token's gives the index; none gives -1.
        for (std::size_t i = 0; i < own.size(); ++i)
          if (own[i].get() == scan->tokenAttribute()) index = static_cast<int>(i);
        emit(to, index);
      }
    }
    emit(lineEnd, -1);  // whatever no token covered
    // Only the page's first line can begin mid-line; later lines start at their first row.
    const std::size_t firstRow = l == start.line ? static_cast<std::size_t>(start.row) : 0;
    for (std::size_t r = firstRow; r < lineRows.size() && static_cast<int>(out.size()) < geo_.rowsPerPage; ++r)
      out.push_back(std::move(lineRows[r]));
  }
  return out;
}

}  // namespace qv
