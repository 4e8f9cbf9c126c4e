// Search result rows: prefix, hit framing and copy text.
#include "search/search_results.h"

#include <algorithm>

#include "config/text_helpers.h"
#include "editor/text_ops.h"

namespace qv {

std::string ResultPrefix(const TFindTextResult& hit) {
  return FormatText("%s (%d): ", {hit.FileName, std::to_string(static_cast<long long>(hit.Line) + 1)});
}

ResultRowParts ResultRow(const TFindTextResult& hit, int tabWidth) {
  const std::string& text = hit.LineText;
  // Column is 1-based; a Column of 0 or below counts as 1 and a negative Length as 0. Both ends
  // are clamped to the text, so a hit starting past the line's end gives an empty hit and an empty
  // rest.
  const std::size_t start = std::min(text.size(), static_cast<std::size_t>(std::max(hit.Column, 1) - 1));
  const std::size_t end = std::min(text.size(), start + static_cast<std::size_t>(std::max(hit.Length, 0)));
  // Tab stops depend on what comes before, so each part is the difference of expanded prefixes.
  const std::string upToStart = ExpandTabs(std::string_view(text).substr(0, start), tabWidth);
  const std::string upToEnd = ExpandTabs(std::string_view(text).substr(0, end), tabWidth);
  const std::string all = ExpandTabs(text, tabWidth);
  ResultRowParts parts;
  parts.prefix = ResultPrefix(hit);
  parts.before = upToStart;
  // These substrings hold only while expanding a prefix yields a prefix of the longer expansion,
  // so start must not be past end, which the clamping keeps.
  parts.hit = upToEnd.substr(upToStart.size());
  parts.after = all.substr(upToEnd.size());
  return parts;
}

std::string ResultDisplayText(const TFindTextResult& hit, int tabWidth) {
  const ResultRowParts p = ResultRow(hit, tabWidth);
  // The two control characters mark where the bold part begins and ends, so the drawing code can
  // find the hit without the parts.
  return p.before + '\x01' + p.hit + '\x02' + p.after;
}

std::string ResultCopyLine(const TFindTextResult& hit) {
  return FormatText("%s (%d): %s", {hit.FileName, std::to_string(static_cast<long long>(hit.Line) + 1), hit.LineText});
}

// Every row, the last one too, is followed by '\n'; no results give an empty string.
std::string ResultsCopyText(const SearchResults& results) {
  std::string out;
  for (const TFindTextResult& hit : results.Items()) {
    out += ResultCopyLine(hit);
    out += '\n';
  }
  return out;
}

}  // namespace qv
