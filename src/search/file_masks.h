// The masks of a find in files: "*.c;*.h;!build" split at ";" as written, wildcard matching of
// names, and the "!" masks that leave files and folders out.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// "*" any run of characters, "?" one character; ASCII letters match without regard to case, and
// a mask ending in ".*" also matches names without a dot ("*.*" matches every name).
bool MaskMatches(std::string_view mask, std::string_view name);

class FileMasks {
 public:
  // Split at ";" and used exactly as written (a blank after a semicolon belongs to the next mask);
  // empty pieces match nothing; a piece starting with "!" excludes what the rest matches. Masks
  // that only exclude search every other file.
  explicit FileMasks(std::string_view text);

  // The including masks in their order (a file matched by two is listed twice).
  const std::vector<std::string>& includes() const { return includes_; }
  // True when a "!" mask matches the name of this file or folder.
  bool Excluded(std::string_view name) const;
  bool Empty() const { return includes_.empty(); }

 private:
  std::vector<std::string> includes_;
  std::vector<std::string> excludes_;
};

}  // namespace qv
