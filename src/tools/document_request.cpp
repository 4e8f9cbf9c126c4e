#include "tools/document_request.h"

#include "documents/document.h"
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

}  // namespace qv
