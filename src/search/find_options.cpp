// Search options: normalizing and the block form of a find step.
#include "search/find_options.h"

#include <algorithm>

namespace qv {

TFindOptions Normalized(TFindOptions o) {
  // Origin and Direction are clamped to 1, but an out-of-range Scope falls back to 1 (the current
  // file), not to 2.
  if (o.Origin > 1) o.Origin = 1;
  if (o.Scope > 2) o.Scope = 1;
  if (o.Direction > 1) o.Direction = 1;
  return o;
}

TFindData MakeFindData(std::string_view searchText, const TFindOptions& options) {
  std::size_t n = std::min(searchText.size(), kFindTextMax);
  // A cut inside a multi-byte character drops that character's leading bytes as well.
  if (n < searchText.size())
    while (n > 0 && (static_cast<unsigned char>(searchText[n]) & 0xC0) == 0x80) --n;
  return {std::string(searchText.substr(0, n)), Normalized(options)};
}

std::string EncodeFindData(const TFindData& data) {
  // Encoding goes through MakeFindData, so an over-long text or an out-of-range option never
  // reaches the block.
  const TFindData d = MakeFindData(data.SearchText, data.Options);
  std::string block(kFindDataSize, '\0');
  // The length fits in one byte since the text is at most 255 bytes; the text fills bytes 1 to 255
  // and the options start at 256.
  block[0] = static_cast<char>(d.SearchText.size());
  block.replace(1, d.SearchText.size(), d.SearchText);
  const TFindOptions& o = d.Options;
  const std::uint8_t bytes[] = {o.Origin, o.Scope, o.CaseSensitive, o.WholeWords, o.RegExp, o.Direction};
  for (std::size_t i = 0; i < 6; ++i) block[256 + i] = static_cast<char>(bytes[i]);
  return block;
}

std::optional<TFindData> DecodeFindData(std::string_view block) {
  if (block.size() != kFindDataSize) return std::nullopt;
  const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(block[i]); };
  TFindData d;
  // A length byte of at most 255 keeps the text within bytes 1 to 255 of the block.
  d.SearchText.assign(block.substr(1, at(0)));
  d.Options.Origin = at(256);
  d.Options.Scope = at(257);
  d.Options.CaseSensitive = at(258) != 0;
  d.Options.WholeWords = at(259) != 0;
  d.Options.RegExp = at(260) != 0;
  d.Options.Direction = at(261);
  d.Options = Normalized(d.Options);
  return d;
}

}  // namespace qv
