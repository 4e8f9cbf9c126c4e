// Words, lines and characters of a document's text as the host hands it out (lines joined by
// CR LF, UTF-8).
#pragma once
#include <cstdint>
#include <string_view>

namespace qvplug {

struct WordCounts {
  std::int64_t words = 0;       // runs of characters other than spaces, tabs and line breaks
  std::int64_t lines = 0;       // the document's lines; an empty document has one
  std::int64_t characters = 0;  // characters (not bytes) without the line breaks
  bool operator==(const WordCounts&) const = default;
};

WordCounts CountWords(std::string_view text);

}  // namespace qvplug
