// Header and footer lines of a printed page: macro expansion, Roman page numbers, and the rows
// the three sections form (mirrored on even pages when asked).
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/print_config.h"

namespace qv {

// Upper-case Roman numerals with subtractive forms ("IV", "IX", "XL"); decimal outside 1-3999.
std::string RomanNumber(int n);

struct PageMacros {
  int page = 1;
  int pageCount = 1;
  bool roman = false;
  std::string title;  // the document's full file name
  std::string date;   // short formats of the system
  std::string time;
};

// "$PAGENUM$", "$PAGECOUNT$", "$TITLE$", "$DATE$", "$TIME$", "$DATETIME$", "$TIMEDATE$", in any
// case; a "$" that starts no macro is printed as it is.
std::string ExpandPageMacros(std::string_view line, const PageMacros& macros);

// One printed header or footer row: the n-th line of each section that has one.
struct HFRow {
  std::array<std::optional<THFLine>, 3> cells;  // left, middle, right alignment
};

// The rows of a header or footer for a page, macros expanded; lines empty or only blanks print
// nothing (a row of nothing but such lines is dropped).
std::vector<HFRow> HeadFootRows(const TPrnHeadFoot& hf, const PageMacros& macros);

}  // namespace qv
