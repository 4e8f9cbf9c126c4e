#include "compare/diff_engine.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <tuple>

#include "compare/line_keys.h"

namespace qv {

std::string_view DiffResult::lineText(int side, int row) const {
  const TrmDiffLine& r = rows(side)[std::size_t(row)];
  if (!r.isLine()) return {};
  return (side == 0 ? Lines1 : Lines2).line(r.LineNumber - 1);
}

std::string DiffResult::rowString(int side, int row) const {
  return DiffRowString(rows(side)[std::size_t(row)], lineText(side, row), LineNumbers, NumberWidth);
}

std::string DiffResult::shownText(int side, int row) const {
  return DiffRowShownText(rows(side)[std::size_t(row)], lineText(side, row), LineNumbers,
                          NumberWidth);
}

namespace {

// Percent of num / den rounded to the nearest integer, halves to the even one.
int Percent(std::int64_t num, std::int64_t den) {
  const std::int64_t x = num * 100;
  std::int64_t q = x / den;
  const std::int64_t r2 = (x % den) * 2;
  if (r2 > den || (r2 == den && (q & 1))) ++q;
  return int(q);
}

// A resynchronisation point: lines to skip in source 1 and in source 2.
struct Point {
  int o1 = 0, o2 = 0;
  // Search order: the larger offset, then the smaller, then skipping source 2 before source 1.
  auto key() const { return std::make_tuple(std::max(o1, o2), std::min(o1, o2), o1 > o2); }
  bool operator<(const Point& other) const { return key() < other.key(); }
};

// The first position at or after `from` where `length` consecutive lines are all empty, a line past
// the end counting as empty. Successive calls with rising `from` scan each line about once.
class EmptyRunFinder {
 public:
  explicit EmptyRunFinder(const LineKeys& keys) : keys_(keys) {}
  int find(int from, int length) {
    if (length == length_ && found_ >= from && from >= from_) return found_;
    const int n = keys_.count();
    int run = 0;
    int i = from;
    for (; i < n; ++i) {
      run = keys_.isEmpty(i) ? run + 1 : 0;
      if (run == length) break;
    }
    found_ = i < n ? i - length + 1 : n - run;
    from_ = from;
    length_ = length;
    return found_;
  }

 private:
  const LineKeys& keys_;
  int from_ = 0, length_ = 0, found_ = -1;
};

// Hash of a run of lines, from the lines' own hashes; rolled forward one line at a time.
class RunHash {
 public:
  RunHash(const LineKeys& keys, int first, int length) : keys_(keys), first_(first), length_(length) {
    for (int k = 1; k < length; ++k) top_ *= kBase;
    for (int k = 0; k < length; ++k) value_ = value_ * kBase + Mix(keys.hash(first + k));
  }
  std::uint64_t value() const { return value_; }
  void next() {
    value_ = (value_ - Mix(keys_.hash(first_)) * top_) * kBase + Mix(keys_.hash(first_ + length_));
    ++first_;
  }

 private:
  static constexpr std::uint64_t kBase = 0x100000001B3ull;
  // Spreads a line hash before it enters the polynomial.
  static std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    return x ^ (x >> 29);
  }
  const LineKeys& keys_;
  int first_;
  int length_;
  std::uint64_t top_ = 1;  // kBase ^ (length - 1)
  std::uint64_t value_ = 0;
};

// The first offset at which each distinct run was seen during one search. Runs are told apart by
// hash and, when hashes agree, line by line. Only the slots used are cleared between searches.
class FirstRunTable {
 public:
  FirstRunTable() : slots_(1024, -1), mask_(1023) {}

  // The offset of the run equal to the one described, or -1. same(offset) checks a candidate.
  template <class Same>
  int find(std::uint64_t hash, Same same) const {
    for (std::size_t i = std::size_t(hash) & mask_; slots_[i] >= 0; i = (i + 1) & mask_) {
      const Entry& e = entries_[std::size_t(slots_[i])];
      if (e.hash == hash && same(e.offset)) return e.offset;
    }
    return -1;
  }
  // Records offset for its run unless an equal run was seen before.
  template <class Same>
  void add(std::uint64_t hash, int offset, Same same) {
    std::size_t i = std::size_t(hash) & mask_;
    for (; slots_[i] >= 0; i = (i + 1) & mask_) {
      const Entry& e = entries_[std::size_t(slots_[i])];
      if (e.hash == hash && same(e.offset)) return;
    }
    slots_[i] = int(entries_.size());
    entries_.push_back({hash, offset, i});
    if (entries_.size() * 2 > slots_.size()) grow();
  }
  void clear() {
    for (const Entry& e : entries_) slots_[e.slot] = -1;
    entries_.clear();
  }

 private:
  struct Entry {
    std::uint64_t hash;
    int offset;
    std::size_t slot;
  };
  void grow() {
    slots_.assign(slots_.size() * 2, -1);
    mask_ = slots_.size() - 1;
    for (std::size_t k = 0; k < entries_.size(); ++k) {
      std::size_t i = std::size_t(entries_[k].hash) & mask_;
      while (slots_[i] >= 0) i = (i + 1) & mask_;
      slots_[i] = int(k);
      entries_[k].slot = i;
    }
  }
  std::vector<int> slots_;  // index into entries_, or -1
  std::vector<Entry> entries_;
  std::size_t mask_;
};

class Walk {
 public:
  Walk(const DiffSettings& s, const LineKeys& k1, const LineKeys& k2, DiffResult& out,
       const DiffProgress& progress, const std::atomic<bool>* stop)
      : settings_(s), k1_(k1), k2_(k2), n1_(k1.count()), n2_(k2.count()), out_(out),
        progress_(progress), stop_(stop), empty1_(k1), empty2_(k2) {}

  bool run() {
    out_.Rows1.reserve(std::size_t(std::max(n1_, n2_)) + 16);
    out_.Rows2.reserve(std::size_t(std::max(n1_, n2_)) + 16);
    while (p1_ < n1_ && p2_ < n2_) {
      // The equal run.
      while (p1_ < n1_ && p2_ < n2_ && SameLine(k1_, p1_, k2_, p2_)) {
        emit1(DiffKind::Unchanged);
        emit2(DiffKind::Unchanged);
        report();
        if ((p1_ & 0xFFFF) == 0 && stopped()) return false;
      }
      if (p1_ >= n1_ || p2_ >= n2_) break;
      const int depth = (p1_ == 0 && p2_ == 0) ? 1 : settings_.matchDepth;
      const std::optional<Point> point = search(depth + 1);
      if (!point) return false;
      emitBlock(point->o1, point->o2);
      report();  // also here, so long runs of differences move the bar
    }
    while (p1_ < n1_) {
      emit1(DiffKind::Deleted);
      emitFiller2();
    }
    while (p2_ < n2_) {
      emitFiller1();
      emit2(DiffKind::Inserted);
    }
    return true;
  }

 private:
  bool stopped() const { return stop_ && stop_->load(std::memory_order_relaxed); }

  void emit1(DiffKind kind) { out_.Rows1.push_back({++p1_, kind}); }
  void emit2(DiffKind kind) { out_.Rows2.push_back({++p2_, kind}); }
  void emitFiller1() { out_.Rows1.push_back({0, DiffKind::Filler}); }
  void emitFiller2() { out_.Rows2.push_back({0, DiffKind::Filler}); }

  void report() {
    if (!progress_) return;
    const int percent = Percent(std::int64_t(p1_) + p2_, std::int64_t(n1_) + n2_);
    if (percent != lastPercent_) {
      lastPercent_ = percent;
      progress_(percent);
    }
  }

  void emitBlock(int m, int n) {
    m = std::min(m, n1_ - p1_);
    n = std::min(n, n2_ - p2_);
    if (m == 0 && n == 0) {
      // Cannot happen after an equal run; pair the two lines so the walk still moves on.
      m = n = 1;
    }
    const int paired = std::min(m, n);
    for (int k = 0; k < paired; ++k) {
      emit1(DiffKind::Changed);
      emit2(DiffKind::Changed);
    }
    for (int k = paired; k < m; ++k) {
      emit1(DiffKind::Deleted);
      emitFiller2();
    }
    for (int k = paired; k < n; ++k) {
      emitFiller1();
      emit2(DiffKind::Inserted);
    }
  }

  static bool SameRun(const LineKeys& a, int i, const LineKeys& b, int j, int length) {
    for (int k = 0; k < length; ++k) {
      if (!SameLine(a, i + k, b, j + k)) return false;
    }
    return true;
  }

  // The nearest point where `length` lines agree. For each larger offset s, the best point with
  // it is (t, s) or (s, t) with the smallest t: the first offset at which the run starting at s on
  // the other side was seen. So each offset costs a lookup per side, not a row of comparisons.
  std::optional<Point> search(int length) {
    const int rem1 = n1_ - p1_;
    const int rem2 = n2_ - p2_;
    // Past the end of one source every line is empty: the best such points are at its end,
    // facing the first run of empty lines of the other.
    const Point past1{rem1, empty2_.find(p2_, length) - p2_};
    const Point past2{empty1_.find(p1_, length) - p1_, rem2};
    Point best = std::min(past1, past2);
    const int last = std::min(std::max(rem1, rem2) - 1, std::max(best.o1, best.o2));
    seen1_.clear();
    seen2_.clear();
    RunHash run1(k1_, p1_, length), run2(k2_, p2_, length);
    for (int s = 0; s <= last; ++s, run1.next(), run2.next()) {
      if ((s & 0xFFFF) == 0xFFFF && stopped()) return std::nullopt;
      const int a = p1_ + s, b = p2_ + s;
      if (s < rem1) {
        seen1_.add(run1.value(), s, [&](int t) { return SameRun(k1_, p1_ + t, k1_, a, length); });
      }
      std::optional<Point> found;
      if (s < rem2) {
        const int t =
            seen1_.find(run2.value(), [&](int t) { return SameRun(k1_, p1_ + t, k2_, b, length); });
        if (t >= 0) found = Point{t, s};
      }
      if (s < rem1) {
        const int t =
            seen2_.find(run1.value(), [&](int t) { return SameRun(k2_, p2_ + t, k1_, a, length); });
        if (t >= 0 && (!found || t < found->o1)) found = Point{s, t};
      }
      if (s < rem2) {
        seen2_.add(run2.value(), s, [&](int t) { return SameRun(k2_, p2_ + t, k2_, b, length); });
      }
      if (found) {
        if (*found < best) best = *found;
        break;
      }
    }
    return best;
  }

  const DiffSettings& settings_;
  const LineKeys& k1_;
  const LineKeys& k2_;
  const int n1_, n2_;
  DiffResult& out_;
  const DiffProgress& progress_;
  const std::atomic<bool>* stop_;
  int p1_ = 0, p2_ = 0;
  int lastPercent_ = -1;
  EmptyRunFinder empty1_, empty2_;
  FirstRunTable seen1_, seen2_;  // runs of source 1 and 2 seen in the current search
};

DiffResult Stopped(DiffResult result) {
  result.Rows1.clear();
  result.Rows2.clear();
  result.Outcome = DiffOutcome::Stopped;
  return result;
}

}  // namespace

DiffResult ComputeDiff(const DiffSettings& settings, std::string text1, std::string text2,
                       const DiffProgress& progress, const std::atomic<bool>* stop) {
  DiffResult out;
  out.LineNumbers = settings.lineNumbers;
  out.Lines1 = DiffLines::FromText(std::move(text1), settings.tabWidth, stop);
  out.Lines2 = DiffLines::FromText(std::move(text2), settings.tabWidth, stop);
  if (stop && stop->load()) return Stopped(std::move(out));
  out.Count1 = out.Lines1.count();
  out.Count2 = out.Lines2.count();
  if (settings.lineNumbers) {
    out.NumberWidth = std::max(DecimalDigits(out.Count2), DecimalDigits(out.Count1));
  }
  const LineNormalizer normalizer(settings);
  bool stopped = false;
  const LineKeys keys1 = LineKeys::Of(out.Lines1, normalizer, stop, stopped);
  const LineKeys keys2 = LineKeys::Of(out.Lines2, normalizer, stop, stopped);
  if (stopped) return Stopped(std::move(out));
  Walk walk(settings, keys1, keys2, out, progress, stop);
  if (!walk.run()) return Stopped(std::move(out));
  return out;
}

void TrmMyDiffEngine::SetMatchDepth(int depth) {
  if (depth >= kMinMatchDepth && depth <= kMaxMatchDepth) settings_.matchDepth = depth;
}

void TrmMyDiffEngine::SetTabWidth(int width) {
  if (width >= 1) settings_.tabWidth = width;
}

void TrmMyDiffEngine::CompareStreams(std::string text1, std::string text2) {
  Clear();
  Adopt(ComputeDiff(settings_, std::move(text1), std::move(text2), OnProgress));
}

void TrmMyDiffEngine::Adopt(DiffResult result) {
  result_ = std::move(result);
  const std::vector<DiffRowsObserver*> viewers = viewers_;
  for (DiffRowsObserver* v : viewers) v->DiffRowsChanged(*this);
  if (OnDiffCompleted) OnDiffCompleted(*this);
}

void TrmMyDiffEngine::Clear() { result_ = DiffResult(); }

void TrmMyDiffEngine::RegisterViewer(DiffRowsObserver* viewer) {
  if (viewer && std::find(viewers_.begin(), viewers_.end(), viewer) == viewers_.end()) {
    viewers_.push_back(viewer);
  }
}

void TrmMyDiffEngine::UnregisterViewer(DiffRowsObserver* viewer) {
  viewers_.erase(std::remove(viewers_.begin(), viewers_.end(), viewer), viewers_.end());
}

}  // namespace qv
