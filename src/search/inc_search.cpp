// Incremental search: the typing step and Next / Previous.
#include "search/inc_search.h"

#include "editor/search_replace.h"

namespace qv {

IncSearch::IncSearch(Editor& editor) : editor_(editor), engine_(MakeSearchEngine(false)) { TakeStart(); }
IncSearch::~IncSearch() = default;

void IncSearch::TakeStart() {
  start_ = editor_.caretXY();
  lastTyped_.reset();
  lastTypedHit_.reset();
}

bool IncSearch::TextChanged(const std::string& text) {
  text_ = text;
  const bool grew = lastTyped_ && !lastTyped_->empty() && text.size() > lastTyped_->size() && text.compare(0, lastTyped_->size(), *lastTyped_) == 0;
  if (grew && !lastTypedHit_) {
    // The shorter text was not there, so neither is this one.
    lastTyped_ = text;
    editor_.setCaretXY(start_);
    return false;
  }
  editor_.setCaretXY(grew ? *lastTypedHit_ : start_);
  const bool hit = FindNext();
  lastTyped_ = text;
  if (hit)
    lastTypedHit_ = editor_.blockBegin();
  else
    lastTypedHit_.reset();
  if (!hit) editor_.setCaretXY(start_);
  return hit;
}

bool IncSearch::Find(bool backwards) {
  if (text_.empty()) return false;
  // From the current hit: Next after its end, Previous before its start; without a further
  // hit the hit stays selected.
  const CaretState before = editor_.caretState();
  if (editor_.selAvail()) editor_.setCaretXY(backwards ? editor_.blockBegin() : editor_.blockEnd());
  engine_->setTextMode(editor_.displayCharset() == DisplayCharset::Utf8 ? SearchTextMode::Detect
                                                                        : SearchTextMode::Bytes);
  SearchReplaceOptions o;
  o.backwards = backwards;
  if (SearchReplace(editor_, *engine_, text_, {}, o).count > 0) return true;
  editor_.setCaretState(before);
  return false;
}

}  // namespace qv
