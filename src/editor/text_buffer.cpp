// Blocks of lines, the line index over them, editing primitives, and file reading and writing.
#include "editor/text_buffer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qv {

namespace {
constexpr std::size_t kTargetBlock = 16 * 1024;  // a block closes at a line end past this size
constexpr std::size_t kMaxBlock = 64 * 1024;     // larger blocks with several lines are split
constexpr std::size_t kMinBlock = 2 * 1024;      // smaller blocks merge with a neighbour
constexpr std::int64_t kMaxFileSize = INT_MAX;   // columns and block offsets are 32-bit

std::string errnoText() { return std::strerror(errno); }
}  // namespace

// Where each line of a block starts: two bytes a line while every start is below 64 KB (so in
// every block a file is read into, which closes past 16 KB), four once one grows beyond that.
// Halves the line index of a loaded file.
class LineStarts {
 public:
  LineStarts() : narrow_{0} {}

  std::size_t size() const { return wide_ ? wideV_.size() : narrow_.size(); }
  std::uint32_t operator[](std::size_t k) const { return wide_ ? wideV_[k] : narrow_[k]; }
  std::uint32_t back() const { return (*this)[size() - 1]; }

  void push_back(std::uint32_t v) {
    if (!wide_ && v > kNarrowMax) widen();
    if (wide_) {
      wideV_.push_back(v);
    } else {
      narrow_.push_back(static_cast<std::uint16_t>(v));
    }
  }
  // Starts k and after move by delta (they stay ascending and non-negative).
  void addFrom(std::size_t k, std::int64_t delta) {
    if (k >= size() || delta == 0) return;
    if (!wide_ && static_cast<std::int64_t>(back()) + delta > kNarrowMax) widen();
    if (wide_) {
      for (std::size_t j = k; j < wideV_.size(); ++j) wideV_[j] = static_cast<std::uint32_t>(wideV_[j] + delta);
    } else {
      for (std::size_t j = k; j < narrow_.size(); ++j) narrow_[j] = static_cast<std::uint16_t>(narrow_[j] + delta);
    }
  }
  // Inserts ascending values before position at.
  void insert(std::size_t at, const std::vector<std::uint32_t>& values) {
    if (values.empty()) return;
    if (!wide_ && values.back() > kNarrowMax) widen();
    if (wide_) {
      wideV_.insert(wideV_.begin() + static_cast<std::ptrdiff_t>(at), values.begin(), values.end());
    } else {
      narrow_.insert(narrow_.begin() + static_cast<std::ptrdiff_t>(at), values.begin(), values.end());
    }
  }
  void erase(std::size_t from, std::size_t to) {
    if (wide_) {
      wideV_.erase(wideV_.begin() + static_cast<std::ptrdiff_t>(from), wideV_.begin() + static_cast<std::ptrdiff_t>(to));
    } else {
      narrow_.erase(narrow_.begin() + static_cast<std::ptrdiff_t>(from), narrow_.begin() + static_cast<std::ptrdiff_t>(to));
    }
  }
  void resize(std::size_t n) { wide_ ? wideV_.resize(n) : narrow_.resize(n); }
  void clear() { resize(0); }
  void reserve(std::size_t n) { wide_ ? wideV_.reserve(n) : narrow_.reserve(n); }
  void trimSlack() {
    const auto trim = [](auto& v) {
      if (v.capacity() > v.size() + v.size() / 8 + 8) v.shrink_to_fit();
    };
    wide_ ? trim(wideV_) : trim(narrow_);
  }

 private:
  static constexpr std::uint32_t kNarrowMax = 0xFFFF;
  void widen() {
    wideV_.assign(narrow_.begin(), narrow_.end());
    narrow_ = {};
    wide_ = true;
  }

  bool wide_ = false;
  std::vector<std::uint16_t> narrow_;
  std::vector<std::uint32_t> wideV_;
};

// A run of whole lines: their bytes back to back and where each line starts. The bytes are
// either the block's own or a slice of the buffer's store (a loaded text not yet edited there).
// Invariant: starts.size() >= 1, starts[0] == 0, starts ascending, all <= size().
struct TextBuffer::Block {
  std::string own;
  const char* shared = nullptr;  // when set, the bytes are [shared, shared + sharedSize)
  std::uint32_t sharedSize = 0;
  LineStarts starts;
  int firstLine = 0;          // stale by the pending step for blocks after stepBlock_
  std::int64_t firstByte = 0;  // likewise

  std::string_view bytes() const { return shared ? std::string_view(shared, sharedSize) : std::string_view(own); }
  std::size_t size() const { return shared ? sharedSize : own.size(); }
  // The block's own bytes, copied out of the store on first use.
  std::string& mut() {
    if (shared) {
      own.assign(shared, sharedSize);
      shared = nullptr;
      sharedSize = 0;
    }
    return own;
  }
  int lines() const { return static_cast<int>(starts.size()); }
  std::uint32_t lineStart(int k) const { return starts[k]; }
  std::uint32_t lineEnd(int k) const {
    return k + 1 < lines() ? starts[k + 1] : static_cast<std::uint32_t>(size());
  }
  void trimSlack() {
    if (!shared && own.capacity() > own.size() + own.size() / 8 + 256) own.shrink_to_fit();
    starts.trimSlack();
  }
};

namespace {

// Position of the first CR or LF in [from, n), or n.
std::size_t findBreak(const char* d, std::size_t from, std::size_t n) {
  std::size_t i = from;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  while (i + 16 <= n) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const int m = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
    if (m != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(m)));
    i += 16;
  }
#endif
  for (; i < n; ++i) {
    if (d[i] == '\r' || d[i] == '\n') return i;
  }
  return n;
}

}  // namespace

TextBuffer::TextBuffer() { blocks_.emplace_back(); }
TextBuffer::~TextBuffer() = default;

void TextBuffer::adoptBlocks(std::vector<Block> blocks, int lines, std::int64_t bytes, ByteStore store) {
  std::int64_t removedLines = lineCount_;
  blocks_ = std::move(blocks);
  store_ = std::move(store);  // the old store goes only once no block points into it
  if (blocks_.empty()) blocks_.emplace_back();
  lineCount_ = std::max(lines, 1);
  contentBytes_ = bytes;
  stepBlock_ = 0;
  stepLines_ = 0;
  stepBytes_ = 0;
  hint_ = 0;
  blocks_[0].firstLine = 0;
  blocks_[0].firstByte = 0;
  renumberFrom(0);
  notify({0, static_cast<int>(removedLines), lineCount_});
}

// ---- index ----

int TextBuffer::blockFirstLine(int b) const {
  return blocks_[b].firstLine + (b > stepBlock_ ? stepLines_ : 0);
}

std::int64_t TextBuffer::blockFirstByte(int b) const {
  return blocks_[b].firstByte + (b > stepBlock_ ? stepBytes_ : 0);
}

void TextBuffer::flushShift() {
  if (stepLines_ != 0 || stepBytes_ != 0) {
    for (int k = stepBlock_ + 1; k < static_cast<int>(blocks_.size()); ++k) {
      blocks_[k].firstLine += stepLines_;
      blocks_[k].firstByte += stepBytes_;
    }
  }
  stepLines_ = 0;
  stepBytes_ = 0;
  stepBlock_ = static_cast<int>(blocks_.size()) - 1;
}

// Block b changed by the given line and byte counts: every later block moves.
void TextBuffer::shift(int b, int lines, std::int64_t bytes) {
  lineCount_ += lines;
  contentBytes_ += bytes;
  if (lines == 0 && bytes == 0) return;
  const int n = static_cast<int>(blocks_.size());
  if (stepLines_ == 0 && stepBytes_ == 0) {
    stepBlock_ = b;
  } else if (b >= stepBlock_) {
    for (int k = stepBlock_ + 1; k <= b; ++k) {
      blocks_[k].firstLine += stepLines_;
      blocks_[k].firstByte += stepBytes_;
    }
    stepBlock_ = b;
  } else if (stepBlock_ - b < n - stepBlock_) {
    for (int k = b + 1; k <= stepBlock_; ++k) {
      blocks_[k].firstLine += lines;
      blocks_[k].firstByte += bytes;
    }
  } else {
    flushShift();
    stepBlock_ = b;
  }
  stepLines_ += lines;
  stepBytes_ += bytes;
}

void TextBuffer::renumberFrom(int b) {
  flushShift();
  for (int k = std::max(b, 1); k < static_cast<int>(blocks_.size()); ++k) {
    blocks_[k].firstLine = blocks_[k - 1].firstLine + blocks_[k - 1].lines();
    blocks_[k].firstByte = blocks_[k - 1].firstByte + static_cast<std::int64_t>(blocks_[k - 1].size());
  }
  if (b == 0) {
    blocks_[0].firstLine = 0;
    blocks_[0].firstByte = 0;
  }
}

TextBuffer::Loc TextBuffer::locate(int line) const {
  line = std::clamp(line, 0, lineCount_ - 1);
  const int n = static_cast<int>(blocks_.size());
  auto inside = [&](int b) {
    int first = blockFirstLine(b);
    return line >= first && line < first + blocks_[b].lines();
  };
  int h = std::min(hint_, n - 1);
  if (inside(h)) return {h, line - blockFirstLine(h)};
  if (h + 1 < n && inside(h + 1)) {
    hint_ = h + 1;
    return {h + 1, line - blockFirstLine(h + 1)};
  }
  int lo = 0, hi = n - 1;  // last block whose first line <= line
  while (lo < hi) {
    int mid = (lo + hi + 1) / 2;
    if (blockFirstLine(mid) <= line)
      lo = mid;
    else
      hi = mid - 1;
  }
  hint_ = lo;
  return {lo, line - blockFirstLine(lo)};
}

// ---- reading ----

std::string_view TextBuffer::line(int i) const {
  Loc l = locate(i);
  const Block& b = blocks_[l.block];
  std::uint32_t s = b.lineStart(l.local);
  return b.bytes().substr(s, b.lineEnd(l.local) - s);
}

TextPos TextBuffer::clamp(TextPos p) const {
  p.line = std::clamp(p.line, 0, lineCount_ - 1);
  p.col = std::clamp(p.col, 0, lineLength(p.line));
  return p;
}

std::string TextBuffer::text(std::string_view lineBreak) const {
  return text({0, 0}, endPos(), lineBreak);
}

std::string TextBuffer::text(TextPos from, TextPos to, std::string_view lineBreak) const {
  from = clamp(from);
  to = clamp(to);
  if (to < from) std::swap(from, to);
  std::string out;
  if (from.line == to.line) return std::string(line(from.line).substr(from.col, to.col - from.col));
  std::int64_t total = offsetOf(to, static_cast<int>(lineBreak.size())) -
                       offsetOf(from, static_cast<int>(lineBreak.size()));
  out.reserve(static_cast<std::size_t>(total));
  out.append(line(from.line).substr(from.col));
  for (int i = from.line + 1; i <= to.line; ++i) {
    out.append(lineBreak);
    std::string_view l = line(i);
    out.append(i == to.line ? l.substr(0, to.col) : l);
  }
  return out;
}

std::int64_t TextBuffer::offsetOf(TextPos p, int breakLength) const {
  p = clamp(p);
  Loc l = locate(p.line);
  return blockFirstByte(l.block) + blocks_[l.block].lineStart(l.local) + p.col +
         std::int64_t(p.line) * breakLength;
}

TextPos TextBuffer::posOf(std::int64_t offset, int breakLength) const {
  if (offset <= 0) return {0, 0};
  auto blockStart = [&](int b) { return blockFirstByte(b) + std::int64_t(blockFirstLine(b)) * breakLength; };
  int lo = 0, hi = static_cast<int>(blocks_.size()) - 1;
  while (lo < hi) {
    int mid = (lo + hi + 1) / 2;
    if (blockStart(mid) <= offset)
      lo = mid;
    else
      hi = mid - 1;
  }
  const Block& b = blocks_[lo];
  std::int64_t rel = offset - blockStart(lo);
  int k = 0, kh = b.lines() - 1;
  while (k < kh) {
    int mid = (k + kh + 1) / 2;
    if (std::int64_t(b.starts[mid]) + std::int64_t(mid) * breakLength <= rel)
      k = mid;
    else
      kh = mid - 1;
  }
  std::int64_t col = rel - (std::int64_t(b.starts[k]) + std::int64_t(k) * breakLength);
  int len = static_cast<int>(b.lineEnd(k) - b.starts[k]);
  return {blockFirstLine(lo) + k, static_cast<int>(std::min<std::int64_t>(col, len))};
}

// ---- editing ----

namespace {
// Splits at CR LF, lone CR and lone LF.
std::vector<std::string_view> splitBreaks(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\r' && c != '\n') continue;
    parts.push_back(text.substr(start, i - start));
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}
}  // namespace

TextPos TextBuffer::insert(TextPos at, std::string_view text) {
  at = clamp(at);
  if (text.empty()) return at;
  std::vector<std::string_view> parts = splitBreaks(text);
  Loc l = locate(at.line);
  Block& b = blocks_[l.block];
  const std::uint32_t off = b.lineStart(l.local) + static_cast<std::uint32_t>(at.col);
  const int added = static_cast<int>(parts.size()) - 1;
  std::int64_t total = 0;
  for (auto p : parts) total += static_cast<std::int64_t>(p.size());
  if (std::int64_t(b.size()) + total > kMaxFileSize) return at;  // 32-bit offsets
  std::string& own = b.mut();
  if (own.size() + static_cast<std::size_t>(total) > own.capacity() && own.size() > kMaxBlock) {
    // A very long line grows by an eighth, not by doubling.
    own.reserve(own.size() + static_cast<std::size_t>(total) + own.size() / 8);
  }
  if (added == 0) {
    own.insert(off, text);
  } else {
    std::string joined;
    joined.reserve(static_cast<std::size_t>(total));
    for (auto p : parts) joined.append(p);
    own.insert(off, joined);
  }
  const auto grow = static_cast<std::uint32_t>(total);
  b.starts.addFrom(static_cast<std::size_t>(l.local) + 1, grow);
  if (added > 0) {
    std::vector<std::uint32_t> fresh(static_cast<std::size_t>(added));
    std::uint32_t pos = off;
    for (int k = 0; k < added; ++k) {
      pos += static_cast<std::uint32_t>(parts[k].size());
      fresh[k] = pos;
    }
    b.starts.insert(static_cast<std::size_t>(l.local) + 1, fresh);
  }
  shift(l.block, added, total);
  rebalance(l.block);
  notify({at.line, 1, added + 1});
  if (added == 0) return {at.line, at.col + static_cast<int>(total)};
  return {at.line + added, static_cast<int>(parts.back().size())};
}

void TextBuffer::erase(TextPos from, TextPos to) {
  from = clamp(from);
  to = clamp(to);
  if (to < from) std::swap(from, to);
  if (from == to) return;
  Loc l1 = locate(from.line);
  Loc l2 = locate(to.line);
  const int removedLines = to.line - from.line;
  if (l1.block == l2.block) {
    Block& b = blocks_[l1.block];
    std::uint32_t s = b.lineStart(l1.local) + static_cast<std::uint32_t>(from.col);
    std::uint32_t e = b.lineStart(l2.local) + static_cast<std::uint32_t>(to.col);
    b.mut().erase(s, e - s);
    b.starts.erase(static_cast<std::size_t>(l1.local) + 1, static_cast<std::size_t>(l2.local) + 1);
    b.starts.addFrom(static_cast<std::size_t>(l1.local) + 1, -std::int64_t(e - s));
    shift(l1.block, -removedLines, -std::int64_t(e - s));
    rebalance(l1.block);
  } else {
    const std::int64_t removedBytes = (blockFirstByte(l2.block) + blocks_[l2.block].lineStart(l2.local) + to.col) -
                                      (blockFirstByte(l1.block) + blocks_[l1.block].lineStart(l1.local) + from.col);
    Block& last = blocks_[l2.block];
    const std::uint32_t cut = last.lineStart(l2.local) + static_cast<std::uint32_t>(to.col);
    Block& first = blocks_[l1.block];
    std::string& own = first.mut();
    own.resize(first.lineStart(l1.local) + static_cast<std::uint32_t>(from.col));
    first.starts.resize(static_cast<std::size_t>(l1.local) + 1);
    const auto base = static_cast<std::uint32_t>(own.size());
    own.append(last.bytes().substr(cut));
    for (int k = l2.local + 1; k < last.lines(); ++k) first.starts.push_back(last.starts[k] - cut + base);
    flushShift();
    blocks_.erase(blocks_.begin() + l1.block + 1, blocks_.begin() + l2.block + 1);
    lineCount_ -= removedLines;
    contentBytes_ -= removedBytes;
    renumberFrom(l1.block);
    hint_ = l1.block;
    rebalance(l1.block);
  }
  notify({from.line, removedLines + 1, 1});
}

TextPos TextBuffer::replace(TextPos from, TextPos to, std::string_view text) {
  from = clamp(from);
  to = clamp(to);
  if (to < from) std::swap(from, to);
  erase(from, to);
  return insert(from, text);
}

void TextBuffer::insertLine(int i, std::string_view text) {
  i = std::clamp(i, 0, lineCount_);
  std::string s;
  if (i == lineCount_) {
    s.reserve(text.size() + 1);
    s.append("\n").append(text);
    insert(endPos(), s);
  } else {
    s.reserve(text.size() + 1);
    s.append(text).append("\n");
    insert({i, 0}, s);
  }
}

void TextBuffer::deleteLines(int first, int count) {
  first = std::clamp(first, 0, lineCount_ - 1);
  count = std::clamp(count, 0, lineCount_ - first);
  if (count == 0) return;
  if (first + count < lineCount_) {
    erase({first, 0}, {first + count, 0});
  } else if (first > 0) {
    erase({first - 1, lineLength(first - 1)}, endPos());
  } else {
    erase({0, 0}, endPos());
  }
}

void TextBuffer::clear() {
  adoptBlocks({}, 1, 0, ByteStore{});
}

// Keeps blocks between kMinBlock and kMaxBlock bytes where lines allow it.
void TextBuffer::rebalance(int bi) {
  Block& b = blocks_[bi];
  if (b.size() > kMaxBlock && b.lines() > 1) {
    std::vector<Block> pieces;
    int k = 0;
    while (k < b.lines()) {
      int startK = k;
      std::uint32_t s = b.starts[k];
      while (k < b.lines() && b.lineEnd(k) - s < kTargetBlock) ++k;
      if (k == startK) ++k;  // one long line on its own
      Block piece;
      std::uint32_t e = b.lineEnd(k - 1);
      piece.own.assign(b.bytes().substr(s, e - s));
      piece.starts.clear();
      for (int j = startK; j < k; ++j) piece.starts.push_back(b.starts[j] - s);
      pieces.push_back(std::move(piece));
    }
    flushShift();
    blocks_.erase(blocks_.begin() + bi);
    blocks_.insert(blocks_.begin() + bi, std::make_move_iterator(pieces.begin()),
                   std::make_move_iterator(pieces.end()));
    renumberFrom(bi);
    hint_ = bi;
    return;
  }
  if (b.size() < kMinBlock && blocks_.size() > 1) {
    int other = bi + 1 < static_cast<int>(blocks_.size()) ? bi + 1 : bi - 1;
    int a = std::min(bi, other), c = std::max(bi, other);
    if (blocks_[a].size() + blocks_[c].size() < kTargetBlock) {
      flushShift();
      Block& x = blocks_[a];
      Block& y = blocks_[c];
      const auto base = static_cast<std::uint32_t>(x.size());
      x.mut().append(y.bytes());
      for (std::size_t j = 0; j < y.starts.size(); ++j) x.starts.push_back(y.starts[j] + base);
      blocks_.erase(blocks_.begin() + c);
      renumberFrom(a);
      hint_ = a;
      return;
    }
  }
  if (!b.shared && b.own.capacity() > 2 * b.own.size() + kMaxBlock) b.own.shrink_to_fit();
}

void TextBuffer::setText(std::string_view text) {
  ByteStore store;
  if (!store.append(text)) return;
  const LineBreak keepBreak = lineBreak_;
  const unsigned keepSeen = breaksSeen_;
  indexStore(std::move(store), 0, true);
  lineBreak_ = keepBreak;
  breaksSeen_ = keepSeen;
}

// Splits bytes into lines as they arrive, moving each line's bytes down over the breaks before
// it, so the blocks' lines lie back to back at the start of the store. Blocks record store
// offsets until the store settles.
class TextBuffer::Splitter {
 public:
  explicit Splitter(std::size_t skip) : w_(0), r_(skip) { cur_.starts.reserve(lastLines_); }

  std::size_t written() const { return w_; }
  std::size_t pending() const { return r_; }

  // Splits [pending(), n) of d; unless final, a CR ending it waits for the byte after it.
  void feed(char* d, std::size_t n, bool final) {
    for (;;) {
      const std::size_t p = findBreak(d, r_, n);
      const std::size_t len = p - r_;
      if (w_ != r_ && len > 0) std::memmove(d + w_, d + r_, len);
      w_ += len;
      r_ = p;
      if (p == n) return;
      LineBreak br = LineBreak::Lf;
      std::size_t brLen = 1;
      if (d[p] == '\r') {
        if (p + 1 == n && !final) return;
        if (p + 1 < n && d[p + 1] == '\n') {
          br = LineBreak::CrLf;
          brLen = 2;
        } else {
          br = LineBreak::Cr;
        }
      }
      seen_ |= 1u << static_cast<unsigned>(br);
      if (!style_) style_ = br;
      r_ = p + brLen;
      if (w_ - blockStart_ >= kTargetBlock) {
        close();
      } else {
        cur_.starts.push_back(static_cast<std::uint32_t>(w_ - blockStart_));
      }
    }
  }

  // Moves what waits (at most a CR) down to the written bytes; the next piece goes after it.
  std::size_t compact(char* d, std::size_t n) {
    const std::size_t wait = n - r_;
    if (r_ != w_ && wait > 0) std::memmove(d + w_, d + r_, wait);
    r_ = w_;
    return w_ + wait;
  }

  // Ends the last line and hands the lines to the buffer with the store they lie in.
  void finish(TextBuffer& buffer, ByteStore store) {
    close();
    store.setSize(w_);
    store.shrinkToFit();
    for (Block& b : blocks_) {
      if (b.sharedSize > 0) b.shared = store.data() + b.firstByte;
    }
    buffer.adoptBlocks(std::move(blocks_), lines_, static_cast<std::int64_t>(w_), std::move(store));
    buffer.lineBreak_ = style_.value_or(LineBreak::CrLf);
    buffer.breaksSeen_ = seen_;
  }

 private:
  void close() {
    cur_.firstByte = static_cast<std::int64_t>(blockStart_);  // the store offset until it settles
    cur_.sharedSize = static_cast<std::uint32_t>(w_ - blockStart_);
    cur_.trimSlack();
    lines_ += cur_.lines();
    lastLines_ = cur_.starts.size();
    blocks_.push_back(std::move(cur_));
    cur_ = Block{};
    cur_.starts.reserve(lastLines_ + lastLines_ / 8 + 4);
    blockStart_ = w_;
  }

  std::size_t w_;  // end of the lines moved into place
  std::size_t r_;  // first byte not yet split
  std::size_t blockStart_ = 0;
  std::size_t lastLines_ = 64;
  std::vector<Block> blocks_;
  Block cur_;
  unsigned seen_ = 0;
  std::optional<LineBreak> style_;
  int lines_ = 0;
};

void TextBuffer::indexStore(ByteStore store, std::size_t skip, bool dropFinalBreak) {
  char* d = store.data();
  std::size_t n = store.size();
  skip = std::min(skip, n);
  if (dropFinalBreak && n > skip) {
    if (d[n - 1] == '\n') {
      --n;
      if (n > skip && d[n - 1] == '\r') --n;
    } else if (d[n - 1] == '\r') {
      --n;
    }
  }
  Splitter split(skip);
  split.feed(d, n, true);
  split.finish(*this, std::move(store));
}

// ---- files ----

void TextBuffer::loadBytes(std::string_view bytes) {
  ByteStore store;
  if (!store.append(bytes)) return;
  indexStore(std::move(store), 0, false);
}

void TextBuffer::loadStore(ByteStore bytes) { indexStore(std::move(bytes), 0, false); }

BufferIoResult TextBuffer::loadFile(const std::string& path, std::string_view mark) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {false, "Cannot open '" + path + "': " + errnoText()};
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return {false, "'" + path + "' is not a regular file."};
  const std::string tooLarge = "'" + path + "' is too large to edit (2 GB at most).";
  if (st.st_size > kMaxFileSize) return {false, tooLarge};
  const std::string noMemory = "Not enough memory to read '" + path + "'.";
  // Room for the whole file, one byte more so the read that meets its end needs no room. The
  // file comes in pieces, each split into lines at once, its lines moving down over the breaks:
  // only the text and one piece are ever touched, never the whole file's bytes.
  ByteStore store;
  if (!store.reserve(static_cast<std::size_t>(st.st_size) + 1)) return {false, noMemory};
  Splitter split(mark.size());
  std::size_t n = 0;         // bytes in the store: the split lines, then what waits
  std::int64_t fileBytes = 0;
  bool markSeen = mark.empty();
  for (;;) {
    if (n == store.capacity()) {
      // The file grew since it was measured.
      if (!store.reserve(store.capacity() + store.capacity() / 2 + 4096)) return {false, noMemory};
    }
    const std::size_t want = std::min(kReadPiece, store.capacity() - n);
    const ssize_t got = ::read(fd, store.data() + n, want);
    if (got < 0) {
      if (errno == EINTR) continue;
      return {false, "Error reading '" + path + "': " + errnoText()};  // the buffer keeps its old text
    }
    fileBytes += got;
    if (fileBytes > kMaxFileSize) return {false, tooLarge};
    n += static_cast<std::size_t>(got);
    const bool end = got == 0;
    if (!markSeen) {
      if (n < mark.size() && !end) continue;
      if (!std::string_view(store.data(), n).starts_with(mark))
        return {false, "'" + path + "' does not start with its byte-order mark."};
      markSeen = true;
    }
    split.feed(store.data(), n, end);
    if (end) break;
    n = split.compact(store.data(), n);
  }
  split.finish(*this, std::move(store));
  return {};
}

LineBreak TextBuffer::dominantLineBreak() const {
  for (LineBreak b : {LineBreak::CrLf, LineBreak::Lf, LineBreak::Cr}) {
    if (breaksSeen_ & (1u << static_cast<unsigned>(b))) return b;
  }
  return LineBreak::CrLf;
}

void TextBuffer::forEachRun(const std::function<bool(std::string_view, int, int)>& visit) const {
  for (int b = 0; b < static_cast<int>(blocks_.size()); ++b) {
    if (!visit(blocks_[b].bytes(), blockFirstLine(b), blocks_[b].lines())) return;
  }
}

std::string TextBuffer::bytes(LineBreak b) const {
  std::string_view br = lineBreakBytes(b);
  std::string out;
  out.reserve(static_cast<std::size_t>(size(static_cast<int>(br.size()))));
  bool first = true;
  for (const Block& blk : blocks_) {
    for (int k = 0; k < blk.lines(); ++k) {
      if (!first) out.append(br);
      first = false;
      out.append(blk.bytes().substr(blk.starts[k], blk.lineEnd(k) - blk.starts[k]));
    }
  }
  return out;
}

// ---- observers ----

int TextBuffer::addListener(std::function<void(const BufferChange&)> listener) {
  listeners_.emplace_back(nextListenerId_, std::move(listener));
  return nextListenerId_++;
}

void TextBuffer::removeListener(int id) {
  std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
}

void TextBuffer::notify(const BufferChange& c) {
  for (const auto& [id, fn] : listeners_) fn(c);
}

}  // namespace qv
