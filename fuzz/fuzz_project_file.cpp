// Fuzz target: the project-file reader, and writing back what it read.
// fuzz-link: qv_projects
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "projects/project_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const qv::ProjectFileContent read = qv::ParseProjectText(text);
  std::vector<const qv::TPrjFileData*> entries;
  for (const auto& e : read.entries) {
    entries.push_back(&e);
    (void)qv::ResolveProjectName(e.FileName(), "/base/folder");
  }
  // What was read is written back and reads the same, unless a value held a line break.
  for (const auto& e : read.entries)
    if (e.FileName().find_first_of("\r\n") != std::string::npos ||
        e.Highlighter.find_first_of("\r\n") != std::string::npos || read.general.root.find_first_of("\r\n") != std::string::npos)
      return 0;
  const qv::ProjectFileContent again = qv::ParseProjectText(qv::ProjectFileText(read.general, entries));
  if (again.entries.size() != read.entries.size()) __builtin_trap();
  for (std::size_t i = 0; i < read.entries.size(); ++i)
    if (again.entries[i].FileName() != read.entries[i].FileName() ||
        again.entries[i].Bookmarks != read.entries[i].Bookmarks || again.entries[i].CursorY != read.entries[i].CursorY)
      __builtin_trap();
  return 0;
}
