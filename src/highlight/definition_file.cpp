// Reading and writing highlighter definition files.
#include "highlight/definition_file.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

#include "highlight/extra_attributes.h"
#include "platform/atomic_file.h"

namespace qv {

namespace {

// The value forms a key takes. Phrase and WordList read every following word up to the next key.
// RestOfLine takes the raw rest of the key's line. Flag takes one number. Colour takes up to three
// words: foreground, background and style letters.
enum class Kind { Phrase, WordList, RestOfLine, Flag, Colour };

// processKey uses the kind given in kKeys to pick the field accessor it dereferences, so a key's
// kind and its accessor case must agree; EscapeChar is the one key stored directly instead.
enum class Key {
  Language, Filter, HelpFile, LineComment, BlockCommentBeg, BlockCommentEnd, BlockAutoindent,
  BlockBegStr, BlockEndStr, IdentifierChars, IdentifierBegChars, NumConstChars, NumConstBegChars,
  KeyWords1, KeyWords2, KeyWords3, KeyWords4, KeyWords5, StringBegChar, StringEndChar,
  Description, EscapeChar, MultilineStrings, CaseSensitive, UsePreprocessor, CurrLineHighlighted,
  OverrideTxtFgColor, SpaceCol, Keyword1Col, Keyword2Col, Keyword3Col, Keyword4Col, Keyword5Col,
  IdentifierCol, CommentCol, NumberCol, StringCol, SymbolCol, PreprocessorCol, SelectionCol,
  CurrentLineCol, MatchedBracesCol,
};

// Links a key's spelling in the file to its enumerator and to how its value is read.
struct KeyInfo {
  std::string_view name;
  Key key;
  Kind kind;
};

// FindKey searches this table in order with an exact, case-sensitive comparison, so "language:" is
// not a key.
constexpr KeyInfo kKeys[] = {
    {"Language", Key::Language, Kind::Phrase},
    {"Filter", Key::Filter, Kind::Phrase},
    {"HelpFile", Key::HelpFile, Kind::Phrase},
    {"LineComment", Key::LineComment, Kind::RestOfLine},
    {"BlockCommentBeg", Key::BlockCommentBeg, Kind::RestOfLine},
    {"BlockCommentEnd", Key::BlockCommentEnd, Kind::RestOfLine},
    {"BlockAutoindent", Key::BlockAutoindent, Kind::Flag},
    {"BlockBegStr", Key::BlockBegStr, Kind::RestOfLine},
    {"BlockEndStr", Key::BlockEndStr, Kind::RestOfLine},
    {"IdentifierChars", Key::IdentifierChars, Kind::WordList},
    {"IdentifierBegChars", Key::IdentifierBegChars, Kind::WordList},
    {"NumConstChars", Key::NumConstChars, Kind::WordList},
    {"NumConstBegChars", Key::NumConstBegChars, Kind::WordList},
    {"KeyWords1", Key::KeyWords1, Kind::WordList},
    {"KeyWords2", Key::KeyWords2, Kind::WordList},
    {"KeyWords3", Key::KeyWords3, Kind::WordList},
    {"KeyWords4", Key::KeyWords4, Kind::WordList},
    {"KeyWords5", Key::KeyWords5, Kind::WordList},
    {"StringBegChar", Key::StringBegChar, Kind::RestOfLine},
    {"StringEndChar", Key::StringEndChar, Kind::RestOfLine},
    {"Description", Key::Description, Kind::RestOfLine},
    {"EscapeChar", Key::EscapeChar, Kind::RestOfLine},
    {"MultilineStrings", Key::MultilineStrings, Kind::Flag},
    {"CaseSensitive", Key::CaseSensitive, Kind::Flag},
    {"UsePreprocessor", Key::UsePreprocessor, Kind::Flag},
    {"CurrLineHighlighted", Key::CurrLineHighlighted, Kind::Flag},
    {"OverrideTxtFgColor", Key::OverrideTxtFgColor, Kind::Flag},
    {"SpaceCol", Key::SpaceCol, Kind::Colour},
    {"Keyword1Col", Key::Keyword1Col, Kind::Colour},
    {"Keyword2Col", Key::Keyword2Col, Kind::Colour},
    {"Keyword3Col", Key::Keyword3Col, Kind::Colour},
    {"Keyword4Col", Key::Keyword4Col, Kind::Colour},
    {"Keyword5Col", Key::Keyword5Col, Kind::Colour},
    {"IdentifierCol", Key::IdentifierCol, Kind::Colour},
    {"CommentCol", Key::CommentCol, Kind::Colour},
    {"NumberCol", Key::NumberCol, Kind::Colour},
    {"StringCol", Key::StringCol, Kind::Colour},
    {"SymbolCol", Key::SymbolCol, Kind::Colour},
    {"PreprocessorCol", Key::PreprocessorCol, Kind::Colour},
    {"SelectionCol", Key::SelectionCol, Kind::Colour},
    {"CurrentLineCol", Key::CurrentLineCol, Kind::Colour},
    {"MatchedBracesCol", Key::MatchedBracesCol, Kind::Colour},
};

// Returns null for an unknown name, and next() then reads that name as an ordinary word.
const KeyInfo* FindKey(std::string_view name) {
  for (const KeyInfo& k : kKeys)
    if (k.name == name) return &k;
  return nullptr;
}

struct NamedColor {
  std::string_view name;
  Color value;
};

// Used in both directions. ParseDefinitionColor matches these names ignoring case.
// DefinitionColorText writes the first name whose value equals the colour, so if two names share a
// value, the earlier one is written.
constexpr NamedColor kColorNames[] = {
    {"clBlack", 0x000000},   {"clMaroon", 0x000080}, {"clGreen", 0x008000},
    {"clOlive", 0x008080},   {"clNavy", 0x800000},   {"clPurple", 0x800080},
    {"clTeal", 0x808000},    {"clGray", 0x808080},   {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},     {"clLime", 0x00FF00},   {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},    {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},   {"clNone", kClNone},
    {"clScrollBar", 0x80000000},           {"clBackground", 0x80000001},
    {"clActiveCaption", 0x80000002},       {"clInactiveCaption", 0x80000003},
    {"clMenu", 0x80000004},                {"clWindow", 0x80000005},
    {"clWindowFrame", 0x80000006},         {"clMenuText", 0x80000007},
    {"clWindowText", 0x80000008},          {"clCaptionText", 0x80000009},
    {"clActiveBorder", 0x8000000A},        {"clInactiveBorder", 0x8000000B},
    {"clAppWorkSpace", 0x8000000C},        {"clHighlight", 0x8000000D},
    {"clHighlightText", 0x8000000E},       {"clBtnFace", 0x8000000F},
    {"clBtnShadow", 0x80000010},           {"clGrayText", 0x80000011},
    {"clBtnText", 0x80000012},             {"clInactiveCaptionText", 0x80000013},
    {"clBtnHighlight", 0x80000014},        {"cl3DDkShadow", 0x80000015},
    {"cl3DLight", 0x80000016},             {"clInfoText", 0x80000017},
    {"clInfoBk", 0x80000018},
};

// Reads tokens from a definition text (line breaks already CR LF).
class TokenReader {
 public:
  // End once the text is used up, KeyToken for a known key name followed by ':', and Word for
  // anything else.
  struct Token {
    enum Type { End, Word, KeyToken } type = End;
    std::string text;            // the word without a final ":"
    const KeyInfo* key = nullptr;
  };

  // Text after the first NUL byte is ignored. The view refers to the caller's string, which must
  // outlive the reader.
  explicit TokenReader(std::string_view text) : text_(text.substr(0, text.find('\0'))) {}

  Token next() {
    skipSeparatorsAndComments();
    Token t;
    if (pos_ >= text_.size()) return t;
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !IsBreak(text_[pos_])) ++pos_;
    std::string_view word = text_.substr(start, pos_ - start);
    // The ':' is removed before the lookup and stays removed when the name is unknown, so "Foo:"
    // comes back as the word "Foo".
    if (word.ends_with(':')) {
      word.remove_suffix(1);
      if (const KeyInfo* k = FindKey(word)) {
        t.type = Token::KeyToken;
        t.key = k;
        t.text = std::string(word);
        return t;
      }
    }
    t.type = Token::Word;
    t.text = std::string(word);
    return t;
  }

  // The raw rest of the current line, without blanks and tabs at both ends.
  std::string restOfLine() {
    // Starts where the reader stopped, which after a key token is just past its ':'. It leaves
    // pos_ on the line break, so the next token starts on the following line. Unlike next(), it
    // skips no comments: "LineComment:   //  " gives "//".
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != '\r' && text_[pos_] != '\n') ++pos_;
    std::string_view rest = text_.substr(start, pos_ - start);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
    return std::string(rest);
  }

 private:
  // IsBreak decides where a word ends; IsSeparator, covering bytes 1 to 32, decides what is
  // skipped between tokens.
  static bool IsBreak(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
  static bool IsSeparator(char c) { return c >= 1 && c <= 32; }

  // Alternates between skipping separator bytes and skipping whole comment lines until a token or
  // the end of the text is reached.
  void skipSeparatorsAndComments() {
    for (;;) {
      while (pos_ < text_.size() && IsSeparator(text_[pos_])) ++pos_;
      // A comment counts only when "//" is the very first thing on a line. Once leading blanks
      // have been skipped, the byte before pos_ is a blank rather than LF, so an indented "//" is
      // read as a word.
      const bool lineStart = pos_ == 0 || text_[pos_ - 1] == '\n';
      if (lineStart && text_.substr(pos_).starts_with("//")) {
        const std::size_t eol = text_.find('\n', pos_);
        // Stops on the LF, which the next pass skips as a separator; a comment on a last line
        // without a break runs to the end of the text.
        pos_ = eol == std::string_view::npos ? text_.size() : eol;
        continue;
      }
      return;
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// Turns every CR, LF and CR LF into CR LF; for example, "a\rb\nc\r\n" becomes "a\r\nb\r\nc\r\n".
// The reserve adds one byte per 32 of input for the widened breaks.
std::string NormaliseLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

// Accepts an optional '+' followed by a whole decimal integer, and any non-zero number means true.
// So "1", "+2" and "-1" are true, while "0", "yes" and "1x" are false.
bool ParseFlag(std::string_view word) {
  int value = 0;
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  return ec == std::errc() && end == word.data() + word.size() && value != 0;
}

// Maps a Colour key to its field in the definition; keys of any other kind give null.
DefinitionColor* ColourField(TCustHLDef& d, Key key) {
  switch (key) {
    case Key::SpaceCol: return &d.spaceCol;
    case Key::Keyword1Col: return &d.keywordCol[0];
    case Key::Keyword2Col: return &d.keywordCol[1];
    case Key::Keyword3Col: return &d.keywordCol[2];
    case Key::Keyword4Col: return &d.keywordCol[3];
    case Key::Keyword5Col: return &d.keywordCol[4];
    case Key::IdentifierCol: return &d.identifierCol;
    case Key::CommentCol: return &d.commentCol;
    case Key::NumberCol: return &d.numberCol;
    case Key::StringCol: return &d.stringCol;
    case Key::SymbolCol: return &d.symbolCol;
    case Key::PreprocessorCol: return &d.preprocessorCol;
    case Key::SelectionCol: return &d.selectionCol;
    case Key::CurrentLineCol: return &d.currentLineCol;
    case Key::MatchedBracesCol: return &d.matchedBracesCol;
    default: return nullptr;
  }
}

// Covers the Phrase and RestOfLine keys except EscapeChar, which processKey stores as a single
// byte.
std::string* TextField(TCustHLDef& d, Key key) {
  switch (key) {
    case Key::Language: return &d.name;
    case Key::Filter: return &d.filter;
    case Key::HelpFile: return &d.helpFile;
    case Key::LineComment: return &d.lineComment;
    case Key::BlockCommentBeg: return &d.blockCommentBeg;
    case Key::BlockCommentEnd: return &d.blockCommentEnd;
    case Key::BlockBegStr: return &d.blockBegStr;
    case Key::BlockEndStr: return &d.blockEndStr;
    case Key::StringBegChar: return &d.stringBegChar;
    case Key::StringEndChar: return &d.stringEndChar;
    case Key::Description: return &d.description;
    default: return nullptr;
  }
}

// Covers the WordList keys; the five keyword lists are stored at 0-based array indices.
std::vector<std::string>* ListField(TCustHLDef& d, Key key) {
  switch (key) {
    case Key::IdentifierChars: return &d.identifierChars;
    case Key::IdentifierBegChars: return &d.identifierBegChars;
    case Key::NumConstChars: return &d.numConstChars;
    case Key::NumConstBegChars: return &d.numConstBegChars;
    case Key::KeyWords1: return &d.keyWords[0];
    case Key::KeyWords2: return &d.keyWords[1];
    case Key::KeyWords3: return &d.keyWords[2];
    case Key::KeyWords4: return &d.keyWords[3];
    case Key::KeyWords5: return &d.keyWords[4];
    default: return nullptr;
  }
}

// Covers the Flag keys.
bool* FlagField(TCustHLDef& d, Key key) {
  switch (key) {
    case Key::BlockAutoindent: return &d.blockAutoindent;
    case Key::MultilineStrings: return &d.multilineStrings;
    case Key::CaseSensitive: return &d.caseSensitive;
    case Key::UsePreprocessor: return &d.usePreprocessor;
    case Key::CurrLineHighlighted: return &d.currLineHighlighted;
    case Key::OverrideTxtFgColor: return &d.overrideTxtFgColor;
    default: return nullptr;
  }
}

// Walks the tokens of one text and collects its definitions.
class DefinitionParser {
 public:
  explicit DefinitionParser(std::string_view text) : reader_(text) {}

  // Each key reads its own value and hands back the token after it, so no token is read twice.
  // Stray words between values are skipped.
  std::vector<TCustHLDef> run() {
    TokenReader::Token t = reader_.next();
    while (t.type != TokenReader::Token::End) {
      if (t.type == TokenReader::Token::Word) {
        t = reader_.next();  // words outside values are skipped
        continue;
      }
      t = processKey(*t.key);
    }
    finish();
    return std::move(done_);
  }

 private:
  using Token = TokenReader::Token;

  // A definition is kept only if it got a name. Keys read before the first Language key, or under
  // a Language key with no value, are dropped.
  void finish() {
    if (!current_.name.empty()) done_.push_back(std::move(current_));
    current_ = TCustHLDef{};
  }

  // Reads the key's value and returns the first token after it.
  Token processKey(const KeyInfo& key) {
    // A Language key closes the previous definition before its own value is read, which is how one
    // file can hold several definitions.
    if (key.key == Key::Language) finish();
    switch (key.kind) {
      case Kind::Phrase:
      case Kind::WordList: {
        // The value spans line breaks and ends only at the next key or at the end of the text.
        std::vector<std::string> words;
        Token t = reader_.next();
        while (t.type == Token::Word) {
          words.push_back(std::move(t.text));
          t = reader_.next();
        }
        if (key.kind == Kind::WordList) {
          *ListField(current_, key.key) = std::move(words);
        } else {
          // Words are joined by single spaces, so "My   Lang", even when split across lines,
          // becomes "My Lang".
          std::string joined;
          for (const auto& w : words) {
            if (!joined.empty()) joined += ' ';
            joined += w;
          }
          *TextField(current_, key.key) = std::move(joined);
        }
        return t;
      }
      case Kind::RestOfLine: {
        std::string value = reader_.restOfLine();
        // Only the first byte of the rest of the line is kept; an empty rest gives 0.
        if (key.key == Key::EscapeChar) current_.escapeChar = value.empty() ? 0 : value.front();
        else *TextField(current_, key.key) = std::move(value);
        // Reading continues after the line break that restOfLine stopped at.
        return reader_.next();
      }
      case Kind::Flag: {
        Token t = reader_.next();
        bool& flag = *FlagField(current_, key.key);
        // The flag is cleared first, so a key followed directly by another key leaves it false,
        // and that next key is returned rather than consumed.
        flag = false;
        if (t.type != Token::Word) return t;
        flag = ParseFlag(t.text);
        return reader_.next();
      }
      case Kind::Colour: {
        DefinitionColor& c = *ColourField(current_, key.key);
        // given marks the key as present, which ApplyExtraColour checks. Both colours start as
        // kClNone, so parts the file omits stay unset; style keeps its previous value.
        c.given = true;
        c.foreground = kClNone;
        c.background = kClNone;
        // Parts are read by position. "CommentCol: clGray clNone I" gives foreground clGray,
        // background clNone and the italic style.
        for (int part = 0; part < 3; ++part) {
          Token t = reader_.next();
          // A short value ends at the next key, which is then read as itself.
          if (t.type != Token::Word) return t;
          if (part == 0) c.foreground = ParseDefinitionColor(t.text);
          else if (part == 1) c.background = ParseDefinitionColor(t.text);
          else c.style = ParseStyleLetters(t.text);
        }
        // After three words, the token that follows them is returned; a fourth word is then
        // skipped by run() as a stray word.
        return reader_.next();
      }
    }
    // Every Kind returns inside the switch; this return only keeps each path returning a token.
    return reader_.next();
  }

  TokenReader reader_;
  // The definition being filled; finish() moves it to done_ and resets it.
  TCustHLDef current_;
  // Completed definitions, in the order they appear in the file.
  std::vector<TCustHLDef> done_;
};

// Copies both colours whether or not the key was in the file, and copies the style only when
// withStyle is set; CompleteDefinition clears withStyle for the space attribute. A null attribute
// is ignored.
void ApplyColour(HighlighterAttribute* a, const DefinitionColor& c, bool withStyle) {
  if (!a) return;
  a->foreground = c.foreground;
  a->background = c.background;
  if (withStyle) a->style = c.style;
}

// Extra roles keep their built-in colours where the definition gives none.
void ApplyExtraColour(HighlighterAttribute* a, const DefinitionColor& c) {
  // kClNone in either part keeps the built-in colour for that part, and a key absent from the file
  // changes nothing.
  if (!a || !c.given) return;
  if (c.foreground != kClNone) a->foreground = c.foreground;
  if (c.background != kClNone) a->background = c.background;
}

// For example, "' \"" becomes "'\"".
std::string RemoveBlanks(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '\t') out += c;
  return out;
}

// Converts ASCII letters only; other bytes, including UTF-8 sequences, pass through unchanged. For
// example, "begin" becomes "BEGIN".
std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// Gives three space-separated parts in the order the parser reads them. With no style, the
// trailing blank is trimmed later by the store helper in StoreDefinitionSettings.
std::string ColourValue(const HighlighterAttribute* a) {
  return DefinitionColorText(a->foreground) + " " + DefinitionColorText(a->background) + " " +
         StyleLetters(a->style);
}

}  // namespace

// The normalised copy must live until run() returns, because the reader holds only a view of it.
std::vector<TCustHLDef> ParseDefinitionText(std::string_view text) {
  const std::string normal = NormaliseLineBreaks(text);
  return DefinitionParser(normal).run();
}

// Names are tried first, ignoring case. Then the text is read as "$" plus hexadecimal digits up to
// 32 bits, or else as a signed decimal within the int32 range. Anything else, including an empty
// string or trailing junk, gives kClNone.
Color ParseDefinitionColor(std::string_view text) {
  for (const NamedColor& n : kColorNames)
    if (EqualsIgnoringCase(n.name, text)) return n.value;
  std::string_view digits = text;
  if (digits.starts_with('$')) {
    digits.remove_prefix(1);
    std::uint64_t value = 0;
    // from_chars accepts no sign for an unsigned type, so "$-1" gives kClNone, and "$1FFFFFFFF"
    // fails the range check below.
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
        value > 0xFFFFFFFFull)
      return kClNone;
    return static_cast<Color>(value);
  }
  bool negative = false;
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  std::int64_t value = 0;
  // Values outside int64 fail here with an error code; values inside int64 but outside int32 are
  // rejected on the next lines.
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return kClNone;
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return kClNone;
  return static_cast<Color>(static_cast<std::int32_t>(value));
}

// A named colour is written by its name; any other colour is written as "$" followed by eight
// uppercase hex digits. For example, 0x123456 becomes "$00123456", which ParseDefinitionColor
// reads back through its "$" branch.
std::string DefinitionColorText(Color color) {
  for (const NamedColor& n : kColorNames)
    if (n.value == color) return std::string(n.name);
  char buf[16];
  std::snprintf(buf, sizeof buf, "$%08X", static_cast<unsigned>(color));
  return buf;
}

// B, I, U and S in either case set bold, italic, underline and strike-out. Other bytes are
// ignored, so "bz" means just bold.
int ParseStyleLetters(std::string_view text) {
  int style = 0;
  for (char c : text) {
    switch (c) {
      case 'B': case 'b': style |= kFsBold; break;
      case 'I': case 'i': style |= kFsItalic; break;
      case 'U': case 'u': style |= kFsUnderline; break;
      case 'S': case 's': style |= kFsStrikeOut; break;
      default: break;
    }
  }
  return style;
}

// Always writes upper case, in the order B, I, U, S; a style of zero gives an empty string.
std::string StyleLetters(int style) {
  std::string s;
  if (style & kFsBold) s += 'B';
  if (style & kFsItalic) s += 'I';
  if (style & kFsUnderline) s += 'U';
  if (style & kFsStrikeOut) s += 'S';
  return s;
}

// A four-byte item of the form "x..y" expands to every byte from x to y inclusive, by unsigned
// value. For example, {"a..c", "_"} gives "abc_". A reversed range such as "z..a" adds nothing,
// and other items are appended as they are, duplicates included.
std::string ExpandCharacterSet(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) {
    if (item.size() == 4 && item[1] == '.' && item[2] == '.') {
      const auto from = static_cast<unsigned char>(item[0]);
      const auto to = static_cast<unsigned char>(item[3]);
      // c is an unsigned int, so a range that ends at byte 255 still stops.
      for (unsigned c = from; c <= to; ++c) out += static_cast<char>(c);
    } else {
      out += item;
    }
  }
  return out;
}

std::unique_ptr<TSynMyGeneralSyn> CompleteDefinition(const TCustHLDef& def,
                                                     const std::string& sourceFile) {
  auto hl = std::make_unique<TSynMyGeneralSyn>();
  // The extra attributes are added first, so the lookups of kSelectionAttr and the other extra
  // roles below can find them.
  AddExtraAttributes(*hl);
  hl->setLanguageName(def.name);
  hl->defaultFilter = def.filter;
  hl->description = def.description;

  ApplyColour(hl->commentAttri(), def.commentCol, true);
  ApplyColour(hl->identifierAttri(), def.identifierCol, true);
  // The definition's arrays are 0-based, while keyAttri and setKeyWords count the lists from 1.
  for (int n = 1; n <= TSynMyGeneralSyn::kKeywordLists; ++n)
    ApplyColour(hl->keyAttri(n), def.keywordCol[n - 1], true);
  ApplyColour(hl->numberAttri(), def.numberCol, true);
  ApplyColour(hl->preprocessorAttri(), def.preprocessorCol, true);
  ApplyColour(hl->spaceAttri(), def.spaceCol, false);
  ApplyColour(hl->stringAttri(), def.stringCol, true);
  ApplyColour(hl->symbolAttri(), def.symbolCol, true);
  ApplyExtraColour(hl->attribute(kSelectionAttr), def.selectionCol);
  ApplyExtraColour(hl->attribute(kCurrentLineAttr), def.currentLineCol);
  ApplyExtraColour(hl->attribute(kMatchedBracesAttr), def.matchedBracesCol);

  hl->setIdentifierChars(ExpandCharacterSet(def.identifierChars));
  hl->setIdentifierBegChars(ExpandCharacterSet(def.identifierBegChars));
  hl->setNumConstChars(ExpandCharacterSet(def.numConstChars));
  hl->setNumBegChars(ExpandCharacterSet(def.numConstBegChars));

  hl->setDetectPreprocessor(def.usePreprocessor);
  hl->setCaseSensitive(def.caseSensitive);
  hl->colorCurrentLine = def.currLineHighlighted;
  hl->overrideTxtFgColor = def.overrideTxtFgColor;
  hl->helpFile = def.helpFile;
  hl->setComments(def.lineComment, def.blockCommentBeg, def.blockCommentEnd);
  hl->setStringDelimiters(RemoveBlanks(def.stringBegChar), RemoveBlanks(def.stringEndChar),
                          def.multilineStrings);
  hl->setEscapeChar(def.escapeChar);
  hl->blockAutoindent = def.blockAutoindent;
  hl->blockBegStr = def.blockBegStr;
  hl->blockEndStr = def.blockEndStr;

  for (int n = 1; n <= TSynMyGeneralSyn::kKeywordLists; ++n) {
    // Copied so the definition stays unchanged. Without case sensitivity, every keyword is stored
    // in ASCII upper case.
    std::vector<std::string> words = def.keyWords[n - 1];
    if (!def.caseSensitive)
      for (auto& w : words) w = UpperAscii(std::move(w));
    hl->setKeyWords(n, words);
  }
  hl->sourceFileName = sourceFile;
  // Runs last, after every character set, comment, delimiter and keyword list has been set.
  hl->buildDispatchTable();
  return hl;
}

// --- Loading

namespace {

// Gives nullopt for a missing or non-regular path, for a size above the limit, or for an open or
// read failure. The size is checked before any byte is read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, std::uintmax_t limit) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || size > limit) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream buf;
  buf << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(buf).str();
}

// The extension match ignores case, so ".CHL" counts too.
bool HasDefinitionExtension(const std::filesystem::path& p) {
  return EqualsIgnoringCase(p.extension().string(), ".chl");
}

}  // namespace

// Returns true whenever the file could be read, even if it held no definition. Each definition
// found is appended with the file's path as its source.
bool HighlighterDefinitions::loadFile(const std::filesystem::path& file) {
  const auto text = ReadWholeFile(file, kMaxFileSize);
  if (!text) return false;
  for (const TCustHLDef& def : ParseDefinitionText(*text))
    list_.push_back(CompleteDefinition(def, file.string()));
  return true;
}

HighlighterDefinitions::LoadResult HighlighterDefinitions::loadFolder(
    const std::filesystem::path& folder) {
  LoadResult result;
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  // An error while opening or advancing through the folder quietly ends the scan, keeping the
  // files seen so far.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (HasDefinitionExtension(it->path())) files.push_back(it->path());
  // A stable order on every file system: by name, ignoring case first.
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
    // "a.chl" sorts before "B.chl" because "A.CHL" comes before "B.CHL". Names equal apart from
    // case fall back to the exact comparison, which puts "A.chl" before "a.chl".
    const std::string an = UpperAscii(a.filename().string()), bn = UpperAscii(b.filename().string());
    return an != bn ? an < bn : a.filename() < b.filename();
  });
  // Unreadable files are collected in the result, and loading goes on with the rest.
  for (const auto& f : files)
    if (!loadFile(f)) result.unreadable.push_back(f);
  return result;
}

// --- Writing back

std::vector<std::string> StoreDefinitionSettings(std::vector<std::string> lines,
                                                 const DefinitionSettings& s,
                                                 const Highlighter& hl) {
  // Builds "Key:" padded with blanks to 24 characters, then the value, and trims trailing blanks,
  // so "Filter:" gets 17 blanks and the value starts in column 25. It replaces the first line
  // whose text before its first ':' equals the key exactly, skipping empty lines and lines that
  // start with '/'. If no line matches, the new line is appended at the end.
  auto store = [&lines](std::string_view key, const std::string& value) {
    std::string line(key);
    line += ':';
    if (line.size() < 24) line.resize(24, ' ');
    line += value;
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
    for (std::string& l : lines) {
      if (l.empty() || l.front() == '/') continue;
      const std::string_view head = std::string_view(l).substr(0, l.find(':'));
      if (head == key) {
        l = std::move(line);
        return;
      }
    }
    lines.push_back(std::move(line));
  };
  auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
  // Looks the attribute up by name, ignoring case. If the highlighter has no such attribute, the
  // key is not written and the file keeps its old line.
  auto colour = [&hl](std::string_view attr) -> std::optional<std::string> {
    for (const auto& a : hl.attributes())
      if (EqualsIgnoringCase(a->name, attr)) return ColourValue(a.get());
    return std::nullopt;
  };

  // Only these settings and the colours below are written; keyword lists, comments and any other
  // keys in the file are left as they are.
  store("Filter", s.filter);
  store("HelpFile", s.helpFile);
  store("CurrLineHighlighted", flag(s.colorCurrentLine));
  store("OverrideTxtFgColor", flag(s.overrideTxtFgColor));
  store("BlockAutoindent", flag(s.blockAutoindent));
  store("BlockBegStr", s.blockBegStr);
  store("BlockEndStr", s.blockEndStr);
  // Pairs each key in the file with the name of the attribute whose colours it stores.
  constexpr std::pair<std::string_view, std::string_view> kColourKeys[] = {
      {"SpaceCol", "Space"},           {"Keyword1Col", "Keywords 1"},
      {"Keyword2Col", "Keywords 2"},   {"Keyword3Col", "Keywords 3"},
      {"Keyword4Col", "Keywords 4"},   {"Keyword5Col", "Keywords 5"},
      {"IdentifierCol", "Identifier"}, {"CommentCol", "Comment"},
      {"NumberCol", "Number"},         {"StringCol", "String"},
      {"SymbolCol", "Symbol"},         {"PreprocessorCol", "Preprocessor"},
      {"SelectionCol", kSelectionAttr}, {"CurrentLineCol", kCurrentLineAttr},
      {"MatchedBracesCol", kMatchedBracesAttr},
  };
  for (const auto& [key, attr] : kColourKeys)
    if (auto value = colour(attr)) store(key, *value);
  return lines;
}

DefinitionWriteResult WriteDefinitionSettings(const std::filesystem::path& file,
                                              const DefinitionSettings& settings,
                                              const Highlighter& highlighter) {
  // The current lines of the file are the base the settings are merged into, so a file that cannot
  // be read is never written.
  const auto text = ReadWholeFile(file, HighlighterDefinitions::kMaxFileSize);
  if (!text) return DefinitionWriteResult::OpenFailed;
  // A file the user may not write stays as it is, even though the folder would allow a rename.
  std::error_code ec;
  // canonical resolves links, so the file a link points to is the one that is checked and
  // replaced.
  const std::filesystem::path target = std::filesystem::canonical(file, ec);
  // Both the access check and the owner write bit must allow writing; if either fails, the result
  // is SaveFailed and the file is left untouched.
  if (ec || ::access(target.c_str(), W_OK) != 0) return DefinitionWriteResult::SaveFailed;
  const auto mode = std::filesystem::status(target, ec).permissions();
  if (ec || (mode & std::filesystem::perms::owner_write) == std::filesystem::perms::none)
    return DefinitionWriteResult::SaveFailed;

  // Keep the file's own line-break style.
  std::string eol = "\n";
  // The first line break decides the style: LF gives "\n", CR LF gives "\r\n", a lone CR gives
  // "\r", and a text with no break gets "\n".
  if (const std::size_t p = text->find_first_of("\r\n"); p != std::string::npos)
    eol = (*text)[p] == '\n' ? "\n" : (p + 1 < text->size() && (*text)[p + 1] == '\n') ? "\r\n" : "\r";
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Splits at CR, LF and CR LF alike, so mixed breaks all come back in the first break's style. A
  // final line without a break is kept, and a trailing break adds no empty line.
  for (std::size_t i = 0; i < text->size(); ++i) {
    const char c = (*text)[i];
    if (c != '\r' && c != '\n') continue;
    lines.emplace_back(text->substr(start, i - start));
    if (c == '\r' && i + 1 < text->size() && (*text)[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text->size()) lines.emplace_back(text->substr(start));

  lines = StoreDefinitionSettings(std::move(lines), settings, highlighter);
  std::string out;
  // Every line is followed by a break, so the written file always ends with one.
  for (const auto& l : lines) out += l + eol;

  // Never a half-written definition: the old file stays whole when the write fails.
  if (!WriteFileAtomically(target, out)) return DefinitionWriteResult::SaveFailed;
  return DefinitionWriteResult::Ok;
}

}  // namespace qv
