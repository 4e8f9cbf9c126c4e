// The host functions plug-ins call, in C++ terms. The exported C functions are thin wrappers over
// this interface, and the program's own tools (multiline find, find in files) use it directly.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// A plug-in's window as the host sees it: the plug-in's QWidget* as a plain pointer.
using PluginWindow = void*;

// A plug-in's identifier: the value handed to its plgSetId; 0 is never a loaded plug-in's.
using PluginId = std::int32_t;

// Offsets count every line break as two characters (CR LF), as if the text were joined by CR LF.
using TextOffset = std::int64_t;

// A 1-based character position and 1-based line number.
struct EdPoint {
  std::int32_t character = -1;
  std::int32_t line = -1;
  bool operator==(const EdPoint&) const = default;
};

// The main window's rectangle on the screen, in the order the host functions hand it out.
struct MainWinPos {
  std::int32_t top = 0;
  std::int32_t left = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// Every document is named by its 0-based index in tab order. An index outside 0 .. EdCount()-1
// gives the neutral result: nothing (std::nullopt), false, or no effect.
class PluginHost {
 public:
  virtual ~PluginHost() = default;

  // ---- documents ----
  virtual std::int32_t EdCount() = 0;
  // The index of the active document (the selected tab); nothing when no document is open.
  virtual std::optional<std::int32_t> ActiveEd() = 0;
  // Selects the document's tab and makes it the active document.
  virtual bool SetActiveEd(std::int32_t index) = 0;
  // A new untitled document, as the New command makes it.
  virtual void NewEd() = 0;

  // ---- text and selection ----
  // Lines joined by CR LF, no break after the last line.
  virtual std::optional<std::string> Text(std::int32_t index) = 0;
  virtual std::optional<TextOffset> TextLen(std::int32_t index) = 0;
  // Replaces the whole text as one undoable edit; a break at the very end makes no empty line.
  virtual bool SetText(std::int32_t index, std::string_view text) = 0;
  virtual std::optional<std::string> SelText(std::int32_t index) = 0;
  // Replaces the selection (inserts at the caret when there is none) as one undoable edit.
  virtual bool SetSelText(std::int32_t index, std::string_view text) = 0;
  // Start and end of the selection, or the caret's offset when nothing is selected.
  virtual std::optional<TextOffset> SelStart(std::int32_t index) = 0;
  virtual std::optional<TextOffset> SelEnd(std::int32_t index) = 0;
  // Moves the caret to the offset and empties the selection there. The setters of the selection
  // scroll the caret into view.
  virtual bool SetSelStart(std::int32_t index, TextOffset offset) = 0;
  // The selection runs from its start to the offset.
  virtual bool SetSelEnd(std::int32_t index, TextOffset offset) = 0;
  // The selection becomes that many characters from its start (before it when negative).
  virtual bool SetSelLen(std::int32_t index, TextOffset length) = 0;
  // Empties the selection; the caret goes to its start.
  virtual bool RemoveSel(std::int32_t index) = 0;
  virtual std::optional<EdPoint> BlockBegin(std::int32_t index) = 0;
  virtual std::optional<EdPoint> BlockEnd(std::int32_t index) = 0;
  // 0-based caret line and column.
  virtual std::optional<std::int32_t> CaretLine(std::int32_t index) = 0;
  virtual std::optional<std::int32_t> CaretColumn(std::int32_t index) = 0;
  virtual std::optional<std::string> Word(std::int32_t index) = 0;

  // ---- files ----
  virtual std::optional<std::string> FileName(std::int32_t index) = 0;
  // Never saved under a name.
  virtual bool Unnamed(std::int32_t index) = 0;
  virtual bool Modified(std::int32_t index) = 0;
  virtual bool AnyModified() = 0;
  // As the Save command (asks for a name when untitled) and the Save All command.
  virtual void Save(std::int32_t index) = 0;
  virtual void SaveAll() = 0;
  // Focuses the main window, then the document's text.
  virtual void Focus(std::int32_t index) = 0;

  // ---- temporary HTML file of a document (for previews) ----
  // Writes the text to a new "qvtmp<n>.htm" in the local temp folder and remembers its name;
  // false (after telling the user) when it could not be written.
  virtual bool MakeTmpHtmFile(std::int32_t index) = 0;
  // The remembered name; empty before one was made.
  virtual std::optional<std::string> TmpHtmFile(std::int32_t index) = 0;
  // Writes the text again when the document has a remembered file and was never saved.
  virtual void SaveTmpHtmFile(std::int32_t index) = 0;

  // ---- output console ----
  virtual void ClearOutputConsole(bool release) = 0;
  virtual void AddOutputConsoleMsg(std::string_view text, bool raw) = 0;
  virtual void ConsoleExecCmd(std::string_view commandLine, std::string_view folder,
                              std::string_view parserRule, bool selectLast) = 0;
  virtual void ConsoleJumpToLastLine() = 0;

  // ---- search results ----
  virtual void ClearSearchResults() = 0;
  // column 1-based, line 0-based.
  virtual void AddSearchResult(std::string_view fileName, std::string_view lineText,
                               std::int32_t column, std::int32_t line, std::int32_t length) = 0;
  virtual void SearchResultsBeginUpdate() = 0;
  virtual void SearchResultsEndUpdate() = 0;

  // ---- main window and application ----
  virtual PluginWindow MainWinHandle() = 0;
  virtual MainWinPos MainWinPosition() = 0;
  virtual void SetMainWinFocus() = 0;
  // Makes the window a child of the main window; the previous parent.
  virtual PluginWindow SetParentToMainWin(PluginWindow window) = 0;
  virtual void AppProcessMessages() = 0;
  virtual std::string AppExePath() = 0;

  // ---- file panel (its Files page; nothing while it does not exist) ----
  virtual std::optional<std::string> FilePanDir() = 0;
  // The selected entries' names, each followed by CR LF.
  virtual std::optional<std::string> FilePanSelFiles() = 0;

  // ---- plug-ins ----
  // Loads the named plug-in (or shows it when loaded); false when no plug-in has that name.
  virtual bool LoadPlugin(std::string_view name) = 0;
  virtual bool CreatePluginTab(PluginId id, PluginWindow window, std::int32_t heightOffset) = 0;
  virtual bool RemovePluginTab(PluginId id) = 0;
  virtual void NotifyMinimized(PluginId id) = 0;
};

// The host the exported functions reach: the program's, once it runs; nullptr before and after.
PluginHost* CurrentPluginHost();
// Installs the host (nullptr removes it); returns the previous one.
PluginHost* SetCurrentPluginHost(PluginHost* host);

}  // namespace qv
