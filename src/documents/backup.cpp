// Backup names, the copy made before saving, and whose backup a file is.
#include "documents/backup.h"

#include "platform/file_system.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

// The note on a backup naming the file it was copied from.
const std::string kSourceNote = "quirvane.source";

// The file's full name as the file system resolves it, so two names of one file agree.
fs::path FullName(const std::string& fileName) {
  std::error_code ec;
  fs::path full = fs::weakly_canonical(fs::absolute(fileName, ec), ec);
  if (ec) full = fs::absolute(fileName, ec).lexically_normal();
  return full;
}

std::string BaseName(const fs::path& file, const BackupSettings& settings) {
  std::string base = file.filename().string();
  if (settings.backupDOSFileName) {
    const std::size_t dot = base.find_last_of('.');
    if (dot != std::string::npos) base.erase(dot);
  }
  return base + ".bak";
}

// Without a note only the name tells: a shortened name is shared by every file of the folder
// with the same stem, so it is the file's own only when no other such file is there.
bool OnlyFileWithThatBackupName(const fs::path& file, const std::string& backup,
                                const BackupSettings& settings) {
  if (!settings.backupDOSFileName) return true;
  std::error_code ec;
  for (fs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path other = it->path();
    if (other.filename() == file.filename() || other.filename() == fs::path(backup).filename()) continue;
    if (!it->is_regular_file(ec)) continue;
    if (BaseName(other, settings) == fs::path(backup).filename().string()) return false;
  }
  return true;
}

}  // namespace

std::string BackupFileName(const std::string& fileName, const BackupSettings& settings) {
  if (settings.backupDir.empty()) {
    const std::size_t slash = fileName.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
    return folder + BaseName(fs::path(fileName), settings);
  }
  std::string folder = settings.backupDir;
  if (folder.back() != '/') folder += '/';
  const fs::path full = FullName(fileName);
  folder += full.parent_path().relative_path().string();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + BaseName(full, settings);
}

bool BackupExists(const std::string& fileName, const BackupSettings& settings) {
  std::error_code ec;
  if (!settings.backup || fileName.empty()) return false;
  const std::string backup = BackupFileName(fileName, settings);
  if (!fs::is_regular_file(backup, ec)) return false;
  const fs::path full = FullName(fileName);
  if (const auto source = FileNote(backup, kSourceNote)) return *source == full.string();
  return OnlyFileWithThatBackupName(full, backup, settings);
}

BackupOutcome MakeBackupCopy(const std::string& fileName, const BackupSettings& settings) {
  std::error_code ec;
  if (!settings.backup || fileName.empty() || !fs::is_regular_file(fileName, ec)) {
    return BackupOutcome::Skipped;
  }
  const std::string backup = BackupFileName(fileName, settings);
  // "x.bak" saved with extensions dropped would otherwise delete itself before the copy.
  if (fs::exists(backup, ec) && fs::equivalent(backup, fileName, ec)) return BackupOutcome::Skipped;
  if (!settings.backupDir.empty()) {
    fs::create_directories(fs::path(backup).parent_path(), ec);
  }
  // An old backup is removed itself, never followed if it is a link.
  const fs::file_status old = fs::symlink_status(backup, ec);
  if (fs::is_regular_file(old)) {
    fs::permissions(backup, fs::perms::owner_write, fs::perm_options::add, ec);
  }
  if (fs::exists(old)) fs::remove(backup, ec);
  ec.clear();
  fs::copy_file(fileName, backup, fs::copy_options::overwrite_existing, ec);
  if (ec) return BackupOutcome::Failed;
  // Best effort: where the file system keeps no notes, the backup's name alone tells. A copy of
  // a read-only file is made writable for the note's moment, as notes need write permission.
  const fs::perms perms = fs::status(backup, ec).permissions();
  const bool readOnly = !ec && (perms & fs::perms::owner_write) == fs::perms::none;
  if (readOnly) fs::permissions(backup, fs::perms::owner_write, fs::perm_options::add, ec);
  SetFileNote(backup, kSourceNote, FullName(fileName).string());
  if (readOnly) fs::permissions(backup, perms, ec);
  return BackupOutcome::Made;
}

}  // namespace qv
