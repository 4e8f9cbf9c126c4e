// The File Find window's Find, as the window runs it.
#include "search/file_find_tool.h"

#include <filesystem>

#include "platform/prompter.h"

namespace qv {
namespace {

// Every message of this window goes through one plain box with a single OK button and no icon.
void Show(Prompter& prompter, const std::string& text) {
  prompter.message("Quirvane", text, MsgIcon::None, MsgButtons::Ok);
}

// Only exactly one takes the singular: Plural(1, "hit", "hits") gives "1 hit", Plural(0, ...)
// gives "0 hits".
std::string Plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

FileFindTool::~FileFindTool() = default;

// The previous warning and summary are cleared first, even when a search is already running; in
// that case nothing else happens and true comes back.
bool FileFindTool::Start(const FileFindForm& form) {
  warning_.clear();
  summary_.clear();
  if (find_) return true;
  if (form.phrase.empty()) {
    Show(prompter_, "Enter a search phrase");
    return false;
  }
  FileFindRequest request;
  request.phrase = form.phrase;
  request.regex = form.regex;
  request.caseSensitive = form.caseSensitive;
  request.openFiles = form.allOpenFiles;
  if (form.allOpenFiles) {
    const std::int32_t count = host_.EdCount();
    if (count <= 0) {
      Show(prompter_, kMsgNoFilesOpen);
      return false;
    }
    // A modified document is searched in its text, so its hits are where the editor shows them.
    for (std::int32_t i = 0; i < count; ++i) {
      std::string name = host_.FileName(i).value_or(std::string());
      // Documents without a name are left out; an unmodified one is listed only when its name is a
      // regular file, so its saved bytes are read from disk.
      if (name.empty()) continue;
      if (host_.Modified(i)) {
        request.files.push_back({std::move(name), host_.Text(i).value_or(std::string())});
      } else {
        std::error_code ec;
        if (std::filesystem::is_regular_file(name, ec)) request.files.push_back({std::move(name), std::nullopt});
      }
    }
  } else {
    request.folder = form.folder;
    request.masks = form.masks;
    request.subfolders = form.subfolders;
  }
  if (auto message = CheckFileFindRequest(request)) {
    Show(prompter_, *message);
    return false;
  }
  // The results list is cleared only after every check has passed, so a refused Find leaves the
  // earlier results in place.
  host_.ClearSearchResults();
  // handed_ counts the hits given to the results list in this search, and the summary reports this
  // number.
  handed_ = 0;
  find_ = std::make_unique<FileFind>(std::move(request));
  find_->Start();
  return true;
}

bool FileFindTool::Pump(std::size_t maxHits) {
  if (!find_) return true;
  // Meant to be called again and again; each call adds at most maxHits hits in one update of the
  // list, and the search ends only once Done says every hit was taken.
  std::vector<TFindTextResult> hits = find_->TakeHits(maxHits);
  if (!hits.empty()) {
    host_.SearchResultsBeginUpdate();
    for (const TFindTextResult& hit : hits)
      host_.AddSearchResult(hit.FileName, hit.LineText, hit.Column, hit.Line, hit.Length);
    host_.SearchResultsEndUpdate();
    handed_ += hits.size();
  }
  if (!find_->Done()) return false;
  Finish();
  return true;
}

void FileFindTool::Cancel() {
  if (find_) find_->Cancel();
}

std::string FileFindTool::ProgressText() const {
  if (!find_) return {};
  // With 120 of 340 files searched while still walking, and 15 hits in 4 files: "Searched 120 of
  // 340+ files: 15 hits in 4 files".
  const FileFindCounts c = find_->Counts();
  std::string text = "Searched " + std::to_string(c.searched) + " of " + std::to_string(c.listed) +
                     (c.walking ? "+" : "") + " files: " + Plural(c.hits, "hit", "hits") + " in " +
                     Plural(c.withHits, "file", "files");
  return text;
}

void FileFindTool::Finish() {
  // Everything needed is copied out before find_.reset(), which waits for the threads; Running is
  // false afterwards.
  const FileFindCounts c = find_->Counts();
  const std::vector<FileFindProblem> problems = find_->Problems();
  // A search that reached the hit limit is never reported as cancelled here; it gets the warning
  // instead.
  const bool cancelled = find_->Cancelled() && !find_->HitLimitReached();
  const bool limited = find_->HitLimitReached();
  find_.reset();

  std::string s = std::string(cancelled ? "Cancelled after " : "Searched ") + Plural(c.searched, "file", "files") +
                  ": " + Plural(handed_, "hit", "hits") + " in " + Plural(c.withHits, "file", "files") + ".";
  if (limited) warning_ = "Stopped at " + Plural(handed_, "hit", "hits") + ": more would not fit in memory.";
  if (c.notText > 0) s += "\nSkipped " + Plural(c.notText, "file that is not text", "files that are not text") + ".";
  if (!problems.empty()) {
    s += "\nCould not read:";
    constexpr std::size_t kListed = 20;
    // At most 20 problems are listed; 23 problems give 20 lines and "... and 3 more".
    for (std::size_t i = 0; i < problems.size() && i < kListed; ++i) s += "\n" + problems[i].path + ": " + problems[i].why;
    if (problems.size() > kListed) s += "\n... and " + std::to_string(problems.size() - kListed) + " more";
  }
  summary_ = std::move(s);
  if (c.withHits == 0 && !cancelled) Show(prompter_, kMsgNoResults);
}

}  // namespace qv
