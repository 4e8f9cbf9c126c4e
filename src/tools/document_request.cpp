/*
 * Builds the request for a user command either from an open document's editor or from a file read
 * on disk. Both paths keep the strings in the DocumentCommandRequest and point its inner request
 * at them, so the struct must stay in place while the request is used. Only the document path sets
 * request.document, so for a file the placeholders %c %l %w %S stay as written.
 */
#include "tools/document_request.h"

#include <filesystem>
#include <fstream>

#include "documents/document.h"
#include "documents/text_format.h"
#include "documents/word_at_caret.h"

namespace qv {

void MakeDocumentRequest(Document& doc, int keyIndex, DocumentCommandRequest& out) {
  Editor& editor = doc.editor();
  const BufferCoord caret = editor.caretXY();
  out.placeholders.column = caret.Char;
  out.placeholders.line = caret.Line;
  out.placeholders.word = WordAtCaret(editor);
  out.placeholders.selection = editor.selText();
  out.firstLine = doc.lines().lineCount() > 0 ? std::string(doc.lines().line(0)) : std::string();
  out.request.document = &out.placeholders;
  out.request.firstLine = out.firstLine;
  out.request.keyIndex = keyIndex;
  out.request.fileName = doc.FileName();
}

namespace {

// Only the first line is used, so only the start of the file is read.
constexpr std::size_t kFirstLinePrefix = 64 * 1024;

std::string FirstLineOf(std::string sample) {
  const TTextFormat format = DetectTextFormatFromSample(sample);
  if (format == TTextFormat::tfUnicode || format == TTextFormat::tfUnicodeBigEndian) {
    // Two-byte encodings need an even byte count, and the 64 KiB read may stop inside a character,
    // so an odd last byte is dropped. A failed decode gives an empty first line.
    if (sample.size() % 2 != 0) sample.pop_back();
    auto decoded = DecodeMarkedText(sample, format);
    sample = decoded ? std::move(decoded->text) : std::string();
  } else if (format == TTextFormat::tfUTF8) {
    sample.erase(0, ByteOrderMark(format).size());
  }
  // With no line break, find_first_of gives npos and substr(0, npos) keeps the whole sample.
  return sample.substr(0, sample.find_first_of("\r\n"));
}

}  // namespace

bool MakeFileRequest(const std::string& fileName, int keyIndex, DocumentCommandRequest& out) {
  std::error_code ec;
  if (std::filesystem::is_directory(fileName, ec)) return false;
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return false;
  std::string sample(kFirstLinePrefix, '\0');
  in.read(sample.data(), static_cast<std::streamsize>(sample.size()));
  // A file shorter than 64 KiB ends the read early without setting bad, so it is not an error;
  // gcount is the number of bytes actually read.
  if (in.bad()) return false;
  sample.resize(static_cast<std::size_t>(in.gcount()));
  out.placeholders = {};
  out.firstLine = FirstLineOf(std::move(sample));
  out.request.document = nullptr;
  out.request.firstLine = out.firstLine;
  out.request.keyIndex = keyIndex;
  out.request.fileName = fileName;
  return true;
}

}  // namespace qv
