// Reading, writing and expanding code templates.
#include "templates/code_templates.h"

#include <algorithm>

#include "documents/word_at_caret.h"
#include "editor/editor.h"
#include "editor/highlighter.h"
#include "platform/file_system.h"

namespace qv {

namespace {

// Lines as a string list reads them: CR LF, LF or CR end a line; a final break adds no line.
std::vector<std::string> SplitLines(std::string_view text) {
  // Example: "a\r\nb\n\nc\r" gives "a", "b", "", "c", and "a\r\n" gives just "a". An empty text
  // gives no lines.
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Trim drops every code up to 32 from both ends, while TrimRight drops only spaces and tabs.
std::string Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

std::string TrimRight(std::string s) {
  while (!s.empty() && IsBlank(s.back())) s.pop_back();
  return s;
}

// Folds only ASCII letters, so SameText and BeginsWith compare every other byte exactly.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

bool BeginsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && SameText(s.substr(0, prefix.size()), prefix);
}

bool IsShortcutChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

void DropTrailingEmpty(std::vector<std::string>& lines) {
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
}

std::string Join(const std::vector<std::string>& lines, std::string_view sep) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out += sep;
    out += lines[i];
  }
  return out;
}

// All leading empty lines are dropped but only one trailing one, the separator written after each
// body. Lines are joined with CR LF and get no final break.
ExpansionTemplate Finish(std::string name, std::string description, std::vector<std::string> body) {
  while (!body.empty() && body.front().empty()) body.erase(body.begin());
  if (!body.empty() && body.back().empty()) body.pop_back();  // the one empty line after a body
  return {std::move(name), std::move(description), Join(body, "\r\n")};
}

}  // namespace

std::string TemplateFileName(std::string_view entryName) {
  std::string name(entryName);
  for (char& c : name)
    if (std::string_view("*/:;\\|").find(c) != std::string_view::npos) c = '_';
  return name + ".ctpl";
}

// Nothing is read unless the first line starts with '['. A '[' line without '|' ends the current
// template, and its following lines are skipped until the next header. Example: "[for | loop]"
// gives shortcut "for" and description "loop".
std::vector<CodeTemplate> ReadTemplatesForDialog(std::string_view text) {
  const std::vector<std::string> lines = SplitLines(text);
  std::vector<CodeTemplate> out;
  if (lines.empty() || lines.front().empty() || lines.front()[0] != '[') return out;
  bool inTemplate = false;
  for (const std::string& line : lines) {
    if (!line.empty() && line[0] == '[') {
      const std::size_t bar = line.find('|');
      inTemplate = bar != std::string::npos;
      if (!inTemplate) continue;
      CodeTemplate t;
      t.shortcut = Trim(std::string_view(line).substr(1, bar - 1));
      std::string descr = Trim(std::string_view(line).substr(bar + 1));
      while (!descr.empty() && (IsBlank(descr.back()) || descr.back() == ']')) descr.pop_back();
      t.description = std::move(descr);
      out.push_back(std::move(t));
    } else if (inTemplate) {
      // out.back() exists here, because inTemplate turns true only after a header has pushed a
      // template.
      out.back().body.push_back(line);
    }
  }
  for (CodeTemplate& t : out) DropTrailingEmpty(t.body);
  return out;
}

// Writes the layout ReadTemplatesForDialog reads: a "[shortcut | description]" header, body lines
// cut of trailing blanks, trailing empty lines dropped, then one empty line before the next
// header.
std::string WriteTemplates(const std::vector<CodeTemplate>& templates) {
  std::string out;
  for (const CodeTemplate& t : templates) {
    out += "[" + t.shortcut + " | " + t.description + "]\r\n";
    std::vector<std::string> body;
    for (const std::string& line : t.body) body.push_back(TrimRight(line));
    DropTrailingEmpty(body);
    for (const std::string& line : body) out += line + "\r\n";
    out += "\r\n";
  }
  return out;
}

// Two layouts. When the first line starts with '[', headers name the templates and every other
// line is body. Otherwise each line not starting with '=' names a template, and the '=' lines
// after it, with the '=' cut, are its body. In both layouts, lines before the first name are
// dropped.
std::vector<ExpansionTemplate> ReadTemplatesForExpansion(std::string_view text) {
  const std::vector<std::string> lines = SplitLines(text);
  std::vector<ExpansionTemplate> out;
  if (lines.empty()) return out;
  const bool headers = !lines.front().empty() && lines.front()[0] == '[';
  std::optional<ExpansionTemplate> current;
  std::vector<std::string> body;
  auto flush = [&] {
    if (current) out.push_back(Finish(std::move(current->name), std::move(current->description), std::move(body)));
    current.reset();
    body.clear();
  };
  for (const std::string& line : lines) {
    if (headers && !line.empty() && line[0] == '[') {
      flush();
      std::size_t i = 1;
      while (i < line.size() && static_cast<unsigned char>(line[i]) > ' ') ++i;
      ExpansionTemplate t;
      t.name = line.substr(1, i - 1);
      while (i < line.size() && line[i] == ' ') ++i;
      if (i < line.size() && line[i] == '|') ++i;
      while (i < line.size() && line[i] == ' ') ++i;
      t.description = line.substr(i);
      if (!t.description.empty() && t.description.back() == ']') t.description.pop_back();
      current = std::move(t);
    } else if (!headers && (line.empty() || line[0] != '=')) {
      flush();
      // The whole line, less trailing blanks, is the name, and the description stays empty.
      current = ExpansionTemplate{TrimRight(line), {}, {}};
    } else if (current) {
      body.push_back(headers ? line : line.substr(1));
    }
  }
  flush();
  return out;
}

bool IsValidTemplateShortcut(std::string_view shortcut) {
  return !shortcut.empty() &&
         std::all_of(shortcut.begin(), shortcut.end(), [](char c) { return IsShortcutChar(static_cast<unsigned char>(c)); });
}

// The word is the run of shortcut characters ending just before the 1-based caret column. A
// case-insensitive exact match wins, and the last one listed wins among several. Otherwise the
// word must be a prefix of exactly one name. It returns false and changes nothing when the editor
// is read-only, there is no word, or no single template matches.
bool ExpandTemplate(Editor& editor, const std::vector<ExpansionTemplate>& templates) {
  if (editor.readOnly()) return false;
  const BufferCoord caret = editor.caretXY();
  const std::string_view line = editor.line(caret.Line);
  // A caret past the line's end is clamped to the line length; a caret at column 1 gives end 0 and
  // so an empty word.
  const int end = std::min<int>(caret.Char - 1, static_cast<int>(line.size()));
  int start = end;
  while (start > 0 && IsShortcutChar(static_cast<unsigned char>(line[static_cast<std::size_t>(start - 1)]))) --start;
  const std::string word(line.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
  if (word.empty()) return false;

  const ExpansionTemplate* chosen = nullptr;
  for (auto it = templates.rbegin(); it != templates.rend() && !chosen; ++it)
    if (SameText(it->name, word)) chosen = &*it;
  if (!chosen) {
    int count = 0;
    for (const ExpansionTemplate& t : templates)
      if (BeginsWith(t.name, word)) {
        chosen = &t;
        ++count;
      }
    if (count != 1) return false;
  }

  // Every line after the first is indented to the word's column.
  std::vector<std::string> lines;
  std::size_t from = 0;
  const std::string& body = chosen->body;
  for (std::size_t at; (at = body.find("\r\n", from)) != std::string::npos; from = at + 2)
    lines.push_back(body.substr(from, at - from));
  lines.push_back(body.substr(from));
  // Example: a word starting at 0-based column 4 puts 4 spaces before every later line, while the
  // first line continues in the word's place.
  for (std::size_t k = 1; k < lines.size(); ++k) lines[k].insert(0, static_cast<std::size_t>(start), ' ');

  std::optional<BufferCoord> marker;
  // Only the first '|' in the body is a caret marker, and it is removed. Its 1-based column on the
  // first line is offset by start: with start 4 and "if (|)", pos 4 gives column 9. With no
  // marker, the caret goes to the coordinate replaceRange returns.
  for (std::size_t k = 0; k < lines.size() && !marker; ++k) {
    const std::size_t pos = lines[k].find('|');
    if (pos == std::string::npos) continue;
    lines[k].erase(pos, 1);
    const int col = static_cast<int>(pos) + 1 + (k == 0 ? start : 0);
    marker = BufferCoord{col, caret.Line + static_cast<int>(k)};
  }
  // The replacement and the caret move form one update.
  editor.beginUpdate();
  const BufferCoord after = editor.replaceRange({start + 1, caret.Line}, {end + 1, caret.Line}, Join(lines, "\r\n"));
  editor.setCaretXY(marker ? *marker : after);
  editor.endUpdate();
  return true;
}

// True when the character under the caret is not an identifier character, or when more than one
// name begins with the word around the caret. Unlike ExpandTemplate, this word also extends past
// the caret, and the highlighter decides which characters are identifier characters when there is
// one.
bool TemplatePickListNeeded(const Editor& editor, const std::vector<ExpansionTemplate>& templates) {
  const Highlighter* h = editor.highlighter();
  auto ident = [h](char c) {
    const auto u = static_cast<unsigned char>(c);
    return h ? h->isIdentChar(u) : IsShortcutChar(u);
  };
  const BufferCoord caret = editor.caretXY();
  const std::string_view line = editor.line(caret.Line);
  const std::size_t at = static_cast<std::size_t>(std::max(0, caret.Char - 1));
  if (at >= line.size() || !ident(line[at])) return true;
  std::size_t b = at, e = at;
  while (b > 0 && ident(line[b - 1])) --b;
  while (e < line.size() && ident(line[e])) ++e;
  const std::string_view word = line.substr(b, e - b);
  return std::count_if(templates.begin(), templates.end(),
                       [word](const ExpansionTemplate& t) { return BeginsWith(t.name, word); }) > 1;
}

// Rows are the templates whose names begin with the word, or all templates when none do. They are
// sorted case-insensitively by name, then by description, and the stable sort keeps file order for
// equal keys. The tab separator sorts below letters, so "for" comes before "fore".
std::vector<const ExpansionTemplate*> TemplatePickRows(const std::vector<ExpansionTemplate>& templates,
                                                       std::string_view word) {
  std::vector<const ExpansionTemplate*> rows;
  for (const ExpansionTemplate& t : templates)
    if (BeginsWith(t.name, word)) rows.push_back(&t);
  if (rows.empty())
    for (const ExpansionTemplate& t : templates) rows.push_back(&t);
  auto key = [](const ExpansionTemplate* t) {
    std::string k = t->name + "\t" + t->description;
    for (char& c : k) c = Upper(c);
    return k;
  };
  std::stable_sort(rows.begin(), rows.end(), [&](auto* a, auto* b) { return key(a) < key(b); });
  return rows;
}

std::vector<const ExpansionTemplate*> SelectPickListWord(Editor& editor, const std::vector<ExpansionTemplate>& templates) {
  return TemplatePickRows(templates, WordAtCaret(editor, true));
}

// A missing file gives nullopt; otherwise the file is read with a 16u << 20 (16777216) byte limit.
std::optional<std::string> ReadTemplateFile(const std::filesystem::path& file) {
  if (!FileExists(file)) return std::nullopt;
  ReadResult r = ReadWholeFile(file, 16u << 20);
  return r.bytes;
}

// Each entry's set is read once and cached. A missing file caches an empty set, and the file is
// not reread until ReloadTemplates.
const std::vector<ExpansionTemplate>& CodeTemplateStore::Templates(const std::string& entryName) {
  auto it = sets_.find(entryName);
  if (it == sets_.end()) {
    const std::optional<std::string> text = ReadTemplateFile(FileOf(entryName));
    it = sets_.emplace(entryName, text ? ReadTemplatesForExpansion(*text) : std::vector<ExpansionTemplate>{}).first;
  }
  return it->second;
}

void CodeTemplateStore::ReloadTemplates(const std::string& entryName) {
  // Only an entry that is already cached is reread; an uncached one loads on first use.
  if (sets_.erase(entryName)) Templates(entryName);
}

}  // namespace qv
