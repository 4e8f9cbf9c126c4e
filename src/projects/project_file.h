// Project files (".cpr"): the entry record, reading and writing the INI text, relative names
// and the signature test.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "documents/bookmarks.h"
#include "documents/file_data.h"

namespace qv {

// A placement value the file did not hold.
inline constexpr std::int32_t kUnknownPlacement = -9999;
inline constexpr std::string_view kProjectSignature = "Quirvane project file";

// One file of a project with the editing state it had when its document last closed. While a
// project is open the name is absolute; the stored (relative) form lives only in the file.
class TPrjFileData : public TFileData {
 public:
  using TFileData::TFileData;

  bool Open = false;
  bool MakeFile = false;  // at most one entry of a project has it
  std::int32_t Top = 0;
  std::int32_t Left = 0;
  std::int32_t Height = 0;
  std::int32_t TopLine = 0;  // 0-based
  std::int32_t CursorX = 0;  // 0-based
  std::int32_t CursorY = 0;  // 0-based
  std::int32_t Width = 0;
  TBookmarkList Bookmarks;  // 1-based X and Y
  std::string Highlighter;  // empty: the default one for the extension
};

// The [General] section.
struct ProjectGeneral {
  int filesCount = 0;
  int activeFile = 0;  // 1-based position, 0 for none
  bool maximized = true;
  bool relativePath = false;
  std::string root;
};

struct ProjectFileContent {
  ProjectGeneral general;
  std::vector<TPrjFileData> entries;  // stored names, file order; unnamed sections left out
  // Sections of 1..FilesCount that are not in the text at all: the file was cut short. The
  // first hundred are named; missingCount counts them all.
  std::vector<int> missingSections;
  int missingCount = 0;
};

// Reads the text of a project file. Sections beyond FilesCount are ignored; a section without
// a Name is skipped.
ProjectFileContent ParseProjectText(std::string_view text);

// The whole file, CR LF line ends; entry names are written as given.
std::string ProjectFileText(const ProjectGeneral& general, const std::vector<const TPrjFileData*>& entries);

// The folder names are relative to: Root when set (a relative Root is taken in the project
// file's folder), else the project file's folder.
std::string ProjectBaseFolder(const std::string& root, const std::string& projectFileName);

// A file name as a project file stores it: relative to the base folder, "/" between names; a
// name beginning with "//" unchanged.
std::string StoredProjectName(const std::string& fileName, const std::string& baseFolder);
// A stored name back as an absolute one. "\" counts as "/", so files written elsewhere load; an
// absolute name ("/...", "//...", "C:\...") is only tidied.
std::string ResolveProjectName(const std::string& stored, const std::string& baseFolder);
// "." segments dropped, ".." takes away the segment before it, separators made single "/".
std::string NormalizeProjectPath(std::string_view path);

// The file exists, its extension is ".cpr" in any case, and [General] Signature is the
// project signature in any case.
bool IsProjectFile(const std::string& fileName);

}  // namespace qv
