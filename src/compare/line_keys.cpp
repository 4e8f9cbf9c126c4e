/*
 * Builds the per-line comparison keys. LineNormalizer strips ignored characters, trims blanks and
 * folds case as the settings say. It returns a view into the original line when nothing changed,
 * or into the caller's scratch buffer otherwise. LineKeys::Of normalises every line, copies forms
 * that live in scratch into its own blocks so they survive the next line, and hashes each form.
 */
#include "compare/line_keys.h"

#include <algorithm>
#include <functional>

namespace qv {

LineNormalizer::LineNormalizer(const DiffSettings& s)
    : removeChars_(s.options.has(TrmDiffOption::fdoIgnoreCharacters) && s.ignoredChars.any()),
      ignored_(s.ignoredChars),
      trimLeading_(s.options.has(TrmDiffOption::fdoIgnoreLeadingWhiteSpace)),
      trimTrailing_(s.options.has(TrmDiffOption::fdoIgnoreTrailingWhiteSpace)),
      foldCase_(!s.options.has(TrmDiffOption::fdoCaseSensitive)) {}

std::string_view LineNormalizer::normalize(std::string_view line, std::string& scratch) const {
  std::string_view v = line;
  auto ignored = [&](char c) { return ignored_.test(static_cast<unsigned char>(c)); };
  // Scanning first means a line with no ignored characters is never copied.
  if (removeChars_ && std::any_of(v.begin(), v.end(), ignored)) {
    scratch.clear();
    for (char c : v) {
      if (!ignored(c)) scratch += c;
    }
    v = scratch;
  }
  // Blank covers every control byte as well as space, not only space and tab.
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  if (trimLeading_) {
    std::size_t i = 0;
    while (i < v.size() && blank(v[i])) ++i;
    v.remove_prefix(i);
  }
  if (trimTrailing_) {
    std::size_t n = v.size();
    while (n > 0 && blank(v[n - 1])) --n;
    v = v.substr(0, n);
  }
  auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
  if (foldCase_ && std::any_of(v.begin(), v.end(), upper)) {
    // v may point into scratch itself: fold through a second buffer.
    std::string folded(v);
    for (char& c : folded) {
      if (upper(c)) c = char(c - 'A' + 'a');
    }
    scratch = std::move(folded);
    v = scratch;
  }
  return v;
}

LineKeys LineKeys::Of(const DiffLines& lines, const LineNormalizer& normalizer,
                      const std::atomic<bool>* stop, bool& stopped) {
  LineKeys keys;
  const std::hash<std::string_view> hasher;
  keys.emptyHash_ = hasher(std::string_view());
  const std::size_t n = std::size_t(lines.count());
  keys.hash_.resize(n);
  keys.form_.resize(n);
  std::string scratch;
  char* next = nullptr;  // free room in the last block of store_
  std::size_t room = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (stop && (i & 0xFFFF) == 0 && stop->load(std::memory_order_relaxed)) {
      stopped = true;
      return LineKeys();
    }
    const std::string_view line = lines.line(int(i));
    std::string_view form = normalizer.normalize(line, scratch);
    const std::less<const char*> before;
    // Only a form lying inside scratch needs copying, since scratch is reused for the next line; a
    // view into the line itself stays valid as long as the lines do. std::less gives a total order
    // even on unrelated pointers.
    if (!form.empty() && !before(form.data(), scratch.data()) &&
        before(form.data(), scratch.data() + scratch.size())) {
      if (form.size() > room) {
        // Blocks hold at least 1 MiB (1 << 20); a longer form gets a block of its own size, and
        // the old block's leftover room goes unused.
        room = std::max<std::size_t>(form.size(), 1 << 20);
        keys.store_.push_back(std::make_unique<char[]>(room));
        next = keys.store_.back().get();
      }
      std::copy(form.begin(), form.end(), next);
      form = std::string_view(next, form.size());
      next += form.size();
      room -= form.size();
    }
    keys.form_[i] = form;
    keys.hash_[i] = hasher(form);
  }
  return keys;
}

}  // namespace qv
