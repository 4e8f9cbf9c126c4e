// Writing a file so that a failed write never destroys the version already on disk: every save
// of the program (documents, settings files, history, exports) goes through here.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/settings_tree.h"

namespace qv {

// Writes a file's new content beside it and puts it in place only once it is complete and on
// disk. A symbolic link is written through to its target; the old file's permissions and owner
// are kept. Where a file beside it cannot be made (a folder without write permission) or the
// file has other hard links, the file is rewritten in place, and on failure its old content is
// written back. Dropping the writer without commit() leaves the old file as it was.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(std::filesystem::path target);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  bool begin();
  bool write(std::string_view bytes);
  bool commit();

  // Why the last step failed: the step and the system's reason ("cannot write: No space left
  // on device"), and the reason alone.
  const std::string& error() const { return error_; }
  const std::string& reason() const { return reason_; }

 private:
  void setError(const std::string& what, int err);
  bool fail(const std::string& what, int err);
  void discard();

  std::filesystem::path target_;    // the file finally written (links resolved)
  std::filesystem::path temp_;      // the file beside it; empty when writing in place
  std::string oldContent_;          // kept for in-place writing, to undo a failed write
  bool inPlace_ = false;
  bool oldExisted_ = false;
  int fd_ = -1;
  std::string error_;
  std::string reason_;
};

// The whole content in one call. A failure ("Cannot write "<file>": <reason>.") leaves the old
// file intact.
Status WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes);

// The final target of a chain of symbolic links (the path itself when it is no link).
std::filesystem::path ResolveLinks(const std::filesystem::path& path);

}  // namespace qv
