// Folder walk of find in files on POSIX directory reads.
#include "search/file_walker.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace qv {
namespace {

struct Entry {
  std::string name;
  bool folder = false;
};

// The entries of one folder in file-system order, without "." and "..".
bool ReadFolder(const std::string& folder, std::vector<Entry>& entries, std::string& why) {
  entries.clear();
  DIR* dir = opendir(folder.c_str());
  if (!dir) {
    why = std::strerror(errno);
    return false;
  }
  while (dirent* e = readdir(dir)) {
    const char* n = e->d_name;
    if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
    Entry entry{n, false};
    unsigned char type = e->d_type;
    if (type == DT_UNKNOWN) {
      struct stat st {};
      if (lstat((folder + n).c_str(), &st) == 0) type = S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
    }
    // A link is a folder only when it leads to one; such links are not walked into.
    if (type == DT_LNK) {
      struct stat st {};
      if (stat((folder + n).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    }
    entry.folder = type == DT_DIR;
    entries.push_back(std::move(entry));
  }
  closedir(dir);
  return true;
}

}  // namespace

void WalkFiles(const std::string& folder, const FileMasks& masks, const WalkOptions& options,
               const WalkSink& sink, const std::atomic<bool>& stop) {
  std::string root = folder;
  if (root.empty() || root.back() != '/') root += '/';
  // Depth first, each folder's files before its subfolders, subfolders in file-system order.
  std::vector<std::string> pending{root};
  std::vector<Entry> entries;
  std::string why;
  while (!pending.empty() && !stop.load(std::memory_order_relaxed)) {
    const std::string dir = std::move(pending.back());
    pending.pop_back();
    if (!ReadFolder(dir, entries, why)) {
      if (sink.onProblem) sink.onProblem(dir, why);
      continue;
    }
    for (const std::string& mask : masks.includes())
      for (const Entry& e : entries)
        if (!e.folder && MaskMatches(mask, e.name) && !masks.Excluded(e.name)) sink.onFile(dir + e.name);
    if (!options.subfolders) continue;
    const std::size_t mark = pending.size();
    for (const Entry& e : entries)
      if (e.folder && !masks.Excluded(e.name)) pending.push_back(dir + e.name + '/');
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(mark), pending.end());
  }
}

}  // namespace qv
