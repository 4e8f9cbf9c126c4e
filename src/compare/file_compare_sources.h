// The two sources of a comparison: what each names, the document it is linked to, and how its
// text is fetched, re-linked when its document closes and loads again, and jumped to.
#pragma once
#include <optional>
#include <string>

#include "compare/file_compare_settings.h"

namespace qv {

class CompareHost;
class Document;

struct TFileCompareInfo {
  std::string FileName;
  CompareSourceKind Kind = CompareSourceKind::CurrentFile;
  Document* Editor = nullptr;  // the document of an editing-file source
  bool Linked = true;          // false once that document closed

  // The header text: the name, with " [EDITOR]" for the two document kinds.
  std::string LabelText() const;
};

// The text of one source, fetched on the window's thread: a document's text now, or the name of
// a file to read elsewhere.
struct SourceText {
  std::string text;
  std::optional<std::string> file;
};

class FileCompareSources {
 public:
  FileCompareSources() = default;
  void Set(TFileCompareInfo first, TFileCompareInfo second);
  const TFileCompareInfo& info(int side) const { return info_[side == 0 ? 0 : 1]; }
  bool empty() const { return !set_; }

  // A document closed: sources linked to it lose the link.
  void DocumentClosed(const Document* doc);
  // A document loaded a file: editing-file sources naming it are linked to it.
  void FileLoaded(Document& doc);
  // Editing-file sources whose document closed are opened again by name; true when one was.
  bool Reconnect(CompareHost& host);
  // Nothing when the source has nothing to compare: no document open for the current file, or
  // an editing file without a linked document.
  std::optional<SourceText> Fetch(int side, CompareHost& host) const;
  // A double click on a line of a side: that source's document (opened when needed) gets the
  // caret on the line, in the middle of the view, on its first character that is not a blank or
  // tab; then the main window comes to the front.
  void JumpTo(int side, int lineNumber, CompareHost& host);

 private:
  // A linked document that is no longer open counts as closed, even if that was never told.
  void DropGone(CompareHost& host);

  TFileCompareInfo info_[2];
  bool set_ = false;
};

// The whole text of a document, its lines joined by line breaks.
std::string DocumentText(const Document& doc);

}  // namespace qv
