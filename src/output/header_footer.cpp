// Header and footer lines of a printed page.
#include "output/header_footer.h"

#include <algorithm>
#include <cctype>

namespace qv {

std::string RomanNumber(int n) {
  // Zero, negatives and numbers above 3999 print in decimal, e.g. 4000 gives "4000".
  if (n < 1 || n > 3999) return std::to_string(n);
  static constexpr std::array<std::pair<int, const char*>, 13> kParts{{{1000, "M"}, {900, "CM"}, {500, "D"},
                                                                        {400, "CD"}, {100, "C"}, {90, "XC"},
                                                                        {50, "L"}, {40, "XL"}, {10, "X"},
                                                                        {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"}}};
  std::string out;
  // Greedy: each value is taken as often as it fits, largest first, so 1994 gives M, CM, XC, IV =
  // "MCMXCIV".
  for (const auto& [value, text] : kParts)
    while (n >= value) {
      out += text;
      n -= value;
    }
  return out;
}

namespace {

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Names arrive upper-cased from ExpandPageMacros, so the comparisons are exact; an unknown name
// gives nullopt and the text is kept as written.
std::optional<std::string> MacroValue(const std::string& name, const PageMacros& m) {
  auto number = [&m](int n) { return m.roman ? RomanNumber(n) : std::to_string(n); };
  if (name == "PAGENUM") return number(m.page);
  if (name == "PAGECOUNT") return number(m.pageCount);
  if (name == "TITLE") return m.title;
  if (name == "DATE") return m.date;
  if (name == "TIME") return m.time;
  if (name == "DATETIME") return m.date + " " + m.time;
  if (name == "TIMEDATE") return m.time + " " + m.date;
  return std::nullopt;
}

bool OnlyBlanks(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t'; });
}

}  // namespace

std::string ExpandPageMacros(std::string_view line, const PageMacros& macros) {
  std::string out;
  std::size_t i = 0;
  while (i < line.size()) {
    const std::size_t dollar = line.find('$', i);
    if (dollar == std::string_view::npos) {
      out.append(line.substr(i));
      break;
    }
    out.append(line.substr(i, dollar - i));
    const std::size_t close = line.find('$', dollar + 1);
    if (close == std::string_view::npos) {  // a lone "$"
      out.append(line.substr(dollar));
      break;
    }
    // The text between the two dollars is the candidate name; "$pagenum$" matches because it is
    // upper-cased first.
    if (auto value = MacroValue(Upper(line.substr(dollar + 1, close - dollar - 1)), macros)) {
      out += *value;
      i = close + 1;
    } else {
      // No macro: copy up to the second "$", which starts the next candidate.
      out.append(line.substr(dollar, close - dollar));
      // E.g. "a$x$PAGENUM$" copies "a$x", then reads "$PAGENUM$" from the second dollar as the
      // page number.
      i = close;
    }
  }
  return out;
}

std::vector<HFRow> HeadFootRows(const TPrnHeadFoot& hf, const PageMacros& macros) {
  std::size_t rows = 0;
  // The row count is the longest section, each counted as at most kMaxHFLines lines; lines beyond
  // that are never printed.
  for (const auto& s : hf.sections) rows = std::max(rows, std::min<std::size_t>(s.size(), kMaxHFLines));
  // Mirroring exchanges left and right on even page numbers only; the middle cell stays.
  const bool swap = hf.mirrorPosition && macros.page % 2 == 0;
  PageMacros m = macros;
  // The copy takes the Roman flag from the header or footer, overriding whatever the caller
  // passed.
  m.roman = hf.romanNumbers;
  std::vector<HFRow> out;
  for (std::size_t n = 0; n < rows; ++n) {
    HFRow row;
    bool any = false;
    for (std::size_t s = 0; s < 3; ++s) {
      if (n >= hf.sections[s].size()) continue;
      const THFLine& line = hf.sections[s][n];
      // A blank-only line leaves its cell empty, so another section's line in the same row keeps
      // its place.
      if (OnlyBlanks(line.text)) continue;
      const std::size_t cell = swap && s != 1 ? 2 - s : s;
      row.cells[cell] = THFLine{ExpandPageMacros(line.text, m), line.font};
      any = true;
    }
    if (any) out.push_back(std::move(row));
  }
  return out;
}

}  // namespace qv
