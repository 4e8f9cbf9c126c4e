// POSIX rendering of the file facilities.
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace qv {
namespace fs = std::filesystem;

namespace {

// Reads errno when it is called, so it has to run right after the failing call, before anything
// else can change errno.
std::string Errno() { return std::strerror(errno); }

// Limits of at least 1 MiB are given in whole MB, rounded down: 64*1024*1024 gives "64 MB" and
// 1500000 gives "1 MB". Smaller limits are given in bytes.
std::string TooLarge(std::uintmax_t limit) {
  return limit >= 1024 * 1024 ? "it is larger than " + std::to_string(limit / (1024 * 1024)) + " MB"
                              : "it is larger than " + std::to_string(limit) + " bytes";
}

}  // namespace

// The size from file_size is only an early refusal. The read loop checks the limit again against
// the bytes it actually gets, so a file that grows, or whose size cannot be read, is still cut
// off.
ReadResult ReadWholeFile(const fs::path& file, std::uintmax_t limit) {
  ReadResult result;
  std::error_code ec;
  if (fs::is_directory(file, ec)) {
    result.error = "it is a folder";
    return result;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    result.error = Errno();
    return result;
  }
  const auto size = fs::file_size(file, ec);
  if (!ec && size > limit) {
    result.error = TooLarge(limit);
    return result;
  }
  std::string bytes;
  char buf[65536];
  // A short last block makes read() fail, but gcount() still counts its bytes, so the tail is
  // kept. For a 70000-byte file, the reads give 65536, then 4464, then 0, and the loop ends on the
  // 0.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    bytes.append(buf, static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > limit) {
      result.error = TooLarge(limit);
      return result;
    }
  }
  // Hitting end of file sets eof and fail, which end the loop normally; only bad() means an I/O
  // error.
  if (in.bad()) {
    result.error = Errno();
    return result;
  }
  result.bytes = std::move(bytes);
  return result;
}

bool FileExists(const fs::path& file) {
  std::error_code ec;
  return fs::exists(file, ec) && !fs::is_directory(file, ec);
}

// A missing file, or one whose status cannot be read, counts as writable. fs::status follows
// symbolic links.
bool IsReadOnly(const fs::path& file) {
  std::error_code ec;
  const auto st = fs::status(file, ec);
  if (ec || !fs::exists(st)) return false;
  return (st.permissions() & fs::perms::owner_write) == fs::perms::none;
}

Status SetReadOnly(const fs::path& file, bool readOnly) {
  std::error_code ec;
  // Only the owner's write permission stands for the attribute; group and others stay as they are.
  fs::permissions(file, fs::perms::owner_write,
                  readOnly ? fs::perm_options::remove : fs::perm_options::add, ec);
  if (ec) return Status::Failure("Cannot change \"" + file.string() + "\": " + ec.message() + ".");
  return {};
}

// Returns nothing on error rather than the value file_size gives when it fails.
std::optional<std::uintmax_t> FileSize(const fs::path& file) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (ec) return std::nullopt;
  return size;
}

std::optional<std::int64_t> FileTime(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return std::nullopt;
  return static_cast<std::int64_t>(st.st_mtime);
}

// Flags 0 create the note or replace an existing one. The result is true only when setxattr
// returns 0.
bool SetFileNote(const fs::path& file, const std::string& name, std::string_view value) {
  const std::string key = "user." + name;
  return ::setxattr(file.c_str(), key.c_str(), value.data(), value.size(), 0) == 0;
}

std::optional<std::string> FileNote(const fs::path& file, const std::string& name) {
  const std::string key = "user." + name;
  // A size-0 getxattr is a size query. If the value grew between the two calls, the second call
  // returns the larger length, which fails the got <= size test and loops again. An empty note
  // returns "".
  for (;;) {
    const ssize_t size = ::getxattr(file.c_str(), key.c_str(), nullptr, 0);
    if (size < 0) return std::nullopt;
    std::string value(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::getxattr(file.c_str(), key.c_str(), value.data(), value.size());
    if (got >= 0 && got <= size) {
      value.resize(static_cast<std::size_t>(got));
      return value;
    }
    if (got < 0 && errno != ERANGE) return std::nullopt;  // ERANGE: it grew meanwhile
  }
}

}  // namespace qv
