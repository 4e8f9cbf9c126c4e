#include "word_counts.h"

namespace qvplug {

namespace {

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// A UTF-8 continuation byte belongs to the character before it.
bool StartsCharacter(unsigned char c) { return (c & 0xC0) != 0x80; }

}  // namespace

WordCounts CountWords(std::string_view text) {
  WordCounts counts;
  counts.lines = 1;
  bool inWord = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n' || c == '\r') {
      // CR LF, a lone CR and a lone LF are one break each.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      ++counts.lines;
      inWord = false;
      continue;
    }
    if (StartsCharacter(c)) ++counts.characters;
    if (IsBlank(c)) {
      inWord = false;
    } else if (!inWord) {
      inWord = true;
      ++counts.words;
    }
  }
  return counts;
}

}  // namespace qvplug
