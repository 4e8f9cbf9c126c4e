// Plain-text search by scanning for the needle's rarest byte with memchr/memrchr.
#include "editor/search_plain.h"

#include <string.h>  // memrchr

#include <cstring>

namespace qv {
namespace {

// Lower-cases ASCII A–Z only. Bytes 0x80 and up pass through unchanged, so ignoring case never
// touches multi-byte characters.
constexpr unsigned char FoldAscii(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// Swaps the case of an ASCII letter; any other byte is its own other case. setPattern uses this to
// tell a letter anchor, which needs two scans, from a single-scan one.
constexpr unsigned char OtherCase(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + ('a' - 'A'));
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - ('a' - 'A'));
  return c;
}

// FoldAscii as a table built at compile time, so matchesAt folds each text byte with one lookup.
constexpr std::array<unsigned char, 256> kFold = [] {
  std::array<unsigned char, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = FoldAscii(static_cast<unsigned char>(i));
  return t;
}();

// Rough frequency of a byte in source code and prose (higher = more common). Scanning for a rare
// byte keeps false candidates, and so the verifying work, low.
constexpr int ByteFrequency(unsigned char c) {
  constexpr const char* kLetters = "etaoinshrdlcumwfgypbvkjxqz";
  constexpr int kLetterFreq[] = {127, 91, 82, 75, 70, 67, 63, 61, 60, 43, 40, 28, 28,
                                 24,  24, 22, 20, 20, 19, 15, 10, 8,  2,  2,  1,  1};
  if (c == ' ') return 200;
  if (c >= 'a' && c <= 'z') {
    for (int i = 0; kLetters[i]; ++i)
      if (kLetters[i] == c) return kLetterFreq[i];
  }
  // A capital scores an eighth of its lower-case letter under integer division: 'E' gives 127/8 =
  // 15.
  if (c >= 'A' && c <= 'Z') return ByteFrequency(static_cast<unsigned char>(c + 32)) / 8;
  if (c >= '0' && c <= '9') return 30;
  if (c == '\t' || c == '_' || c == '(' || c == ')' || c == ';' || c == ',' || c == '.' ||
      c == '=' || c == '"')
    return 25;
  if (c >= 0x80) return 3;
  // Control bytes other than tab score 0, so such a byte in the needle always becomes the anchor.
  if (c < 0x20) return 0;
  return 6;
}

// Next occurrence of c in [p, end) or end.
inline const char* ScanForward(const char* p, const char* end, unsigned char c) {
  // An empty range yields end, which the callers read as "none".
  const void* q = std::memchr(p, c, static_cast<std::size_t>(end - p));
  return q ? static_cast<const char*>(q) : end;
}

// Last occurrence of c in [begin, end) or nullptr.
inline const char* ScanBackward(const char* begin, const char* end, unsigned char c) {
  // memrchr is the GNU extension from <string.h>; it gives null when the byte is absent or the
  // range is empty.
  return static_cast<const char*>(memrchr(begin, c, static_cast<std::size_t>(end - begin)));
}

}  // namespace

std::optional<SearchError> PlainSearch::setPattern(std::string_view pattern,
                                                   const SearchOptions& options) {
  needle_.assign(pattern);
  matchCase_ = options.matchCase;
  wholeWord_ = options.wholeWord;
  // Options and needle are stored before this check, so after an empty pattern needle_ stays empty
  // and find and mayContainHit return nothing.
  if (needle_.empty()) return SearchError{"The search text is empty.", 0};
  if (!matchCase_)
    for (char& ch : needle_) ch = static_cast<char>(kFold[static_cast<unsigned char>(ch)]);

  // Takes the lowest cost; ties keep the earliest byte because of the strict <. Example: ignoring
  // case, "Ab" folds to "ab". 'a' costs 82+10+2 = 94 and 'b' costs 15+1+2 = 18, so anchor_ is 1.
  int best = 1 << 30;
  for (std::size_t i = 0; i < needle_.size(); ++i) {
    auto c = static_cast<unsigned char>(needle_[i]);
    int freq = ByteFrequency(c);
    if (!matchCase_ && OtherCase(c) != c) freq += ByteFrequency(OtherCase(c)) + 2;  // two scans
    if (freq < best) {
      best = freq;
      anchor_ = i;
    }
  }
  anchorA_ = static_cast<unsigned char>(needle_[anchor_]);
  // With case ignored, needle_ is folded, so anchorA_ is the lower-case byte and anchorB_ its
  // capital.
  anchorB_ = matchCase_ ? anchorA_ : OtherCase(anchorA_);
  return std::nullopt;
}

bool PlainSearch::matchesAt(const char* p) const {
  const std::size_t m = needle_.size();
  // All m bytes are readable because every candidate start lies in [from, to - m].
  if (matchCase_) return std::memcmp(p, needle_.data(), m) == 0;
  for (std::size_t i = 0; i < m; ++i)
    if (kFold[static_cast<unsigned char>(p[i])] != static_cast<unsigned char>(needle_[i])) return false;
  return true;
}

bool PlainSearch::wholeWordAt(std::string_view text, std::size_t pos) const {
  if (!wholeWord_) return true;
  const std::size_t end = pos + needle_.size();
  // The bytes just outside the hit decide, even when they lie outside [from, to); the text's edges
  // count as non-word.
  if (pos > 0 && IsSearchWordByte(static_cast<unsigned char>(text[pos - 1]))) return false;
  if (end < text.size() && IsSearchWordByte(static_cast<unsigned char>(text[end]))) return false;
  return true;
}

std::optional<SearchHit> PlainSearch::hitAt(std::string_view text, const char* anchor) const {
  const char* start = anchor - anchor_;
  const auto pos = static_cast<std::size_t>(start - text.data());
  if (matchesAt(start) && wholeWordAt(text, pos)) return SearchHit{pos, needle_.size()};
  return std::nullopt;
}

std::optional<SearchHit> PlainSearch::findForward(std::string_view text, std::size_t from,
                                                  std::size_t to) const {
  const std::size_t m = needle_.size();
  const char* base = text.data();
  // Anchor bytes of candidate hits lie in [lo, hi).
  const char* lo = base + from + anchor_;
  // One past the anchor of the last start that still fits. With to=10, m=3 and anchor_=1, starts
  // run up to 7 and anchors up to 8, so hi is base+9. find's length check keeps to - m from
  // wrapping.
  const char* hi = base + (to - m) + anchor_ + 1;
  auto accept = [&](const char* at) { return hitAt(text, at); };
  if (anchorA_ == anchorB_) {
    for (const char* p = lo; (p = ScanForward(p, hi, anchorA_)) != hi; ++p)
      if (auto hit = accept(p)) return hit;
    return std::nullopt;
  }
  const char* nextA = ScanForward(lo, hi, anchorA_);
  const char* nextB = ScanForward(lo, hi, anchorB_);
  while (true) {
    const char* p = nextA < nextB ? nextA : nextB;
    if (p == hi) return std::nullopt;
    if (auto hit = accept(p)) return hit;
    // Only the cursor that produced p moves on, so candidates are tried once each and in
    // left-to-right order.
    if (p == nextA) nextA = ScanForward(p + 1, hi, anchorA_);
    if (p == nextB) nextB = ScanForward(p + 1, hi, anchorB_);
  }
}

std::optional<SearchHit> PlainSearch::findBackward(std::string_view text, std::size_t from,
                                                   std::size_t to) const {
  const std::size_t m = needle_.size();
  const char* base = text.data();
  const char* lo = base + from + anchor_;
  const char* hi = base + (to - m) + anchor_ + 1;
  auto accept = [&](const char* at) { return hitAt(text, at); };
  if (anchorA_ == anchorB_) {
    // Each memrchr searches below the previous candidate, so the first accepted hit is the last
    // one in the range.
    for (const char* end = hi; end > lo;) {
      const char* p = ScanBackward(lo, end, anchorA_);
      if (!p) return std::nullopt;
      if (auto hit = accept(p)) return hit;
      end = p;
    }
    return std::nullopt;
  }
  const char* prevA = ScanBackward(lo, hi, anchorA_);
  const char* prevB = ScanBackward(lo, hi, anchorB_);
  while (prevA || prevB) {
    // The higher of the two cursors; a null cursor counts as exhausted.
    const char* p = (prevA && (!prevB || prevA > prevB)) ? prevA : prevB;
    if (auto hit = accept(p)) return hit;
    if (p == prevA) prevA = ScanBackward(lo, p, anchorA_);
    if (p == prevB) prevB = ScanBackward(lo, p, anchorB_);
  }
  return std::nullopt;
}

std::optional<SearchHit> PlainSearch::find(std::string_view text, std::size_t from, std::size_t to,
                                           bool backwards) {
  if (to > text.size()) to = text.size();
  // Also rules out the ranges on which findForward and findBackward would compute to - m below
  // zero.
  if (needle_.empty() || from > to || to - from < needle_.size()) return std::nullopt;
  return backwards ? findBackward(text, from, to) : findForward(text, from, to);
}

void PlainSearch::findEach(std::string_view text, std::size_t from, std::size_t to,
                           const HitCallback& onHit) {
  if (to > text.size()) to = text.size();
  while (auto hit = find(text, from, to, false)) {
    if (!onHit(*hit)) return;
    // Resuming at the hit's end keeps hits from overlapping; the needle is non-empty, so each step
    // advances.
    from = hit->position + hit->length;
  }
}

bool PlainSearch::mayContainHit(std::string_view bytes) const {
  if (needle_.empty() || bytes.size() < needle_.size()) return false;
  // The needle anywhere in the bytes, whole word or not: a hit in a part of them is one of these.
  PlainSearch any = *this;
  any.wholeWord_ = false;
  return any.findForward(bytes, 0, bytes.size()).has_value();
}

void PlainSearch::appendReplacement(std::string_view replaceWith, std::string& out) const {
  // Plain mode has no group references, so the replacement goes in verbatim.
  out.append(replaceWith);
}

}  // namespace qv
