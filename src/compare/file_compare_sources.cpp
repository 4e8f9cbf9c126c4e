/*
 * Tracks the two compare sources and their links to open documents. Set fills both slots.
 * DocumentClosed and FileLoaded drop and restore links as documents come and go. DropGone catches
 * closes that were never reported by checking the host's list of open documents. Reconnect, Fetch
 * and JumpTo all work through the CompareHost: Fetch reads text from a document or hands back a
 * file name, and JumpTo places the caret.
 */
#include "compare/file_compare_sources.h"

#include <algorithm>
#include <vector>

#include "compare/compare_host.h"
#include "documents/document.h"

namespace qv {

std::string TFileCompareInfo::LabelText() const {
  // Both CurrentFile and EditingFile get the suffix; only FileFromDisk shows the bare name.
  return Kind == CompareSourceKind::FileFromDisk ? FileName : FileName + " [EDITOR]";
}

void FileCompareSources::Set(TFileCompareInfo first, TFileCompareInfo second) {
  info_[0] = std::move(first);
  info_[1] = std::move(second);
  set_ = true;
}

void FileCompareSources::DocumentClosed(const Document* doc) {
  for (auto& i : info_) {
    if (i.Editor == doc) {
      i.Linked = false;
      i.Editor = nullptr;  // gone: never touched again
    }
  }
}

void FileCompareSources::FileLoaded(Document& doc) {
  for (auto& i : info_) {
    // Sources with an empty name are skipped, so a document without a file name never links one.
    if (i.Kind == CompareSourceKind::EditingFile && !i.FileName.empty() &&
        i.FileName == doc.FileName()) {
      i.Editor = &doc;
      i.Linked = true;
    }
  }
}

void FileCompareSources::DropGone(CompareHost& host) {
  const std::vector<Document*> open = host.documents();
  for (auto& i : info_) {
    // The stale pointer is only compared inside DocumentClosed, never dereferenced.
    if (i.Editor && std::find(open.begin(), open.end(), i.Editor) == open.end()) DocumentClosed(i.Editor);
  }
}

bool FileCompareSources::Reconnect(CompareHost& host) {
  DropGone(host);
  bool opened = false;
  for (auto& i : info_) {
    if (i.Kind == CompareSourceKind::EditingFile && !i.Linked && !i.FileName.empty()) {
      // The load links the source through FileLoaded; an open document of that name is
      // activated instead of loaded, so link it here too.
      if (Document* doc = host.openDocument(i.FileName)) {
        i.Editor = doc;
        i.Linked = true;
      }
      // Counts as opened even when openDocument returned null, so an attempted but failed open
      // still makes the result true.
      opened = true;
    }
  }
  return opened;
}

std::string DocumentText(const Document& doc) { return doc.lines().text("\n"); }

std::optional<SourceText> FileCompareSources::Fetch(int side, CompareHost& host) const {
  const TFileCompareInfo& i = info(side);
  switch (i.Kind) {
    case CompareSourceKind::CurrentFile: {
      Document* doc = host.activeDocument();
      if (!doc) return std::nullopt;
      return SourceText{DocumentText(*doc), std::nullopt};
    }
    case CompareSourceKind::EditingFile:
      if (!i.Linked || !i.Editor) return std::nullopt;
      return SourceText{DocumentText(*i.Editor), std::nullopt};
    case CompareSourceKind::FileFromDisk:
      // For a disk file the text stays empty and the caller reads the named file instead.
      return SourceText{{}, i.FileName};
  }
  return std::nullopt;
}

void FileCompareSources::JumpTo(int side, int lineNumber, CompareHost& host) {
  DropGone(host);
  const TFileCompareInfo& i = info(side);
  Document* doc = nullptr;
  if (i.Linked && i.Editor) {
    doc = i.Editor;
    host.activateDocument(*doc);
  } else if (!i.FileName.empty()) {
    // An unlinked source with a name goes through the host's openDocument; with no name there is
    // no document, and only the main window is raised.
    doc = host.openDocument(i.FileName);
  }
  if (doc) {
    // Clamps to 1..lineCount, then makes the value zero-based: 0 or a negative number goes to
    // index 0, and 500 in a 120-line document goes to index 119.
    const int line = std::min(std::max(lineNumber, 1), doc->lines().lineCount()) - 1;
    const std::string_view text = doc->lines().line(line);
    int column = 0;
    while (column < int(text.size()) && (text[std::size_t(column)] == ' ' || text[std::size_t(column)] == '\t')) {
      ++column;
    }
    // Centring runs with the caret at column 0; the move to the first non-blank column comes only
    // after it.
    doc->view().setCaret({line, 0});
    host.centerCaretLine(*doc);
    doc->view().setCaret({line, column});
  }
  host.activateMainWindow();
}

}  // namespace qv
