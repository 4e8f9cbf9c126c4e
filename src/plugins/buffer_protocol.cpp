// The host functions' buffer protocol.
#include "plugins/buffer_protocol.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace qv {

// Example: text "hello", size 4: n = min(5, 3) = 3, the buffer gets "hel" and a zero byte, and the
// result is 3. A text with a zero byte inside it returns only the length up to that byte.
std::int32_t CopyToPluginBuffer(const std::optional<std::string>& text, char* buffer, std::int32_t size) {
  if (!buffer || size <= 1 || !text || text->empty()) return 0;
  // size is at least 2 here, so size - 1 is positive and leaves room for the terminator.
  const std::size_t n = std::min(text->size(), static_cast<std::size_t>(size) - 1);
  std::memcpy(buffer, text->data(), n);
  buffer[n] = '\0';
  return static_cast<std::int32_t>(::strnlen(buffer, n));
}

std::int32_t PluginLength(const std::optional<std::int64_t>& length) {
  if (!length) return -1;
  // Negative lengths become 0 and lengths above INT32_MAX become INT32_MAX; -1 is kept only for a
  // missing value.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(*length, 0, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t PluginLength(const std::optional<std::string>& text) {
  if (!text) return -1;
  return PluginLength(std::optional<std::int64_t>(static_cast<std::int64_t>(text->size())));
}

std::optional<std::string_view> PluginText(const char* text) {
  if (!text) return std::nullopt;
  // The view points into the plug-in's memory, so it must not be kept after the call returns.
  return std::string_view(text);
}

}  // namespace qv
