// The plug-in host over the program's documents: text, selection and files are decided here on
// the documents themselves; windows, consoles, panels and plug-in tabs are asked of the window
// side through HostWindowSide.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "plugins/plugin_host.h"
#include "platform/prompter.h"

namespace qv {

class Document;

// The open documents in tab order, as the main window keeps them.
class PluginDocuments {
 public:
  virtual ~PluginDocuments() = default;
  virtual std::int32_t count() const = 0;
  // nullptr outside 0 .. count()-1.
  virtual Document* at(std::int32_t index) const = 0;
  // A value that stays the document's own while it is open (never reused).
  virtual std::uint64_t keyOf(std::int32_t index) const = 0;
  virtual std::optional<std::int32_t> activeIndex() const = 0;
  virtual bool activate(std::int32_t index) = 0;
  virtual void newDocument() = 0;
  virtual void save(std::int32_t index) = 0;  // as the Save command
  virtual void saveAll() = 0;                 // as the Save All command
  virtual void focus(std::int32_t index) = 0;
};

// What only the windows can do: the console and results pages, the main window and the file panel. Same meanings as the PluginHost functions of these names.
class HostWindowSide {
 public:
  virtual ~HostWindowSide() = default;
  virtual void ClearOutputConsole(bool release) = 0;
  virtual void AddOutputConsoleMsg(std::string_view text, bool raw) = 0;
  virtual void ConsoleExecCmd(std::string_view commandLine, std::string_view folder,
                              std::string_view parserRule, bool selectLast) = 0;
  virtual void ConsoleJumpToLastLine() = 0;
  virtual void ClearSearchResults() = 0;
  virtual void AddSearchResult(std::string_view fileName, std::string_view lineText,
                               std::int32_t column, std::int32_t line, std::int32_t length) = 0;
  virtual void SearchResultsBeginUpdate() = 0;
  virtual void SearchResultsEndUpdate() = 0;
  virtual PluginWindow MainWinHandle() = 0;
  virtual MainWinPos MainWinPosition() = 0;
  virtual void SetMainWinFocus() = 0;
  virtual PluginWindow SetParentToMainWin(PluginWindow window) = 0;
  virtual void AppProcessMessages() = 0;
  virtual std::string AppExePath() = 0;
  virtual std::optional<std::string> FilePanDir() = 0;
  virtual std::optional<std::string> FilePanSelFiles() = 0;
};

// The plug-in manager's part: loading by name and the tabs of the Plug Panel.
class PluginWindows {
 public:
  virtual ~PluginWindows() = default;
  virtual bool LoadPlugin(std::string_view name) = 0;
  virtual bool CreatePluginTab(PluginId id, PluginWindow window, std::int32_t heightOffset) = 0;
  virtual bool RemovePluginTab(PluginId id) = 0;
  virtual void NotifyMinimized(PluginId id) = 0;
};

class ProgramPluginHost final : public PluginHost {
 public:
  // tempFolder: where the temporary HTML files go (empty: it cannot be determined).
  ProgramPluginHost(PluginDocuments& documents, HostWindowSide& window, PluginWindows& plugins,
                    Prompter& prompter, std::string tempFolder);

  // Deletes the temporary HTML file of every document still open (at shut-down).
  void DeleteTmpHtmFiles();

  std::int32_t EdCount() override;
  std::optional<std::int32_t> ActiveEd() override;
  bool SetActiveEd(std::int32_t index) override;
  void NewEd() override;
  std::optional<std::string> Text(std::int32_t index) override;
  std::optional<TextOffset> TextLen(std::int32_t index) override;
  bool SetText(std::int32_t index, std::string_view text) override;
  std::optional<std::string> SelText(std::int32_t index) override;
  bool SetSelText(std::int32_t index, std::string_view text) override;
  std::optional<TextOffset> SelStart(std::int32_t index) override;
  std::optional<TextOffset> SelEnd(std::int32_t index) override;
  bool SetSelStart(std::int32_t index, TextOffset offset) override;
  bool SetSelEnd(std::int32_t index, TextOffset offset) override;
  bool SetSelLen(std::int32_t index, TextOffset length) override;
  bool RemoveSel(std::int32_t index) override;
  std::optional<EdPoint> BlockBegin(std::int32_t index) override;
  std::optional<EdPoint> BlockEnd(std::int32_t index) override;
  std::optional<std::int32_t> CaretLine(std::int32_t index) override;
  std::optional<std::int32_t> CaretColumn(std::int32_t index) override;
  std::optional<std::string> Word(std::int32_t index) override;
  std::optional<std::string> FileName(std::int32_t index) override;
  bool Unnamed(std::int32_t index) override;
  bool Modified(std::int32_t index) override;
  bool AnyModified() override;
  void Save(std::int32_t index) override;
  void SaveAll() override;
  void Focus(std::int32_t index) override;
  bool MakeTmpHtmFile(std::int32_t index) override;
  std::optional<std::string> TmpHtmFile(std::int32_t index) override;
  void SaveTmpHtmFile(std::int32_t index) override;

  void ClearOutputConsole(bool release) override { window_.ClearOutputConsole(release); }
  void AddOutputConsoleMsg(std::string_view text, bool raw) override { window_.AddOutputConsoleMsg(text, raw); }
  void ConsoleExecCmd(std::string_view commandLine, std::string_view folder, std::string_view parserRule,
                      bool selectLast) override {
    window_.ConsoleExecCmd(commandLine, folder, parserRule, selectLast);
  }
  void ConsoleJumpToLastLine() override { window_.ConsoleJumpToLastLine(); }
  void ClearSearchResults() override { window_.ClearSearchResults(); }
  void AddSearchResult(std::string_view fileName, std::string_view lineText, std::int32_t column,
                       std::int32_t line, std::int32_t length) override {
    window_.AddSearchResult(fileName, lineText, column, line, length);
  }
  void SearchResultsBeginUpdate() override { window_.SearchResultsBeginUpdate(); }
  void SearchResultsEndUpdate() override { window_.SearchResultsEndUpdate(); }
  PluginWindow MainWinHandle() override { return window_.MainWinHandle(); }
  MainWinPos MainWinPosition() override { return window_.MainWinPosition(); }
  void SetMainWinFocus() override { window_.SetMainWinFocus(); }
  PluginWindow SetParentToMainWin(PluginWindow window) override { return window_.SetParentToMainWin(window); }
  void AppProcessMessages() override { window_.AppProcessMessages(); }
  std::string AppExePath() override { return window_.AppExePath(); }
  std::optional<std::string> FilePanDir() override { return window_.FilePanDir(); }
  std::optional<std::string> FilePanSelFiles() override { return window_.FilePanSelFiles(); }
  bool LoadPlugin(std::string_view name) override { return plugins_.LoadPlugin(name); }
  bool CreatePluginTab(PluginId id, PluginWindow window, std::int32_t heightOffset) override {
    return plugins_.CreatePluginTab(id, window, heightOffset);
  }
  bool RemovePluginTab(PluginId id) override { return plugins_.RemovePluginTab(id); }
  void NotifyMinimized(PluginId id) override { plugins_.NotifyMinimized(id); }

 private:
  Document* doc(std::int32_t index) const { return documents_.at(index); }
  // Drops remembered temporary files of documents that are no longer open.
  void forgetClosed();

  PluginDocuments& documents_;
  HostWindowSide& window_;
  PluginWindows& plugins_;
  Prompter& prompter_;
  std::string tempFolder_;
  std::map<std::uint64_t, std::string> tmpHtm_;  // document key -> its temporary HTML file
};

// The first free "qvtmp<n>.htm" in the folder (n from 1), written with the lines of text ending
// in CR LF. The name, or an error text.
struct TmpHtmResult {
  std::string fileName;
  std::string error;
};
TmpHtmResult WriteNewTmpHtmFile(const std::string& folder, const std::string& text);

}  // namespace qv
