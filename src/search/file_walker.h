// The files of a find in files: the entries of a folder that match the masks, mask by mask in
// the order the file system returns them, and optionally those of every subfolder.
#pragma once
#include <atomic>
#include <functional>
#include <string>

#include "search/file_masks.h"

namespace qv {

struct WalkOptions {
  bool subfolders = false;
};

// Callbacks of a walk. onFile gets the full name (folder + name, bytes as the file system has
// them); onProblem a folder that could not be read and why.
struct WalkSink {
  std::function<void(std::string path)> onFile;
  std::function<void(const std::string& folder, const std::string& why)> onProblem;
};

// Walks the folder (a trailing "/" is added when missing). A file that matches two masks is
// reported twice. Folders and files a "!" mask names are left out; links to folders are not
// entered, so link loops cannot occur; links to files are files. Stops early when stop is set.
void WalkFiles(const std::string& folder, const FileMasks& masks, const WalkOptions& options,
               const WalkSink& sink, const std::atomic<bool>& stop);

}  // namespace qv
