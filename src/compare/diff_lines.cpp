/*
 * Splits a text into per-line offsets and lengths over one owned buffer, without copying line
 * bytes. The buffer is moved into place only after splitting, and then each line that held a tab
 * gets its expanded copy appended to that buffer, with its offset and length repointed. Lines
 * without tabs keep pointing at the original bytes.
 */
#include "compare/diff_lines.h"

#include <cstring>

#include "config/text_helpers.h"
#include "editor/text_ops.h"

namespace qv {

DiffLines DiffLines::FromText(std::string text, int tabWidth, const std::atomic<bool>* stop) {
  DiffLines out;
  const char* const base = text.data();
  const std::size_t size = text.size();
  out.start_.reserve(size / 40 + 16);
  out.len_.reserve(size / 40 + 16);
  std::vector<std::uint32_t> tabbed;  // lines holding a tab
  // The next LF and CR are looked up with memchr, each again only once passed.
  const char* nextLf = nullptr;
  const char* nextCr = nullptr;
  auto find = [&](const char* from, char c) {
    const void* p = std::memchr(from, c, static_cast<std::size_t>(base + size - from));
    return p ? static_cast<const char*>(p) : base + size;
  };
  const char* p = base;
  const char* const end = base + size;
  while (p < end) {
    // A cached break is found again only once p has passed it; with a CR far ahead, each line
    // refreshes just its LF lookup.
    if (!nextLf || nextLf < p) nextLf = find(p, '\n');
    if (!nextCr || nextCr < p) nextCr = find(p, '\r');
    const char* brk = nextLf < nextCr ? nextLf : nextCr;
    const std::size_t len = static_cast<std::size_t>(brk - p);
    if (std::memchr(p, '\t', len)) tabbed.push_back(static_cast<std::uint32_t>(out.len_.size()));
    out.start_.push_back(static_cast<std::uint64_t>(p - base));
    out.len_.push_back(static_cast<std::uint32_t>(len));
    // With no break left, both lookups give end, so the last line runs to the end; a text ending
    // in a break stops at p == end without an empty last line.
    if (brk == end) break;
    p = brk + 1;
    if (*brk == '\r' && p < end && *p == '\n') ++p;
    if (stop && (out.len_.size() & 0xFFFF) == 0 && stop->load(std::memory_order_relaxed)) {
      return DiffLines();
    }
  }
  out.buf_ = std::move(text);
  if (!tabbed.empty()) {
    std::vector<std::string> expanded;
    expanded.reserve(tabbed.size());
    std::size_t extra = 0;
    for (std::uint32_t i : tabbed) {
      // This reads the original line through line(), so it must run before its offset is repointed
      // below.
      expanded.push_back(ExpandTabs(out.line(static_cast<int>(i)), tabWidth));
      extra += expanded.back().size();
    }
    out.buf_.reserve(out.buf_.size() + extra);
    for (std::size_t k = 0; k < tabbed.size(); ++k) {
      out.start_[tabbed[k]] = out.buf_.size();
      out.len_[tabbed[k]] = static_cast<std::uint32_t>(expanded[k].size());
      out.buf_ += expanded[k];
    }
  }
  out.start_.shrink_to_fit();
  out.len_.shrink_to_fit();
  return out;
}

std::size_t DiffLines::memoryBytes() const {
  return buf_.capacity() + start_.capacity() * sizeof(std::uint64_t) +
         len_.capacity() * sizeof(std::uint32_t);
}

}  // namespace qv
