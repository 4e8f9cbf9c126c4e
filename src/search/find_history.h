// A drop-down history of texts: most recent first, no duplicates, at most eight entries.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class FindHistory {
 public:
  static constexpr std::size_t kMax = 8;

  // A text of blanks only is not added; an existing identical entry (exact comparison) moves to
  // the top. False when nothing was added.
  bool Add(std::string_view text);
  // Appends at the bottom (reading stored settings); empty texts and entries past kMax are dropped.
  void Append(std::string_view text);
  void Clear() { items_.clear(); }
  const std::vector<std::string>& Items() const { return items_; }
  bool Contains(std::string_view text) const;

 private:
  std::vector<std::string> items_;
};

}  // namespace qv
