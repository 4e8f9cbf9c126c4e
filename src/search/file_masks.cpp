// Wildcard masks of find in files.
#include "search/file_masks.h"

namespace qv {
namespace {

// Only ASCII A to Z are folded; every other byte, UTF-8 included, must match exactly.
char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

// Iterative "*" matching with one backtrack point: linear in practice, never exponential.
bool Wildcard(std::string_view mask, std::string_view name) {
  std::size_t m = 0, n = 0, starM = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      starM = m++;
      starN = n;
    } else if (m < mask.size() && (mask[m] == '?' || Fold(mask[m]) == Fold(name[n]))) {
      ++m;
      ++n;
    } else if (starM != std::string_view::npos) {
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

}  // namespace

bool MaskMatches(std::string_view mask, std::string_view name) {
  // An empty mask matches nothing, not even an empty name.
  if (mask.empty()) return false;
  if (Wildcard(mask, name)) return true;
  // "name.*" also stands for "name" without any extension.
  if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" && name.find('.') == std::string_view::npos)
    return Wildcard(mask.substr(0, mask.size() - 2), name);
  return false;
}

FileMasks::FileMasks(std::string_view text) {
  std::size_t start = 0;
  // With <= a text ending in ";" still yields a last, empty piece, which is skipped like any empty
  // piece; "!" alone is dropped.
  while (start <= text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view piece = text.substr(start, end - start);
    if (!piece.empty() && piece[0] == '!') {
      if (piece.size() > 1) excludes_.emplace_back(piece.substr(1));
    } else if (!piece.empty()) {
      includes_.emplace_back(piece);
    }
    start = end + 1;
  }
  // Only exclusions: everything else is searched.
  if (includes_.empty() && !excludes_.empty()) includes_.emplace_back("*");
}

bool FileMasks::Excluded(std::string_view name) const {
  for (const std::string& mask : excludes_)
    if (MaskMatches(mask, name)) return true;
  return false;
}

}  // namespace qv
