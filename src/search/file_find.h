// Find in files without its window: the input checks, then a walk of the folder (or the list of
// open files) on one thread and the searching on worker threads; hits come out in the order of
// the file list while the search goes on, with counts for a progress display, and Cancel.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "search/find_text_result.h"

namespace qv {

struct FileFindRequest {
  std::string phrase;  // as typed; typed line breaks count as CR LF
  bool regex = false;
  bool caseSensitive = false;
  // Folder mode.
  std::string folder;
  std::string masks = "*.*";
  bool subfolders = false;
  // Open files mode: these are searched instead of the folder, in this order; a source with a
  // text (a modified document) is searched in that text, lines joined by CR LF.
  bool openFiles = false;
  struct Source {
    std::string fileName;
    std::optional<std::string> text;
  };
  std::vector<Source> files;
};

// The first input check that fails, with the message for the user, or nothing: the phrase, the
// folder and the masks (folder mode), the regular expression.
std::optional<std::string> CheckFileFindRequest(const FileFindRequest& request);

struct FileFindCounts {
  std::size_t listed = 0;    // files found to search so far
  std::size_t searched = 0;  // files finished (searched or skipped)
  std::size_t withHits = 0;
  std::size_t hits = 0;
  std::size_t notText = 0;     // skipped: not text
  std::size_t unreadable = 0;  // could not be read
  bool walking = true;         // still listing files
};

struct FileFindProblem {
  std::string path;
  std::string why;
};

class FileFind {
 public:
  // More hits than this, or hits holding more bytes (each keeps its line), end the search: the
  // memory stays bounded.
  static constexpr std::size_t kMaxHits = 1'000'000;
  static constexpr std::size_t kMaxHitBytes = 256u << 20;

  // A request that passed CheckFileFindRequest. workers 0: one per processor.
  explicit FileFind(FileFindRequest request, unsigned workers = 0);
  ~FileFind();  // cancels and waits for the threads
  FileFind(const FileFind&) = delete;
  FileFind& operator=(const FileFind&) = delete;

  void Start();
  void Cancel();

  // Hits of the files finished so far, in the order of the file list (at most max of them).
  std::vector<TFindTextResult> TakeHits(std::size_t max = SIZE_MAX);
  FileFindCounts Counts() const;
  // Folders and files that could not be read, and regular expressions that gave up, so far.
  std::vector<FileFindProblem> Problems() const;
  // Every thread is done; what is left to take is in TakeHits.
  bool Finished() const;
  // Finished and every hit taken.
  bool Done() const;
  // Blocks until Finished.
  void WaitFinished();
  bool Cancelled() const { return cancel_.load(); }
  bool HitLimitReached() const { return hitLimit_.load(); }

 private:
  struct Slot {
    std::string path;
    std::optional<std::string> text;
    bool done = false;
    std::vector<TFindTextResult> hits;
  };
  void Walk();
  void Work();
  bool FinishedLocked() const;

  FileFindRequest request_;
  unsigned workerCount_;
  std::vector<std::thread> threads_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Slot> slots_;     // the file list, in order
  std::size_t next_ = 0;       // first slot no worker has taken
  std::size_t deliver_ = 0;    // first slot whose hits are not yet taken
  bool walking_ = true;
  unsigned running_ = 0;       // workers not yet ended
  FileFindCounts counts_;
  std::vector<FileFindProblem> problems_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> hitLimit_{false};
  std::atomic<std::size_t> kept_{0};
  std::atomic<std::size_t> keptBytes_{0};
};

}  // namespace qv
