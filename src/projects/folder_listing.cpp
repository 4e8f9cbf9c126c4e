/*
 * Builds the Files page list. MaskPatternList turns a mask into patterns, then ListMatchingFiles
 * walks one folder, drops folders, keeps the names that any pattern matches, and sorts them with
 * ListOrderLess. The listing reads only the cancelled flag it is given, so another thread can stop
 * it between entries.
 */
#include "projects/folder_listing.h"

#include <algorithm>
#include <filesystem>

#include "shell/command_line.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

// Example: " *.c ; ;*.h" gives {"*.c", "*.h"}. Blank parts are dropped, and a mask with none left
// falls back to "*", so the list is never empty.
std::vector<std::string> MaskPatternList(std::string_view mask) {
  std::vector<std::string> out;
  while (!mask.empty()) {
    const std::size_t semi = mask.find(';');
    const std::string_view part = Trimmed(mask.substr(0, semi));
    if (!part.empty()) out.emplace_back(part);
    mask.remove_prefix(semi == std::string_view::npos ? mask.size() : semi + 1);
  }
  if (out.empty()) out.emplace_back("*");
  return out;
}

bool MatchesAnyPattern(const std::vector<std::string>& patterns, std::string_view name) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [name](const std::string& p) { return p == "*" || WildcardMatch(p, name); });
}

// "Ab" and "ab" tie on letters and on length, so byte order breaks the tie and "Ab" comes first
// ('A' is 65, 'a' is 97), which keeps the order total for std::sort.
bool ListOrderLess(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char x = Lower(a[i]), y = Lower(b[i]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

std::vector<std::string> ListMatchingFiles(const std::string& folder, const std::vector<std::string>& patterns,
                                           const std::atomic<bool>& cancelled) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  // Any error from opening or stepping ends the loop, and what was gathered so far is still sorted
  // and returned; a cancel returns at once, unsorted.
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    if (cancelled.load(std::memory_order_relaxed)) return names;
    std::error_code typeError;
    // A link to a folder is a folder here; a broken link is listed as the file it names.
    if (it->is_directory(typeError)) continue;
    std::string name = it->path().filename().string();
    if (MatchesAnyPattern(patterns, name)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return ListOrderLess(a, b); });
  return names;
}

}  // namespace qv
