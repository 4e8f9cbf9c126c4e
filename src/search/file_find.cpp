// Find in files on a walker thread and worker threads.
#include "search/file_find.h"

#include <sys/stat.h>

#include <algorithm>

#include "search/file_masks.h"
#include "search/file_searcher.h"
#include "search/file_walker.h"
#include "search/phrase_search.h"

namespace qv {

// Checks run in order and the first failure is returned. Folder and masks are checked only when
// searching files on disk. Otherwise the result is whatever PhraseSearch::Set returns for the
// phrase and options.
std::optional<std::string> CheckFileFindRequest(const FileFindRequest& request) {
  if (request.phrase.empty()) return "Enter a search phrase";
  if (!request.openFiles) {
    if (request.folder.empty()) return "Enter a folder to search through";
    if (request.masks.empty()) return "Enter a file type (masks) to search, separated by semi colons";
    struct stat st {};
    if (stat(request.folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return "The folder '" + request.folder + "' does not exist.";
  }
  PhraseSearch phrase;
  return phrase.Set(request.phrase, {request.regex, request.caseSensitive});
}

FileFind::FileFind(FileFindRequest request, unsigned workers) : request_(std::move(request)) {
  // Zero means automatic. hardware_concurrency may report 0, which becomes 1, and 16 becomes 8.
  if (workers == 0) workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  workerCount_ = workers;
}

FileFind::~FileFind() {
  Cancel();
  for (std::thread& t : threads_)
    if (t.joinable()) t.join();
}

void FileFind::Start() {
  // A second Start does nothing.
  if (!threads_.empty()) return;
  // running_ is set before any worker exists, so FinishedLocked cannot see zero while workers are
  // still starting.
  running_ = workerCount_;
  if (request_.openFiles) {
    // Open files are listed up front with their text moved in, and there is no walker thread.
    // Because walking_ is false, workers stop once the slots run out.
    for (FileFindRequest::Source& s : request_.files) slots_.push_back(Slot{s.fileName, std::move(s.text), false, {}});
    counts_.listed = slots_.size();
    walking_ = false;
    counts_.walking = false;
  } else {
    threads_.emplace_back([this] { Walk(); });
  }
  for (unsigned i = 0; i < workerCount_; ++i) threads_.emplace_back([this] { Work(); });
}

void FileFind::Cancel() {
  // Notifying under the lock stops a waiter from missing the wake-up between testing its predicate
  // and sleeping.
  cancel_.store(true);
  std::lock_guard lock(mutex_);
  changed_.notify_all();
}

void FileFind::Walk() {
  WalkSink sink;
  // Files are handed over in small batches so that workers start at once without a lock per file.
  std::vector<std::string> batch;
  auto flush = [&] {
    std::lock_guard lock(mutex_);
    for (std::string& p : batch) slots_.push_back(Slot{std::move(p), std::nullopt, false, {}});
    counts_.listed = slots_.size();
    batch.clear();
    changed_.notify_all();
  };
  sink.onFile = [&](std::string path) {
    batch.push_back(std::move(path));
    if (batch.size() >= 64) flush();
  };
  sink.onProblem = [&](const std::string& folder, const std::string& why) {
    std::lock_guard lock(mutex_);
    problems_.push_back({folder, why});
  };
  WalkOptions options;
  options.subfolders = request_.subfolders;
  WalkFiles(request_.folder, FileMasks(request_.masks), options, sink, cancel_);
  // This sends the last, partly filled batch before the walk is marked done.
  flush();
  std::lock_guard lock(mutex_);
  walking_ = false;
  counts_.walking = false;
  changed_.notify_all();
}

void FileFind::Work() {
  PhraseSearch phrase;
  phrase.Set(request_.phrase, {request_.regex, request_.caseSensitive});
  FileSearcher searcher(std::move(phrase));
  // Counters grow even for a refused hit. Once either limit is passed, cancel_ stops every worker.
  // When the count limit is passed first, the bytes are not added.
  const FileSearcher::HitGate takeHit = [this](std::size_t bytes) {
    if (cancel_.load(std::memory_order_relaxed)) return false;
    if (kept_.fetch_add(1, std::memory_order_relaxed) >= kMaxHits ||
        keptBytes_.fetch_add(bytes, std::memory_order_relaxed) >= kMaxHitBytes) {
      hitLimit_.store(true);
      cancel_.store(true);
      return false;
    }
    return true;
  };
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return cancel_.load() || next_ < slots_.size() || !walking_; });
    // With walking_ false and no slot left, the worker leaves.
    if (cancel_.load() || next_ >= slots_.size()) break;
    const std::size_t index = next_++;
    // The path is copied and the text moved out under the lock. The slot is looked up again by
    // index afterwards, because the walker's push_back may reallocate slots_ while the search
    // runs.
    std::string path = slots_[index].path;
    std::optional<std::string> text = std::move(slots_[index].text);
    lock.unlock();
    FileOutcome outcome = text ? searcher.SearchText(path, *text, takeHit) : searcher.SearchFile(path, takeHit);
    lock.lock();
    Slot& slot = slots_[index];
    slot.done = true;
    ++counts_.searched;
    switch (outcome.kind) {
      case FileOutcome::Kind::NotText: ++counts_.notText; break;
      case FileOutcome::Kind::Unreadable:
        ++counts_.unreadable;
        problems_.push_back({path, outcome.problem});
        break;
      case FileOutcome::Kind::Searched:
        if (!outcome.problem.empty()) problems_.push_back({path, outcome.problem});
        break;
    }
    if (!outcome.hits.empty()) {
      ++counts_.withHits;
      counts_.hits += outcome.hits.size();
      slot.hits = std::move(outcome.hits);
    }
  }
  // The last worker to leave brings running_ to zero, which is what FinishedLocked waits for.
  --running_;
  changed_.notify_all();
}

// threads_ must be non-empty, so a search that was never started does not count as finished.
bool FileFind::FinishedLocked() const { return !walking_ && running_ == 0 && !threads_.empty(); }

// Hits come out in file order. For example, with max 10 and a slot of 15 hits, 10 are returned and
// 5 are kept for the next call. Emptied slots are reset to free memory.
std::vector<TFindTextResult> FileFind::TakeHits(std::size_t max) {
  std::vector<TFindTextResult> out;
  std::lock_guard lock(mutex_);
  const bool finished = FinishedLocked();
  while (deliver_ < slots_.size() && out.size() < max) {
    Slot& slot = slots_[deliver_];
    // After Cancel the files never searched are passed over.
    if (!slot.done && !finished) break;
    while (!slot.hits.empty() && out.size() < max) {
      // Taken from the front in order; a partly taken slot keeps the rest.
      std::size_t n = std::min(max - out.size(), slot.hits.size());
      std::move(slot.hits.begin(), slot.hits.begin() + static_cast<std::ptrdiff_t>(n), std::back_inserter(out));
      slot.hits.erase(slot.hits.begin(), slot.hits.begin() + static_cast<std::ptrdiff_t>(n));
    }
    if (!slot.hits.empty()) break;
    slot = Slot{};
    ++deliver_;
  }
  return out;
}

FileFindCounts FileFind::Counts() const {
  std::lock_guard lock(mutex_);
  return counts_;
}

std::vector<FileFindProblem> FileFind::Problems() const {
  std::lock_guard lock(mutex_);
  return problems_;
}

bool FileFind::Finished() const {
  std::lock_guard lock(mutex_);
  return FinishedLocked();
}

// Done also needs every hit to have been taken, not just the threads to have stopped.
bool FileFind::Done() const {
  std::lock_guard lock(mutex_);
  if (!FinishedLocked()) return false;
  for (std::size_t i = deliver_; i < slots_.size(); ++i)
    if (!slots_[i].hits.empty()) return false;
  return true;
}

void FileFind::WaitFinished() {
  std::unique_lock lock(mutex_);
  // threads_.empty() lets a search that was never started return instead of waiting forever.
  changed_.wait(lock, [this] { return FinishedLocked() || threads_.empty(); });
}

}  // namespace qv
