// A search phrase over whole texts whose lines are joined by CR LF: literal (every hit, overlapping
// ones too) or a regular expression, and the text forms it needs.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class SearchEngine;

// Regular-expression phrases: "\\" is a backslash, "\n" CR LF and "\t" a tab; a backslash before
// any other character stays.
std::string DecodeSearchEscapes(std::string_view phrase);
// Line breaks typed into a phrase box (LF, CR or CR LF) as the CR LF of the texts searched.
std::string WithCrLfBreaks(std::string_view phrase);
// A file's bytes as a whole text: lines split at CR LF, CR or LF and joined by CR LF; a break at
// the very end makes no extra line.
void JoinLinesCrLf(std::string_view bytes, std::string& out);

// A run of characters every match of the regular expression must contain (the longest one found
// by a cautious reading of the pattern), or nothing when none can be told for sure. Used to pass
// over texts quickly that cannot hold a match.
std::string RequiredLiteral(std::string_view pattern, bool caseSensitive);

// True when no match of the regular expression can hold a CR or LF and none depends on where
// the text starts or ends (no anchors), and it matches the same in UTF-8 and single-byte texts:
// then a search line by line, each line on its own, finds exactly the hits of the whole text.
bool LineBoundPattern(std::string_view pattern, bool caseSensitive);

struct PhraseOptions {
  bool regex = false;
  bool caseSensitive = false;  // literal: ASCII letters only
};

class PhraseSearch {
 public:
  PhraseSearch();
  ~PhraseSearch();
  PhraseSearch(PhraseSearch&&) noexcept;
  PhraseSearch& operator=(PhraseSearch&&) noexcept;

  // The phrase as typed; nothing, or why it cannot be searched (an empty phrase, the engine's
  // complaint about a regular expression).
  std::optional<std::string> Set(std::string_view phrase, const PhraseOptions& options);

  // Calls onHit(position, length) for each hit in text[from, to) in order until it returns false.
  // Literal: the next search starts at the character after a hit's first character. Regular
  // expression: from the end of the previous match (an empty one steps on by a character).
  // overlapping false: a literal's next search starts after the hit instead.
  void ForEachHit(std::string_view text, std::size_t from, std::size_t to,
                  const std::function<bool(std::size_t, std::size_t)>& onHit, bool overlapping = true);
  // Inside onHit: the text that replaces the hit (a regular expression's group references
  // expanded; a literal's replacement as it is).
  void AppendReplacement(std::string_view with, std::string& out) const;
  // Why the last ForEachHit stopped early (a regular expression beyond its backtracking limit).
  std::optional<std::string> MatchError() const;

  // False when no hit can lie in these bytes (a regular expression's required characters are
  // missing); true when one might.
  bool MayHit(std::string_view bytes) const;

  // True when hits may hold line breaks, so texts must be searched in their CR LF form.
  bool MaySpanLines() const { return maySpanLines_; }
  bool Regex() const { return options_.regex; }

 private:
  std::unique_ptr<SearchEngine> engine_;
  std::unique_ptr<SearchEngine> required_;  // the required literal of a regular expression
  PhraseOptions options_;
  bool maySpanLines_ = false;
  // A line-bound expression with a required literal is run only on the lines holding it.
  bool byLines_ = false;
};

// Line of each offset in a text whose lines end in LF (a CR before it belongs to the break),
// for offsets given in increasing order: linear over the text.
class LineLocator {
 public:
  explicit LineLocator(std::string_view text, std::size_t firstLine = 0)
      : text_(text), line_(firstLine) {}
  struct Place {
    std::size_t line = 0;       // 0-based
    std::size_t lineStart = 0;  // offset of the line's first character
    std::size_t column = 1;     // 1-based
  };
  Place Locate(std::size_t offset);
  // The line's text without its break, from lineStart; at most maxBytes of it.
  std::string_view LineText(std::size_t lineStart, std::size_t maxBytes) const;

 private:
  std::string_view text_;
  std::size_t at_ = 0;         // offsets before this are counted
  std::size_t line_ = 0;       // line at `at_`
  std::size_t lineStart_ = 0;  // start of that line
};

}  // namespace qv
