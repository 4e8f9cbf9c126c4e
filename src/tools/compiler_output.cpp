/*
 * Reads a file name, line and column out of one line of tool output by walking a rule against it.
 * In the rule, %n, %l and %c (any case) take text up to the rule character that follows them, or
 * to the line's end when none follows. '*' skips past the literal after it, and '?' is passed over
 * without consuming text. Other characters build a pending literal, which %n and %l first skip
 * past. Parsing stops when a needed literal is missing or the line runs out, keeping any fields
 * already filled.
 */
#include "tools/compiler_output.h"

#include <cctype>
#include <charconv>

namespace qv {

namespace {

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where reading stops: a rule character, or (nullopt) the end of the line.
using Terminator = std::optional<char>;

// Takes from the line up to the terminator; a colon followed by a backslash is a drive letter's
// colon, never a terminator.
std::string_view TakeUpTo(std::string_view& rest, Terminator term) {
  std::size_t i = 0;
  if (term) {
    for (; i < rest.size(); ++i) {
      if (rest[i] != *term) continue;
      // With ':' on "C:\a.c:12: x", the first colon is passed over and "C:\a.c" is taken.
      if (*term == ':' && i + 1 < rest.size() && rest[i + 1] == '\\') continue;
      break;
    }
  } else {
    i = rest.size();
  }
  const std::string_view taken = rest.substr(0, i);
  rest.remove_prefix(i);
  return taken;
}

// Drops trailing non-digits, leading blanks and one '+', so "12)" gives 12. It gives -1 when
// nothing is left, on overflow, or when other characters remain inside, as in "1a2".
std::int32_t ToNumber(std::string_view text) {
  while (!text.empty() && !IsDigit(text.back())) text.remove_suffix(1);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return -1;
  return value;
}

// Drops the line up to and including the pending literal; false when it is not there.
bool SkipPending(std::string& pending, std::string_view& rest) {
  if (pending.empty()) return true;
  const std::size_t at = rest.find(pending);
  if (at == std::string_view::npos) return false;
  rest.remove_prefix(at + pending.size());
  pending.clear();
  return true;
}

}  // namespace

TCompilerOutputParsedLine ParseCompilerOutputLine(std::string_view rule, std::string_view line) {
  TCompilerOutputParsedLine out;
  std::string pending;
  std::string_view rest = line;
  std::size_t r = 0;
  while (r < rule.size() && !rest.empty()) {
    const char c = rule[r];
    if (c == '%' && r + 1 < rule.size() && IsLetter(rule[r + 1])) {
      const char what = static_cast<char>(std::tolower(static_cast<unsigned char>(rule[r + 1])));
      r += 2;
      Terminator term;
      if (r < rule.size()) {
        term = rule[r];
        // After %n a backslash escapes the terminator, so %n\: ends the name at ':'.
        if (what == 'n' && rule[r] == '\\' && r + 1 < rule.size()) term = rule[r + 1];
      }
      if (what == 'n') {
        if (!SkipPending(pending, rest)) break;
        out.FileName = std::string(TakeUpTo(rest, term));
      } else if (what == 'l') {
        if (!SkipPending(pending, rest)) break;
        out.Line = ToNumber(TakeUpTo(rest, term));
      } else if (what == 'c') {
        out.Column = ToNumber(TakeUpTo(rest, term));
      }
      continue;
    }
    if (c == '%' && r + 1 == rule.size()) break;
    if (c == '*') {
      ++r;
      std::string literal;
      while (r < rule.size() && rule[r] != '%' && rule[r] != '*' && rule[r] != '?') {
        if (rule[r] == '\\' && r + 1 < rule.size()) ++r;
        literal += rule[r++];
      }
      if (literal.empty()) continue;
      const std::size_t at = rest.find(literal);
      if (at == std::string_view::npos) break;
      rest.remove_prefix(at + literal.size());
      continue;
    }
    if (c == '?') {
      ++r;
      continue;
    }
    if (c == '\\' && r + 1 < rule.size()) ++r;
    pending += rule[r++];
  }
  return out;
}

std::optional<TCompilerOutputParsedLine> ParseConsoleLine(std::string_view rule, std::string_view line) {
  TCompilerOutputParsedLine parsed = ParseCompilerOutputLine(rule, line);
  if (parsed.FileName.empty()) return std::nullopt;
  return parsed;
}

}  // namespace qv
