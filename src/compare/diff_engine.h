// The diff engine: compares two texts line by line and produces two aligned row lists, equal lines
// facing each other, changed lines facing their counterparts and one-sided lines facing fillers.
// It works greedily from the top: equal lines pair by pair, and at a difference the nearest point
// where both texts agree again over MatchDepth + 1 lines (2 before any line was taken).
#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "compare/diff_lines.h"
#include "compare/diff_options.h"
#include "compare/diff_rows.h"

namespace qv {

class TrmMyDiffEngine;

// A viewer of an engine's rows, refreshed when a comparison has ended.
class DiffRowsObserver {
 public:
  virtual ~DiffRowsObserver() = default;
  virtual void DiffRowsChanged(const TrmMyDiffEngine& engine) = 0;
};

enum class DiffOutcome : std::uint8_t { Completed, Stopped };

// Everything one comparison produced. Rows1 and Rows2 have the same length.
struct DiffResult {
  DiffLines Lines1, Lines2;  // tabs expanded
  DiffRows Rows1, Rows2;
  int Count1 = -1, Count2 = -1;
  int NumberWidth = 0;
  bool LineNumbers = false;
  DiffOutcome Outcome = DiffOutcome::Completed;

  int rowCount() const { return static_cast<int>(Rows1.size()); }
  const DiffRows& rows(int side) const { return side == 0 ? Rows1 : Rows2; }
  // The text of the line a row carries ("" for a filler).
  std::string_view lineText(int side, int row) const;
  // The row's display string (kind character, number, text).
  std::string rowString(int side, int row) const;
  // What the viewer shows: the display string without the kind character.
  std::string shownText(int side, int row) const;
};

// Progress in percent of the lines taken, 0..100: after equal lines and after each block of
// differences, whenever the value changes.
using DiffProgress = std::function<void(int percent)>;

// The whole comparison, on any thread. With stop raised it ends soon with Outcome Stopped and no
// rows. Cost and memory stay near the size of the two texts.
DiffResult ComputeDiff(const DiffSettings& settings, std::string text1, std::string text2,
                       const DiffProgress& progress = {}, const std::atomic<bool>* stop = nullptr);

class TrmMyDiffEngine {
 public:
  TrmMyDiffEngine() = default;
  TrmMyDiffEngine(const TrmMyDiffEngine&) = delete;
  TrmMyDiffEngine& operator=(const TrmMyDiffEngine&) = delete;

  int MatchDepth() const { return settings_.matchDepth; }
  // Values outside 1..99 keep the old depth.
  void SetMatchDepth(int depth);
  TrmDiffOptions DiffOptions() const { return settings_.options; }
  void SetDiffOptions(TrmDiffOptions options) { settings_.options = options; }
  const IgnoredCharSet& IgnoredChars() const { return settings_.ignoredChars; }
  void SetIgnoredChars(const IgnoredCharSet& chars) { settings_.ignoredChars = chars; }
  int TabWidth() const { return settings_.tabWidth; }
  // Values below 1 keep the old width.
  void SetTabWidth(int width);
  bool LineNumbers() const { return settings_.lineNumbers; }
  void SetLineNumbers(bool on) { settings_.lineNumbers = on; }
  const DiffSettings& Settings() const { return settings_; }

  DiffProgress OnProgress;
  std::function<void(TrmMyDiffEngine& sender)> OnDiffCompleted;

  // Clears, splits both texts into lines (CR LF, CR or LF) and compares them, here and now.
  void CompareStreams(std::string text1, std::string text2);
  // Takes the result of a ComputeDiff run elsewhere; refreshes the viewers, then OnDiffCompleted.
  void Adopt(DiffResult result);
  // Empties the lines and rows.
  void Clear();

  void RegisterViewer(DiffRowsObserver* viewer);
  void UnregisterViewer(DiffRowsObserver* viewer);

  const DiffResult& Result() const { return result_; }
  const DiffRows& Rows1() const { return result_.Rows1; }
  const DiffRows& Rows2() const { return result_.Rows2; }
  int Count1() const { return result_.Count1; }
  int Count2() const { return result_.Count2; }
  int NumberWidth() const { return result_.NumberWidth; }

 private:
  DiffSettings settings_;
  DiffResult result_;
  std::vector<DiffRowsObserver*> viewers_;
};

}  // namespace qv
