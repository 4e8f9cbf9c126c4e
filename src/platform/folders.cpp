// Program, application-data and temp folders from the environment; first-start seeding.
#include "platform/folders.h"

#include <cstdlib>
#include <system_error>

namespace qv {
namespace fs = std::filesystem;

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

fs::path Home() {
  std::string home = Env("HOME");
  return home.empty() ? fs::temp_directory_path() : fs::path(home);
}

// $VAR, else $HOME/<fallback>; relative XDG values are ignored as the XDG rules ask.
fs::path XdgBase(const char* var, const char* fallback) {
  const std::string v = Env(var);
  if (!v.empty() && fs::path(v).is_absolute()) return v;
  return Home() / fallback;
}

std::string Ensure(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  std::string s = dir.lexically_normal().string();
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

}  // namespace

std::string ApplicationDirectory() {
  const std::string home = Env("QUIRVANE_HOME");
  if (!home.empty()) return Ensure(fs::absolute(home));
  return Ensure(XdgBase("XDG_DATA_HOME", ".local/share") / "quirvane");
}

std::string AppDataDirectory() { return Ensure(XdgBase("XDG_CONFIG_HOME", ".config") / "quirvane"); }

std::string LocalTempDirectory() {
  return Ensure(XdgBase("XDG_CACHE_HOME", ".cache") / "quirvane" / "Temp");
}

std::vector<fs::path> ResourceDirectoryCandidates(const fs::path& compiledResourceDir,
                                                  const fs::path& executable) {
  // An installed program takes its own defaults, even where the build's folder still exists.
  std::vector<fs::path> out;
  if (!executable.empty())
    out.push_back((executable.parent_path() / ".." / "share" / "quirvane").lexically_normal());
  if (!compiledResourceDir.empty()) out.push_back(compiledResourceDir);
  return out;
}

fs::path FindResourceDirectory(const std::vector<fs::path>& candidates) {
  std::error_code ec;
  for (const auto& c : candidates)
    if (fs::is_directory(c, ec)) return c;
  return {};
}

namespace {

// A plug-in library is program code, not the user's data: an upgraded or rebuilt one must
// replace the copy in the program folder, or the host would load a stale, maybe incompatible one.
bool IsShippedLibrary(const fs::path& file) { return file.extension() == ".so"; }

// The copy carries the shipped file's time, so any other time or size means another build.
bool ShippedLibraryDiffers(const fs::path& shipped, const fs::path& target) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(target, ec);
  if (!fs::exists(status)) return true;
  if (!fs::is_regular_file(status)) return false;  // a link the user placed there stays
  if (fs::file_size(shipped, ec) != fs::file_size(target, ec)) return true;
  return fs::last_write_time(shipped, ec) != fs::last_write_time(target, ec);
}

// Written beside the target and renamed over it: a running program that has the old library
// mapped keeps its inode, and a failed copy leaves the old library whole.
bool ReplaceByRename(const fs::path& from, const fs::path& target, std::error_code& ec) {
  fs::create_directories(target.parent_path(), ec);
  const fs::path temporary = target.string() + ".new";
  std::error_code ignored;
  fs::remove(temporary, ignored);
  if (fs::copy_file(from, temporary, ec)) {
    fs::last_write_time(temporary, fs::last_write_time(from, ec), ec);
    if (!ec) fs::rename(temporary, target, ec);
    if (!ec) return true;
  }
  fs::remove(temporary, ignored);
  return false;
}

}  // namespace

SeedResult SeedProgramFolder(const fs::path& resources, const fs::path& programDir) {
  SeedResult result;
  std::error_code ec;
  if (resources.empty() || !fs::is_directory(resources, ec)) return result;
  fs::recursive_directory_iterator it(resources, fs::directory_options::skip_permission_denied, ec);
  if (ec) {
    result.errors.push_back(resources.string() + ": " + ec.message());
    return result;
  }
  for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
    if (ec) {
      result.errors.push_back(resources.string() + ": " + ec.message());
      break;
    }
    const fs::path target = programDir / fs::relative(it->path(), resources, ec);
    if (ec) continue;
    std::error_code fileEc;
    if (it->is_directory(fileEc)) {
      fs::create_directories(target, fileEc);
    } else if (it->is_regular_file(fileEc)) {
      if (IsShippedLibrary(it->path())) {
        if (!ShippedLibraryDiffers(it->path(), target)) continue;
        if (ReplaceByRename(it->path(), target, fileEc)) {
          ++result.copied;
          continue;
        }
        result.errors.push_back(target.string() + ": " + fileEc.message());
        continue;
      }
      // symlink_status: a dangling link the user placed there still counts as their file.
      if (fs::exists(fs::symlink_status(target, fileEc))) continue;
      fs::create_directories(target.parent_path(), fileEc);
      // skip_existing closes the gap between the check above and the copy.
      if (fs::copy_file(it->path(), target, fs::copy_options::skip_existing, fileEc)) {
        ++result.copied;
        continue;
      }
    } else {
      continue;
    }
    if (fileEc) result.errors.push_back(target.string() + ": " + fileEc.message());
  }
  return result;
}

}  // namespace qv
