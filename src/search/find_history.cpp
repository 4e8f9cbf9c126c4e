// The search and replacement histories.
#include "search/find_history.h"

#include <algorithm>

namespace qv {

bool FindHistory::Add(std::string_view text) {
  // Empty or spaces-only texts are refused; tabs count as content.
  if (text.find_first_not_of(' ') == std::string_view::npos) return false;
  std::erase(items_, std::string(text));
  items_.insert(items_.begin(), std::string(text));
  // Past kMax the oldest entry, at the bottom, is dropped.
  if (items_.size() > kMax) items_.resize(kMax);
  return true;
}

void FindHistory::Append(std::string_view text) {
  // Unlike Add, Append neither removes duplicates nor skips texts of blanks.
  if (text.empty() || items_.size() >= kMax) return;
  items_.emplace_back(text);
}

bool FindHistory::Contains(std::string_view text) const {
  return std::find(items_.begin(), items_.end(), text) != items_.end();
}

}  // namespace qv
