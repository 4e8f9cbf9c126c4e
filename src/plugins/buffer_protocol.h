// How the host functions hand texts to a plug-in's buffer and lengths and booleans back to it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// -1 for true, 0 for false.
constexpr std::int32_t PluginBool(bool value) { return value ? -1 : 0; }

// Copies at most size - 1 characters and a zero byte; the characters before the first zero byte.
// Writes nothing (0) for a null buffer, a size of 1 or less, or an empty or missing text.
std::int32_t CopyToPluginBuffer(const std::optional<std::string>& text, char* buffer, std::int32_t size);

// The full length, or -1 for a missing text; lengths past 32 bits are cut to the largest value.
std::int32_t PluginLength(const std::optional<std::int64_t>& length);
std::int32_t PluginLength(const std::optional<std::string>& text);

// A text handed in by a plug-in; nothing for a null pointer.
std::optional<std::string_view> PluginText(const char* text);

}  // namespace qv
