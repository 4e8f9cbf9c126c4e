// Reading a whole text from the host: ask its length, then fetch it with room for the zero byte.
#pragma once
#include <stdint.h>

#include <string>

namespace qvplug {

template <typename Len, typename Get>
std::string ReadHostText(Len length, Get get) {
  const int32_t n = length();
  if (n <= 0) return {};
  std::string buffer(static_cast<std::size_t>(n) + 1, '\0');
  const int32_t copied = get(buffer.data(), n + 1);
  buffer.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  return buffer;
}

}  // namespace qvplug
