// Cutting a process's output bytes into lines as they arrive.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct OutputLine {
  std::string text;
  bool complete = true;  // false: the start of a line whose break has not arrived yet
  bool operator==(const OutputLine&) const = default;
};

// Breaks are LF, CR, CR LF and CR CR LF, also when a break is cut between two reads. A line
// longer than maxLine bytes is passed on in pieces of maxLine bytes, so output without breaks
// cannot exhaust memory.
class OutputLineSplitter {
 public:
  static constexpr std::size_t kDefaultMaxLine = 16u << 20;
  explicit OutputLineSplitter(std::size_t maxLine = kDefaultMaxLine) : maxLine_(maxLine) {}

  // Appends the complete lines found in the bytes to out.
  void feed(std::string_view bytes, std::vector<OutputLine>& out);
  // The partly received line, reported only while it is short (a prompt, a progress line).
  bool partial(OutputLine& out) const;
  // End of output: the last line without a break becomes complete.
  void finish(std::vector<OutputLine>& out);

 private:
  enum class State { Text, AfterCr, AfterCrCr };
  void pushLine(std::vector<OutputLine>& out);
  std::size_t maxLine_;
  std::string line_;
  State state_ = State::Text;
  bool cut_ = false;  // the last line was passed on because it reached maxLine
};

}  // namespace qv
