// What find in files and the multiline find and replace windows reach of the program: the same
// calls a plug-in makes (documents by tab index, whole texts with lines joined by CR LF, offsets
// counting each line break as two characters, the search results list).
#pragma once
#include <cstdint>
#include <string>

#include "search/find_text_result.h"

namespace qv {

class SearchToolHost {
 public:
  virtual ~SearchToolHost() = default;

  // ---- documents by tab index ----
  virtual int GetEdCount() = 0;
  virtual int GetEdIndex() = 0;  // the selected tab, -1 when none
  virtual std::string GetEdFileName(int index) = 0;
  virtual bool FileModified(int index) = 0;
  virtual bool FilesModified() = 0;
  virtual std::string GetEdText(int index) = 0;
  virtual std::int64_t GetEdSelStart(int index) = 0;  // -1 for an invalid index
  virtual std::int64_t GetEdSelEnd(int index) = 0;
  virtual bool SetEdSelStart(int index, std::int64_t offset) = 0;
  virtual bool SetEdSelEnd(int index, std::int64_t offset) = 0;
  virtual bool SetEdSelText(int index, const std::string& text) = 0;
  virtual void EdRemoveSel(int index) = 0;

  // ---- the search results page ----
  virtual void ClearSearchResults() = 0;
  virtual void AddSearchResult(const TFindTextResult& hit) = 0;
  virtual void SearchResultsBeginUpdate() {}
  virtual void SearchResultsEndUpdate() {}
};

}  // namespace qv
