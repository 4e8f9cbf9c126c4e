// The search subsystem on the main window: the find dialog and its core, the search results
// page, the incremental-search bars, and the Search menu's commands.
#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <memory>
#include <string>

#include "editor/editor.h"
#include "search/find_replace.h"

class QProgressDialog;

namespace qv {
class SettingsSteps;
}

namespace qv {

class BottomWindow;
class CommandHost;
class Document;
class TfmBtmWinSearchResults;
class TfmEditor;
class TfmFileFind;
class TfmMultilineFind;
class TfmMultilineRepl;
class MultilineFinder;
class TfmFind;
class TfmIncSearch;
class PluginHost;

class SearchSubsystem final : public QObject, public FindHost {
  Q_OBJECT
 public:
  explicit SearchSubsystem(CommandHost& host);
  ~SearchSubsystem() override;
  // The main window's search subsystem (objectName "SearchSubsystem"), nullptr when none.
  static SearchSubsystem* Of(QObject& commandHost);

  FindReplace& finder() { return *finder_; }
  TfmFind& dialog() { return *dialog_; }
  // The results page, made (with the bottom window's container) when needed.
  TfmBtmWinSearchResults* resultsPage();

  void OpenFind(TfmEditor& doc, bool replaceMode);
  // ecFind, ecFindNext and ecFindPrevious as the document runs them.
  void DocumentCommand(Document& doc, EditorCommand command, CommandData& data);

  // The File Find window, made on first use; nullptr while there is no plug-in host.
  TfmFileFind* fileFind();
  void ShowFileFind();
  // The Multiline Find and Multiline Replace windows, made on first use.
  void ShowMultilineFind();
  void ShowMultilineReplace();

  TfmIncSearch* IncSearchOf(TfmEditor& doc) const;
  void ToggleIncSearch(TfmEditor& doc);
  void CloseIncSearch(TfmEditor& doc);

  // FindHost
  std::vector<Document*> Documents() override;
  void BringToFront(Document& doc) override;
  void CenterCaretLine(Document& doc) override;
  void EnsureCaretVisible(Document& doc) override;
  void ClearResults() override;
  void AddResult(TFindTextResult hit) override;
  void ResultsLineDone() override;
  void SelectFirstResult() override;
  bool Progress(double done) override;
  void ProgressDone() override;
  Prompter& prompter() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  TfmEditor* WindowOf(const Document& doc) const;
  void RegisterCommands();
  std::string stepsOwner() const;

  CommandHost& host_;
  SettingsSteps& steps_;  // the program's frame, which outlives the main window
  bool ownBottomShown_ = false;  // the shown switch of a bottom window made here (none given)
  BottomWindow& bottom_;
  std::unique_ptr<FindReplace> finder_;
  TfmFind* dialog_ = nullptr;
  QPointer<TfmFileFind> fileFind_;  // a child of the main window, which may go first
  std::unique_ptr<MultilineFinder> multilineFindCore_;
  std::unique_ptr<MultilineFinder> multilineReplCore_;
  QPointer<TfmMultilineFind> multilineFind_;
  QPointer<TfmMultilineRepl> multilineRepl_;
  QProgressDialog* progress_ = nullptr;
  QElapsedTimer sinceEvents_;
};

void RegisterSearchCommands(CommandHost& host);

}  // namespace qv
