// The position history and its file.
#include "documents/file_pos_history.h"

#include <algorithm>
#include <climits>
#include <fstream>

#include "editor/editor.h"
#include "highlight/highlighter_table.h"
#include "platform/atomic_file.h"
#include "platform/folders.h"

namespace qv {

namespace {

// A history file larger than this is no history the program wrote; it is left alone.
constexpr std::uintmax_t kMaxFileBytes = 64u * 1024 * 1024;

// Reads the numbers of one line as the file format has them.
class LineReader {
 public:
  // The reader keeps only a view, so the text it is given must stay alive for as long as numbers
  // are read from it.
  explicit LineReader(std::string_view s) : s_(s) {}

  // Skips blanks and "():,;", then takes the decimal digits (none gives 0, no sign).
  int number() {
    while (pos_ < s_.size() && std::string_view(" (),:;").find(s_[pos_]) != std::string_view::npos) ++pos_;
    long long v = 0;
    while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
      // The value is capped at INT_MAX, so an overlong digit run such as "99999999999" gives
      // 2147483647 instead of overflowing; the remaining digits are still consumed.
      v = std::min<long long>(v * 10 + (s_[pos_] - '0'), INT_MAX);
      ++pos_;
    }
    return static_cast<int>(v);
  }
  void skip() { pos_ = std::min(pos_ + 1, s_.size()); }
  void seek(std::size_t p) { pos_ = std::min(p, s_.size()); }
  // Returns the text up to the first stop character, or to the end, and leaves the position on
  // that stop so a following skip() steps over it.
  std::string upTo(std::string_view stops) {
    const std::size_t b = pos_;
    while (pos_ < s_.size() && stops.find(s_[pos_]) == std::string_view::npos) ++pos_;
    return std::string(s_.substr(b, pos_ - b));
  }

 private:
  std::string_view s_;
  std::size_t pos_ = 0;
};

bool Representable(std::string_view text, std::string_view forbidden) {
  return text.find_first_of(forbidden) == std::string_view::npos;
}

}  // namespace

// A record with TopLine 10, caret 5,12, one bookmark 1 at 3,7, highlighter "C++" and word wrap
// gives "name"|10,5,12|(1:3,7);|C++|1, which ParseFilePosLine reads back field for field.
std::string FormatFilePosLine(std::string_view fileName, const TFilePosRec& rec) {
  // A name holding a quote or a line break could not be read back, so the empty result tells
  // WriteFile to leave the entry out.
  if (fileName.empty() || !Representable(fileName, std::string_view("\"\r\n"))) return {};
  std::string line;
  line.reserve(fileName.size() + 32 + rec.Bookmarks.size() * 16);
  line += '"';
  line += fileName;
  line += "\"|";
  auto add = [&line](int v, char after) {
    line += std::to_string(v);
    line += after;
  };
  add(rec.TopLine, ',');
  add(rec.CaretX, ',');
  add(rec.CaretY, '|');
  for (const TBookmark& b : rec.Bookmarks) {
    line += '(';
    add(b.Index, ':');
    add(b.X, ',');
    add(b.Y, ')');
    line += ';';
  }
  line += "|";
  // A name the line could not hold back is dropped rather than breaking the line.
  if (Representable(rec.Highlighter, std::string_view("|\r\n"))) line += rec.Highlighter;
  line += "|";
  line += rec.WordWrap ? "1" : "0";
  return line;
}

// Tracing the example line: seeking past the closing quote and the '|' reads 10, 5 and 12.
// Bookmarks follow until the '|' after the list, and then come the highlighter name and the wrap
// flag.
std::optional<std::pair<std::string, TFilePosRec>> ParseFilePosLine(std::string_view line) {
  if (line.size() <= 2 || line.front() != '"') return std::nullopt;
  const std::size_t close = line.find('"', 1);
  // Without a closing quote the name runs to the end of the line, and every number after it then
  // reads as 0.
  std::string name(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
  if (name.empty()) return std::nullopt;
  TFilePosRec rec;
  LineReader r(line);
  r.seek(close == std::string_view::npos ? line.size() : close + 2);
  rec.TopLine = r.number();
  rec.CaretX = r.number();
  rec.CaretY = r.number();
  r.skip();
  for (;;) {
    TBookmark b;
    b.Index = r.number();
    b.X = r.number();
    b.Y = r.number();
    // number() does not skip '|', so at the end of the list X reads 0 and ends the loop. With no
    // bookmarks, "…12||C++|1" ends the loop at once.
    if (b.X < 1) break;
    rec.Bookmarks.push_back(b);
  }
  r.skip();
  rec.Highlighter = r.upTo("|\r\n");
  r.skip();
  rec.WordWrap = r.number() == 1;
  return std::pair{std::move(name), std::move(rec)};
}

// The name is returned only for an entry that belongs to the table and differs from what the file
// name would pick, so the history keeps a highlighter only when it was chosen instead of derived.
std::string HandChosenHighlighter(HighlighterTable& table, std::string_view fileName, const THighLighter* current) {
  if (!current || table.FindHighlighterEntry(current->highlighter) != current) return {};
  if (&table.FindHighlighterByFileName(fileName) == current) return {};
  return current->name;
}

std::filesystem::path TFilePosHistory::DefaultFile() {
  return std::filesystem::path(AppDataDirectory()) / kFilePosFileName;
}

TFilePosHistory::TFilePosHistory(std::filesystem::path file) : file_(std::move(file)) {}

TFilePosHistory::~TFilePosHistory() {
  if (enabled_) WriteFile();
}

// Any change of state reads the file, even switching off, until ReadFile has found a regular file;
// a missing file is looked for again on the next change.
void TFilePosHistory::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (!loaded_) ReadFile();
}

// The returned pointer points into entries_ and is valid only until the next Store. When disabled
// or not found, position is -1.
const TFilePosRec* TFilePosHistory::Find(std::string_view fileName, int* position) const {
  if (position) *position = -1;
  if (!enabled_) return nullptr;
  // Names are compared as the file system does: exactly.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].first == fileName) {
      if (position) *position = static_cast<int>(i);
      return &entries_[i].second;
    }
  }
  return nullptr;
}

// An existing entry for the name is removed and the new one goes to the front, so the list runs
// from the most recently stored entry to the oldest.
void TFilePosHistory::Store(const std::string& fileName, TFilePosRec rec) {
  if (!enabled_ || fileName.empty()) return;
  int at = -1;
  Find(fileName, &at);
  if (at >= 0) entries_.erase(entries_.begin() + at);
  entries_.insert(entries_.begin(), Entry{fileName, std::move(rec)});
}

void TFilePosHistory::Store(const Editor& editor, const std::string& fileName, std::string highlighterName) {
  TFilePosRec rec;
  rec.TopLine = editor.topLine();
  rec.CaretX = editor.caretXY().Char;
  rec.CaretY = editor.caretXY().Line;
  rec.WordWrap = editor.wordWrap();
  rec.Bookmarks = BookmarksOf(editor);
  rec.Highlighter = std::move(highlighterName);
  Store(fileName, std::move(rec));
}

// During project loading the editor is left untouched and found stays false. An unknown file gets
// only the default word wrap.
FilePosRestore TFilePosHistory::Restore(Editor& editor, std::string_view fileName, bool wordwrapByDefault,
                                        bool projectLoading) const {
  FilePosRestore result;
  if (projectLoading) return result;
  const TFilePosRec* rec = Find(fileName);
  if (!rec) {
    editor.setWordWrap(wordwrapByDefault);
    result.wordWrap = wordwrapByDefault;
    return result;
  }
  result.found = true;
  result.wordWrap = rec->WordWrap;
  result.highlighter = rec->Highlighter;
  editor.beginUpdate();
  editor.setWordWrap(rec->WordWrap);
  // Numbers missing from a damaged line read as 0, and the caret is kept at 1 or above.
  editor.setCaretXY({std::max(1, rec->CaretX), std::max(1, rec->CaretY)});
  editor.setTopLine(rec->TopLine);
  ApplyBookmarks(editor, rec->Bookmarks);
  editor.endUpdate();
  return result;
}

// Every line counts toward kMaxFilePosLines, including lines that fail to parse and are dropped. A
// '\r' left before '\n' ends the highlighter name and the wrap digit.
std::vector<TFilePosHistory::Entry> TFilePosHistory::ParseText(std::string_view text) {
  std::vector<Entry> read;
  std::size_t start = 0;
  for (std::size_t n = 0; n < kMaxFilePosLines && start < text.size(); ++n) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (auto e = ParseFilePosLine(text.substr(start, end - start))) read.push_back(std::move(*e));
    start = end + 1;
  }
  return read;
}

// loaded_ is set before the size check, so an oversized or unreadable file is not tried again.
// Read entries are appended after any already stored.
bool TFilePosHistory::ReadFile() {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file_, ec)) return false;
  loaded_ = true;
  const auto size = std::filesystem::file_size(file_, ec);
  if (ec || size > kMaxFileBytes) return false;
  std::ifstream in(file_, std::ios::binary);
  std::string text(static_cast<std::size_t>(size), '\0');
  if (!in.read(text.data(), static_cast<std::streamsize>(size))) return false;
  std::vector<Entry> read = ParseText(text);
  entries_.insert(entries_.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
  return true;
}

// The whole file is rewritten from entries_, in their front-to-back order, and lines
// FormatFilePosLine cannot form are left out.
bool TFilePosHistory::WriteFile() const {
  if (!enabled_) return false;
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  std::string content;
  for (const auto& [name, rec] : entries_) {
    std::string line = FormatFilePosLine(name, rec);
    if (line.empty()) continue;
    content += line;
    content += '\n';
  }
  return WriteFileAtomically(file_, content).ok();
}

}  // namespace qv
