// Incremental search in one document without its bar: the start position, the typing step and
// Next / Previous with the plain engine, case-insensitive.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "editor/editor.h"
#include "editor/search_engine.h"

namespace qv {

class IncSearch {
 public:
  explicit IncSearch(Editor& editor);
  ~IncSearch();
  IncSearch(const IncSearch&) = delete;
  IncSearch& operator=(const IncSearch&) = delete;

  // The start position becomes the caret.
  void TakeStart();
  BufferCoord Start() const { return start_; }

  // The box now holds text: the search starts again at the start position (nothing selected
  // when text is empty). When text only grew, no hit can lie before the previous one, so the
  // search goes on from there, and a text whose shorter form was not found is not searched.
  // True when a hit was selected.
  bool TextChanged(const std::string& text);
  // From the caret; a hit is selected with the caret at its end (Next) or start (Previous).
  // Without a hit nothing changes. An empty text searches nothing.
  bool FindNext() { return Find(false); }
  bool FindPrevious() { return Find(true); }
  const std::string& Text() const { return text_; }
  // Takes the box's text without searching (the text the bar opens with).
  void SetText(std::string text) { text_ = std::move(text); }

 private:
  bool Find(bool backwards);

  Editor& editor_;
  std::unique_ptr<SearchEngine> engine_;
  BufferCoord start_;
  std::string text_;
  // The typing step's previous result: its text and hit (none when it found nothing).
  std::optional<std::string> lastTyped_;
  std::optional<BufferCoord> lastTypedHit_;
};

}  // namespace qv
