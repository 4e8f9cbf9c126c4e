// Writing beside the file and renaming into place, with an in-place fallback that can undo itself.
#include "platform/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {
namespace fs = std::filesystem;

namespace {

// Bounds the link chain so that a link loop ends; after 40 hops the path reached so far is
// returned as it is.
constexpr int kMaxLinkDepth = 40;

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // write() may take fewer bytes than offered, so the loop continues with the rest. An
    // interrupted call (EINTR) is retried.
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool ReadAll(int fd, std::string& out) {
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A read of 0 bytes marks the end of the file.
    if (n == 0) return true;
    out.append(buf, static_cast<std::size_t>(n));
  }
}

void SyncFolder(const fs::path& folder) {
  // Syncing the folder makes the rename itself durable; failures here are ignored. An empty parent
  // path means the current folder.
  const int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

mode_t CurrentUmask() {
  // The umask can only be read by setting it, so the old value is put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

fs::path ResolveLinks(const fs::path& path) {
  fs::path current = path;
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(current, ec))) return current;
    const fs::path next = fs::read_symlink(current, ec);
    if (ec) return current;
    // A relative link target is taken from the link's own folder: "/a/b" pointing to "c" continues
    // at "/a/c".
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  return current;
}

AtomicFileWriter::AtomicFileWriter(fs::path target) : target_(ResolveLinks(target)) {}

AtomicFileWriter::~AtomicFileWriter() { discard(); }

void AtomicFileWriter::setError(const std::string& what, int err) {
  reason_ = std::strerror(err);
  error_ = what + ": " + reason_;
}

bool AtomicFileWriter::fail(const std::string& what, int err) {
  setError(what, err);
  discard();
  return false;
}

void AtomicFileWriter::discard() {
  if (fd_ < 0) return;
  if (inPlace_) {
    // Put the old content back; a full disk has room for it since the new content was cut off.
    ::lseek(fd_, 0, SEEK_SET);
    if (WriteAll(fd_, oldContent_)) {
      // Truncating to the old size removes any tail left by new content that was longer than the
      // old content.
      if (::ftruncate(fd_, static_cast<off_t>(oldContent_.size())) == 0) ::fsync(fd_);
    }
  }
  ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

bool AtomicFileWriter::begin() {
  discard();
  error_.clear();
  reason_.clear();
  struct stat old {};
  oldExisted_ = ::stat(target_.c_str(), &old) == 0;
  if (oldExisted_ && !S_ISREG(old.st_mode)) return fail("not a regular file", S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
  const fs::path folder = target_.parent_path();
  std::string tempName = ".";
  tempName += target_.filename().string();
  // For "notes.txt" the pattern is ".notes.txt.qvsave-XXXXXX". mkstemp replaces the X's and
  // creates the file exclusively. Keeping it in the same folder keeps the rename on one file
  // system.
  tempName += ".qvsave-XXXXXX";
  std::string pattern = (folder / tempName).string();
  // With other hard links, a rename would give this name a new file and split it from its links,
  // so the file is rewritten in place instead.
  inPlace_ = oldExisted_ && old.st_nlink > 1;
  if (!inPlace_) {
    fd_ = ::mkstemp(pattern.data());
    if (fd_ < 0) {
      if (!oldExisted_) return fail("cannot create file", errno);
      inPlace_ = true;  // the folder refuses new files; the file itself may still be writable
    } else {
      temp_ = pattern;
      // A new file gets 0666 minus the umask, e.g. 0666 & ~022 = 0644; an existing file keeps its
      // permission bits.
      const mode_t mode = oldExisted_ ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());
      ::fchmod(fd_, mode);
      // A failed fchown on a file the process owns is ignored, and the temporary file is used as
      // usual.
      if (oldExisted_ && ::fchown(fd_, old.st_uid, old.st_gid) != 0) {
        // Another owner's file would change hands by the rename: rewrite it in place instead.
        if (old.st_uid != ::geteuid()) {
          ::close(fd_);
          fd_ = -1;
          ::unlink(temp_.c_str());
          temp_.clear();
          inPlace_ = true;
        }
      }
    }
  }
  if (inPlace_) {
    fd_ = ::open(target_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) return fail("cannot open file", errno);
    oldContent_.clear();
    // The whole old content is held in memory so that discard() can write it back.
    if (!ReadAll(fd_, oldContent_)) {
      const int err = errno;
      ::close(fd_);
      fd_ = -1;
      return fail("cannot read file", err);
    }
    // Rewinding makes the new bytes overwrite the file from offset 0.
    if (::lseek(fd_, 0, SEEK_SET) < 0) return fail("cannot seek", errno);
  }
  return true;
}

bool AtomicFileWriter::write(std::string_view bytes) {
  if (fd_ < 0) {
    if (error_.empty()) setError("file not open", EBADF);
    return false;
  }
  if (!WriteAll(fd_, bytes)) return fail("cannot write", errno);
  return true;
}

bool AtomicFileWriter::commit() {
  if (fd_ < 0) {
    if (error_.empty()) setError("file not open", EBADF);
    return false;
  }
  if (inPlace_) {
    // The current offset equals the bytes written. Truncating there cuts the old tail: an old
    // 100-byte file rewritten with 60 bytes ends at 60.
    const off_t end = ::lseek(fd_, 0, SEEK_CUR);
    if (end < 0 || ::ftruncate(fd_, end) != 0) return fail("cannot truncate", errno);
  }
  // Data is flushed before the rename, so the name never points to content that is not yet on
  // disk.
  if (::fsync(fd_) != 0) return fail("cannot flush", errno);
  if (inPlace_) {
    // Once committed in place there is nothing to undo, and with fd_ at -1 the destructor's
    // discard() does nothing.
    oldContent_.clear();
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) {
      setError("cannot close", errno);
      return false;
    }
    return true;
  }
  if (::close(fd_) != 0) {
    fd_ = -1;
    const int err = errno;
    ::unlink(temp_.c_str());
    temp_.clear();
    setError("cannot close", err);
    return false;
  }
  fd_ = -1;
  // rename replaces the target in one step, so readers see either the old file or the complete new
  // one.
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp_.c_str());
    temp_.clear();
    setError("cannot replace file", err);
    return false;
  }
  temp_.clear();
  SyncFolder(target_.parent_path());
  return true;
}

Status WriteFileAtomically(const fs::path& file, std::string_view bytes) {
  AtomicFileWriter writer(file);
  // Each step runs only after the previous one succeeded. On failure the writer's destructor
  // discards the temporary file or restores the old content.
  if (writer.begin() && writer.write(bytes) && writer.commit()) return {};
  return Status::Failure("Cannot write \"" + file.string() + "\": " + writer.reason() + ".");
}

}  // namespace qv
