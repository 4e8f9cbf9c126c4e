// Line transformations used by the editor's commands: tabs, blanks and letter case.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Every tab replaced by blanks up to the next multiple of tabWidth (widths below 1 count as 1).
std::string ExpandTabs(std::string_view line, int tabWidth);
// Runs of two or more blanks that end on a tab stop become one tab; other blanks stay; tabs
// restart the count.
std::string CompressSpaces(std::string_view line, int tabWidth);

}  // namespace qv

namespace qv::textops {
std::string_view trimRight(std::string_view line);  // without trailing blanks and tabs
int leadingBlanks(std::string_view line);             // count of leading blanks and tabs
// Split at CR LF, CR or LF; a break at the very end makes no empty last line.
std::vector<std::string> splitLines(std::string_view text);

enum class CaseChange { Upper, Lower, Invert, Title };
// Changes ASCII letters only, so multi-byte sequences are never broken.
std::string changeCase(std::string_view text, CaseChange how);

}  // namespace qv::textops
