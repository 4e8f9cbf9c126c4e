// Decisions of the file panel's lists: favorites and their file, type-ahead and paging in the
// File List dialog, and which row is selected after rows go.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

inline constexpr std::string_view kFavoritesSection = "Quirvane Favorites";

// Whether a name may join the favorites: not empty, not listed (names compare as the file
// system does), and present on disk.
bool CanAddFavorite(const std::vector<std::string>& listed, const std::string& name);
// File0, File1, ... until the first missing or empty value; names gone from disk are skipped.
std::vector<std::string> ReadFavorites(const std::filesystem::path& iniFile);
// Replaces the file with File0 ... in order; false when it could not be written.
bool WriteFavorites(const std::filesystem::path& iniFile, const std::vector<std::string>& names);

// The first row whose text begins with the typed text, in any letter case; -1 for none.
int FirstRowStartingWith(const std::vector<std::string>& rows, std::string_view typed);
// The row `step` rows from `current` (negative: up), kept inside the list; -1 for an empty list.
int StepRow(int current, int step, int count);
// The row to select after rows were removed: the one now at `position`, or the last row when
// the list became shorter than that; -1 when it is empty.
int RowAfterRemoval(int position, int count);

}  // namespace qv
