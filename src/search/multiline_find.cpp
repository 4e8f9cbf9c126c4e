// Multiline find and replace over documents' whole texts.
#include "search/multiline_find.h"

#include <vector>

#include "platform/prompter.h"

namespace qv {
namespace {

void Show(Prompter& prompter, const std::string& text) {
  prompter.message("Quirvane", text, MsgIcon::None, MsgButtons::Ok);
}

// An offset between the CR and the LF of a line break is no place in a document.
bool InsideBreak(const std::string& text, std::size_t offset) {
  return offset > 0 && offset < text.size() && text[offset - 1] == '\r' && text[offset] == '\n';
}

}  // namespace

bool MultilineFinder::Prepare(const MultilineForm& form, bool quiet) {
  if (form.phrase.empty()) {
    if (!quiet) Show(prompter_, kMsgEnterPhrase);
    return false;
  }
  // Matching is case-sensitive in both modes.
  if (auto error = phrase_.Set(form.phrase, {form.regex, true})) {
    Show(prompter_, *error);  // even during Replace All: nothing could be found
    return false;
  }
  return true;
}

bool MultilineFinder::Find(std::int32_t index, const MultilineForm& form, bool quiet) {
  start_ = 0;
  length_ = 0;
  if (!Prepare(form, quiet)) return false;
  text_ = host_.Text(index).value_or(std::string());
  if (text_.empty()) {
    if (!quiet) Show(prompter_, kMsgNoInput);
    return false;
  }
  const std::optional<TextOffset> selEnd = host_.SelEnd(index);
  if (!selEnd) return false;
  std::optional<std::pair<std::size_t, std::size_t>> hit;
  auto first = [&](std::size_t from) {
    phrase_.ForEachHit(text_, from, text_.size(), [&](std::size_t pos, std::size_t len) {
      hit.emplace(pos, len);
      return false;
    });
  };
  first(std::min(static_cast<std::size_t>(std::max<TextOffset>(*selEnd, 0)), text_.size()));
  if (!hit && form.wrap) first(0);
  if (!hit) {
    if (!quiet) Show(prompter_, kMsgNoMatch);
    host_.RemoveSel(index);
    return false;
  }
  start_ = static_cast<std::int64_t>(hit->first);
  length_ = static_cast<std::int64_t>(hit->second);
  host_.SetSelStart(index, start_);
  host_.SetSelEnd(index, start_ + length_);
  return true;
}

bool MultilineFinder::SelectionIsRemembered(std::int32_t index) {
  const std::optional<TextOffset> selStart = host_.SelStart(index);
  const std::optional<TextOffset> selEnd = host_.SelEnd(index);
  return length_ > 0 && selStart && selEnd && *selStart == start_ && *selEnd - *selStart == length_;
}

void MultilineFinder::Replace(const MultilineForm& form) {
  const std::optional<std::int32_t> index = host_.ActiveEd();
  if (!index) return;
  if (SelectionIsRemembered(*index)) {
    std::string with;
    if (form.regex)
      phrase_.AppendReplacement(form.replacement, with);
    else
      with = form.replacement;
    host_.SetSelText(*index, with);
  }
  Find(*index, form);
}

int MultilineFinder::ReplaceAllIn(std::int32_t index, std::int64_t from, bool wrap, const std::string& replacement) {
  text_ = host_.Text(index).value_or(std::string());
  if (text_.empty()) return 0;
  struct Match {
    std::size_t pos, len;
    std::string with;
  };
  std::vector<Match> matches;
  auto collect = [&](std::size_t lo, std::size_t hi) {
    phrase_.ForEachHit(
        text_, lo, hi,
        [&](std::size_t pos, std::size_t len) {
          // An empty match at the end of the wrapped part was the first one already.
          if (pos >= hi && hi < text_.size()) return true;
          if (InsideBreak(text_, pos) || InsideBreak(text_, pos + len)) return true;
          std::string with;
          phrase_.AppendReplacement(replacement, with);
          // Its line breaks count two in the document's offsets, as the text it becomes.
          matches.push_back({pos, len, WithCrLfBreaks(with)});
          return true;
        },
        /*overlapping=*/false);
  };
  const std::size_t start = std::min(static_cast<std::size_t>(std::max<std::int64_t>(from, 0)), text_.size());
  // Every match of the text as it is now, once: from the start to the end, then (wrapping) the
  // part before the start. Replaced text is never searched again.
  collect(start, text_.size());
  const std::size_t tail = matches.size();
  if (wrap && start > 0) collect(0, start);
  std::int64_t delta = 0;
  for (std::size_t i = 0; i < matches.size(); ++i) {
    if (i == tail) delta = 0;  // the wrapped part lies before every earlier change
    const Match& m = matches[i];
    const std::int64_t at = static_cast<std::int64_t>(m.pos) + delta;
    host_.SetSelStart(index, at);
    host_.SetSelEnd(index, at + static_cast<std::int64_t>(m.len));
    host_.SetSelText(index, m.with);
    delta += static_cast<std::int64_t>(m.with.size()) - static_cast<std::int64_t>(m.len);
  }
  start_ = 0;
  length_ = 0;
  return static_cast<int>(matches.size());
}

int MultilineFinder::ReplaceAll(const MultilineForm& form) {
  if (!Prepare(form, /*quiet=*/false)) return 0;
  if (form.allOpenFiles) {
    int count = 0;
    for (std::int32_t i = 0; i < host_.EdCount(); ++i)
      count += ReplaceAllIn(i, host_.SelEnd(i).value_or(0), true, form.replacement);
    return count;
  }
  const std::optional<std::int32_t> index = host_.ActiveEd();
  if (!index) return 0;
  // The remembered match, when it is still selected, is the first one replaced.
  const TextOffset from = SelectionIsRemembered(*index) ? start_ : host_.SelEnd(*index).value_or(0);
  return ReplaceAllIn(*index, from, form.wrap, form.replacement);
}

}  // namespace qv
