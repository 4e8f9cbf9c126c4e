// The find and replace decisions: what is searched, from where, and what the user is told.
#include "search/find_replace.h"

#include <algorithm>

#include "config/editor_cfg.h"
#include "config/env_options.h"
#include "config/hourglass.h"
#include "config/safe_registry.h"
#include "config/text_helpers.h"
#include "config/translation.h"
#include "documents/document.h"
#include "documents/word_at_caret.h"
#include "editor/search_engine.h"
#include "editor/search_replace.h"
#include "platform/registry.h"

namespace qv {
namespace {

// Each history key holds values named "0" to "7", read by LoadFindSettings and written by
// SaveFindSettings.
constexpr const char* kFindHistoryKey = "\\Software\\Quirvane\\Quirvane\\FindHistory";
constexpr const char* kReplaceHistoryKey = "\\Software\\Quirvane\\Quirvane\\ReplaceHistory";
constexpr const char* kFindKey = "\\Software\\Quirvane\\Quirvane\\Find";

// Used to tell whether a selection already is the search text, even in a case-sensitive search: a
// selected "Foo" counts as the current hit for "foo".
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto fold = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
    if (fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// Keeps the document from trimming lines while the search moves the caret about.
class BusyEditor {
 public:
  // The previous flag is put back on destruction, so every return from DoFind leaves the editor as
  // it was found.
  explicit BusyEditor(Editor& e) : e_(e), was_(e.multiLineOperation()) { e_.setMultiLineOperation(true); }
  ~BusyEditor() { e_.setMultiLineOperation(was_); }
  BusyEditor(const BusyEditor&) = delete;
  BusyEditor& operator=(const BusyEditor&) = delete;

 private:
  Editor& e_;
  bool was_;
};

std::unique_ptr<SearchEngine> EngineFor(const Editor& e, bool regex) {
  auto engine = MakeSearchEngine(regex);
  // A document shown as 8-bit text is matched byte by byte.
  engine->setTextMode(e.displayCharset() == DisplayCharset::Utf8 ? SearchTextMode::Detect
                                                                 : SearchTextMode::Bytes);
  return engine;
}

std::string NotFoundMessage(std::string_view text) {
  return FormatText(TranslatedText(kMsgFindNotFound, "Search string '%s' not found."),
                    {QuotedForMessage(text)});
}

void ShowError(Prompter& prompter, const std::string& message) {
  prompter.message(TranslatedText(3012, "Error"), message, MsgIcon::Error, MsgButtons::Ok);
}

}  // namespace

std::string QuotedForMessage(std::string_view text) { return DoubleAmpersands(text); }

FindReplace::FindReplace(FindHost& host) : host_(host) {}
FindReplace::~FindReplace() = default;

// A stored document pointer is used only while the host still lists it; Target goes through this,
// so a closed document yields null.
bool FindReplace::IsOpen(Document* doc) const {
  if (!doc) return false;
  const auto docs = host_.Documents();
  return std::find(docs.begin(), docs.end(), doc) != docs.end();
}

Document* FindReplace::Target() const { return IsOpen(target_) ? target_ : nullptr; }

// A dialog session starts here: options come from savedOptions, the selection scope only for
// Replace with a selection, and the open documents are noted for stepping through.
void FindReplace::Shown(Document& doc, bool replace) {
  target_ = &doc;
  replaceMode = replace;
  currentOptions = savedOptions;
  Editor& e = doc.editor();
  selectionScopeEnabled_ = replace && e.selAvail();
  // A saved scope of All files does not survive a new opening.
  currentOptions.Scope = selectionScopeEnabled_ ? 0 : 1;
  findNextCaption = false;
  repeatSearch = false;
  topPending = true;
  // NewSearch stores the previous texts in the histories before clearing them.
  NewSearch();
  std::string initial = e.selText();
  // The text starts as the selection if it lies on one line, else the word at the caret when that
  // option is set, else the last search text.
  if (initial.find_first_of("\r\n") != std::string::npos) initial.clear();
  if (initial.empty() && EditorCfg().FindTextAtCursor) initial = WordAtCaret(e);
  if (initial.empty()) initial = lastSearchText;
  findText = initial;
  const auto& replaces = replaceHistory.Items();
  replaceText = replaces.empty() ? std::string() : replaces.front();
  sequence_ = host_.Documents();
  position_ = 0;
}

void FindReplace::Closed() {
  // Only on close do the dialog's options become savedOptions, which SaveFindSettings writes.
  savedOptions = currentOptions;
  sequence_.clear();
  position_ = 0;
}

void FindReplace::NewSearch() {
  AddItemToHistory();
  findText.clear();
  replaceText.clear();
  findNextCaption = false;
}

void FindReplace::AddItemToHistory() {
  // lastSearchText takes findText even when it is empty; the histories refuse empty texts.
  lastSearchText = findText;
  findHistory.Add(findText);
  replaceHistory.Add(replaceText);
}

void FindReplace::ClearHistoryList() {
  findHistory.Clear();
  replaceHistory.Clear();
  lastSearchText.clear();
}

std::optional<std::string> FindReplace::PatternError() const {
  // A throwaway engine checks the pattern, so a bad expression is reported before any document is
  // touched.
  auto engine = MakeSearchEngine(currentOptions.RegExp);
  if (auto e = engine->setPattern(findText, {currentOptions.CaseSensitive, currentOptions.WholeWords}))
    return e->message;
  return std::nullopt;
}

bool FindReplace::DoFind(int direction) {
  Document* doc = Target();
  // No target or an empty text is not a failure: true comes back and nothing is searched.
  if (!doc || findText.empty()) return true;
  if (auto error = PatternError()) {
    ShowError(host_.prompter(), *error);
    return false;
  }
  Editor& e = doc->editor();
  BusyEditor busy(e);
  const SelectionMode mode = e.selectionMode();
  const bool forward = direction == 0;
  // The top origin applies only to the first search of a session, never to Find Again or a
  // recorded step.
  if (topPending && currentOptions.Origin == 1 && !repeatSearch) {
    e.setCaretXY({1, 1});
  } else if (e.selAvail()) {
    // The hit found last, or a selection that reads like the search text, is the current hit:
    // the search goes on past it.
    const bool isHit = lastHitRange_ && lastHitRange_->doc == doc &&
                       lastHitRange_->begin == e.blockBegin() && lastHitRange_->end == e.blockEnd();
    // Moving the caret to the far end of the current hit makes the search continue past it.
    if (isHit || EqualsIgnoringAsciiCase(e.selText(), findText)) e.setCaretXY(forward ? e.blockEnd() : e.blockBegin());
  } else if (lastHitRange_ && lastHitRange_->doc == doc && lastHitRange_->begin == lastHitRange_->end &&
             lastHitRange_->begin == e.caretXY()) {
    // An empty hit at the caret: step over one character, or the same hit is found again.
    const TextBuffer& text = e.lines();
    TextPos p = Editor::toPos(e.caretXY());
    if (forward) {
      // A caret at the end of a line steps to column 0 of the next one; at the end of the last
      // line there is nowhere to go, so not found is reported without a search.
      if (p.col < text.lineLength(p.line)) ++p.col;
      else if (p.line + 1 < text.lineCount()) p = {p.line + 1, 0};
      else p = {-1, -1};
    } else {
      if (p.col > 0) --p.col;
      else if (p.line > 0) p = {p.line - 1, text.lineLength(p.line - 1)};
      else p = {-1, -1};
    }
    if (p.line < 0) {
      lastHit = false;
      ReportSearchResult(NotFoundMessage(findText), doc, true);
      AddItemToHistory();
      return true;
    }
    e.setCaretXY(Editor::toCoord(p));
  }
  // A remaining selection is collapsed to its start so the search begins at the caret; the
  // selection mode is restored afterwards.
  if (e.selAvail()) e.setCaretXY(e.blockBegin());
  e.setSelectionMode(SelectionMode::Normal);
  topPending = false;
  lastSearchText = findText;

  bool ok = true;
  // With all files, Find lists every hit through FindAll, while Replace moves from document to
  // document until one has a hit; Find Again always stays in one document.
  if (currentOptions.Scope == 2 && !repeatSearch && !replaceMode) {
    lastHit = FindAll(ok);
  } else {
    lastHit = SearchIn(*doc, direction, ok);
    if (currentOptions.Scope == 2 && replaceMode && !repeatSearch) {
      while (ok && !lastHit && NextDocument()) lastHit = SearchIn(*target_, direction, ok);
    }
  }
  // doc is checked again, as the search can have moved Target to another document.
  if (IsOpen(doc)) doc->editor().setSelectionMode(mode);
  if (!ok) return false;
  if (!lastHit) ReportSearchResult(NotFoundMessage(findText), Target(), true);
  AddItemToHistory();
  if (replaceMode) findNextCaption = true;
  // Repeated searches (Find Again, RunFindStep) are not passed to onFindRun.
  if (onFindRun && !repeatSearch && Target()) onFindRun(*Target(), CurrentFindData());
  return true;
}

bool FindReplace::SearchIn(Document& doc, int direction, bool& ok) {
  Editor& e = doc.editor();
  auto engine = EngineFor(e, currentOptions.RegExp);
  SearchReplaceOptions o;
  o.matchCase = currentOptions.CaseSensitive;
  o.wholeWord = currentOptions.WholeWords;
  o.backwards = direction == 1;
  const SearchReplaceResult r = SearchReplace(e, *engine, findText, {}, o);
  if (r.error) {
    ShowError(host_.prompter(), *r.error);
    ok = false;
    return false;
  }
  if (r.count == 0) return false;
  // The hit's bounds are kept so that the next DoFind takes this selection as the current hit.
  lastHitRange_ = HitRange{&doc, e.blockBegin(), e.blockEnd()};
  const int line = e.caretXY().Line;
  // Searching forward, a hit outside the visible lines is centred; otherwise the view scrolls only
  // as far as needed.
  const bool outside = line < e.topLine() || line >= e.topLine() + std::max(1, e.linesInWindow());
  if (!o.backwards && outside)
    host_.CenterCaretLine(doc);
  else
    host_.EnsureCaretVisible(doc);
  return true;
}

bool FindReplace::FindAll(bool& ok) {
  host_.ClearResults();
  const std::vector<Document*> docs = host_.Documents();
  std::size_t totalLines = 0, doneLines = 0;
  // Progress is measured in lines over all documents; lines passed over count as done.
  for (Document* d : docs) totalLines += static_cast<std::size_t>(d->lines().lineCount());
  bool any = false;
  bool stopped = false;
  for (Document* d : docs) {
    const Editor& e = d->editor();
    auto engine = EngineFor(e, currentOptions.RegExp);
    engine->setPattern(findText, {currentOptions.CaseSensitive, currentOptions.WholeWords});
    const TextBuffer& text = e.lines();
    const std::string& name = d->FileName();
    const int n = text.lineCount();
    for (int i = 0; i < n && !stopped;) {
      // Runs of lines without a possible hit are passed over at memory speed.
      const LineRun run = NextRunWithPossibleHit(text, *engine, i, n - 1, 1);
      // When no further hit is possible, run.first is n or more, and the min counts the rest of
      // the document as done before the break.
      doneLines += static_cast<std::size_t>(std::min(run.first, n) - i);
      if (run.first >= n) break;
      for (i = run.first; i <= run.last; ++i) {
        const std::string_view line = text.line(i);
        bool hits = false;
        engine->findEach(line, 0, line.size(), [&](const SearchHit& h) {
          // The column is 1-based (position + 1), and the whole line goes with each hit.
          host_.AddResult({name, static_cast<std::int32_t>(h.position + 1), i, std::string(line),
                           static_cast<std::int32_t>(h.length)});
          hits = true;
          return true;
        });
        // A match error ends the whole Find; the hits found so far stay in the results.
        if (engine->matchError()) {
          host_.ProgressDone();
          ShowError(host_.prompter(), *engine->matchError());
          ok = false;
          return any;
        }
        if (hits) {
          any = true;
          host_.ResultsLineDone();
        }
        ++doneLines;
      }
      // Progress is asked once per run of lines; false (the user stopped) ends every loop and
      // keeps the hits.
      if (!host_.Progress(double(doneLines) / double(totalLines))) stopped = true;
    }
    if (stopped) break;
  }
  host_.ProgressDone();
  if (any) host_.SelectFirstResult();
  return any;
}

bool FindReplace::NextDocument() {
  while (position_ + 1 < sequence_.size()) {
    if (Document* cur = Target(); cur && cur->editor().selAvail()) cur->editor().setCaretXY(cur->editor().blockBegin());
    ++position_;
    Document* next = sequence_[position_];
    if (!IsOpen(next)) continue;  // closed since the dialog opened
    target_ = next;
    host_.BringToFront(*next);
    // Each next document is brought to the front and searched from its top.
    next->editor().setCaretXY({1, 1});
    return true;
  }
  return false;
}

void FindReplace::Replace() {
  Document* doc = Target();
  // A previous hit and a writable target are needed; the search that follows keeps its info box
  // back.
  if (!lastHit || !doc || doc->Locked() || doc->editor().readOnly()) return;
  Editor& e = doc->editor();
  e.setSelText(replaceText);  // literally, one undo step; the caret ends after the new text
  e.setCaretXY(e.caretXY());
  suppressInfoBox = true;
  FindButton();
  suppressInfoBox = false;
}

int FindReplace::ReplaceAll() {
  if (findText.empty()) return 0;
  if (auto error = PatternError()) {
    ShowError(host_.prompter(), *error);
    return 0;
  }
  int count = 0;
  if (currentOptions.Scope == 2) {
    // Over all files each document is replaced from the top, and this Origin stays in
    // currentOptions afterwards.
    currentOptions.Origin = 1;
    const std::vector<Document*> docs = host_.Documents();
    for (std::size_t i = 0; i < docs.size(); ++i) {
      count += ReplaceAllIn(docs[i]);
      // Stopping the progress skips the remaining documents and keeps the replacements already
      // made.
      if (!host_.Progress(double(i + 1) / double(docs.size()))) break;
    }
    host_.ProgressDone();
  } else {
    Document* doc = Target();
    if (!doc || doc->Locked() || doc->editor().readOnly()) return 0;  // refused, silently
    count = ReplaceAllIn(doc);
  }
  if (count > 0) {
    ReportSearchResult(FormatText(TranslatedText(kMsgReplacedCount, "Replaced %d occurences of '%s' with '%s'."),
                                  {std::to_string(count), QuotedForMessage(findText), QuotedForMessage(replaceText)}),
                       Target(), false);
  } else {
    ReportSearchResult(NotFoundMessage(findText), Target(), true);
  }
  return count;
}

int FindReplace::ReplaceAllIn(Document* doc) {
  if (!doc || doc->Locked() || doc->editor().readOnly()) return 0;
  Editor& e = doc->editor();
  const BufferCoord caret = e.caretXY();
  const int top = e.topLine();
  const BufferCoord selBegin = e.blockBegin(), selEnd = e.blockEnd();
  const bool selection = currentOptions.Scope == 0 && e.selAvail();
  // The selection's end measured from the end of its line and of the text survives the edits.
  const int linesAfter = e.lineCount() - selEnd.Line;
  const int colsAfter = static_cast<int>(e.line(selEnd.Line).size()) - (selEnd.Char - 1);

  SearchReplaceOptions o;
  o.replaceAll = true;
  o.matchCase = currentOptions.CaseSensitive;
  o.wholeWord = currentOptions.WholeWords;
  o.selectedOnly = currentOptions.Scope == 0;
  if (currentOptions.Origin == 1 && currentOptions.Scope != 0) e.setCaretXY({1, 1});
  auto engine = EngineFor(e, currentOptions.RegExp);
  SearchReplaceResult r;
  {
    HourglassScope hourglass;
    e.beginUpdate();
    r = SearchReplace(e, *engine, findText, replaceText, o);
    e.endUpdate();
  }
  if (r.error) ShowError(host_.prompter(), *r.error);
  if (selection) {
    const int endLine = std::clamp(e.lineCount() - linesAfter, 1, e.lineCount());
    const int endCol = std::max(1, static_cast<int>(e.line(endLine).size()) - colsAfter + 1);
    const BufferCoord newEnd{endCol, endLine};
    // The order of setSelection's arguments follows whether the caret was at the selection's start
    // before the edits.
    if (caret == selBegin)
      e.setSelection(newEnd, selBegin);
    else
      e.setSelection(selBegin, newEnd);
  } else {
    e.setCaretXY(caret);
  }
  // The top line is restored so Replace All does not scroll the view.
  e.setTopLine(top);
  return r.count;
}

bool FindReplace::FindAgain(Document& doc, int direction) {
  target_ = &doc;
  // Find Again searches the current file from the cursor, with the last regular-expression
  // setting; these options stay in currentOptions.
  repeatSearch = true;
  replaceMode = false;
  currentOptions.Origin = 0;
  currentOptions.Scope = 1;
  currentOptions.Direction = static_cast<std::uint8_t>(direction);
  currentOptions.RegExp = lastRegExp;
  // Without a previous search text nothing is searched and false comes back.
  if (lastSearchText.empty()) return false;
  DoFind(direction);
  return true;
}

void FindReplace::RunFindStep(Document& doc, const TFindData& data) {
  target_ = &doc;
  replaceMode = false;
  repeatSearch = true;
  findText = data.SearchText;
  // A step's options are normalized again, so no block can pass an out-of-range scope to DoFind.
  currentOptions = Normalized(data.Options);
  DoFind(currentOptions.Direction);
}

void FindReplace::ReportSearchResult(const std::string& message, Document* doc, bool offerStop) {
  const std::string caption = TranslatedText(replaceMode ? kCaptionReplaceText : kCaptionFindText,
                                             replaceMode ? "Replace Text" : "Find Text");
  // Outside a macro the message goes to the status line and, if enabled, an info box; during a
  // macro only not-found asks, and Yes stops it only when a stop callback is set.
  if (!MacroPlaying()) {
    if (doc && IsOpen(doc)) doc->SetStatusMsg(" " + message);
    if (EditorCfg().ShowFindReplaceInfoDlg && !suppressInfoBox)
      host_.prompter().message(caption, message, MsgIcon::Information, MsgButtons::Ok);
    return;
  }
  if (!offerStop) return;
  const std::string question = message + " " + TranslatedText(kMsgStopMacro, "Stop macro execution?");
  if (host_.prompter().message(caption, question, MsgIcon::Warning, MsgButtons::YesNo) == MsgResult::Yes &&
      macro_.stop)
    macro_.stop();
}

void FindReplace::LoadFindSettings(Registry& reg) {
  findHistory.Clear();
  replaceHistory.Clear();
  if (reg.OpenKeyReadOnly(kFindHistoryKey))
    for (int i = 0; i < 8; ++i) findHistory.Append(ReadStrDef(reg, std::to_string(i), ""));
  if (reg.OpenKeyReadOnly(kReplaceHistoryKey))
    for (int i = 0; i < 8; ++i) replaceHistory.Append(ReadStrDef(reg, std::to_string(i), ""));
  if (EnvOptions().RememberFindCfg && reg.OpenKeyReadOnly(kFindKey)) {
    TFindOptions o;
    auto byte = [&](const char* name, int def) {
      // A stored Scope of -3 becomes 0 (selection); 300 becomes 255, then 1 through Normalized.
      return static_cast<std::uint8_t>(std::clamp(ReadIntDef(reg, name, def), 0, 255));
    };
    o.Origin = byte("Origin", 0);
    o.Scope = byte("Scope", 1);
    o.CaseSensitive = ReadBoolDef(reg, "CaseSensitive", false);
    o.WholeWords = ReadBoolDef(reg, "WholeWords", false);
    o.RegExp = ReadBoolDef(reg, "RegExp", false);
    o.Direction = byte("Direction", 0);
    savedOptions = Normalized(o);
  }
  reg.CloseKey();
  // lastRegExp follows savedOptions, whether just loaded or left as it was; both texts start as
  // the newest history entry.
  lastRegExp = savedOptions.RegExp;
  const auto& items = findHistory.Items();
  findText = lastSearchText = items.empty() ? std::string() : items.front();
}

void FindReplace::SaveFindSettings(Registry& reg) {
  auto writeHistory = [&](const char* key, const FindHistory& h) {
    if (!reg.OpenKey(key, true)) return;
    // All kMax slots are written, empty past the end, so entries of a longer earlier history are
    // overwritten.
    for (std::size_t i = 0; i < FindHistory::kMax; ++i)
      reg.WriteString(std::to_string(i), i < h.Items().size() ? h.Items()[i] : std::string());
  };
  writeHistory(kFindHistoryKey, findHistory);
  writeHistory(kReplaceHistoryKey, replaceHistory);
  if (EnvOptions().RememberFindCfg && reg.OpenKey(kFindKey, true)) {
    // Options changed in an open dialog reach savedOptions only when Closed runs.
    reg.WriteInteger("Origin", savedOptions.Origin);
    reg.WriteInteger("Scope", savedOptions.Scope);
    reg.WriteInteger("Direction", savedOptions.Direction);
    reg.WriteBool("CaseSensitive", savedOptions.CaseSensitive);
    reg.WriteBool("WholeWords", savedOptions.WholeWords);
    reg.WriteBool("RegExp", savedOptions.RegExp);
  }
  reg.CloseKey();
}

}  // namespace qv
