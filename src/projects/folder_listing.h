// The file list of the file panel's Files page: the files of one folder that match its mask,
// listed off the window's thread so a folder of any size never stalls the window.
#pragma once
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The patterns of a mask such as "*.c; *.h": split at ";", trimmed; an empty mask is every file.
std::vector<std::string> MaskPatternList(std::string_view mask);

// Whether a file name matches one of the patterns (as on the command line: "*" any run, "?" one
// character, the extension in any ASCII case, "*.*" also names without an extension).
bool MatchesAnyPattern(const std::vector<std::string>& patterns, std::string_view name);

// The order of the list: names without regard to ASCII case, then byte-wise.
bool ListOrderLess(std::string_view a, std::string_view b);

// The names (without folder) of the files in folder that match, in list order; folders are left
// out, hidden files are listed. An unreadable folder lists nothing; a cancelled listing stops
// early and returns what it has.
std::vector<std::string> ListMatchingFiles(const std::string& folder, const std::vector<std::string>& patterns,
                                           const std::atomic<bool>& cancelled);

}  // namespace qv
