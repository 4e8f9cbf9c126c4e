// The compare results window: a top-level window of its own with the viewer, the moves between
// differences, Recompare and a progress bar. The comparison runs off the window's thread and
// can be stopped. At most one exists at a time.
#pragma once
#include <QWidget>

#include <atomic>
#include <memory>
#include <thread>

#include "compare/diff_engine.h"
#include "compare/file_compare_settings.h"
#include "compare/file_compare_sources.h"

class QAction;
class QProgressBar;
class QPushButton;
class QToolBar;

namespace qv {

class CompareHost;
class Document;
class TrmMyDiffViewer;

class TfmFileCompareResults final : public QWidget {
  Q_OBJECT
 public:
  // The window, made and shown unless it exists.
  static TfmFileCompareResults& Open(CompareHost& host);
  // The window while it exists, else nullptr.
  static TfmFileCompareResults* Instance();

  ~TfmFileCompareResults() override;

  // A new pair of sources, compared with these settings.
  void Compare(TFileCompareInfo first, TFileCompareInfo second, const FileCompareValues& settings);
  // The same sources again, with the settings unchanged.
  void Recompare();
  bool busy() const { return job_ != nullptr; }
  // Ends a running comparison; the window shows no rows then.
  void stop();

  // A document closed (told after it has gone) / loaded a file (told before its caller goes on).
  void DocumentClosed(const Document* doc);
  void FileLoaded(Document& doc);

  const TrmMyDiffEngine& engine() const { return engine_; }
  TrmMyDiffViewer& viewer() { return *viewer_; }
  const FileCompareSources& sources() const { return sources_; }
  const TFileCompareSettings& settings() const { return settings_; }

 signals:
  // A comparison ended (completed, stopped or failed).
  void comparisonEnded();

 private:
  explicit TfmFileCompareResults(CompareHost& host);
  void applySettings();
  void setBusy(bool on);
  struct Job;
  void finish(Job& job);
  void readPlacement();
  void writePlacement();

  CompareHost& host_;
  TFileCompareSettings settings_;
  TrmMyDiffEngine engine_;
  FileCompareSources sources_;
  TrmMyDiffViewer* viewer_;
  QToolBar* toolbar_;
  QAction* acFirst_;
  QAction* acLast_;
  QAction* acNext_;
  QAction* acPrev_;
  QAction* acRecompare_;
  QAction* acClose_;
  QProgressBar* progress_;
  QPushButton* stop_;
  std::unique_ptr<Job> job_;
  std::uint64_t jobCount_ = 0;
};

}  // namespace qv
