// The search tools' host calls over the documents' editors, offsets counting CR LF as two.
#include "search/ui/search_tool_host_impl.h"

#include "documents/document.h"
#include "documents/ui/editor_window.h"
#include "editor/ui/editor_view.h"
#include "search/ui/search_commands.h"
#include "search/ui/search_results_page.h"
#include "shell/ui/command_host.h"

namespace qv {

// The window list is fetched fresh on each call; an index outside it gives nullptr, and every
// caller turns that into its empty or failing answer.
TfmEditor* ProgramSearchToolHost::At(int index) const {
  const std::vector<TfmEditor*> windows = documents_.documentWindows();
  if (index < 0 || static_cast<std::size_t>(index) >= windows.size()) return nullptr;
  return windows[static_cast<std::size_t>(index)];
}

int ProgramSearchToolHost::GetEdCount() { return static_cast<int>(documents_.documentWindows().size()); }

// Returns the active editor's position in the same list that At indexes, or -1 when there is none
// or it is not in the list.
int ProgramSearchToolHost::GetEdIndex() {
  TfmEditor* active = documents_.activeEditor();
  const std::vector<TfmEditor*> windows = documents_.documentWindows();
  for (std::size_t i = 0; i < windows.size(); ++i)
    if (windows[i] == active) return static_cast<int>(i);
  return -1;
}

std::string ProgramSearchToolHost::GetEdFileName(int index) {
  TfmEditor* w = At(index);
  return w ? w->document().FileName() : std::string();
}

// A bad index counts as not modified.
bool ProgramSearchToolHost::FileModified(int index) {
  TfmEditor* w = At(index);
  return w && w->document().Modified();
}

// True as soon as any document window holds unsaved changes.
bool ProgramSearchToolHost::FilesModified() {
  for (TfmEditor* w : documents_.documentWindows())
    if (w->document().Modified()) return true;
  return false;
}

std::string ProgramSearchToolHost::GetEdText(int index) {
  TfmEditor* w = At(index);
  return w ? w->document().editor().text() : std::string();
}

std::int64_t ProgramSearchToolHost::GetEdSelStart(int index) {
  TfmEditor* w = At(index);
  if (!w) return -1;
  const Editor& e = w->document().editor();
  const BufferCoord b = e.blockBegin();
  return e.lines().offsetOf({b.Line - 1, b.Char - 1});
}

// Same conversion as for the start, applied to the block end.
std::int64_t ProgramSearchToolHost::GetEdSelEnd(int index) {
  TfmEditor* w = At(index);
  if (!w) return -1;
  const Editor& e = w->document().editor();
  const BufferCoord b = e.blockEnd();
  return e.lines().offsetOf({b.Line - 1, b.Char - 1});
}

// The caret moves to the offset and the selection is emptied, so this point becomes the block
// begin that SetEdSelEnd keeps as its anchor; callers set the start before the end.
bool ProgramSearchToolHost::SetEdSelStart(int index, std::int64_t offset) {
  TfmEditor* w = At(index);
  if (!w) return false;
  Editor& e = w->document().editor();
  const TextPos p = e.lines().posOf(offset);
  e.setCaretXY({p.col + 1, p.line + 1});  // the caret goes there, the selection is emptied
  return true;
}

// The current block begin stays the anchor, and the caret goes to the converted offset; only this
// setter scrolls the caret into view.
bool ProgramSearchToolHost::SetEdSelEnd(int index, std::int64_t offset) {
  TfmEditor* w = At(index);
  if (!w) return false;
  Editor& e = w->document().editor();
  const TextPos p = e.lines().posOf(offset);
  e.setSelection(e.blockBegin(), {p.col + 1, p.line + 1});  // the caret at the far end
  w->view().ensureCaretVisible();
  return true;
}

// The selection is replaced by the given text.
bool ProgramSearchToolHost::SetEdSelText(int index, const std::string& text) {
  TfmEditor* w = At(index);
  if (!w) return false;
  w->document().editor().setSelText(text);
  return true;
}

// Moving the caret to the block begin drops the selection and leaves the text as it was.
void ProgramSearchToolHost::EdRemoveSel(int index) {
  TfmEditor* w = At(index);
  if (!w) return;
  Editor& e = w->document().editor();
  e.setCaretXY(e.blockBegin());
}

// Results go through the search subsystem, not straight to a page.
void ProgramSearchToolHost::ClearSearchResults() { search_.ClearResults(); }

void ProgramSearchToolHost::AddSearchResult(const TFindTextResult& hit) { search_.AddResult(hit); }

// Pending rows are shown at once; when resultsPage gives no page, nothing happens.
void ProgramSearchToolHost::SearchResultsEndUpdate() {
  if (TfmBtmWinSearchResults* page = search_.resultsPage()) page->Flush();
}

}  // namespace qv
