// How the diff engine compares lines: the option set, the ignored characters, tab width, depth.
#pragma once
#include <bitset>
#include <cstdint>
#include <string_view>

namespace qv {

// The comparison options; the values are the bits of the stored set.
enum class TrmDiffOption : std::uint8_t {
  fdoCaseSensitive = 0,
  fdoIgnoreCharacters = 1,
  fdoIgnoreTrailingWhiteSpace = 2,
  fdoIgnoreLeadingWhiteSpace = 3,
};

// A set of TrmDiffOption, empty by default.
class TrmDiffOptions {
 public:
  constexpr TrmDiffOptions() = default;
  constexpr TrmDiffOptions(std::initializer_list<TrmDiffOption> options) {
    for (auto o : options) bits_ |= bit(o);
  }
  constexpr bool has(TrmDiffOption o) const { return (bits_ & bit(o)) != 0; }
  constexpr void set(TrmDiffOption o, bool on) { bits_ = on ? (bits_ | bit(o)) : (bits_ & ~bit(o)); }
  constexpr std::uint8_t bits() const { return bits_; }
  constexpr bool operator==(const TrmDiffOptions&) const = default;

 private:
  static constexpr std::uint8_t bit(TrmDiffOption o) { return std::uint8_t(1u << unsigned(o)); }
  std::uint8_t bits_ = 0;
};

// Byte values removed from lines before comparing (with fdoIgnoreCharacters).
using IgnoredCharSet = std::bitset<256>;

// Every byte of the text once.
inline IgnoredCharSet IgnoredCharsOf(std::string_view text) {
  IgnoredCharSet set;
  for (unsigned char c : text) set.set(c);
  return set;
}

inline constexpr int kMinMatchDepth = 1;
inline constexpr int kMaxMatchDepth = 99;

// Everything a comparison depends on besides the two texts.
struct DiffSettings {
  TrmDiffOptions options;
  IgnoredCharSet ignoredChars;
  int tabWidth = 8;    // at least 1
  int matchDepth = 3;  // 1..99
  bool lineNumbers = false;
};

}  // namespace qv
