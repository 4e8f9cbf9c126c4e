// Favorites, type-ahead and selection rules of the file panel's lists.
#include "projects/panel_lists.h"

#include <algorithm>
#include <system_error>

#include "platform/ini_file.h"

namespace qv {
namespace fs = std::filesystem;

// Names compare byte-exact here, and a file-system error from exists counts as absent.
bool CanAddFavorite(const std::vector<std::string>& listed, const std::string& name) {
  if (name.empty()) return false;
  if (std::find(listed.begin(), listed.end(), name) != listed.end()) return false;
  std::error_code ec;
  return fs::exists(name, ec);
}

std::vector<std::string> ReadFavorites(const fs::path& iniFile) {
  const IniFile ini = IniFile::Load(iniFile).file;
  std::vector<std::string> out;
  // Numbering runs on past skipped names: File0=a, File1=a, File2=b and an empty File3 give {a,
  // b}, with reading stopping at File3.
  for (int n = 0;; ++n) {
    const std::string name = ini.ReadString(kFavoritesSection, "File" + std::to_string(n), "");
    if (name.empty()) break;
    if (CanAddFavorite(out, name)) out.push_back(name);
  }
  return out;
}

bool WriteFavorites(const fs::path& iniFile, const std::vector<std::string>& names) {
  IniFile ini(iniFile);
  for (std::size_t i = 0; i < names.size(); ++i)
    ini.WriteString(kFavoritesSection, "File" + std::to_string(i), names[i]);
  // An empty list removes the file instead. Success then means the file is gone, which also holds
  // when it never existed.
  if (names.empty()) {
    std::error_code ec;
    fs::remove(iniFile, ec);
    return !fs::exists(iniFile, ec);
  }
  return ini.UpdateFile().ok();
}

// An empty typed text matches the first row. Example: rows {"alpha", "Beta"} with "bE" typed give
// 1.
int FirstRowStartingWith(const std::vector<std::string>& rows, std::string_view typed) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string& row = rows[i];
    if (row.size() < typed.size()) continue;
    if (std::equal(typed.begin(), typed.end(), row.begin(), [&](char a, char b) { return lower(a) == lower(b); }))
      return static_cast<int>(i);
  }
  return -1;
}

// Example: current 3, step -10, count 5 clamps to 0; step 10 gives 4.
int StepRow(int current, int step, int count) {
  if (count <= 0) return -1;
  return std::clamp(current + step, 0, count - 1);
}

// A negative position becomes 0; position 7 with 5 rows left gives 4.
int RowAfterRemoval(int position, int count) {
  if (count <= 0) return -1;
  return std::min(std::max(position, 0), count - 1);
}

}  // namespace qv
