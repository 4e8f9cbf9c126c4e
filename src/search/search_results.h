// The search results list without its window: the hits in order, each row's display parts
// and the text a row is copied as.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "search/find_text_result.h"

namespace qv {

// A row as it is drawn: the "file (line): " prefix, then the line's text before the hit, the
// hit (bold) and the rest, tabs expanded.
struct ResultRowParts {
  std::string prefix;
  std::string before;
  std::string hit;
  std::string after;
};

class SearchResults {
 public:
  void Add(TFindTextResult hit) { hits_.push_back(std::move(hit)); }
  void Clear() { hits_.clear(); hits_.shrink_to_fit(); }
  std::size_t Count() const { return hits_.size(); }
  bool Empty() const { return hits_.empty(); }
  const TFindTextResult& At(std::size_t row) const { return hits_[row]; }
  const std::vector<TFindTextResult>& Items() const { return hits_; }

 private:
  std::vector<TFindTextResult> hits_;
};

// "%s (%d): " with the file name and the line number the editor shows (0-based line + 1).
std::string ResultPrefix(const TFindTextResult& hit);
// The line's text split around the hit and with tabs expanded to tabWidth; a hit that lies
// partly or wholly past the line's end is cut to the line.
ResultRowParts ResultRow(const TFindTextResult& hit, int tabWidth);
// The display text: the hit framed by the characters 1 and 2.
std::string ResultDisplayText(const TFindTextResult& hit, int tabWidth);
// "%s (%d): %s" with the file name, the line number as shown and the line's text.
std::string ResultCopyLine(const TFindTextResult& hit);
// One copy line per row, each ended by a line break.
std::string ResultsCopyText(const SearchResults& results);

}  // namespace qv
