// What the comparison keeps of each line: its normalised form and a hash of it, made once, so two
// lines are compared by hash and only when the hashes agree byte by byte.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "compare/diff_lines.h"
#include "compare/diff_options.h"

namespace qv {

// A line's form as the comparison sees it: ignored characters removed, white space trimmed at
// the ends the options name (bytes up to 32), letters lower-cased unless case counts.
class LineNormalizer {
 public:
  explicit LineNormalizer(const DiffSettings& settings);
  // The normalised line: a view into the line itself, or into scratch when bytes had to change.
  std::string_view normalize(std::string_view line, std::string& scratch) const;

 private:
  bool removeChars_ = false;
  IgnoredCharSet ignored_;
  bool trimLeading_ = false;
  bool trimTrailing_ = false;
  bool foldCase_ = false;
};

// The normalised forms and their hashes for the lines of one source. A line past the end stands
// for an empty line. Forms point into the source's lines or into storage of their own, so the
// lines must outlive the keys.
class LineKeys {
 public:
  LineKeys() = default;
  // Empty keys with stopped set when stop is raised meanwhile.
  static LineKeys Of(const DiffLines& lines, const LineNormalizer& normalizer,
                     const std::atomic<bool>* stop, bool& stopped);

  int count() const { return static_cast<int>(hash_.size()); }
  std::uint64_t hash(int i) const { return i < count() ? hash_[std::size_t(i)] : emptyHash_; }
  std::string_view form(int i) const { return i < count() ? form_[std::size_t(i)] : std::string_view(); }
  bool isEmpty(int i) const { return form(i).empty(); }

 private:
  std::vector<std::uint64_t> hash_;
  std::vector<std::string_view> form_;
  std::vector<std::unique_ptr<char[]>> store_;  // forms whose bytes changed
  std::uint64_t emptyHash_ = 0;
};

// Line i of a and line j of b are equal after normalisation.
inline bool SameLine(const LineKeys& a, int i, const LineKeys& b, int j) {
  return a.hash(i) == b.hash(j) && a.form(i) == b.form(j);
}

}  // namespace qv
