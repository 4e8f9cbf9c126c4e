// A user command's view of a document: caret, word at the caret, selection and first line.
#pragma once
#include <string>

#include "tools/placeholders.h"
#include "tools/run_user_command.h"

namespace qv {

class Document;

// The request to run key index 0..3 for the document; storage keeps what the request points to.
struct DocumentCommandRequest {
  PlaceholderDocument placeholders;
  std::string firstLine;
  UserCommandRequest request;
};
void MakeDocumentRequest(Document& doc, int keyIndex, DocumentCommandRequest& out);

// The request to run key index 0..3 on a project's make file as it is on disk: no document, the
// file's first line. False when the file cannot be read.
bool MakeFileRequest(const std::string& fileName, int keyIndex, DocumentCommandRequest& out);

}  // namespace qv
