// One file searched as a whole text.
#include "search/file_searcher.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace qv {
namespace {

std::string ErrnoText(int err) { return std::strerror(err); }

// Closes the descriptor and unmaps on every path out.
struct FileHandle {
  int fd = -1;
  void* map = MAP_FAILED;
  std::size_t mapSize = 0;
  ~FileHandle() {
    if (map != MAP_FAILED) munmap(map, mapSize);
    if (fd >= 0) close(fd);
  }
};

constexpr std::size_t kMapFrom = 32u << 20;  // larger files are mapped, smaller ones read

bool HasBareCr(std::string_view bytes) {
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  while ((p = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p))))) {
    if (p + 1 == end || p[1] != '\n') return true;
    p += 2;
  }
  return false;
}

bool HasBareLf(std::string_view bytes) {
  const char* base = bytes.data();
  const char* p = base;
  const char* end = base + bytes.size();
  while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))))) {
    if (p == base || p[-1] != '\r') return true;
    ++p;
  }
  return false;
}

// Length without a line break at the very end.
std::size_t WithoutFinalBreak(std::string_view bytes) {
  std::size_t n = bytes.size();
  if (n >= 2 && bytes[n - 2] == '\r' && bytes[n - 1] == '\n') return n - 2;
  if (n >= 1 && (bytes[n - 1] == '\n' || bytes[n - 1] == '\r')) return n - 1;
  return n;
}

// Line breaks in the bytes, CR LF counted once.
std::size_t CountBreaks(std::string_view bytes) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') ++n;
    else if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) ++n;
  }
  return n;
}

std::int32_t Clamp32(std::size_t v) {
  return v > static_cast<std::size_t>(INT32_MAX) ? INT32_MAX : static_cast<std::int32_t>(v);
}

}  // namespace

FileOutcome FileSearcher::SearchFile(const std::string& path, const HitGate& takeHit) {
  FileOutcome out;
  FileHandle h;
  // Non-blocking so that a named pipe matched by a mask cannot hang the search.
  h.fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (h.fd < 0) {
    out.kind = FileOutcome::Kind::Unreadable;
    out.problem = ErrnoText(errno);
    return out;
  }
  struct stat st {};
  if (fstat(h.fd, &st) != 0) {
    out.kind = FileOutcome::Kind::Unreadable;
    out.problem = ErrnoText(errno);
    return out;
  }
  if (!S_ISREG(st.st_mode)) {
    out.kind = FileOutcome::Kind::NotText;
    return out;
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  std::string_view bytes;
  if (size >= kMapFrom) {
    h.map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, h.fd, 0);
    if (h.map == MAP_FAILED) {
      out.kind = FileOutcome::Kind::Unreadable;
      out.problem = ErrnoText(errno);
      return out;
    }
    h.mapSize = size;
    madvise(h.map, size, MADV_SEQUENTIAL);
    bytes = std::string_view(static_cast<const char*>(h.map), size);
  } else {
    // Grown, never shrunk: refilling zeros for every file would cost as much as reading it.
    if (buffer_.size() < size) buffer_.resize(size);
    std::size_t got = 0;
    while (got < size) {
      const ssize_t n = read(h.fd, buffer_.data() + got, size - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        out.kind = FileOutcome::Kind::Unreadable;
        out.problem = ErrnoText(errno);
        return out;
      }
      if (n == 0) break;  // the file shrank meanwhile: what is there is searched
      got += static_cast<std::size_t>(n);
    }
    bytes = std::string_view(buffer_.data(), got);
  }
  if (std::memchr(bytes.data(), 0, std::min(bytes.size(), kTextProbeBytes))) {
    out.kind = FileOutcome::Kind::NotText;
    return out;
  }
  SearchBytes(path, bytes, takeHit, out);
  return out;
}

FileOutcome FileSearcher::SearchText(const std::string& name, std::string_view text, const HitGate& takeHit) {
  FileOutcome out;
  Scan(name, text, 0, takeHit, out);
  return out;
}

void FileSearcher::SearchBytes(const std::string& name, std::string_view bytes, const HitGate& takeHit,
                               FileOutcome& out) {
  // A regular expression whose required characters are missing cannot match.
  if (!phrase_.MayHit(bytes)) return;
  // The bytes themselves serve when every break is LF or CR LF and no hit can hold a break, or
  // when they already are the CR LF form; otherwise the CR LF form is made.
  bool asIs;
  if (phrase_.MaySpanLines()) {
    asIs = !HasBareCr(bytes) && !HasBareLf(bytes);
  } else {
    // Most files hold no hit: look for one before looking at the line breaks.
    bool any = false;
    phrase_.ForEachHit(bytes, 0, bytes.size(), [&](std::size_t, std::size_t) { return !(any = true); });
    if (!any) return;
    asIs = !HasBareCr(bytes);
  }
  if (asIs) {
    Scan(name, bytes.substr(0, WithoutFinalBreak(bytes)), 0, takeHit, out);
    return;
  }
  if (bytes.size() <= kWholeTextLimit) {
    JoinLinesCrLf(bytes, joined_);
    Scan(name, joined_, 0, takeHit, out);
    return;
  }
  // A huge file is joined piece by piece, each piece ending after a line break where it can; a
  // hit cannot run across two pieces.
  std::size_t line = 0;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = std::min(bytes.size(), at + kJoinPiece);
    if (end < bytes.size()) {
      const std::string_view window = bytes.substr(at, end - at);
      const std::size_t brk = window.find_last_of("\r\n");
      if (brk != std::string_view::npos && brk > 0) end = at + brk + 1;
      if (end < bytes.size() && bytes[end - 1] == '\r' && bytes[end] == '\n') ++end;
    }
    const std::string_view piece = bytes.substr(at, end - at);
    JoinLinesCrLf(piece, joined_);
    Scan(name, joined_, line, takeHit, out);
    line += CountBreaks(piece);
    at = end;
  }
}

void FileSearcher::Scan(const std::string& name, std::string_view text, std::size_t firstLine,
                        const HitGate& takeHit, FileOutcome& out) {
  LineLocator lines(text, firstLine);
  phrase_.ForEachHit(text, 0, text.size(), [&](std::size_t pos, std::size_t len) {
    const LineLocator::Place place = lines.Locate(pos);
    const std::string_view lineText = lines.LineText(place.lineStart, kMaxResultLineText);
    if (!takeHit(sizeof(TFindTextResult) + name.size() + lineText.size())) return false;
    TFindTextResult hit;
    hit.FileName = name;
    hit.Column = Clamp32(place.column);
    hit.Line = Clamp32(place.line);
    hit.LineText = std::string(lineText);
    hit.Length = Clamp32(len);
    out.hits.push_back(std::move(hit));
    return true;
  });
  if (auto error = phrase_.MatchError(); error && out.problem.empty()) out.problem = *error;
}

}  // namespace qv
