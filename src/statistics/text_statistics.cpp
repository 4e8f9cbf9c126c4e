// Counting a document's text for the Statistics dialog.
#include "statistics/text_statistics.h"

#include <cmath>

#include "config/translation.h"
#include "editor/highlighter.h"
#include "editor/text_buffer.h"

namespace qv {

StatisticsCounter::StatisticsCounter(const TextBuffer& text, std::unique_ptr<Highlighter> scanner)
    : text_(text), scanner_(std::move(scanner)) {
  if (scanner_) scanner_->resetRange();
  // A text with nothing in it has no lines at all.
  stats_.lines = text_.isEmpty() ? 0 : text_.lineCount();
}

StatisticsCounter::~StatisticsCounter() = default;

// Matches the constructor's line count: an empty text has zero lines, so done() is true at once
// and step counts nothing.
int StatisticsCounter::total() const { return text_.isEmpty() ? 0 : text_.lineCount(); }

bool StatisticsCounter::done() const { return next_ >= total(); }

// Each call resumes at next_, so slices of any size add up to the same totals. Any byte above 32
// is non-blank: "  ab\t" adds 5 characters, 2 non-blank and one non-empty line.
bool StatisticsCounter::step(int maxLines) {
  const int end = total();
  // Looked up once per slice. Tokens are matched by pointer identity with this attribute, and with
  // no scanner or no comment attribute commentedCharacters stays 0.
  const HighlighterAttribute* comment = scanner_ ? scanner_->defaultAttribute(DefaultAttribute::Comment) : nullptr;
  for (int n = 0; n < maxLines && next_ < end; ++n, ++next_) {
    const std::string_view line = text_.line(next_);
    stats_.characters += static_cast<std::int64_t>(line.size());
    std::int64_t visible = 0;
    for (const char c : line) visible += static_cast<unsigned char>(c) > 32 ? 1 : 0;
    stats_.nonBlankCharacters += visible;
    if (visible > 0) ++stats_.nonEmptyLines;
    if (!scanner_) continue;
    // The scanner carries its range from line to line, as the editor's own scan does.
    scanner_->setLine(line, next_);
    // Every token up to the end of the line is walked, even when no comment attribute exists.
    for (; !scanner_->eol(); scanner_->next())
      if (comment && scanner_->tokenAttribute() == comment)
        stats_.commentedCharacters += static_cast<std::int64_t>(scanner_->tokenText().size());
  }
  return done();
}

TextStatistics CountTextStatistics(const TextBuffer& text, std::unique_ptr<Highlighter> scanner) {
  StatisticsCounter counter(text, std::move(scanner));
  // Slices of 1 << 20 (1048576) lines; an empty text ends the loop on the first call.
  while (!counter.step(1 << 20)) {
  }
  return counter.result();
}

std::string FormatPercent(std::int64_t part, std::int64_t whole) {
  // A whole of zero or less gives an empty string, so there is never a division by zero.
  if (whole <= 0) return {};
  // Tenths, rounded half away from zero.
  const long double tenths = static_cast<long double>(part) * 1000.0L / static_cast<long double>(whole);
  // Examples: 3 of 8 gives 375 tenths and "37.5"; 1 of 2 gives 500 and "50" with no ".0"; 1 of 3
  // gives 333.3, rounded to 333, and "33.3".
  const std::int64_t t = static_cast<std::int64_t>(std::llroundl(tenths));
  std::string s = std::to_string(t / 10);
  if (t % 10 != 0) s += "." + std::to_string(t % 10);
  return s;
}

std::vector<StatisticsRow> StatisticsRows(const TextStatistics& stats, const std::optional<StatisticsFile>& file) {
  std::vector<StatisticsRow> rows;
  if (file) {
    rows.push_back({TranslatedText(15000, "File name"), file->name});
    if (file->created) rows.push_back({TranslatedText(15001, "Created"), *file->created});
    if (file->modified) rows.push_back({TranslatedText(15002, "Modified"), *file->modified});
  }
  rows.push_back({TranslatedText(15003, "Lines"), std::to_string(stats.lines)});
  rows.push_back({TranslatedText(15004, "Non-empty lines"), std::to_string(stats.nonEmptyLines)});
  rows.push_back({TranslatedText(15005, "Characters"), std::to_string(stats.characters)});
  rows.push_back({TranslatedText(15006, "Characters without blanks"), std::to_string(stats.nonBlankCharacters)});
  rows.push_back({TranslatedText(15007, "Commented char count"), std::to_string(stats.commentedCharacters)});
  // No percent row for a text without characters, which matches FormatPercent's empty result for a
  // zero whole.
  if (stats.characters > 0)
    rows.push_back({TranslatedText(15008, "Commented char count percent"),
                    FormatPercent(stats.commentedCharacters, stats.characters)});
  return rows;
}

std::string StatisticsClipboardText(const std::vector<StatisticsRow>& rows) {
  std::string text;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // CR LF goes only between rows, so there is no trailing break; no rows give an empty string.
    if (i) text += "\r\n";
    text += rows[i].caption + "\t" + rows[i].value;
  }
  return text;
}

}  // namespace qv
