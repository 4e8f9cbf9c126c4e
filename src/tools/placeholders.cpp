/*
 * Expands the "%" placeholders of user command text from a PlaceholderContext, together with the
 * file-name pieces and first-line parameters they draw on. ExpandPlaceholders first quotes lone
 * file placeholders and trims when short names are off, then walks the text once from left to
 * right, copying each inserted value without scanning it again. "%?" calls the context's
 * askParameter, which AskOptionalParameter can answer using the program-wide string from
 * LastOptionalParameter.
 */
#include "tools/placeholders.h"

#include <cctype>
#include <filesystem>

#include "config/translation.h"
#include "platform/prompter.h"

namespace qv {

namespace {

// Every control character and the space count as blank.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Quotes %n %f %p %s where they stand alone between blanks (or the ends of the text).
std::string QuoteLonePlaceholders(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool candidate = text[i] == '%' && i + 1 < text.size() &&
                           std::string_view("nfps").find(text[i + 1]) != std::string_view::npos;
    // Only a space separates here, not a tab: "a %n b" becomes "a "%n" b", while "x%n" and "%nx"
    // stay unquoted.
    const bool blankBefore = i == 0 || text[i - 1] == ' ';
    const bool blankAfter = i + 2 >= text.size() || text[i + 2] == ' ';
    if (candidate && blankBefore && blankAfter) {
      out += '"';
      out.append(text.substr(i, 2));
      out += '"';
      // Skips the placeholder letter that was just copied.
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string FolderOf(const std::string& fileName) {
  const std::size_t slash = fileName.find_last_of('/');
  // The folder keeps its trailing slash: "/w/a.c" gives "/w/", and a name without a slash gives
  // "".
  return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

std::string NameOf(const std::string& fileName) { return fileName.substr(FolderOf(fileName).size()); }

std::string StemOf(const std::string& fileName) {
  const std::string name = NameOf(fileName);
  // The last dot splits: "a.tar.gz" gives stem "a.tar" and extension "gz"; ".bashrc" gives an
  // empty stem; no dot gives the whole name and an empty extension.
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string ExtensionOf(const std::string& fileName) {
  const std::string name = NameOf(fileName);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

}  // namespace

std::string FileParameters(std::string_view firstLine) {
  std::string upper(firstLine);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::size_t marker = upper.find("%PARAMETERS");
  if (marker == std::string::npos) return {};
  // Upper-casing keeps byte positions, so the marker found in the copy indexes the original line.
  const std::size_t open = firstLine.find('"', marker);
  if (open == std::string_view::npos) return {};
  std::string out;
  for (std::size_t i = open + 1; i < firstLine.size() && firstLine[i] != '"'; ++i) {
    // Only before a quote or a backslash is a backslash dropped; any other backslash is kept.
    // Without a closing quote the rest of the line is taken.
    if (firstLine[i] == '\\' && i + 1 < firstLine.size() && (firstLine[i + 1] == '"' || firstLine[i + 1] == '\\')) ++i;
    out += firstLine[i];
  }
  return out;
}

std::string ExpandPlaceholders(std::string_view text, const PlaceholderContext& ctx) {
  std::string source(text);
  if (!ctx.useShortName) source = std::string(Trim(QuoteLonePlaceholders(text)));
  const std::string& file = ctx.fileName;
  const PlaceholderDocument* doc = ctx.document;
  std::string out;
  out.reserve(source.size() + file.size());
  for (std::size_t i = 0; i < source.size(); ++i) {
    // A '%' as the last character is copied unchanged.
    if (source[i] != '%' || i + 1 >= source.size()) {
      out += source[i];
      continue;
    }
    const char what = source[i + 1];
    ++i;
    switch (what) {
      case '%':
        // Two percent signs before a question mark still ask.
        if (i + 1 < source.size() && source[i + 1] == '?') {
          ++i;
          if (ctx.askParameter) out += ctx.askParameter();
        } else {
          out += '%';
        }
        break;
      case '?': if (ctx.askParameter) out += ctx.askParameter(); break;
      case 'n': out += file; break;
      case 'f': out += NameOf(file); break;
      case 'P': out += FileParameters(ctx.firstLine); break;
      case 'F': out += StemOf(file); break;
      case 's': out += ctx.value; break;
      case 'p': out += FolderOf(file); break;
      case 'e': out += ExtensionOf(file); break;
      // Without a document the two characters are written back unchanged.
      case 'c': doc ? out += std::to_string(doc->column) : out += "%c"; break;
      case 'l': doc ? out += std::to_string(doc->line) : out += "%l"; break;
      case 'w': doc ? out += doc->word : out += "%w"; break;
      case 'S': doc ? out += doc->selection : out += "%S"; break;
      default:
        // An unknown letter keeps its percent sign: "%x" stays "%x".
        out += '%';
        out += what;
    }
  }
  return out;
}

std::string AskOptionalParameter(Prompter& prompter, std::string& lastParameter) {
  const auto answer = prompter.input(TranslatedText(10010, "Enter optional parameter"),
                                     TranslatedText(10011, "Parameter:"), lastParameter);
  // A cancelled box leaves lastParameter unchanged, so the previous answer is returned.
  if (answer) lastParameter = *answer;
  return lastParameter;
}

std::string& LastOptionalParameter() {
  static std::string last;
  return last;
}

}  // namespace qv
