// The File Find window's decisions without the window: the input checks and messages of Find,
// the file list of All Open Files, a search running while the window stays usable, its hits
// handed to the results list in order, the progress and the closing summary. It reaches the
// documents and the results list through the plug-in host, as a plug-in does.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "plugins/plugin_host.h"
#include "search/file_find.h"

namespace qv {

class Prompter;

// What the window's boxes hold.
struct FileFindForm {
  std::string phrase;
  std::string folder;
  std::string masks = "*.*";
  bool allOpenFiles = false;
  bool regex = false;
  bool caseSensitive = false;
  bool subfolders = false;
};

// Messages of this window (plain boxes, not translated).
inline constexpr const char* kMsgNoFilesOpen = "No files are open";
inline constexpr const char* kMsgNoResults = "did not find any results";

class FileFindTool {
 public:
  FileFindTool(PluginHost& host, Prompter& prompter) : host_(host), prompter_(prompter) {}
  ~FileFindTool();

  // Find: the checks (each failure shown and false back), then the results list is cleared and
  // the search starts on its threads. True while it runs.
  bool Start(const FileFindForm& form);
  // Hands at most maxHits new hits to the results list; true once the search has ended (the
  // summary has been made, "did not find any results" shown when nothing was found).
  bool Pump(std::size_t maxHits = 20000);
  void Cancel();
  bool Running() const { return find_ != nullptr; }

  // lblWarning's text: set when the search stopped at the limit of hits it can keep.
  const std::string& warning() const { return warning_; }
  // "Searched 120 of 340 files: 15 hits in 4 files" while running.
  std::string ProgressText() const;
  // After the end: what was searched, skipped and could not be read (one line each), empty
  // when there is nothing to say beyond the hits.
  const std::string& summary() const { return summary_; }

 private:
  void Finish();

  PluginHost& host_;
  Prompter& prompter_;
  std::unique_ptr<FileFind> find_;
  std::string warning_;
  std::string summary_;
  std::size_t handed_ = 0;
};

}  // namespace qv
