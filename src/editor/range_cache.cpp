// Per-line highlighter ranges, re-scanned after edits only until they agree with the stored ones.
#include "editor/range_cache.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace qv {
namespace {
// Upper bound on dirty runs; past it, the two closest runs are joined.
constexpr std::size_t kMaxDirtyRuns = 64;
}

// ---- GapArray ----

void RangeCache::GapArray::assign(std::size_t n, HighlighterRange v) {
  // The gap starts empty at the end, so the first insert grows the storage.
  data_.assign(n, v);
  gapStart_ = n;
  gapLength_ = 0;
}

// HighlighterRange values are moved bytewise with memmove. Moving the gap left shifts [to,
// gapStart_) up above the gap; moving it right pulls the elements after the gap down.
void RangeCache::GapArray::moveGap(std::size_t to) {
  if (to < gapStart_) {
    std::size_t n = gapStart_ - to;
    std::memmove(&data_[to + gapLength_], &data_[to], n * sizeof(HighlighterRange));
  } else if (to > gapStart_) {
    std::size_t n = to - gapStart_;
    std::memmove(&data_[gapStart_], &data_[gapStart_ + gapLength_], n * sizeof(HighlighterRange));
  }
  gapStart_ = to;
}

void RangeCache::GapArray::insert(std::size_t at, std::size_t count, HighlighterRange v) {
  // A gap that is too small is rebuilt as count plus max(used/8, 1024). For example, used 80000
  // and count 3 give a gap of 13003, with elements before at copied to the front and the rest
  // placed after the gap.
  if (count > gapLength_) {
    const std::size_t used = size();
    const std::size_t gap = count + std::max<std::size_t>(used / 8, 1024);
    std::vector<HighlighterRange> grown(used + gap);
    for (std::size_t i = 0; i < at; ++i) grown[i] = get(i);
    for (std::size_t i = at; i < used; ++i) grown[i + gap] = get(i);
    data_ = std::move(grown);
    gapStart_ = at;
    gapLength_ = gap;
  } else {
    moveGap(at);
  }
  // The new entries fill the front of the gap, which shrinks by count.
  std::fill_n(&data_[gapStart_], count, v);
  gapStart_ += count;
  gapLength_ -= count;
}

// Putting the gap at `at` and widening it swallows the count elements that follow; at + count must
// not exceed size().
void RangeCache::GapArray::erase(std::size_t at, std::size_t count) {
  moveGap(at);
  gapLength_ += count;
}

// ---- RangeCache ----

RangeCache::RangeCache(TextBuffer& buffer, Highlighter* highlighter)
    : buffer_(buffer), highlighter_(highlighter) {
  // The listener captures this, which is why copying is deleted and the destructor removes the
  // listener.
  listenerId_ = buffer_.addListener(
      [this](const BufferChange& c) { linesReplaced(c.line, c.removed, c.inserted); });
  invalidate();
}

RangeCache::~RangeCache() { buffer_.removeListener(listenerId_); }

void RangeCache::setHighlighter(Highlighter* highlighter) {
  highlighter_ = highlighter;
  invalidate();
}

HighlighterRange RangeCache::initialRange() const {
  if (!highlighter_) return 0;
  // Resets the highlighter's own range state as a side effect, then reads back the range it starts
  // from.
  highlighter_->resetRange();
  return highlighter_->range();
}

void RangeCache::invalidate() {
  lineCount_ = buffer_.lineCount();
  starts_.assign(1, initialRange());
  validEnd_ = 0;
  storedEnd_ = 0;
  dirty_.clear();
}

void RangeCache::linesReplaced(int line, int removed, int inserted) {
  const int newCount = lineCount_ - removed + inserted;
  // The change must fit the old line count and produce the buffer's present count.
  if (line < 0 || removed < 0 || inserted < 0 || line + removed > lineCount_ ||
      newCount != buffer_.lineCount()) {
    invalidate();  // out of step with the buffer: start afresh rather than guess
    return;
  }
  const int delta = inserted - removed;
  // Entries after the changed lines keep their lines; the entry of the line after the change
  // (the old end of the changed lines) stays as the value to compare with when re-scanning.
  const auto afterChange = static_cast<std::size_t>(line) + 1;
  const auto oldEnd = static_cast<std::size_t>(line + removed);
  // Only entries up to the changed line survive; the ones for removed lines are dropped.
  if (oldEnd >= starts_.size()) {
    // The change reaches past the lines scanned so far: nothing stored there moves.
    if (afterChange < starts_.size()) starts_.erase(afterChange, starts_.size() - afterChange);
  } else if (delta > 0) {
    starts_.insert(afterChange, static_cast<std::size_t>(delta), starts_.get(oldEnd));
  } else if (delta < 0) {
    starts_.erase(afterChange, static_cast<std::size_t>(-delta));
  }

  auto mapBegin = [&](int x) { return x < line ? x : x >= line + removed ? x + delta : line; };
  auto mapEnd = [&](int x) { return x <= line ? x : x >= line + removed ? x + delta : line + inserted; };
  std::vector<std::pair<int, int>> old;
  // The runs are taken out and re-added only after lineCount_ is updated, because addDirty clamps
  // to it.
  old.swap(dirty_);
  lineCount_ = newCount;
  for (auto [b, e] : old) addDirty(mapBegin(b), mapEnd(e));
  // Marks at least one line even when nothing was inserted, so the line joined by a deletion is
  // scanned again.
  addDirty(line, line + std::max(inserted, 1));

  // starts_[line] itself still holds, since it comes from the lines above, so validEnd_ falls back
  // to line rather than below it.
  storedEnd_ = storedEnd_ >= line + removed ? storedEnd_ + delta : std::min(storedEnd_, line);
  validEnd_ = std::min(validEnd_, line);
}

void RangeCache::addDirty(int begin, int end) {
  begin = std::max(begin, 0);
  end = std::min(end, lineCount_);
  if (begin >= end) return;
  // lower_bound keeps the runs sorted by begin.
  auto it = std::lower_bound(dirty_.begin(), dirty_.end(), std::make_pair(begin, end));
  it = dirty_.insert(it, {begin, end});
  // Merge with overlapping or touching neighbours.
  auto first = it;
  // Touching runs merge too (>=): [2,5) and [5,9) become [2,9).
  while (first != dirty_.begin() && std::prev(first)->second >= first->first) {
    std::prev(first)->second = std::max(std::prev(first)->second, first->second);
    first = dirty_.erase(first);
    --first;
  }
  while (std::next(first) != dirty_.end() && std::next(first)->first <= first->second) {
    first->second = std::max(first->second, std::next(first)->second);
    dirty_.erase(std::next(first));
  }
  if (dirty_.size() > kMaxDirtyRuns) {
    // Too many scattered runs: join the two closest (a few more lines get re-scanned).
    std::size_t best = 0;
    // Finds the adjacent pair with the smallest gap between one run's end and the next run's
    // begin.
    for (std::size_t i = 1; i + 1 < dirty_.size(); ++i)
      if (dirty_[i + 1].first - dirty_[i].second < dirty_[best + 1].first - dirty_[best].second)
        best = i;
    dirty_[best].second = dirty_[best + 1].second;
    dirty_.erase(dirty_.begin() + static_cast<std::ptrdiff_t>(best) + 1);
  }
}

// Drops runs that end at or before line and trims a run that straddles it.
void RangeCache::dropDirtyBelow(int line) {
  auto it = dirty_.begin();
  while (it != dirty_.end() && it->second <= line) ++it;
  dirty_.erase(dirty_.begin(), it);
  if (!dirty_.empty() && dirty_.front().first < line) dirty_.front().first = line;
}

// Returns the first dirty line at or after line, or INT_MAX when there is none.
int RangeCache::firstDirtyFrom(int line) const {
  for (const auto& [b, e] : dirty_)
    if (e > line) return std::max(b, line);
  return INT_MAX;
}

void RangeCache::ensureKnown(int target) {
  if (validEnd_ >= target) return;
  if (!highlighter_) {
    validEnd_ = storedEnd_ = lineCount_;
    dirty_.clear();
    return;
  }
  Highlighter& hl = *highlighter_;
  int i = validEnd_;
  while (i < target) {
    // Scans line i from its stored start range; the range at its end is the start of line i+1.
    hl.setRange(starts_.get(static_cast<std::size_t>(i)));
    hl.setLine(buffer_.line(i), i);
    while (!hl.eol()) hl.next();
    const HighlighterRange end = hl.range();
    ++linesScanned_;
    ++i;
    // agrees is computed before the entry is overwritten, and it counts only entries below
    // storedEnd_ that come from earlier scans.
    const bool agrees = i <= storedEnd_ && starts_.get(static_cast<std::size_t>(i)) == end;
    if (static_cast<std::size_t>(i) < starts_.size()) {
      starts_.set(static_cast<std::size_t>(i), end);
    } else {
      starts_.insert(starts_.size(), 1, end);  // the first scan down here
    }
    if (agrees) i = std::max(i, std::min(firstDirtyFrom(i), storedEnd_));
  }
  validEnd_ = i;
  storedEnd_ = std::max(storedEnd_, validEnd_);
  dropDirtyBelow(validEnd_);
  // The line we stopped at may now start differently from when its end was stored.
  if (validEnd_ < storedEnd_) addDirty(validEnd_, validEnd_ + 1);
}

HighlighterRange RangeCache::rangeAtLineStart(int line) {
  if (!highlighter_) return 0;
  // line == lineCount_ is allowed and gives the range after the last line.
  line = std::clamp(line, 0, lineCount_);
  ensureKnown(line);
  return starts_.get(static_cast<std::size_t>(line));
}

}  // namespace qv
