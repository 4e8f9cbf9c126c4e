// Reading and writing "default.mac".
#include "macros/macro_file.h"

#include <cstdio>

#include "config/translation.h"
#include "documents/editing_commands.h"
#include "editor/shortcut.h"

namespace qv {

// Looks the command up in the editor's name table first, then in the program's. A command found in
// both tables is written under the editor's name. A nullopt result makes WriteMacros leave the
// step out.
std::optional<std::string> MacroCommandName(EditorCommand command) {
  if (auto n = editorCommandName(command)) return std::string(*n);
  if (auto n = ProgramCommandName(command)) return std::string(*n);
  return std::nullopt;
}

// Reverse lookup in the same order as MacroCommandName. The name is passed on exactly as it was
// read.
std::optional<EditorCommand> MacroCommandFromName(std::string_view name) {
  if (auto c = editorCommandFromName(name)) return c;
  return ProgramCommandFromName(name);
}

// Returns the translated text for an error id, with the English text as the fallback. Any other id
// gives an empty string.
std::string MacroErrorText(int id) {
  switch (id) {
    case kMacroSyntaxError: return TranslatedText(id, "Syntax error.");
    case kMacroBeginExpected: return TranslatedText(id, "'MacroBegin' keyword expected.");
    case kMacroOpenExpected: return TranslatedText(id, "'(' expected.");
    case kMacroCloseExpected: return TranslatedText(id, "\")\" expected.");
    case kMacroStringExpected: return TranslatedText(id, "String expected.");
    case kMacroNumberExpected: return TranslatedText(id, "Number expected.");
    case kMacroCommaExpected: return TranslatedText(id, "Comma expected.");
    default: return {};
  }
}

namespace {

enum class Tok { End, Ident, Number, String, Punct, Bad };

struct Token {
  Tok kind = Tok::End;
  std::string text;  // identifier, digits or the string's characters
  char punct = 0;
  int line = 1;
};

// Only ASCII letters and the underscore count, so bytes of 128 and up become Bad tokens.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One-token lookahead: the constructor reads the first token, peek shows it, and take hands it
// over and reads the next. cur_ therefore always holds the unread token, or End once the text is
// used up.
class Tokens {
 public:
  explicit Tokens(std::string_view text) : s_(text) { advance(); }
  const Token& peek() const { return cur_; }
  Token take() {
    Token t = std::move(cur_);
    advance();
    return t;
  }

 private:
  void advance() {
    // Skips every byte below '!' (space, tab, CR, LF and other control bytes) and counts each LF
    // as a new line. The unsigned cast keeps bytes of 128 and up out of the skip.
    while (at_ < s_.size() && static_cast<unsigned char>(s_[at_]) < '!') {
      if (s_[at_] == '\n') ++line_;
      ++at_;
    }
    // Reset first, so End is the result when only whitespace remained.
    cur_ = Token{};
    cur_.line = line_;
    if (at_ >= s_.size()) return;
    const char c = s_[at_];
    if (IsLetter(c)) {
      const std::size_t b = at_;
      while (at_ < s_.size() && (IsLetter(s_[at_]) || IsDigit(s_[at_]))) ++at_;
      cur_.kind = Tok::Ident;
      cur_.text = std::string(s_.substr(b, at_ - b));
    } else if (IsDigit(c)) {
      const std::size_t b = at_;
      while (at_ < s_.size() && IsDigit(s_[at_])) ++at_;
      cur_.kind = Tok::Number;
      cur_.text = std::string(s_.substr(b, at_ - b));
    } else if (c == '"') {
      ++at_;
      std::string text;
      while (true) {
        // A CR, or the end of the text, before the closing quote makes the token Bad. A lone LF is
        // kept in the string and counted as a new line.
        if (at_ >= s_.size() || s_[at_] == '\r') {  // no closing quote on the line
          cur_.kind = Tok::Bad;
          return;
        }
        const char d = s_[at_];
        if (d == '"') {
          ++at_;
          break;
        }
        if (d == '\\' && at_ + 1 < s_.size() && (s_[at_ + 1] == '"' || s_[at_ + 1] == '\\')) {
          text += s_[at_ + 1];
          at_ += 2;
          continue;
        }
        if (d == '\n') ++line_;
        text += d;
        ++at_;
      }
      cur_.kind = Tok::String;
      cur_.text = std::move(text);
    } else if (c == '(' || c == ')' || c == ':' || c == ';' || c == ',') {
      ++at_;
      cur_.kind = Tok::Punct;
      cur_.punct = c;
    } else {
      // Any other byte is consumed as a Bad token, which the reader then rejects.
      ++at_;
      cur_.kind = Tok::Bad;
    }
  }

  std::string_view s_;
  std::size_t at_ = 0;
  int line_ = 1;
  Token cur_;
};

// ASCII-only case-insensitive compare; 32 is the distance between 'a' and 'A'.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto up = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

struct Failure {
  int id;
};

// A recursive-descent parser: run repeats macro until End, macro reads the header and then the
// steps, and step reads each command's arguments. Any mismatch throws Failure, which run catches.
class Reader {
 public:
  explicit Reader(std::string_view text) : t_(text) {}

  // A macro is pushed only after macro() returns, so the one being read when Failure is thrown is
  // dropped. errorLine is the line of the token that was peeked but not taken.
  MacroReadResult run() {
    MacroReadResult r;
    try {
      while (t_.peek().kind != Tok::End) r.macros.push_back(macro());
    } catch (const Failure& f) {
      r.error = f.id;
      r.errorLine = t_.peek().line;
    }
    return r;
  }

 private:
  [[noreturn]] static void fail(int id) { throw Failure{id}; }

  bool isKeyword(std::string_view word) const {
    return t_.peek().kind == Tok::Ident && SameText(t_.peek().text, word);
  }
  bool isPunct(char c) const { return t_.peek().kind == Tok::Punct && t_.peek().punct == c; }
  // On a mismatch the token is left in place, so run reports that token's line.
  void punct(char c, int id) {
    if (!isPunct(c)) fail(id);
    t_.take();
  }
  void keyword(std::string_view word, int id) {
    if (!isKeyword(word)) fail(id);
    t_.take();
  }
  std::string string() {
    if (t_.peek().kind != Tok::String) fail(kMacroStringExpected);
    return t_.take().text;
  }
  // The value is clamped at 255 after each digit, so it cannot overflow. For "300": 3, then 30,
  // then min(255, 300) = 255.
  std::uint8_t number() {
    if (t_.peek().kind != Tok::Number) fail(kMacroNumberExpected);
    const std::string digits = t_.take().text;
    unsigned value = 0;
    for (char c : digits) value = std::min(255u, value * 10 + static_cast<unsigned>(c - '0'));
    return static_cast<std::uint8_t>(value);
  }
  // "Key:" string ";" or, for the last field, ")".
  std::string field(std::string_view key, char end, int endError) {
    // A wrong key is a syntax error. The error for a wrong end mark comes from the caller, for
    // example kMacroCloseExpected after Shortcut.
    keyword(key, kMacroSyntaxError);
    punct(':', kMacroSyntaxError);
    std::string value = string();
    punct(end, endError);
    return value;
  }

  // Steps beyond kMaxMacroSteps are dropped without failing, so an oversized macro loads cut to
  // 4096 steps.
  static void add(Macro& m, MacroStep step) {
    if (m.steps.size() < kMaxMacroSteps) m.steps.push_back(std::move(step));
  }

  // The header order is fixed: Name, an optional Disabled, then Shortcut closed by ')'. Only the
  // exact string "1" counts as disabled.
  Macro macro() {
    keyword("MacroBegin", kMacroBeginExpected);
    punct('(', kMacroOpenExpected);
    Macro m;
    m.name = field("Name", ';', kMacroSyntaxError);
    if (isKeyword("Disabled")) m.disabled = field("Disabled", ';', kMacroSyntaxError) == "1";
    // A shortcut text that ShortcutFromText rejects leaves key 0, meaning no hotkey, and raises no
    // error.
    if (auto s = ShortcutFromText(field("Shortcut", ')', kMacroCloseExpected))) {
      m.key = s->key;
      m.shift = s->shift;
    }
    while (true) {
      const Token& t = t_.peek();
      if (t.kind == Tok::End) break;  // a missing MacroEnd at the end of the file is accepted
      if (t.kind != Tok::Ident) fail(kMacroSyntaxError);
      if (SameText(t.text, "MacroEnd")) {
        t_.take();
        break;
      }
      // The name is looked up before take(), because take() moves the token that t refers to and
      // replaces it.
      const std::optional<EditorCommand> command = MacroCommandFromName(t.text);
      if (!command) fail(kMacroSyntaxError);
      t_.take();
      step(m, *command);
    }
    return m;
  }

  // Only these four commands take arguments. ecString becomes one ecChar step per byte, so
  // ecString("ab") reads the same as ecChar("a") followed by ecChar("b").
  void step(Macro& m, EditorCommand command) {
    if (command == ecChar) {
      punct('(', kMacroOpenExpected);
      const std::string s = string();
      punct(')', kMacroCloseExpected);
      // Anything other than exactly one byte, such as "" or "ab", fails.
      if (s.size() != 1) fail(kMacroSyntaxError);
      add(m, {ecChar, s[0], {}, {}});
    } else if (command == ecString) {
      punct('(', kMacroOpenExpected);
      const std::string s = string();
      punct(')', kMacroCloseExpected);
      for (char c : s) add(m, {ecChar, c, {}, {}});
    } else if (command == ecFind) {
      punct('(', kMacroOpenExpected);
      FindStepOptions f;
      // The five numbers come in the order origin, scope, case-sensitive, whole-words, direction.
      // The two flags have no byte field, so they are read through values and become true for any
      // nonzero number. regExp stays false.
      f.text = string().substr(0, 255);
      std::uint8_t* fields[] = {&f.origin, &f.scope, nullptr, nullptr, &f.direction};
      std::uint8_t values[5] = {};
      for (int i = 0; i < 5; ++i) {
        punct(',', kMacroCommaExpected);
        values[i] = number();
        if (fields[i]) *fields[i] = values[i];
      }
      f.caseSensitive = values[2] != 0;
      f.wholeWords = values[3] != 0;
      punct(')', kMacroCloseExpected);
      add(m, {ecFind, 0, {}, f});
    } else if (command == ecFillBlock) {
      punct('(', kMacroOpenExpected);
      std::string s = string().substr(0, 255);
      punct(')', kMacroCloseExpected);
      add(m, {ecFillBlock, 0, std::move(s), {}});
    } else {
      add(m, {command, 0, {}, {}});
    }
  }

  Tokens t_;
};

// Escapes only the two characters that Tokens reads back as escapes.
std::string Escaped(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

MacroReadResult ReadMacros(std::string_view text) { return Reader(text).run(); }

// Each macro starts with a blank line and a header that always has all three fields.
std::string WriteMacros(const std::vector<Macro>& macros) {
  std::string out;
  for (const Macro& m : macros) {
    out += "\r\n";
    out += "MacroBegin(Name:\"" + Escaped(m.name) + "\"; Disabled:\"" + (m.disabled ? "1" : "0") +
           "\"; Shortcut:\"" + Escaped(ShortcutText(Shortcut{m.key, m.shift})) + "\")\r\n";
    // Consecutive ecChar steps are merged into one run. A run is written as ecChar only when its
    // escaped text is a single byte. A lone quote, which escapes to two bytes, is written as
    // ecString("\"") and still reads back as one ecChar step.
    std::string chars;  // a run of typed characters, already escaped
    auto flushChars = [&] {
      if (chars.empty()) return;
      out += std::string("  ") + (chars.size() == 1 ? "ecChar" : "ecString") + "(\"" + chars + "\")\r\n";
      chars.clear();
    };
    for (const MacroStep& s : m.steps) {
      if (s.command == ecChar) {
        chars += Escaped(std::string_view(&s.ch, 1));
        continue;
      }
      flushChars();
      const std::optional<std::string> name = MacroCommandName(s.command);
      if (!name) continue;
      if (s.command == ecFind && !s.find) continue;  // nothing to repeat; would not read back
      if (s.command == ecFind) {
        const FindStepOptions& f = *s.find;
        // The largest output is ",255,255,1,1,255)", which fits easily in 64 bytes.
        char numbers[64];
        std::snprintf(numbers, sizeof numbers, ",%d,%d,%d,%d,%d)", f.origin, f.scope, f.caseSensitive ? 1 : 0,
                      f.wholeWords ? 1 : 0, f.direction);
        out += "  " + *name + "(\"" + Escaped(f.text) + "\"" + numbers + "\r\n";
      } else if (s.command == ecFillBlock) {
        out += "  " + *name + "(\"" + Escaped(s.text) + "\")\r\n";
      } else {
        out += "  " + *name + "\r\n";
      }
    }
    // Flushes the last run of typed characters so a macro that ends in typed text keeps it.
    flushChars();
    out += "MacroEnd\r\n\r\n";
  }
  return out;
}

}  // namespace qv
