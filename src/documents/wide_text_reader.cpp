// Pieces of 1 MB are decoded as they arrive; a surrogate pair split by a piece's end waits for the
// next piece, so the text comes out as if decoded whole.
#include "documents/wide_text_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

namespace qv {

namespace {
constexpr std::size_t kPiece = 1 << 20;  // even, so pieces hold whole code units

// Reads until n bytes are in or the file ends; -1 on an error.
long readFull(int fd, char* out, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::read(fd, out + got, n - got);
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return static_cast<long>(got);
}
}  // namespace

WideTextRead ReadWideTextFile(const std::string& path, TTextFormat format, ByteStore& text) {
  WideTextRead result;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.error = std::strerror(errno);
    return result;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    result.error = "not a regular file";
    return result;
  }
  const bool bigEndian = format == TTextFormat::tfUnicodeBigEndian;
  const std::string_view mark = ByteOrderMark(format);
  char head[2];
  if (mark.size() != 2 || readFull(fd, head, 2) != 2 || std::string_view(head, 2) != mark) {
    result.error = "damaged byte-order mark";
    return result;
  }
  // Text that is mostly ASCII takes half the file's size.
  if (!text.reserve(static_cast<std::size_t>(st.st_size) / 2 + 16)) {
    result.error = "not enough memory";
    return result;
  }
  std::vector<char> piece(kPiece);
  std::size_t carry = 0;
  for (;;) {
    const long got = readFull(fd, piece.data() + carry, kPiece - carry);
    if (got < 0) {
      result.error = std::strerror(errno);
      return result;
    }
    const std::size_t have = carry + static_cast<std::size_t>(got);
    const bool end = have < kPiece;
    std::size_t use = have & ~std::size_t{1};
    if (!end && use >= 2) {
      const auto a = static_cast<unsigned char>(piece[use - 2]);
      const auto b = static_cast<unsigned char>(piece[use - 1]);
      const unsigned unit = bigEndian ? (a << 8) | b : (b << 8) | a;
      if (unit >= 0xD800 && unit <= 0xDBFF) use -= 2;  // its partner may open the next piece
    }
    if (end && have % 2 != 0) result.strayByte = static_cast<unsigned char>(piece[have - 1]);
    if (!AppendUtf16AsUtf8(std::string_view(piece.data(), use), bigEndian, text)) {
      result.error = "not enough memory";
      return result;
    }
    if (text.size() > static_cast<std::size_t>(INT_MAX)) {
      result.error = "too large to edit (2 GB at most)";
      return result;
    }
    if (end) break;
    carry = have - use;
    std::memmove(piece.data(), piece.data() + use, carry);
  }
  text.shrinkToFit();
  result.ok = true;
  return result;
}

}  // namespace qv
