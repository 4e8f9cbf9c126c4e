// Line transformations used by the editor's commands.
#include "editor/text_ops.h"

#include <algorithm>

namespace qv {

std::string ExpandTabs(std::string_view line, int tabWidth) {
  const int w = tabWidth < 1 ? 1 : tabWidth;
  std::string out;
  out.reserve(line.size());
  int r = w;  // columns left to the next tab stop
  for (char c : line) {
    if (c == '\t') {
      // A tab fills the columns left to the next stop; every other byte counts as one column.
      out.append(static_cast<std::size_t>(r), ' ');
      r = w;
    } else {
      out += c;
      // With width 4, after "ab" r is 2, so a tab there adds two blanks and ends on column 4.
      r = (r == 1) ? w : r - 1;
    }
  }
  return out;
}

std::string CompressSpaces(std::string_view line, int tabWidth) {
  const int w = tabWidth < 1 ? 1 : tabWidth;
  std::string out;
  out.reserve(line.size());
  int r = w;       // columns left to the next tab stop
  std::size_t p = 0;  // blanks seen but not yet written
  for (char c : line) {
    // The pending run is settled before this byte is counted: with width 4, "a   b" reaches the
    // stop at 'b' holding three blanks and gives "a\tb".
    if (r == 0) {
      r = w;
      if (p > 0) out += (p == 1) ? ' ' : '\t';
      p = 0;
    }
    --r;
    if (c == ' ') {
      ++p;
      continue;
    }
    out.append(p, ' ');
    out += c;
    // A tab in the input ends on a stop, so the count restarts.
    if (c == '\t') r = w;
    p = 0;
  }
  // Trailing blanks become a tab only when they end exactly on a stop.
  if (p > 0) {
    if (r == 0) out += (p == 1) ? ' ' : '\t';
    else out.append(p, ' ');
  }
  return out;
}

}  // namespace qv

namespace qv::textops {

std::string_view trimRight(std::string_view line) {
  std::size_t n = line.size();
  while (n > 0 && (line[n - 1] == ' ' || line[n - 1] == '\t')) --n;
  return line.substr(0, n);
}

int leadingBlanks(std::string_view line) {
  std::size_t n = 0;
  while (n < line.size() && (line[n] == ' ' || line[n] == '\t')) ++n;
  // A tab counts as one, like a blank.
  return static_cast<int>(n);
}

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    out.emplace_back(text.substr(start, i - start));
    // CR LF is one break: skipping the LF keeps an empty line from appearing between them.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Empty text still yields one empty line.
  if (start < text.size() || out.empty()) out.emplace_back(text.substr(start));
  return out;
}

std::string changeCase(std::string_view text, CaseChange how) {
  auto isUpper = [](char c) { return c >= 'A' && c <= 'Z'; };
  auto isLower = [](char c) { return c >= 'a' && c <= 'z'; };
  auto up = [&](char c) { return isLower(c) ? char(c - 'a' + 'A') : c; };
  auto low = [&](char c) { return isUpper(c) ? char(c - 'A' + 'a') : c; };
  std::string out(text);
  bool wordStart = true;
  for (char& c : out) {
    switch (how) {
      case CaseChange::Upper: c = up(c); break;
      case CaseChange::Lower: c = low(c); break;
      case CaseChange::Invert: c = isUpper(c) ? low(c) : up(c); break;
      case CaseChange::Title: {
        bool letter = isUpper(c) || isLower(c);
        c = wordStart ? up(c) : low(c);
        // Digits, underscores and bytes of 0x80 and above continue a word, so "hello world_2x"
        // becomes "Hello World_2x".
        wordStart = !(letter || (c >= '0' && c <= '9') || c == '_' || static_cast<unsigned char>(c) >= 0x80);
        break;
      }
    }
  }
  return out;
}

}  // namespace qv::textops
