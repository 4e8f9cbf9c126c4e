#include "tools/output_lines.h"

namespace qv {

namespace {
constexpr std::size_t kPartialLimit = 4096;
}

void OutputLineSplitter::pushLine(std::vector<OutputLine>& out) {
  out.push_back({std::move(line_), true});
  line_.clear();
  cut_ = false;
}

void OutputLineSplitter::feed(std::string_view bytes, std::vector<OutputLine>& out) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const char c = bytes[i];
    if (state_ == State::Text) {
      // The run of ordinary bytes up to the next break, copied at once.
      std::size_t end = i;
      while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
      while (i < end) {
        const std::size_t take = std::min(end - i, maxLine_ - line_.size());
        line_.append(bytes.substr(i, take));
        i += take;
        if (take) cut_ = false;
        if (line_.size() >= maxLine_) {
          pushLine(out);
          cut_ = true;
        }
      }
      if (i == bytes.size()) break;
      // A break right after a cut piece ends that piece, not a further empty line.
      if (!cut_) pushLine(out);
      cut_ = false;
      state_ = bytes[i] == '\r' ? State::AfterCr : State::Text;
      ++i;
      continue;
    }
    if (state_ == State::AfterCr) {
      if (c == '\n') {
        state_ = State::Text;
        ++i;
      } else if (c == '\r') {
        state_ = State::AfterCrCr;
        ++i;
      } else {
        state_ = State::Text;
      }
      continue;
    }
    // AfterCrCr: CR CR LF is one break; otherwise the second CR ended an empty line.
    if (c == '\n') {
      state_ = State::Text;
      ++i;
    } else if (c == '\r') {
      pushLine(out);
      ++i;  // this CR may begin CR CR LF with the next
      state_ = State::AfterCrCr;
      // The group so far is "CR CR" again: the previous CR ended the empty line just emitted.
    } else {
      pushLine(out);
      state_ = State::Text;
    }
  }
}

bool OutputLineSplitter::partial(OutputLine& out) const {
  if (state_ != State::Text || line_.empty() || line_.size() > kPartialLimit) return false;
  out = {line_, false};
  return true;
}

void OutputLineSplitter::finish(std::vector<OutputLine>& out) {
  if (state_ == State::AfterCrCr) pushLine(out);
  else if (!line_.empty()) pushLine(out);
  state_ = State::Text;
}

}  // namespace qv
