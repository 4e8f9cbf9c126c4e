// Documents as whole texts (lines joined by CR LF) with a selection, and a results list, behind
// the plug-in host interface; what the search tools do not use answers neutrally.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "plugins/plugin_host.h"
#include "search/find_text_result.h"
#include "search/phrase_search.h"

namespace qv::test {

// Editor calls address docs by index. Out-of-range indices give nullopt or false, and calls the
// search tools do not need return fixed neutral answers.
class FakePluginHost final : public PluginHost {
 public:
  // A selection runs from selStart to selEnd as byte offsets into text; edits counts SetSelText
  // calls and is what Modified reports.
  struct Doc {
    std::string text;
    TextOffset selStart = 0, selEnd = 0;
    int edits = 0;
    std::string fileName;
  };
  std::vector<Doc> docs;
  // Changed only by SetActiveEd, which rejects indices outside docs.
  std::int32_t active = 0;
  std::vector<TFindTextResult> results;
  // Counts ClearSearchResults calls, so a test can check that results were cleared before new ones
  // were added.
  int clears = 0;
  // Fixed position returned by MainWinPosition.
  MainWinPos mainWin{100, 200, 800, 600};
  // Windows handed to SetParentToMainWin, in call order.
  std::vector<PluginWindow> adopted;

  std::int32_t EdCount() override { return static_cast<std::int32_t>(docs.size()); }
  // nullopt only when there are no documents; otherwise the stored index is returned.
  std::optional<std::int32_t> ActiveEd() override {
    if (docs.empty()) return std::nullopt;
    return active;
  }
  bool SetActiveEd(std::int32_t i) override {
    if (!valid(i)) return false;
    active = i;
    return true;
  }
  void NewEd() override {}
  std::optional<std::string> Text(std::int32_t i) override {
    if (!valid(i)) return std::nullopt;
    return doc(i).text;
  }
  std::optional<TextOffset> TextLen(std::int32_t i) override {
    if (!valid(i)) return std::nullopt;
    return static_cast<TextOffset>(doc(i).text.size());
  }
  bool SetText(std::int32_t, std::string_view) override { return false; }
  std::optional<std::string> SelText(std::int32_t i) override {
    if (!valid(i)) return std::nullopt;
    const Doc& d = doc(i);
    // Takes selEnd minus selStart bytes from selStart, so the selection must not run backwards or
    // past the text.
    return d.text.substr(static_cast<std::size_t>(d.selStart), static_cast<std::size_t>(d.selEnd - d.selStart));
  }
  bool SetSelText(std::int32_t i, std::string_view t) override {
    if (!valid(i)) return false;
    Doc& d = doc(i);
    // Inserted text gets CR LF breaks like the stored text. For a selection from 2 to 5, "a\nb"
    // becomes four bytes and the caret lands at 6.
    const std::string with = WithCrLfBreaks(t);
    d.text.replace(static_cast<std::size_t>(d.selStart), static_cast<std::size_t>(d.selEnd - d.selStart), with);
    // The selection collapses to the end of the inserted text, so a following SetSelText call
    // appends after it.
    d.selStart = d.selEnd = d.selStart + static_cast<TextOffset>(with.size());
    ++d.edits;
    return true;
  }
  std::optional<TextOffset> SelStart(std::int32_t i) override {
    if (!valid(i)) return std::nullopt;
    return doc(i).selStart;
  }
  std::optional<TextOffset> SelEnd(std::int32_t i) override {
    if (!valid(i)) return std::nullopt;
    return doc(i).selEnd;
  }
  bool SetSelStart(std::int32_t i, TextOffset o) override {
    if (!valid(i)) return false;
    // Setting the start collapses the selection, so the start must be set before SetSelEnd or
    // SetSelLen.
    doc(i).selStart = doc(i).selEnd = o;
    return true;
  }
  bool SetSelEnd(std::int32_t i, TextOffset o) override {
    if (!valid(i)) return false;
    doc(i).selEnd = o;
    return true;
  }
  // The end is measured from the current start: a start of 3 with length 4 gives an end of 7.
  bool SetSelLen(std::int32_t i, TextOffset n) override { return SetSelEnd(i, doc(i).selStart + n); }
  bool RemoveSel(std::int32_t i) override {
    if (!valid(i)) return false;
    doc(i).selEnd = doc(i).selStart;
    return true;
  }
  std::optional<EdPoint> BlockBegin(std::int32_t) override { return std::nullopt; }
  std::optional<EdPoint> BlockEnd(std::int32_t) override { return std::nullopt; }
  std::optional<std::int32_t> CaretLine(std::int32_t) override { return std::nullopt; }
  std::optional<std::int32_t> CaretColumn(std::int32_t) override { return std::nullopt; }
  std::optional<std::string> Word(std::int32_t) override { return std::nullopt; }
  std::optional<std::string> FileName(std::int32_t i) override {
    if (!valid(i)) return std::nullopt;
    return doc(i).fileName;
  }
  bool Unnamed(std::int32_t) override { return false; }
  // Only SetSelText increments edits, so a document counts as modified only after a replacement.
  bool Modified(std::int32_t i) override { return valid(i) && doc(i).edits > 0; }
  bool AnyModified() override {
    for (const Doc& d : docs)
      if (d.edits > 0) return true;
    return false;
  }
  void Save(std::int32_t) override {}
  void SaveAll() override {}
  void Focus(std::int32_t) override {}
  bool MakeTmpHtmFile(std::int32_t) override { return false; }
  std::optional<std::string> TmpHtmFile(std::int32_t) override { return std::nullopt; }
  void SaveTmpHtmFile(std::int32_t) override {}
  void ClearOutputConsole(bool) override {}
  void AddOutputConsoleMsg(std::string_view, bool) override {}
  void ConsoleExecCmd(std::string_view, std::string_view, std::string_view, bool) override {}
  void ConsoleJumpToLastLine() override {}
  void ClearSearchResults() override {
    results.clear();
    ++clears;
  }
  void AddSearchResult(std::string_view file, std::string_view lineText, std::int32_t column, std::int32_t line,
                       std::int32_t length) override {
    results.push_back({std::string(file), column, line, std::string(lineText), length});
  }
  void SearchResultsBeginUpdate() override {}
  void SearchResultsEndUpdate() override {}
  PluginWindow MainWinHandle() override { return nullptr; }
  MainWinPos MainWinPosition() override { return mainWin; }
  void SetMainWinFocus() override {}
  // Records the window and returns nullptr.
  PluginWindow SetParentToMainWin(PluginWindow w) override {
    adopted.push_back(w);
    return nullptr;
  }
  void AppProcessMessages() override {}
  std::string AppExePath() override { return {}; }
  std::optional<std::string> FilePanDir() override { return std::nullopt; }
  std::optional<std::string> FilePanSelFiles() override { return std::nullopt; }
  bool LoadPlugin(std::string_view) override { return false; }
  bool CreatePluginTab(PluginId, PluginWindow, std::int32_t) override { return false; }
  bool RemovePluginTab(PluginId) override { return false; }
  void NotifyMinimized(PluginId) override {}

 private:
  // Every indexed call checks this first, so doc() is reached only with an index inside docs.
  bool valid(std::int32_t i) const { return i >= 0 && i < static_cast<std::int32_t>(docs.size()); }
  Doc& doc(std::int32_t i) { return docs[static_cast<std::size_t>(i)]; }
};

}  // namespace qv::test
