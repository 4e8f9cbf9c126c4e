// Syntax-coloured HTML and RTF text of a document or a part of it, produced by walking the
// lines with a private copy of the document's highlighter.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "editor/color.h"
#include "editor/highlighter.h"
#include "editor/text_buffer.h"

namespace qv {

enum class ExportFormat { Html, Rtf };

// Stored colours (system colours included) as 0x00BBGGRR.
using ColorResolver = std::function<Color(Color)>;
// White window, black text and the usual selection colours.
Color DefaultResolveColor(Color c);

struct ExportSettings {
  std::string title;
  std::string fontName = "Courier New";
  int fontSize = 10;                 // points
  Color fontColor = kClWindowText;   // the page's text colour (HTML)
  Color background = kClWindow;      // the page's background (HTML)
  bool fragment = false;             // HTML: no page header and no closing page tags
  // The text is UTF-8: HTML declares UTF-8 and keeps every character as it is; RTF writes
  // non-ASCII characters as Unicode escapes. Otherwise the bytes are Windows-1252.
  bool utf8 = false;
  // Highlighter class name without "TSyn"/"T" and "Syn" ("Cpp", "MyGeneral").
  std::string classStem;
  ColorResolver resolve;             // empty: DefaultResolveColor
};

// From (inclusive) to (exclusive) in 0-based lines and byte columns.
struct ExportRange {
  TextPos from;
  TextPos to;
};

// Told the lines done so far and the total; returning false cancels the export.
using ExportProgress = std::function<bool(int done, int total)>;

// Takes the output a piece at a time; false stops the export (a failed write).
using ExportSink = std::function<bool(std::string_view chunk)>;
enum class ExportStatus { Done, Cancelled, SinkFailed, NoHighlighter };

// The whole text when `range` is empty, handed to `sink` in pieces of about a megabyte. The
// highlighter is only read: the scan runs on a copy of it.
ExportStatus ExportTo(ExportFormat format, const TextBuffer& text, const Highlighter& highlighter,
                      const ExportSettings& settings, std::optional<ExportRange> range,
                      const ExportProgress& progress, const ExportSink& sink);

// The same as one string. Nothing back when cancelled. `highlighter` is only read:
// the scan runs on a copy of it, so a document's own highlighter may be passed.
std::optional<std::string> ExportText(ExportFormat format, const TextBuffer& text,
                                      const Highlighter& highlighter, const ExportSettings& settings,
                                      std::optional<ExportRange> range = std::nullopt,
                                      const ExportProgress& progress = {});

// "." + this for the attribute's rule: "mygeneral1-keywords1".
std::string ExportClassName(std::string_view classStem, int number, std::string_view attributeName);
// "Cpp" for the built-in "hlCpp", "MyGeneral" for a highlighter built from a definition.
std::string ExportClassStem(std::string_view componentName, bool definitionBased);
// "#RRGGBB".
std::string HtmlColor(Color rgb);
// Appends text with "&", "<", ">" and the double quote as entities; in 8-bit text also the
// euro and trade mark signs and Latin-1 characters 161-255 (except 160, 173, 182).
void AppendHtmlText(std::string& out, std::string_view text, bool utf8);
// Appends text with backslash, "{" and "}" escaped; in UTF-8 text other characters as Unicode
// escapes.
void AppendRtfText(std::string& out, std::string_view text, bool utf8);

// The save dialog's filter of each format.
const char* ExportFilter(ExportFormat format);
const char* ExportDefaultExtension(ExportFormat format);

}  // namespace qv
