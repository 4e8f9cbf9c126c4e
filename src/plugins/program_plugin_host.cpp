// The plug-in host's document functions, decided on the documents themselves.
#include "plugins/program_plugin_host.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "documents/document.h"
#include "documents/word_at_caret.h"
#include "editor/editor.h"
#include "editor/text_buffer.h"
#include "platform/atomic_file.h"

namespace qv {

namespace {

// Line breaks count as two characters, so offsets and lengths match the text that Text() hands out
// with "\r\n" between lines. For example, the lines "ab" and "c" have a size of 5.
constexpr int kBreak = 2;  // every line break counts as CR LF

// The caret may stand beyond the end of its line; offsets count only characters that exist.
TextPos InText(const TextBuffer& lines, TextPos p) { return lines.clamp(p); }

// Clamping first means a caret at column 10 of the line "ab" gives the offset of that line's end,
// not an offset past it.
TextOffset OffsetOf(const Editor& e, BufferCoord c) {
  return e.lines().offsetOf(InText(e.lines(), Editor::toPos(c)), kBreak);
}

// An offset inside the text (clamped to it), as an editor coordinate. An offset that falls
// between the CR and the LF of a break stands for the end of that line.
BufferCoord CoordOf(const Editor& e, TextOffset offset) {
  // Negative offsets land on the start of the text and too large ones on its end, so the setters
  // below never fail on a bad offset.
  const TextOffset size = e.lines().size(kBreak);
  offset = std::clamp<TextOffset>(offset, 0, size);
  return Editor::toCoord(e.lines().posOf(offset, kBreak));
}

// A trailing line break makes no extra empty line when a whole text is handed in.
std::string_view WithoutFinalBreak(std::string_view text) {
  // Only one break is removed. "a\r\n" becomes "a", while "a\n\n" becomes "a\n" and still ends in
  // one empty line.
  if (text.ends_with("\r\n")) return text.substr(0, text.size() - 2);
  if (text.ends_with('\n') || text.ends_with('\r')) return text.substr(0, text.size() - 1);
  return text;
}

// When there is no selection, the functions below use the caret for both ends, so SelStart equals
// SelEnd and the selection has length zero.
bool HasSelection(const Editor& e) { return e.selAvail(); }

}  // namespace

ProgramPluginHost::ProgramPluginHost(PluginDocuments& documents, HostWindowSide& window, PluginWindows& plugins,
                                     Prompter& prompter, std::string tempFolder)
    : documents_(documents),
      window_(window),
      plugins_(plugins),
      prompter_(prompter),
      tempFolder_(std::move(tempFolder)) {}

std::int32_t ProgramPluginHost::EdCount() { return documents_.count(); }

std::optional<std::int32_t> ProgramPluginHost::ActiveEd() { return documents_.activeIndex(); }

// doc() is null outside 0 .. count()-1, so a bad index returns false before activate is asked.
bool ProgramPluginHost::SetActiveEd(std::int32_t index) { return doc(index) && documents_.activate(index); }

void ProgramPluginHost::NewEd() { documents_.newDocument(); }

std::optional<std::string> ProgramPluginHost::Text(std::int32_t index) {
  // The same "\r\n" join that kBreak counts, so TextLen(index) equals the size of Text(index).
  if (Document* d = doc(index)) return d->lines().text("\r\n");
  return std::nullopt;
}

std::optional<TextOffset> ProgramPluginHost::TextLen(std::int32_t index) {
  if (Document* d = doc(index)) return d->lines().size(kBreak);
  return std::nullopt;
}

bool ProgramPluginHost::SetText(std::int32_t index, std::string_view text) {
  Document* d = doc(index);
  // A missing or read-only document is left unchanged and reports false.
  if (!d || d->editor().readOnly()) return false;
  Editor& e = d->editor();
  // Coordinates are 1-based. The range from {1,1} to the end position covers the whole text, which
  // is replaced in one step; the caret then goes to the start.
  const BufferCoord end = Editor::toCoord(e.lines().endPos());
  e.replaceRange({1, 1}, end, WithoutFinalBreak(text));
  e.setCaretXY({1, 1});
  return true;
}

std::optional<std::string> ProgramPluginHost::SelText(std::int32_t index) {
  if (Document* d = doc(index)) return d->editor().selText();
  return std::nullopt;
}

bool ProgramPluginHost::SetSelText(std::int32_t index, std::string_view text) {
  Document* d = doc(index);
  if (!d || d->editor().readOnly()) return false;
  d->editor().setSelText(text);
  return true;
}

std::optional<TextOffset> ProgramPluginHost::SelStart(std::int32_t index) {
  Document* d = doc(index);
  if (!d) return std::nullopt;
  const Editor& e = d->editor();
  return OffsetOf(e, HasSelection(e) ? e.blockBegin() : e.caretXY());
}

std::optional<TextOffset> ProgramPluginHost::SelEnd(std::int32_t index) {
  Document* d = doc(index);
  if (!d) return std::nullopt;
  const Editor& e = d->editor();
  return OffsetOf(e, HasSelection(e) ? e.blockEnd() : e.caretXY());
}

bool ProgramPluginHost::SetSelStart(std::int32_t index, TextOffset offset) {
  Document* d = doc(index);
  if (!d) return false;
  Editor& e = d->editor();
  // Setting the caret drops any selection, so a plug-in calls SetSelStart first and then SetSelEnd
  // or SetSelLen, which select from this caret.
  e.setCaretXY(CoordOf(e, offset));
  e.ensureCaretVisible();
  return true;
}

bool ProgramPluginHost::SetSelEnd(std::int32_t index, TextOffset offset) {
  Document* d = doc(index);
  if (!d) return false;
  Editor& e = d->editor();
  const BufferCoord start = HasSelection(e) ? e.blockBegin() : e.caretXY();
  e.setSelection(start, CoordOf(e, offset));
  e.ensureCaretVisible();  // the caret is at the far end, where a found match ends
  return true;
}

bool ProgramPluginHost::SetSelLen(std::int32_t index, TextOffset length) {
  Document* d = doc(index);
  if (!d) return false;
  Editor& e = d->editor();
  // The selection's start stays where it is; only its far end moves.
  const BufferCoord start = HasSelection(e) ? e.blockBegin() : e.caretXY();
  const TextOffset from = OffsetOf(e, start);
  // For example, start at offset 4 with length 3 ends at offset 7, clamped to the text size. A
  // length that crosses a break spends two on it.
  e.setSelection(start, CoordOf(e, from + length));
  e.ensureCaretVisible();
  return true;
}

bool ProgramPluginHost::RemoveSel(std::int32_t index) {
  Document* d = doc(index);
  if (!d) return false;
  Editor& e = d->editor();
  // Collapses the selection onto its beginning, leaving the caret there.
  e.setCaretXY(HasSelection(e) ? e.blockBegin() : e.caretXY());
  return true;
}

std::optional<EdPoint> ProgramPluginHost::BlockBegin(std::int32_t index) {
  Document* d = doc(index);
  if (!d) return std::nullopt;
  const BufferCoord c = HasSelection(d->editor()) ? d->editor().blockBegin() : d->editor().caretXY();
  // Returns the 1-based editor coordinate as it stands. CaretLine and CaretColumn below subtract
  // 1, so a caret at the very start gives BlockBegin {1,1} but CaretLine 0.
  return EdPoint{c.Char, c.Line};
}

std::optional<EdPoint> ProgramPluginHost::BlockEnd(std::int32_t index) {
  Document* d = doc(index);
  if (!d) return std::nullopt;
  const BufferCoord c = HasSelection(d->editor()) ? d->editor().blockEnd() : d->editor().caretXY();
  return EdPoint{c.Char, c.Line};
}

std::optional<std::int32_t> ProgramPluginHost::CaretLine(std::int32_t index) {
  if (Document* d = doc(index)) return d->editor().caretXY().Line - 1;
  return std::nullopt;
}

std::optional<std::int32_t> ProgramPluginHost::CaretColumn(std::int32_t index) {
  if (Document* d = doc(index)) return d->editor().caretXY().Char - 1;
  return std::nullopt;
}

std::optional<std::string> ProgramPluginHost::Word(std::int32_t index) {
  if (Document* d = doc(index)) return WordAtCaret(d->editor());
  return std::nullopt;
}

std::optional<std::string> ProgramPluginHost::FileName(std::int32_t index) {
  if (Document* d = doc(index)) return d->FileName();
  return std::nullopt;
}

// False both for a named document and for an index with no document.
bool ProgramPluginHost::Unnamed(std::int32_t index) {
  Document* d = doc(index);
  return d && d->NewFile();
}

bool ProgramPluginHost::Modified(std::int32_t index) {
  Document* d = doc(index);
  return d && d->Modified();
}

bool ProgramPluginHost::AnyModified() {
  // Modified already tests the index, so the loop asks each open document once.
  for (std::int32_t i = 0; i < documents_.count(); ++i)
    if (Modified(i)) return true;
  return false;
}

void ProgramPluginHost::Save(std::int32_t index) {
  if (doc(index)) documents_.save(index);
}

void ProgramPluginHost::SaveAll() {
  // With no documents open, saveAll is not called at all.
  if (documents_.count() > 0) documents_.saveAll();
}

void ProgramPluginHost::Focus(std::int32_t index) {
  if (doc(index)) documents_.focus(index);
}

// ---- temporary HTML files ----

TmpHtmResult WriteNewTmpHtmFile(const std::string& folder, const std::string& text) {
  namespace fs = std::filesystem;
  // An empty folder means it could not be determined; nothing is written to disk.
  if (folder.empty()) return {{}, "The local application-data folder cannot be determined."};
  std::error_code ec;
  // The error code is not checked here. A folder that could not be made shows up as the open error
  // below.
  fs::create_directories(folder, ec);
  std::string body;
  body.reserve(text.size() + 2);
  body = text;
  // The file always ends in one CR LF after the text.
  body += "\r\n";
  // Tries qvtmp1.htm, qvtmp2.htm and so on, up to 999999, and takes the first name that does not
  // exist yet.
  for (std::uint64_t n = 1; n < 1000000; ++n) {
    const std::string name = (fs::path(folder) / ("qvtmp" + std::to_string(n) + ".htm")).string();
    // O_EXCL claims the first free name, even against another program picking the same one.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      // Only an existing name moves on to the next number; any other open error ends the search
      // with that error.
      if (errno == EEXIST) continue;
      return {{}, name + ": " + std::strerror(errno)};
    }
    std::size_t done = 0;
    while (done < body.size()) {
      const ssize_t w = ::write(fd, body.data() + done, body.size() - done);
      // An interrupted write is retried. Any other failure, or a write of zero bytes, closes and
      // unlinks the partly written file.
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        const std::string error = name + ": " + std::strerror(errno);
        ::close(fd);
        ::unlink(name.c_str());
        return {{}, error};
      }
      done += static_cast<std::size_t>(w);
    }
    // A failed close also removes the file, so an error result never leaves a file behind.
    if (::close(fd) != 0) {
      const std::string error = name + ": " + std::strerror(errno);
      ::unlink(name.c_str());
      return {{}, error};
    }
    // Success has an empty error; callers test error.empty(), not the name.
    return {name, {}};
  }
  return {{}, folder + ": no free temporary file name"};
}

void ProgramPluginHost::forgetClosed() {
  std::set<std::uint64_t> open;
  // Keys are never reused, so a document later opened at the same index does not inherit a closed
  // document's file.
  for (std::int32_t i = 0; i < documents_.count(); ++i) open.insert(documents_.keyOf(i));
  std::erase_if(tmpHtm_, [&](const auto& entry) { return !open.contains(entry.first); });
}

bool ProgramPluginHost::MakeTmpHtmFile(std::int32_t index) {
  Document* d = doc(index);
  if (!d) return false;
  forgetClosed();
  // Writes the text as it is at this moment into a new file. The map then points the document's
  // key at the new name.
  const TmpHtmResult made = WriteNewTmpHtmFile(tempFolder_, d->lines().text("\r\n"));
  if (!made.error.empty()) {
    prompter_.message("Error", made.error, MsgIcon::Error, MsgButtons::Ok);
    return false;
  }
  // Keyed by the document's lasting key, not its index, so the entry follows the document when
  // tabs move.
  tmpHtm_[documents_.keyOf(index)] = made.fileName;
  return true;
}

std::optional<std::string> ProgramPluginHost::TmpHtmFile(std::int32_t index) {
  if (!doc(index)) return std::nullopt;
  forgetClosed();
  const auto it = tmpHtm_.find(documents_.keyOf(index));
  // Nothing means no such document. An empty string means the document is open but has no
  // temporary file.
  return it == tmpHtm_.end() ? std::string() : it->second;
}

void ProgramPluginHost::SaveTmpHtmFile(std::int32_t index) {
  Document* d = doc(index);
  // Only new, unnamed documents have their temporary file rewritten.
  if (!d || !d->NewFile()) return;
  const std::optional<std::string> name = TmpHtmFile(index);
  if (!name || name->empty()) return;
  // Same layout as the first write, the text plus a final CR LF, put in place atomically under the
  // existing name.
  const Status written = WriteFileAtomically(*name, d->lines().text("\r\n") + "\r\n");
  if (!written) prompter_.message("Error", written.error, MsgIcon::Error, MsgButtons::Ok);
}

void ProgramPluginHost::DeleteTmpHtmFiles() {
  forgetClosed();
  for (const auto& [key, name] : tmpHtm_) {
    std::error_code ec;
    // Removal errors are ignored; the map is cleared whatever happened to each file.
    std::filesystem::remove(name, ec);
  }
  tmpHtm_.clear();
}

}  // namespace qv
