// The lines of one compared text, split and with tabs expanded, held in one buffer.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Lines are split at CR LF, lone CR or lone LF; a break at the very end makes no empty last
// line. Tabs are expanded to blanks up to the next multiple of the tab width. The text's own
// bytes stay where they are: line i is a view into the buffer, and only lines that held a tab get
// a copy (appended to the same buffer).
class DiffLines {
 public:
  DiffLines() = default;
  // Nothing (an empty list) when stop is raised while splitting.
  static DiffLines FromText(std::string text, int tabWidth, const std::atomic<bool>* stop = nullptr);

  int count() const { return static_cast<int>(len_.size()); }
  std::string_view line(int i) const {
    return {buf_.data() + start_[static_cast<std::size_t>(i)], len_[static_cast<std::size_t>(i)]};
  }
  // Bytes held, for the memory figures of the benchmark.
  std::size_t memoryBytes() const;

 private:
  std::string buf_;
  std::vector<std::uint64_t> start_;
  std::vector<std::uint32_t> len_;
};

}  // namespace qv
