// Small file facilities: whole-file reads, read-only attribute, file time and size, file notes.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/settings_tree.h"

namespace qv {

// The whole file, or nothing when it cannot be read or is larger than `limit` bytes.
struct ReadResult {
  std::optional<std::string> bytes;
  std::string error;  // why not, when bytes is empty
};
ReadResult ReadWholeFile(const std::filesystem::path& file, std::uintmax_t limit);

bool FileExists(const std::filesystem::path& file);  // a file, not a folder
// Read-only means the owner may not write it.
bool IsReadOnly(const std::filesystem::path& file);
Status SetReadOnly(const std::filesystem::path& file, bool readOnly);
std::optional<std::uintmax_t> FileSize(const std::filesystem::path& file);
// Last modification, seconds since 1970 (UTC).
std::optional<std::int64_t> FileTime(const std::filesystem::path& file);

// A short note the file system keeps with a file (a user extended attribute, name without the
// "user." prefix). Setting fails where the file system keeps none; reading gives nothing then.
bool SetFileNote(const std::filesystem::path& file, const std::string& name, std::string_view value);
std::optional<std::string> FileNote(const std::filesystem::path& file, const std::string& name);

}  // namespace qv
