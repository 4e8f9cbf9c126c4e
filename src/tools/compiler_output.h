// Reading a file name and line out of one line of a tool's output with a user's parser rule.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// One console line read with a parser rule. Column and Line are -1 when not found; Line is
// 1-based as the tool wrote it.
struct TCompilerOutputParsedLine {
  std::string FileName;
  std::int32_t Column = -1;
  std::int32_t Line = -1;
  bool operator==(const TCompilerOutputParsedLine&) const = default;
};

// Rule language: "%n" file name, "%l" line, "%c" column, each read up to the rule character
// that follows; "*text" skips the line up to and including text; "?" does nothing; other
// characters ("\" quoting the next) are literals skipped before the next %n or %l.
// The whole parse, whether or not it found a file name.
TCompilerOutputParsedLine ParseCompilerOutputLine(std::string_view rule, std::string_view line);

// The parse of a console line, kept only when it found a file name.
std::optional<TCompilerOutputParsedLine> ParseConsoleLine(std::string_view rule, std::string_view line);

}  // namespace qv
