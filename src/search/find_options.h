// The options of one search and the record a recorded find step carries: the search text with
// its six options, also in the fixed-size block form a macro step stores.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

struct TFindOptions {
  std::uint8_t Origin = 0;     // 0 from the cursor, 1 from the top of the document
  std::uint8_t Scope = 1;      // 0 selection only, 1 current file, 2 all open files
  bool CaseSensitive = false;
  bool WholeWords = false;
  bool RegExp = false;         // regular-expression search
  std::uint8_t Direction = 0;  // 0 forward, 1 backward
  bool operator==(const TFindOptions&) const = default;
};

// Values outside their range become the nearest meaningful one (a stored Scope of 7 is the
// current file), so options read from a file or a step never reach the search out of range.
TFindOptions Normalized(TFindOptions o);

// The search a find step repeats.
struct TFindData {
  std::string SearchText;  // at most kFindTextMax bytes
  TFindOptions Options;
  bool operator==(const TFindData&) const = default;
};

inline constexpr std::size_t kFindTextMax = 255;
// The block: the text as a length byte and 255 bytes, the six option bytes, zero padding.
inline constexpr std::size_t kFindDataSize = 519;

// Cuts the text to kFindTextMax bytes (never inside a UTF-8 sequence) and normalizes the options.
TFindData MakeFindData(std::string_view searchText, const TFindOptions& options);

std::string EncodeFindData(const TFindData& data);
// Nothing for a block of another size; a length byte above 255 cannot occur, any byte is read.
std::optional<TFindData> DecodeFindData(std::string_view block);

}  // namespace qv
