// Text statistics of a document: lines, characters, blanks and commented characters, counted
// in slices so a window can show progress over a very large text.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class Highlighter;
class TextBuffer;

struct TextStatistics {
  std::int64_t lines = 0;
  std::int64_t nonEmptyLines = 0;       // something above code 32 on the line
  std::int64_t characters = 0;          // line breaks not counted
  std::int64_t nonBlankCharacters = 0;  // codes above 32
  std::int64_t commentedCharacters = 0;
  bool operator==(const TextStatistics&) const = default;
};

// Counts a text line by line. The scanner is a highlighter of the counter's own (a clone of the
// document's), or nullptr when the document has none or only plain text: no comments then.
// The text must not change while counting.
class StatisticsCounter {
 public:
  StatisticsCounter(const TextBuffer& text, std::unique_ptr<Highlighter> scanner);
  ~StatisticsCounter();
  StatisticsCounter(const StatisticsCounter&) = delete;
  StatisticsCounter& operator=(const StatisticsCounter&) = delete;

  // Counts up to maxLines further lines; true once every line is counted.
  bool step(int maxLines);
  bool done() const;
  // Lines counted so far out of the total.
  int counted() const { return next_; }
  int total() const;
  const TextStatistics& result() const { return stats_; }

 private:
  const TextBuffer& text_;
  std::unique_ptr<Highlighter> scanner_;
  int next_ = 0;
  TextStatistics stats_;
};

// The whole count at once.
TextStatistics CountTextStatistics(const TextBuffer& text, std::unique_ptr<Highlighter> scanner);

// part * 100 / whole with at most one decimal and no trailing zero ("37.5", "50").
std::string FormatPercent(std::int64_t part, std::int64_t whole);

// The file behind a document; the dates already in the user's short local form, each absent
// when it could not be read.
struct StatisticsFile {
  std::string name;
  std::optional<std::string> created;
  std::optional<std::string> modified;
};

struct StatisticsRow {
  std::string caption;
  std::string value;
  bool operator==(const StatisticsRow&) const = default;
};

// The dialog's rows in order, captions translated; the file rows only for a document backed by a file.
std::vector<StatisticsRow> StatisticsRows(const TextStatistics& stats, const std::optional<StatisticsFile>& file);

// "caption<TAB>value" per row, rows joined by CR LF.
std::string StatisticsClipboardText(const std::vector<StatisticsRow>& rows);

}  // namespace qv
