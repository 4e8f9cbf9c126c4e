// Canonical file names and the remembered last folder.
#include "config/file_names.h"

#include <filesystem>
#include <system_error>

namespace qv {
namespace fs = std::filesystem;
namespace {

// The path as the file system reaches it: "lnk/.." is the folder above the link's target, not
// the folder holding the link. The last component keeps its own name, so a link to a file
// stays the name the user gave (saving writes through it). Empty when the folder cannot be resolved.
fs::path Resolved(const fs::path& path) {
  std::error_code ec;
  const fs::path name = path.filename();
  const bool plainLast = !name.empty() && name != "." && name != "..";
  if (plainLast) {
    const fs::path folder = fs::canonical(path.has_parent_path() ? path.parent_path() : fs::path("."), ec);
    return ec ? fs::path() : folder / name;
  }
  fs::path full = fs::canonical(path, ec);
  return ec ? fs::path() : full;
}

bool OnFloppyDrive(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' &&
         (name[0] == 'a' || name[0] == 'A' || name[0] == 'b' || name[0] == 'B');
}

}  // namespace

std::string CanonicalFileName(std::string_view name) { return CanonicalFileName(name, {}); }

std::string CanonicalFileName(std::string_view name, const fs::path& baseDir) {
  std::error_code ec;
  if (name.empty() || name.find('\0') != std::string_view::npos) return std::string(name);
  const fs::path given(name);
  const fs::path path = baseDir.empty() || given.is_absolute() ? given : baseDir / given;
  if (!fs::exists(path, ec)) return std::string(name);
  const fs::path resolved = Resolved(fs::absolute(path, ec));
  return resolved.empty() ? std::string(name) : resolved.string();
}

void NoteLastDir(std::string& lastDir, std::string_view fileName) {
  if (fileName.empty() || OnFloppyDrive(fileName) || fileName.find('\0') != std::string_view::npos) return;
  std::error_code ec;
  const fs::path full = fs::absolute(fs::path(fileName), ec);
  if (ec) return;
  fs::path folder = fs::canonical(full.parent_path(), ec);
  if (ec) folder = full.parent_path().lexically_normal();  // a folder that is gone: as written
  std::string dir = folder.string();
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (!dir.empty()) lastDir = dir;
}

}  // namespace qv
