// The decisions of the find and replace dialog without its window: options, histories, the
// target document, find, find-all, replace, replace all, find again and a recorded find step.
// The dialog renders this state and forwards its buttons here; searching itself is the editor's
// search-and-replace operation with one of its engines.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "platform/prompter.h"
#include "search/find_history.h"
#include "search/find_options.h"
#include "search/find_text_result.h"

namespace qv {

class Document;
class Registry;

// What finding needs from the program.
class FindHost {
 public:
  virtual ~FindHost() = default;
  // The open documents in tab order.
  virtual std::vector<Document*> Documents() = 0;
  virtual void BringToFront(Document& doc) = 0;
  // Scrolls so the caret line stands in the middle of the document's window.
  virtual void CenterCaretLine(Document& doc) = 0;
  virtual void EnsureCaretVisible(Document& doc) = 0;
  // The search results page: shown and emptied, one hit appended, a line of hits done (the
  // list repaints), the first hit selected and jumped to.
  virtual void ClearResults() = 0;
  virtual void AddResult(TFindTextResult hit) = 0;
  virtual void ResultsLineDone() {}
  virtual void SelectFirstResult() = 0;
  // Long runs (find-all, replace all over documents) report how far they are, 0 to 1; false
  // means the user asked to stop.
  virtual bool Progress(double /*done*/) { return true; }
  // The long run ended (its progress indication goes).
  virtual void ProgressDone() {}
  virtual Prompter& prompter() = 0;
};

// Macro playback as finding sees it; set by the macro player.
struct FindMacroHooks {
  std::function<bool()> playing;  // a macro is being played back
  std::function<void()> stop;     // stop after the current step
};

// Messages by id and English default.
inline constexpr int kMsgFindNotFound = 4010;     // "Search string '%s' not found."
inline constexpr int kMsgReplacedCount = 4011;    // "Replaced %d occurences of '%s' with '%s'."
inline constexpr int kMsgStopMacro = 4012;        // "Stop macro execution?"
inline constexpr int kCaptionFindText = 4000;
inline constexpr int kCaptionReplaceText = 4001;
inline constexpr int kCaptionFindButton = 4002;
inline constexpr int kCaptionFindNextButton = 4003;

class FindReplace {
 public:
  explicit FindReplace(FindHost& host);
  ~FindReplace();
  FindReplace(const FindReplace&) = delete;
  FindReplace& operator=(const FindReplace&) = delete;

  // ---- state the dialog shows and edits ----
  TFindOptions savedOptions;
  TFindOptions currentOptions;
  std::string findText;     // cbFind's text
  std::string replaceText;  // cbReplace's text
  FindHistory findHistory;
  FindHistory replaceHistory;
  bool replaceMode = false;
  bool repeatSearch = false;
  bool topPending = false;
  bool lastHit = false;
  std::string lastSearchText;
  bool lastRegExp = false;
  // True while Replace runs its follow-up find: the status line shows the result, no box does.
  bool suppressInfoBox = false;
  // The Find button reads "&Find Next" after a find in replace mode.
  bool findNextCaption = false;

  Document* Target() const;
  void SetTarget(Document* doc) { target_ = doc; }
  FindMacroHooks& macroHooks() { return macro_; }
  bool MacroPlaying() const { return macro_.playing && macro_.playing(); }

  // ---- opening ----
  // The state changes of showing the dialog for the document (the window shows itself): options
  // from the saved copy, scope reset, new search, the initial text and the document sequence.
  // selectionScopeEnabled tells whether "Selection only" is offered.
  void Shown(Document& doc, bool replace);
  bool SelectionScopeEnabled() const { return selectionScopeEnabled_; }
  // The dialog closed: the current options become the saved ones, the sequence is dropped.
  void Closed();
  // btnNewSearchClick: the texts go to the histories, both boxes are emptied.
  void NewSearch();
  void AddItemToHistory();
  void ClearHistoryList();

  // ---- running ----
  // The find core with the current options; direction 0 forward, 1 backward. False when a
  // regular expression could not be used (the message has been shown).
  bool DoFind(int direction);
  // The Find button: DoFind with the current options' direction.
  bool FindButton() { return DoFind(currentOptions.Direction); }
  // Replaces the current hit literally and finds the next one; nothing without a hit or in a
  // locked document.
  void Replace();
  // Replace All over the target document or, with All files, every open document from its top;
  // reports the count and returns it.
  int ReplaceAll();
  // Replace all in one document with the current options; the number of replacements.
  int ReplaceAllIn(Document* doc);
  // Find Next (0) / Find Previous (1). False when there is no last search text: the caller
  // opens the dialog instead.
  bool FindAgain(Document& doc, int direction);
  // A recorded find step played back: the step's text and options, one search from the caret,
  // no dialog.
  void RunFindStep(Document& doc, const TFindData& data);
  // The search the user just ran, as a find step records it.
  TFindData CurrentFindData() const { return MakeFindData(lastSearchText, currentOptions); }

  // The message with the status line, an information box when the settings ask for one, and
  // during macro playback (offerStop) the question whether to stop the macro.
  void ReportSearchResult(const std::string& message, Document* doc, bool offerStop);

  // ---- settings ----
  // Registry is positioned at nothing in particular; keys are opened by absolute path.
  void LoadFindSettings(Registry& reg);
  void SaveFindSettings(Registry& reg);

  // Called after a find ran from the dialog; the macro recorder takes its step here.
  std::function<void(Document& doc, const TFindData& data)> onFindRun;

 private:
  bool IsOpen(Document* doc) const;
  // One search from the caret; ok turns false when the engine failed (the user has been told).
  bool SearchIn(Document& doc, int direction, bool& ok);
  bool FindAll(bool& ok);
  bool NextDocument();
  std::optional<std::string> PatternError() const;

  FindHost& host_;
  FindMacroHooks macro_;
  Document* target_ = nullptr;
  bool selectionScopeEnabled_ = false;
  std::vector<Document*> sequence_;
  std::size_t position_ = 0;
  // The hit found last: when it is still selected (or, empty, holds the caret) the next search
  // goes on past it, even where its text differs from the search text (regular expressions).
  struct HitRange {
    Document* doc = nullptr;
    BufferCoord begin, end;
  };
  std::optional<HitRange> lastHitRange_;
};

// "&" doubled, as the result messages show a text.
std::string QuotedForMessage(std::string_view text);

}  // namespace qv
