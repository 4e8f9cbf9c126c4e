// A small highlighter for export and print tests: words, numbers, blanks and "(...)" comments
// that may span lines, with attributes whose looks the tests choose.
#pragma once
#include <bitset>
#include <cctype>
#include <memory>
#include <string>

#include "editor/highlighter.h"

namespace qv::test {

// Splits one line at a time into tokens. Each next() starts where the last token ended. An open
// "(" comment is carried to the following line through range()/setRange(), reported as range 1.
class WordHighlighter final : public Highlighter {
 public:
  // Attribute order: Space, Word, Number, Keyword, Comment, Same As Number.
  WordHighlighter() {
    addAttribute("Space", "Space");
    addAttribute("Word", "Word");
    addAttribute("Number", "Number", Rgb(255, 0, 0));
    addAttribute("Keyword", "Keyword", Rgb(0, 0, 255), kClNone, kFsBold);
    addAttribute("Comment", "Comment", Rgb(0, 128, 0), kClNone, kFsItalic);
    addAttribute("Same_As.Number", "SameAsNumber", Rgb(255, 0, 0));  // "#" words look like numbers
    // Letters and digits of every byte value 0..255 make up the set that identifierChars()
    // returns.
    for (int c = 0; c < 256; ++c) ident_.set(static_cast<std::size_t>(c), std::isalnum(c) != 0);
  }

  std::string languageName() const override { return "Words"; }
  // The first token is scanned at once, so the token accessors are valid straight after setLine.
  // The comment state is not reset here, so a comment left open by setRange carries on into this
  // line.
  void setLine(std::string_view line, int) override {
    line_ = line;
    end_ = 0;
    next();
  }
  // Once pos_ reaches the line's length the line is done and eol_ is set.
  void next() override {
    pos_ = end_;
    if (pos_ >= line_.size()) {
      eol_ = true;
      return;
    }
    eol_ = false;
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(line_[i]); };
    std::size_t e = pos_ + 1;
    // A comment token runs up to and including the first ")". For example, in "(ab) x" the scan
    // starts at 0, stops with e = 4 after the ")" at index 3 and gives the token "(ab)". With no
    // ")", e passes the end, the comment stays open and e is clamped to the line length.
    if (inComment_ || at(pos_) == '(') {
      inComment_ = true;
      while (e <= line_.size() && line_[e - 1] != ')') ++e;
      // e stays within the line only when the loop stopped on a ")".
      if (e <= line_.size()) inComment_ = false;
      e = std::min(e, line_.size());
      attr_ = 4;
    } else if (at(pos_) == ' ') {
      while (e < line_.size() && line_[e] == ' ') ++e;
      attr_ = 0;
    } else if (std::isdigit(at(pos_))) {
      while (e < line_.size() && std::isdigit(at(e))) ++e;
      attr_ = 2;
    } else if (at(pos_) == '#') {
      while (e < line_.size() && std::isalnum(at(e))) ++e;
      attr_ = 5;
    } else if (std::isalpha(at(pos_))) {
      while (e < line_.size() && std::isalnum(at(e))) ++e;
      // A word starting with an uppercase letter gets the Keyword attribute (3); any other word
      // gets Word (1).
      attr_ = std::isupper(at(pos_)) ? 3 : 1;
    } else {
      attr_ = 1;  // any other byte is a word of its own
    }
    end_ = e;
  }
  bool eol() const override { return eol_; }
  std::string_view tokenText() const override { return line_.substr(pos_, end_ - pos_); }
  int tokenKind() const override { return attr_; }
  int tokenPosition() const override { return static_cast<int>(pos_); }
  HighlighterAttribute* tokenAttribute() const override { return attributes()[static_cast<std::size_t>(attr_)].get(); }
  // Range 1 means a "(" comment is still open at the end of the line.
  HighlighterRange range() const override { return inComment_ ? 1 : 0; }
  void setRange(HighlighterRange value) override { inComment_ = value == 1; }
  void resetRange() override { inComment_ = false; }
  HighlighterAttribute* defaultAttribute(DefaultAttribute which) const override {
    return which == DefaultAttribute::Whitespace ? attributes()[0].get() : nullptr;
  }
  const std::bitset<256>& identifierChars() const override { return ident_; }
  bool isCommentKind(int kind) const override { return kind == 4; }
  std::unique_ptr<Highlighter> clone() const override {
    auto copy = std::make_unique<WordHighlighter>();
    // Both objects add their attributes in the same order, so copying index by index carries over
    // any colors or styles a test changed. The line scan state is not copied.
    for (std::size_t i = 0; i < attributes().size(); ++i) *copy->attributes()[i] = *attributes()[i];
    return copy;
  }

 private:
  std::string_view line_;
  std::size_t pos_ = 0, end_ = 0;
  bool eol_ = true;
  bool inComment_ = false;
  int attr_ = 0;
  std::bitset<256> ident_;
};

}  // namespace qv::test
