// The search tools' calls carried out on the main window's documents and search results page.
#pragma once
#include "search/search_tool_host.h"

namespace qv {

class DocumentHost;
class SearchSubsystem;
class TfmEditor;

// Maps the tools' index-based calls onto the document host's window list; an index is a position
// in that list at the time of the call, so it can change between calls as windows open and close.
class ProgramSearchToolHost final : public SearchToolHost {
 public:
  ProgramSearchToolHost(DocumentHost& documents, SearchSubsystem& search) : documents_(documents), search_(search) {}

  int GetEdCount() override;
  int GetEdIndex() override;
  std::string GetEdFileName(int index) override;
  bool FileModified(int index) override;
  bool FilesModified() override;
  std::string GetEdText(int index) override;
  std::int64_t GetEdSelStart(int index) override;
  std::int64_t GetEdSelEnd(int index) override;
  bool SetEdSelStart(int index, std::int64_t offset) override;
  bool SetEdSelEnd(int index, std::int64_t offset) override;
  bool SetEdSelText(int index, const std::string& text) override;
  void EdRemoveSel(int index) override;

  void ClearSearchResults() override;
  void AddSearchResult(const TFindTextResult& hit) override;
  void SearchResultsEndUpdate() override;

 private:
  // Returns nullptr for any index outside the current window list.
  TfmEditor* At(int index) const;

  // Both are held by reference and must outlive this host.
  DocumentHost& documents_;
  SearchSubsystem& search_;
};

}  // namespace qv
