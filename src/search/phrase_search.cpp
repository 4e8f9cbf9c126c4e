// Search phrases over whole texts and the CR LF form of texts.
#include "search/phrase_search.h"

#include <string.h>  // memrchr

#include <algorithm>
#include <cctype>
#include <cstring>

#include "editor/search_engine.h"

namespace qv {

std::string DecodeSearchEscapes(std::string_view phrase) {
  std::string out;
  out.reserve(phrase.size());
  for (std::size_t i = 0; i < phrase.size(); ++i) {
    const char c = phrase[i];
    if (c == '\\' && i + 1 < phrase.size()) {
      const char next = phrase[i + 1];
      if (next == '\\') {
        out += '\\';
        ++i;
        continue;
      }
      if (next == 'n') {
        out += "\r\n";
        ++i;
        continue;
      }
      if (next == 't') {
        out += '\t';
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

std::string WithCrLfBreaks(std::string_view phrase) {
  std::string out;
  out.reserve(phrase.size());
  for (std::size_t i = 0; i < phrase.size(); ++i) {
    const char c = phrase[i];
    if (c == '\r' || c == '\n') {
      out += "\r\n";
      if (c == '\r' && i + 1 < phrase.size() && phrase[i + 1] == '\n') ++i;
    } else {
      out += c;
    }
  }
  return out;
}

void JoinLinesCrLf(std::string_view bytes, std::string& out) {
  out.clear();
  out.reserve(bytes.size() + bytes.size() / 16);
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  while (p < end) {
    // The next break: whichever of CR and LF comes first.
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    const char* stop = lf ? lf : end;
    const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(stop - p)));
    const char* brk = cr ? cr : lf;
    if (!brk) {
      out.append(p, static_cast<std::size_t>(end - p));
      break;
    }
    out.append(p, static_cast<std::size_t>(brk - p));
    p = brk + ((*brk == '\r' && brk + 1 < end && brk[1] == '\n') ? 2 : 1);
    if (p < end) out += "\r\n";
  }
}

std::string RequiredLiteral(std::string_view pattern, bool caseSensitive) {
  // Alternatives, inline options and quoting change what is required: no literal then.
  if (pattern.find('|') != std::string_view::npos || pattern.find("(?") != std::string_view::npos ||
      pattern.find("\\Q") != std::string_view::npos || pattern.find("\\E") != std::string_view::npos)
    return {};
  std::string best, run;
  auto endRun = [&] {
    if (run.size() > best.size()) best = run;
    run.clear();
  };
  auto isQuantifier = [](char c) { return c == '*' || c == '+' || c == '?' || c == '{'; };
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    std::optional<char> literal;
    std::size_t next = i + 1;
    if (c == '\\') {
      if (i + 1 >= pattern.size()) return {};
      const auto e = static_cast<unsigned char>(pattern[i + 1]);
      // An escaped punctuation character stands for itself. Letters of one-character classes,
      // anchors and codes end the run; any other escape (\x41, \cA, \1, \p{L}, \g{1}, ...)
      // takes further characters, so no literal is told for the pattern.
      if (e < 0x80 && !std::isalnum(e)) {
        if (e != '\r' && e != '\n') literal = static_cast<char>(e);
      } else if (std::string_view("dDwWsShHvVRXbBAzZGKtnrfea").find(static_cast<char>(e)) == std::string_view::npos) {
        return {};
      }
      next = i + 2;
    } else if (c == '[') {
      // Skip the class: "]" right after "[" or "[^" belongs to it.
      std::size_t j = i + 1;
      if (j < pattern.size() && pattern[j] == '^') ++j;
      if (j < pattern.size() && pattern[j] == ']') ++j;
      while (j < pattern.size() && pattern[j] != ']') j += pattern[j] == '\\' ? 2 : 1;
      if (j >= pattern.size()) return {};
      next = j + 1;
    } else if (c == '(') {
      // A group may be optional or repeated: skip it whole.
      int depth = 0;
      std::size_t j = i;
      for (; j < pattern.size(); ++j) {
        if (pattern[j] == '\\') {
          ++j;
        } else if (pattern[j] == '[') {
          ++j;
          if (j < pattern.size() && pattern[j] == '^') ++j;
          if (j < pattern.size() && pattern[j] == ']') ++j;
          while (j < pattern.size() && pattern[j] != ']') j += pattern[j] == '\\' ? 2 : 1;
        } else if (pattern[j] == '(') {
          ++depth;
        } else if (pattern[j] == ')' && --depth == 0) {
          break;
        }
      }
      if (j >= pattern.size()) return {};
      next = j + 1;
    } else if (c == '{') {
      // A counted repeat "{2,3}": its digits are no text.
      const std::size_t close = pattern.find('}', i);
      if (close != std::string_view::npos) next = close + 1;
    } else if (std::string_view(".^$)*+?}\r\n#").find(c) == std::string_view::npos) {
      literal = c;
    }
    const bool quantified = next < pattern.size() && isQuantifier(pattern[next]);
    if (literal && !quantified) {
      const auto u = static_cast<unsigned char>(*literal);
      // Without case, letters beyond ASCII and those with look-alikes elsewhere in Unicode (the
      // Kelvin sign, the long s) may match other bytes.
      if (!caseSensitive && (u >= 0x80 || std::tolower(u) == 'k' || std::tolower(u) == 's')) {
        endRun();
      } else {
        run += *literal;
      }
    } else {
      endRun();
    }
    i = next;
  }
  endRun();
  return best;
}

bool LineBoundPattern(std::string_view pattern, bool caseSensitive) {
  if (pattern.empty() || pattern.find("(?") != std::string_view::npos) return false;
  for (char c : pattern) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80 || c == '\r' || c == '\n') return false;
    // Without case, k and s also match signs beyond ASCII in UTF-8 texts only.
    if (!caseSensitive && (c == 'k' || c == 'K' || c == 's' || c == 'S')) return false;
  }
  // Escapes that cannot match a line break and mean the same in both kinds of text.
  auto escapeOk = [](char e) {
    return e == 'd' || e == 'w' || e == 'b' || e == 'B' || e == 't' ||
           (!std::isalnum(static_cast<unsigned char>(e)) && e != '\r' && e != '\n');
  };
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '.' || c == '^' || c == '$') return false;
    if (c == '\\') {
      if (i + 1 >= pattern.size() || !escapeOk(pattern[i + 1])) return false;
      ++i;
    } else if (c == '[') {
      std::size_t j = i + 1;
      if (j < pattern.size() && pattern[j] == '^') return false;  // a negated class matches breaks
      bool first = true;
      for (; j < pattern.size() && (first || pattern[j] != ']'); ++j, first = false) {
        const char m = pattern[j];
        if (m == '\\') {
          if (j + 1 >= pattern.size() || !escapeOk(pattern[j + 1]) || pattern[j + 1] == 'b' || pattern[j + 1] == 'B') return false;
          ++j;
        } else if (m == '[' && j + 1 < pattern.size() && pattern[j + 1] == ':') {
          return false;  // [:space:] and its kind
        } else if (m == '-' && !first && j + 1 < pattern.size() && pattern[j + 1] != ']') {
          // A range is safe when it starts above the control characters; without case it may
          // take in k or s.
          if (static_cast<unsigned char>(pattern[j - 1]) < 0x20 || !caseSensitive) return false;
        } else if (static_cast<unsigned char>(m) < 0x20 && m != '\t') {
          return false;
        }
      }
      if (j >= pattern.size()) return false;
      i = j;
    } else if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
      return false;
    }
  }
  return true;
}

PhraseSearch::PhraseSearch() = default;
PhraseSearch::~PhraseSearch() = default;
PhraseSearch::PhraseSearch(PhraseSearch&&) noexcept = default;
PhraseSearch& PhraseSearch::operator=(PhraseSearch&&) noexcept = default;

std::optional<std::string> PhraseSearch::Set(std::string_view phrase, const PhraseOptions& options) {
  options_ = options;
  engine_ = MakeSearchEngine(options.regex);
  std::string pattern = WithCrLfBreaks(phrase);
  if (options.regex) pattern = DecodeSearchEscapes(pattern);
  if (pattern.empty()) return "Enter a search phrase";
  // A literal spans lines only through its own breaks; a regular expression may match them
  // through classes, escapes or dots.
  const bool lineBound = options.regex && LineBoundPattern(pattern, options.caseSensitive);
  maySpanLines_ = (options.regex && !lineBound) || pattern.find_first_of("\r\n") != std::string::npos;
  SearchOptions so;
  so.matchCase = options.caseSensitive;
  if (auto error = engine_->setPattern(pattern, so)) return error->message;
  required_.reset();
  byLines_ = false;
  if (options.regex) {
    const std::string literal = RequiredLiteral(pattern, options.caseSensitive);
    if (literal.size() >= 2) {
      required_ = MakeSearchEngine(false);
      required_->setPattern(literal, so);
      byLines_ = lineBound;
    }
  }
  return std::nullopt;
}

bool PhraseSearch::MayHit(std::string_view bytes) const {
  return !required_ || required_->mayContainHit(bytes);
}

void PhraseSearch::ForEachHit(std::string_view text, std::size_t from, std::size_t to,
                              const std::function<bool(std::size_t, std::size_t)>& onHit, bool overlapping) {
  if (!engine_) return;
  if (to > text.size()) to = text.size();
  if (byLines_) {
    // Each line that holds the required literal, searched on its own.
    while (from < to) {
      const auto lit = required_->find(text, from, to, false);
      if (!lit) return;
      const std::size_t lf = text.rfind('\n', lit->position);
      const std::size_t lineStart = std::max(from, lf == std::string_view::npos ? 0 : lf + 1);
      std::size_t lineEnd = text.find('\n', lit->position);
      if (lineEnd == std::string_view::npos || lineEnd > to) lineEnd = to;
      std::size_t contentEnd = lineEnd;
      if (contentEnd > lineStart && text[contentEnd - 1] == '\r') --contentEnd;
      const std::string_view line = text.substr(lineStart, contentEnd - lineStart);
      bool go = true;
      engine_->findEach(line, 0, line.size(), [&](const SearchHit& h) { return go = onHit(lineStart + h.position, h.length); });
      if (!go || engine_->matchError()) return;
      from = lineEnd + 1;
    }
    return;
  }
  if (options_.regex) {
    engine_->findEach(text, from, to, [&](const SearchHit& h) { return onHit(h.position, h.length); });
    return;
  }
  while (from < to) {
    auto hit = engine_->find(text, from, to, false);
    if (!hit || !onHit(hit->position, hit->length)) return;
    from = hit->position + (overlapping ? 1 : hit->length);
  }
}

void PhraseSearch::AppendReplacement(std::string_view with, std::string& out) const {
  if (engine_) engine_->appendReplacement(with, out);
}

std::optional<std::string> PhraseSearch::MatchError() const {
  return engine_ ? engine_->matchError() : std::nullopt;
}

LineLocator::Place LineLocator::Locate(std::size_t offset) {
  if (offset > text_.size()) offset = text_.size();
  const char* base = text_.data();
  // Count the line ends between the last place and this one (a loop the compiler vectorizes).
  std::size_t count = 0;
  for (const char *p = base + at_, *end = base + offset; p < end; ++p) count += (*p == '\n');
  if (count > 0) {
    const void* lastLf = memrchr(base + at_, '\n', offset - at_);
    lineStart_ = static_cast<std::size_t>(static_cast<const char*>(lastLf) - base) + 1;
  }
  line_ += count;
  at_ = offset;
  return Place{line_, lineStart_, offset - lineStart_ + 1};
}

std::string_view LineLocator::LineText(std::size_t lineStart, std::size_t maxBytes) const {
  if (lineStart > text_.size()) return {};
  const char* p = text_.data() + lineStart;
  const std::size_t rest = text_.size() - lineStart;
  const void* lf = std::memchr(p, '\n', rest);
  std::size_t len = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - p) : rest;
  if (len > 0 && p[len - 1] == '\r') --len;
  return std::string_view(p, len < maxBytes ? len : maxBytes);
}

}  // namespace qv
