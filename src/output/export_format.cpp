// HTML and RTF text of a highlighted document.
#include "output/export_format.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "editor/display_charset.h"

namespace qv {

namespace {

// Every line break the exporters write, in page headers and in the text alike, is CR LF.
constexpr std::string_view kCrLf = "\r\n";

// HTML 4 entity names of the Latin-1 characters 161 to 255.
constexpr std::array<const char*, 95> kLatin1Entities{
    "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",
    "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",
    "sup3",   "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",
    "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",
    "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute",
    "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",
    "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave",
    "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",    "ntilde",
    "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave", "uacute",
    "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

// The look of a token as the exporters compare it: resolved colours and style bits.
struct Look {
  // kClNone is kept unresolved, so the writers can tell "no colour of its own" apart from a real
  // colour and fall back to the page's text colour.
  Color foreground = kClNone;
  Color background = kClNone;
  int style = 0;
  int attribute = -1;  // index into the highlighter's attributes
  // Equality leaves out `attribute`, so two attributes with the same colours and style count as
  // one look and the RTF writer emits no control words between them.
  bool operator==(const Look& o) const {
    return foreground == o.foreground && background == o.background && style == o.style;
  }
};

// Walks the lines of the range with a copy of the highlighter and hands each visible piece of
// a token, and each line end, to the writer.
class TokenWalker {
 public:
  // looks_ is built from the given highlighter's attributes by position, and index_ maps each
  // attribute pointer of the clone to its position in the clone's list. A token attribute reported
  // by the clone therefore finds the look at the same position. The fallback is the position of
  // the clone's whitespace attribute when it has one, else 0.
  TokenWalker(const TextBuffer& text, const Highlighter& highlighter, const ColorResolver& resolve,
              bool utf8)
      : text_(text), scanner_(highlighter.clone()), utf8_(utf8) {
    const auto& attrs = highlighter.attributes();
    looks_.reserve(attrs.size());
    for (std::size_t i = 0; i < attrs.size(); ++i) {
      const HighlighterAttribute& a = *attrs[i];
      Look look;
      look.foreground = a.foreground == kClNone ? kClNone : resolve(a.foreground);
      look.background = a.background == kClNone ? kClNone : resolve(a.background);
      look.style = a.style;
      look.attribute = static_cast<int>(i);
      looks_.push_back(look);
    }
    // The clone may be null; then nothing is indexed and usable() reports false.
    if (scanner_) {
      const auto& own = scanner_->attributes();
      for (std::size_t i = 0; i < own.size(); ++i) index_.emplace(own[i].get(), static_cast<int>(i));
      if (HighlighterAttribute* ws = scanner_->defaultAttribute(DefaultAttribute::Whitespace)) {
        auto it = index_.find(ws);
        if (it != index_.end()) fallback_ = it->second;
      }
      // The copy starts from the initial scanner state, whatever range state it carried over.
      scanner_->resetRange();
    }
  }

  // Both exporters return NoHighlighter when this is false: no scanner to walk with, or no
  // attributes to take looks from.
  bool usable() const { return scanner_ && !looks_.empty(); }

  // token(text, look) for each piece, lineEnd() between lines (after each line when
  // `breakAfterLast`). False when cancelled or lineEnd() said stop.
  template <typename TokenFn, typename LineEndFn>
  bool walk(ExportRange range, const ExportProgress& progress, TokenFn&& token, LineEndFn&& lineEnd,
            bool breakAfterLast) {
    const int total = range.to.line + 1;
    for (int l = 0; l <= range.to.line; ++l) {
      if (progress && (l & 0x3FFF) == 0 && !progress(l, total)) return false;
      const std::string_view line = text_.line(l);
      // Lines before the range are scanned only for the state they leave behind.
      if (l < range.from.line) {
        for (scanner_->setLine(line, l); !scanner_->eol(); scanner_->next()) {
        }
        continue;
      }
      // Columns are clipped only on the first and last line of the range; lines between are taken
      // whole.
      const int colFrom = l == range.from.line ? range.from.col : 0;
      const int colTo = l == range.to.line ? range.to.col : INT_MAX;
      for (scanner_->setLine(line, l); !scanner_->eol(); scanner_->next()) {
        const std::string_view t = scanner_->tokenText();
        const int start = scanner_->tokenPosition();
        const int end = start + static_cast<int>(t.size());
        // Example: token at columns 3 to 10 with colFrom 5 on the first line gives the piece 5 to
        // 10; with colTo 7 on the last line it gives 3 to 7.
        int a = std::max(start, colFrom);
        int b = std::min(end, colTo);
        // A piece never splits a UTF-8 sequence: a character belongs to the token it starts in.
        if (utf8_) {
          // Both ends move forward to the next character start. For a token at 3 to 5 with a
          // two-byte character at 4 to 6, b becomes 6, and the next token's start 5 also becomes
          // 6, so the character goes only to the first token.
          a = charStartFrom(line, a);
          b = charStartFrom(line, b);
        }
        // Tokens entirely outside the clipped columns, or left empty by the UTF-8 shift, give no
        // piece.
        if (a >= b) continue;
        token(line.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a)),
              lookOf(scanner_->tokenAttribute()));
      }
      // With breakAfterLast false the last line of the range gets no line end.
      if ((l < range.to.line || breakAfterLast) && !lineEnd()) return false;
    }
    // The final report's return value is ignored; the export is already complete.
    if (progress) progress(total, total);
    return true;
  }

  const std::vector<Look>& looks() const { return looks_; }

 private:
  // A column at or past the line end stays; otherwise a column inside a character moves to the
  // next character start, at most to the line length.
  static int charStartFrom(std::string_view line, int col) {
    if (col >= static_cast<int>(line.size()) || IsCharStart(line, col, DisplayCharset::Utf8)) return col;
    return std::min(NextCharStart(line, col, DisplayCharset::Utf8), static_cast<int>(line.size()));
  }

  // Consecutive tokens usually share an attribute, so the last pointer and its index are cached
  // before falling back to the map lookup. An attribute not in the map gets the fallback index.
  const Look& lookOf(const HighlighterAttribute* a) const {
    int i = fallback_;
    if (a == last_) {
      i = lastIndex_;
    } else {
      auto it = index_.find(a);
      if (it != index_.end()) i = it->second;
      last_ = a;
      lastIndex_ = i;
    }
    // Keeps the result inside looks_ even when the clone has more attributes than the original.
    if (i < 0 || i >= static_cast<int>(looks_.size())) i = 0;
    return looks_[static_cast<std::size_t>(i)];
  }

  const TextBuffer& text_;
  std::unique_ptr<Highlighter> scanner_;
  bool utf8_ = false;
  std::vector<Look> looks_;
  std::unordered_map<const HighlighterAttribute*, int> index_;
  int fallback_ = 0;
  // Mutable so that lookOf can stay const while updating the cache.
  mutable const HighlighterAttribute* last_ = nullptr;
  mutable int lastIndex_ = 0;
};

// One CSS rule per attribute, looks[i] belonging to attribute i. Only the foreground and the style
// bits are written; the background is not.
std::string HtmlStyleRules(const Highlighter& highlighter, const ExportSettings& s,
                           const std::vector<Look>& looks) {
  std::string rules;
  const auto& attrs = highlighter.attributes();
  for (std::size_t i = 0; i < attrs.size(); ++i) {
    const Look& look = looks[i];
    rules += '.';
    // Number 1 matches the class names ExportHtml puts on its spans.
    rules += ExportClassName(s.classStem, 1, attrs[i]->name);
    rules += " { ";
    if (look.foreground != kClNone) rules += "color: " + HtmlColor(look.foreground) + "; ";
    if (look.style & kFsBold) rules += "font-weight: bold; ";
    if (look.style & kFsItalic) rules += "font-style: italic; ";
    if (look.style & kFsUnderline) rules += "text-decoration: underline; ";
    if (look.style & kFsStrikeOut) rules += "text-decoration: line-through; ";
    rules += '}';
    rules += kCrLf;
  }
  return rules;
}

// Pending HTML is handed to the sink once it reaches this size at a line end.
constexpr std::size_t kChunk = 1 << 20;

// Writes the page header (unless a fragment), then the text inside pre, code and a font span, with
// one span per run of equal foreground and style, flushing at line ends.
ExportStatus ExportHtml(const TextBuffer& text, const Highlighter& highlighter, const ExportSettings& s,
                        const ColorResolver& resolve, ExportRange range, const ExportProgress& progress,
                        const ExportSink& sink) {
  TokenWalker walker(text, highlighter, resolve, s.utf8);
  if (!walker.usable()) return ExportStatus::NoHighlighter;
  // Indexed by attribute position, the same index a Look carries.
  std::vector<std::string> classes;
  for (const auto& a : highlighter.attributes())
    classes.push_back(ExportClassName(s.classStem, 1, a->name));

  // Written out a chunk at a time, so a big text never sits in memory as markup.
  std::string out;
  // The extra room lets a line that crosses the chunk size finish before the flush, usually
  // without reallocating.
  out.reserve(kChunk + 64 * 1024);
  bool sinkFailed = false;
  // A fragment has no XML declaration, head, style sheet or body tags; its spans then depend on
  // rules defined elsewhere.
  if (!s.fragment) {
    const char* encoding = s.utf8 ? "utf-8" : "iso-8859-1";
    const char* charset = s.utf8 ? "utf-8" : "win-1251";
    out += "<?xml version=\"1.0\" encoding=\"";
    out += encoding;
    out += "\"?>\r\n";
    out += "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
           "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n";
    out += "<html xmlns=\"http://www.w3.org/1999/xhtml\">\r\n";
    out += "<head>\r\n";
    out += "<title>" + s.title + "</title>\r\n";
    out += "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=";
    out += charset;
    out += "\" />\r\n";
    out += "<meta name=\"generator\" content=\"Generated by Lumbrel HTML exporter\" />\r\n";
    out += "<style type=\"text/css\">\r\n";
    out += "<!--\r\n";
    out += "body { color: " + HtmlColor(resolve(s.fontColor)) +
           "; background-color: " + HtmlColor(resolve(s.background)) + "; }\r\n";
    out += HtmlStyleRules(highlighter, s, walker.looks()) + "-->\r\n";
    out += "</style>\r\n";
    out += "</head>\r\n";
    out += "<body>\r\n";
  }
  out += "<pre>\r\n";
  out += "<code><span style=\"font: " + std::to_string(s.fontSize) + "pt " + s.fontName + ";\">";

  const Look* open = nullptr;
  Look openLook;
  // A new span is opened only when the foreground or style changes; the background is not
  // compared. The class is the one of the first attribute in the run.
  auto token = [&](std::string_view t, const Look& look) {
    if (!open || !(look.foreground == openLook.foreground && look.style == openLook.style)) {
      if (open) out += "</span>";
      out += "<span class=\"";
      out += classes[static_cast<std::size_t>(look.attribute)];
      out += "\">";
      openLook = look;
      // open points at the stored copy, not at the walker's look, and only marks that a span is
      // open.
      open = &openLook;
    }
    AppendHtmlText(out, t, s.utf8);
  };
  // The flush happens only at a line end, so a single line longer than a chunk is sent whole.
  auto lineEnd = [&] {
    out += kCrLf;
    if (out.size() < kChunk) return true;
    // Recorded so that the false returned by walk can be told apart from a cancel.
    sinkFailed = !sink(out);
    out.clear();
    return !sinkFailed;
  };
  if (!walker.walk(range, progress, token, lineEnd, true))
    return sinkFailed ? ExportStatus::SinkFailed : ExportStatus::Cancelled;
  // With no token at all no span was opened, so none is closed.
  if (open) out += "</span>";
  // Closes the outer font span opened before the text.
  out += "</span>\r\n</code></pre>\r\n";
  if (!s.fragment) out += "</body>\r\n</html>\r\n";
  // The last, possibly short, piece; its failure is reported like any other.
  return sink(out) ? ExportStatus::Done : ExportStatus::SinkFailed;
}

// Builds the body first and the header afterwards, because the colour table holds only the colours
// actually used, in order of first use.
ExportStatus ExportRtf(const TextBuffer& text, const Highlighter& highlighter, const ExportSettings& s,
                       const ColorResolver& resolve, ExportRange range, const ExportProgress& progress,
                       const ExportSink& sink) {
  TokenWalker walker(text, highlighter, resolve, s.utf8);
  if (!walker.usable()) return ExportStatus::NoHighlighter;
  const Color textColor = resolve(s.fontColor);
  // A \cf number is the colour's position here, and the table is written in this order.
  std::vector<Color> colors;  // in order of first use
  auto colorIndex = [&colors](Color c) {
    auto it = std::find(colors.begin(), colors.end(), c);
    if (it != colors.end()) return static_cast<int>(it - colors.begin());
    colors.push_back(c);
    return static_cast<int>(colors.size() - 1);
  };

  std::string body;
  body.reserve(static_cast<std::size_t>(text.contentBytes()) + 4096);
  std::optional<Look> last;
  auto token = [&](std::string_view t, const Look& look) {
    if (!last || !(*last == look)) {
      const int before = last ? last->style : 0;
      const std::size_t mark = body.size();
      const int ended = before & ~look.style;
      const int begun = look.style & ~before;
      if (ended & kFsBold) body += "\\b0";
      if (ended & kFsItalic) body += "\\i0";
      if (ended & kFsUnderline) body += "\\ul0";
      if (ended & kFsStrikeOut) body += "\\strike0";
      // A look without a foreground uses the resolved text colour, which still takes a table
      // entry.
      if (!last || last->foreground != look.foreground) {
        const Color fg = look.foreground == kClNone ? textColor : look.foreground;
        body += "\\cf" + std::to_string(colorIndex(fg));
      }
      if (begun & kFsBold) body += "\\b";
      if (begun & kFsItalic) body += "\\i";
      if (begun & kFsUnderline) body += "\\ul";
      if (begun & kFsStrikeOut) body += "\\strike";
      // A control word needs a delimiter before the text; a space is added only when a control
      // word was written, for example not when only the background changed.
      if (body.size() != mark) body += ' ';
      last = look;
    }
    AppendRtfText(body, t, s.utf8);
  };
  auto lineEnd = [&] {
    // No \par after the last line, since walk is called with breakAfterLast false.
    body += "\r\n\\par ";
    return true;
  };
  if (!walker.walk(range, progress, token, lineEnd, false)) return ExportStatus::Cancelled;

  // The colour table is known only now, so the header goes out after the body was built.
  std::string out;
  out += "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fmodern ";
  AppendRtfText(out, s.fontName, s.utf8);
  out += ";}}\r\n{\\colortbl ";
  // Colour is 0x00BBGGRR, so the low byte is red: 0x0000FF gives \red255\green0\blue0.
  for (Color c : colors) {
    out += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) +
           "\\blue" + std::to_string((c >> 16) & 0xFF) + ";";
  }
  out += "}\r\n{\\info{\\comment Generated by Lumbrel RTF exporter}\r\n{\\title ";
  // A brace or backslash in the title would end the group early, so it is escaped.
  AppendRtfText(out, s.title, s.utf8);
  // \fs counts half points: fontSize 10 gives \fs20.
  out += "}}\r\n\\deflang1033\\pard\\plain\\f0\\fs" + std::to_string(s.fontSize * 2) + " ";
  body += "}";
  // The closing brace of the document goes at the end of the body. If the header fails, the body
  // is not sent.
  return sink(out) && sink(body) ? ExportStatus::Done : ExportStatus::SinkFailed;
}

}  // namespace

Color DefaultResolveColor(Color c) {
  // Colours that are not system colours keep only their low 24 bits.
  if (!IsSystemColor(c)) return c & 0xFFFFFF;
  switch (c & 0xFF) {
    case 5: return Rgb(255, 255, 255);   // window
    case 13: return Rgb(0, 120, 215);    // selection background
    case 14: return Rgb(255, 255, 255);  // selection text
    case 15: return Rgb(240, 240, 240);  // button face
    default: return Rgb(0, 0, 0);        // window and button text
  }
}

// Example: stem "MyGeneral", 1 and "Key_Words" give "MyGeneral1.Key_Words", then lower case with
// '.' and '_' as '-' makes "mygeneral1-key-words". Any other character, such as a space, is
// dropped.
std::string ExportClassName(std::string_view classStem, int number, std::string_view attributeName) {
  std::string raw = std::string(classStem) + std::to_string(number) + "." + std::string(attributeName);
  std::string out;
  out.reserve(raw.size());
  for (char ch : raw) {
    char c = ch;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == '.' || c == '_') c = '-';
    if (c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) out += c;
  }
  return out;
}

std::string ExportClassStem(std::string_view componentName, bool definitionBased) {
  // The "hl" prefix is removed only when present: "hlCpp" gives "Cpp", "Cpp" stays "Cpp".
  if (definitionBased || componentName.empty()) return "MyGeneral";
  if (componentName.starts_with("hl")) componentName.remove_prefix(2);
  return std::string(componentName);
}

std::string HtmlColor(Color rgb) {
  // Seven characters and the terminator fit the 8 bytes. Example: 0x0000FF (red in the low byte)
  // gives "#FF0000".
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", static_cast<unsigned>(rgb & 0xFF),
                static_cast<unsigned>((rgb >> 8) & 0xFF), static_cast<unsigned>((rgb >> 16) & 0xFF));
  return buf;
}

void AppendHtmlText(std::string& out, std::string_view text, bool utf8) {
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '&': out += "&amp;"; continue;
      case '<': out += "&lt;"; continue;
      case '>': out += "&gt;"; continue;
      case '"': out += "&quot;"; continue;
      default: break;
    }
    // UTF-8 text and ASCII bytes are copied unchanged; only the four markup characters above are
    // replaced.
    if (c < 128 || utf8) {
      out += ch;
    } else if (c == 128) {
      out += "&euro;";
    } else if (c == 153) {
      out += "&trade;";
    } else if (c >= 161 && c != 173 && c != 182) {
      out += '&';
      out += kLatin1Entities[c - 161];
      out += ';';
    } else {
      out += ch;
    }
  }
}

// Braces and backslashes are escaped in every mode; in 8-bit text every other byte passes through
// raw.
void AppendRtfText(std::string& out, std::string_view text, bool utf8) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c < 128 || !utf8) {
      out += static_cast<char>(c);
      ++i;
    } else {
      const DecodedChar d = DecodeAt(text, static_cast<int>(i), DisplayCharset::Utf8);
      auto unit = [&out](unsigned u) {
        // RTF takes signed 16-bit numbers, each followed by a one-character fallback.
        out += "\\u" + std::to_string(static_cast<int>(static_cast<std::int16_t>(u))) + "?";
      };
      char32_t cp = d.cp;
      // Code points above the BMP become a surrogate pair. Example: U+1F600 gives 0xD83D and
      // 0xDE00, written as the signed values -10179 and -8704.
      if (cp > 0xFFFF) {
        cp -= 0x10000;
        unit(0xD800 + static_cast<unsigned>(cp >> 10));
        unit(0xDC00 + static_cast<unsigned>(cp & 0x3FF));
      } else {
        unit(static_cast<unsigned>(cp));
      }
      // Advances at least one byte, even when decoding reports a length of 0.
      i += static_cast<std::size_t>(std::max(1, d.length));
    }
  }
}

// Orders and clamps the range, or builds the whole-text range, then hands off to the format's
// writer. The settings' resolver is used, or DefaultResolveColor when it is empty.
ExportStatus ExportTo(ExportFormat format, const TextBuffer& text, const Highlighter& highlighter,
                      const ExportSettings& settings, std::optional<ExportRange> range,
                      const ExportProgress& progress, const ExportSink& sink) {
  const ColorResolver resolve = settings.resolve ? settings.resolve : ColorResolver(DefaultResolveColor);
  ExportRange r;
  if (range) {
    // A range given backwards is swapped, and both ends are clamped into the text.
    r.from = text.clamp(std::min(range->from, range->to));
    r.to = text.clamp(std::max(range->from, range->to));
    // A selection of whole lines ends at the start of the next one, which is not exported.
    if (r.to.col == 0 && r.to.line > r.from.line) r.to = {r.to.line - 1, text.lineLength(r.to.line - 1)};
  } else {
    // A final line break ends the last line; it does not start another one.
    int last = text.lineCount() - 1;
    if (last > 0 && text.lineLength(last) == 0) --last;
    r.from = {0, 0};
    r.to = {last, text.lineLength(last)};
  }
  return format == ExportFormat::Html ? ExportHtml(text, highlighter, settings, resolve, r, progress, sink)
                                      : ExportRtf(text, highlighter, settings, resolve, r, progress, sink);
}

std::optional<std::string> ExportText(ExportFormat format, const TextBuffer& text,
                                      const Highlighter& highlighter, const ExportSettings& settings,
                                      std::optional<ExportRange> range, const ExportProgress& progress) {
  std::string out;
  // Every chunk is appended and the sink never fails, so only a cancel or NoHighlighter leads to
  // nothing.
  const ExportStatus status = ExportTo(format, text, highlighter, settings, range, progress, [&out](std::string_view chunk) {
    out += chunk;
    return true;
  });
  if (status != ExportStatus::Done) return std::nullopt;
  return out;
}

// Each filter is a description and its patterns separated by '|'.
const char* ExportFilter(ExportFormat format) {
  return format == ExportFormat::Html ? "HTML Document (*.htm,*.html)|*.htm;*.html"
                                      : "Rich Text Format (*.rtf)|*.rtf";
}

const char* ExportDefaultExtension(ExportFormat format) {
  return format == ExportFormat::Html ? "htm" : "rtf";
}

}  // namespace qv
