// Reading and writing project files, and the relative-name rule their entries follow.
#include "projects/project_file.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "platform/ini_file.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

// The section name used by every read of [General].
constexpr std::string_view kGeneral = "General";

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

// Every path helper works on this form, so "\" and "/" are interchangeable in stored and given
// names.
std::string Slashes(std::string_view name) {
  std::string s(name);
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

bool IsUnc(std::string_view s) { return s.size() >= 2 && s[0] == '/' && s[1] == '/'; }
bool HasDrive(std::string_view s) {
  // Only a letter, a colon and a slash pass. s[0] | 0x20 folds 'A'..'Z' onto 'a'..'z', so "c:/"
  // and "C:/" pass while "C:" alone or "C:x" do not.
  return s.size() >= 3 && ((s[0] | 0x20) >= 'a' && (s[0] | 0x20) <= 'z') && s[1] == ':' && s[2] == '/';
}

// Empty pieces are dropped, so "/a//b/" gives {a, b}; the caller must keep any leading "/" or "//"
// itself.
std::vector<std::string> Segments(std::string_view path) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) out.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

std::string Join(const std::vector<std::string>& segments, std::size_t from = 0) {
  std::string out;
  for (std::size_t i = from; i < segments.size(); ++i) {
    if (!out.empty()) out += '/';
    out += segments[i];
  }
  return out;
}

void Line(std::string& out, std::string_view text) {
  out += text;
  out += "\r\n";
}

void Value(std::string& out, std::string_view key, std::string_view value) {
  out += key;
  out += '=';
  Line(out, value);
}

void Value(std::string& out, std::string_view key, std::int64_t value) { Value(out, key, std::to_string(value)); }

}  // namespace

// Example: "C:\x\..\y\.\z" becomes "C:/y/z". "/.." becomes "/" because an absolute path drops a
// ".." it cannot undo, while "../a/.." stays "..".
std::string NormalizeProjectPath(std::string_view raw) {
  const std::string path = Slashes(raw);
  std::string prefix;
  if (IsUnc(path)) prefix = "//";
  else if (!path.empty() && path[0] == '/') prefix = "/";
  std::vector<std::string> kept;
  for (std::string& seg : Segments(path)) {
    if (seg == ".") continue;
    if (seg == "..") {
      if (!kept.empty() && kept.back() != "..") kept.pop_back();
      else if (prefix.empty()) kept.push_back(seg);  // a relative path keeps what it cannot undo
      continue;
    }
    kept.push_back(std::move(seg));
  }
  return prefix + Join(kept);
}

ProjectFileContent ParseProjectText(std::string_view text) {
  const IniFile ini = IniFile::Parse(text);
  ProjectFileContent c;
  ProjectGeneral& g = c.general;
  g.filesCount = ini.ReadInteger(kGeneral, "FilesCount", 0);
  g.activeFile = ini.ReadInteger(kGeneral, "ActiveFile", 0);
  g.maximized = ini.ReadBool(kGeneral, "Maximized", true);
  g.relativePath = ini.ReadBool(kGeneral, "RelativePath", false);
  g.root = ini.ReadString(kGeneral, "Root", "");

  // Only sections the text holds can yield entries, so a huge count costs nothing.
  std::map<int, std::string> present;
  for (const std::string& section : ini.ReadSections()) {
    // A candidate section is "File" in any case plus digits naming a number from 1 to FilesCount.
    // "File01" fails the round trip through std::to_string, and the ten-digit cap keeps std::stoll
    // in range.
    if (section.size() < 5 || !EqualsIgnoringCase(std::string_view(section).substr(0, 4), "File")) continue;
    const std::string digits = section.substr(4);
    if (digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const long long n = std::stoll(digits);
    if (std::to_string(n) != digits || n < 1 || n > g.filesCount) continue;
    // emplace keeps the first section seen for a number, so when two sections name one number the
    // later one is ignored.
    present.emplace(static_cast<int>(n), section);
  }
  // Example: FilesCount=3 with sections File1 and File3 gives missingCount 1 and missingSections
  // {2}, and a zero or negative count gives 0. A present section without a Name is not counted as
  // missing.
  c.missingCount = g.filesCount > 0 ? g.filesCount - static_cast<int>(present.size()) : 0;
  // The loop stops after 100 gaps, so even with a huge FilesCount it runs at most the present
  // sections plus 100 times.
  for (int i = 1; i <= g.filesCount && c.missingSections.size() < 100; ++i)
    if (!present.contains(i)) c.missingSections.push_back(i);
  for (const auto& [i, section] : present) {
    const std::string name = ini.ReadString(section, "Name", "");
    if (name.empty()) continue;
    TPrjFileData e(name);
    e.Open = ini.ReadBool(section, "Open", false);
    e.MakeFile = ini.ReadBool(section, "MakeFile", false);
    e.Left = ini.ReadInteger(section, "Left", kUnknownPlacement);
    e.Top = ini.ReadInteger(section, "Top", kUnknownPlacement);
    e.Width = ini.ReadInteger(section, "Width", kUnknownPlacement);
    e.Height = ini.ReadInteger(section, "Height", kUnknownPlacement);
    e.TopLine = ini.ReadInteger(section, "TopLine", 0);
    e.CursorX = ini.ReadInteger(section, "CursorX", 0);
    e.CursorY = ini.ReadInteger(section, "CursorY", 0);
    e.Highlighter = ini.ReadString(section, "Highlighter", "");
    // Three keys a bookmark: more than the section holds cannot be there.
    const int keys = static_cast<int>(ini.ReadSection(section).size());
    // Example: BookmarkCount=1000000 in a section of 14 keys reads 4 bookmarks; a negative count
    // reads none.
    const int count = std::min(ini.ReadInteger(section, "BookmarkCount", 0), keys / 3);
    for (int j = 0; j < count; ++j) {
      const std::string prefix = "Bookmark" + std::to_string(j);
      TBookmark b;
      b.Y = ini.ReadInteger(section, prefix + "Y", 0);
      b.X = ini.ReadInteger(section, prefix + "X", 0);
      b.Index = ini.ReadInteger(section, prefix + "Index", 0);
      e.Bookmarks.push_back(b);
    }
    c.entries.push_back(std::move(e));
  }
  return c;
}

// FilesCount is the number of entries given, not general.filesCount, and sections are numbered
// from File1 without gaps, so the text reads back with nothing missing. Placements are written
// even when they hold kUnknownPlacement; MakeFile is written only when set.
std::string ProjectFileText(const ProjectGeneral& g, const std::vector<const TPrjFileData*>& entries) {
  std::string out;
  Line(out, "[General]");
  Value(out, "Signature", kProjectSignature);
  Value(out, "FilesCount", static_cast<std::int64_t>(entries.size()));
  Value(out, "ActiveFile", g.activeFile);
  Value(out, "Maximized", g.maximized ? 1 : 0);
  Value(out, "RelativePath", g.relativePath ? 1 : 0);
  Value(out, "Root", g.root);
  int i = 0;
  for (const TPrjFileData* e : entries) {
    Line(out, "");
    Line(out, "[File" + std::to_string(++i) + "]");
    Value(out, "Name", e->FileName());
    Value(out, "Open", e->Open ? 1 : 0);
    Value(out, "Left", e->Left);
    Value(out, "Top", e->Top);
    Value(out, "Width", e->Width);
    Value(out, "Height", e->Height);
    Value(out, "TopLine", e->TopLine);
    Value(out, "CursorX", e->CursorX);
    Value(out, "CursorY", e->CursorY);
    Value(out, "Highlighter", e->Highlighter);
    for (const std::string& line : BookmarkListText(e->Bookmarks)) Line(out, line);
    if (e->MakeFile) Value(out, "MakeFile", 1);
  }
  return out;
}

std::string ProjectBaseFolder(const std::string& root, const std::string& projectFileName) {
  // Example: project "D:\p\x.cpr" with Root "..\src" gives "D:/src"; with Root "E:\w" it gives
  // "E:/w"; with no Root it gives "D:/p".
  const std::string folder = NormalizeProjectPath(fs::path(Slashes(projectFileName)).parent_path().string());
  if (root.empty()) return folder;
  const std::string r = Slashes(root);
  if (IsUnc(r) || HasDrive(r) || (!r.empty() && r[0] == '/')) return NormalizeProjectPath(r);
  return NormalizeProjectPath(folder + "/" + r);
}

std::string StoredProjectName(const std::string& fileName, const std::string& baseFolder) {
  const std::string name = Slashes(fileName);
  if (IsUnc(name)) return name;
  const std::string full = NormalizeProjectPath(name);
  const std::size_t cut = full.rfind('/');
  const std::string bare = cut == std::string::npos ? full : full.substr(cut + 1);
  const std::string folder = cut == std::string::npos ? std::string() : full.substr(0, cut);
  const std::string base = NormalizeProjectPath(baseFolder);
  std::string rel;
  // Example: "D:/p/src/a.c" against base "D:/p/inc" shares {D:, p}, so it gets one ".." for inc
  // and then src: "../src/a.c". A file in the base folder itself is stored bare, as "a.c".
  if (folder == base) {
    rel = ".";
  } else if (HasDrive(full) && !HasDrive(base)) {
    rel = folder;
  } else {
    const std::vector<std::string> f = Segments(folder), b = Segments(base);
    std::size_t same = 0;
    while (same < f.size() && same < b.size() && f[same] == b[same]) ++same;
    std::vector<std::string> parts(b.size() - same, "..");
    parts.insert(parts.end(), f.begin() + static_cast<std::ptrdiff_t>(same), f.end());
    rel = Join(parts);
  }
  if (rel.empty() || rel == ".") return bare;
  return rel + "/" + bare;
}

std::string ResolveProjectName(const std::string& stored, const std::string& baseFolder) {
  const std::string name = Slashes(stored);
  // Example: stored "../src/a.c" with base "D:/p/inc" gives "D:/p/src/a.c", the inverse of
  // StoredProjectName.
  if (IsUnc(name) || HasDrive(name) || (!name.empty() && name[0] == '/')) return NormalizeProjectPath(name);
  std::string base = NormalizeProjectPath(baseFolder);
  if (base.empty() || base.back() != '/') base += '/';
  return NormalizeProjectPath(base + name);
}

bool IsProjectFile(const std::string& fileName) {
  std::error_code ec;
  // Cheapest tests come first: the file is loaded and parsed only when it is a regular file with
  // the ".cpr" extension. A file-system error counts as not a project.
  if (fileName.empty() || !fs::is_regular_file(fileName, ec)) return false;
  if (!EqualsIgnoringCase(fs::path(fileName).extension().string(), ".cpr")) return false;
  const IniFile::LoadResult loaded = IniFile::Load(fileName);
  if (!loaded.error.empty()) return false;
  return EqualsIgnoringCase(loaded.file.ReadString(kGeneral, "Signature", ""), kProjectSignature);
}

}  // namespace qv
