/*
 * Registers the program with a freedesktop-style desktop. It writes the program's desktop entry,
 * sets or clears it as the default application for MIME types in the user's mimeapps.list, and
 * maps file extensions to MIME types by reading globs2 files. DesktopFolders gathers the XDG
 * folders from the environment, and DesktopAssociations builds every path from them.
 * AssociateExtension looks up the extension's type; when none is known, it writes a MIME package
 * of its own and runs update-mime-database before setDefault edits mimeapps.list. ListAssociations
 * goes the other way, from the types whose first default is this program back to extensions. Every
 * file is written through WriteFileAtomically.
 */
#include "platform/desktop_associations.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/atomic_file.h"

extern char** environ;

namespace qv {

namespace fs = std::filesystem;

namespace {

// Lowers ASCII letters only, independent of the locale.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// A missing or unreadable file gives an empty string, so an absent globs2 or mimeapps.list reads
// as empty.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Strips the carriage return of CRLF line ends.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  // An empty variable is treated like an unset one.
  return v && *v ? std::string(v) : fallback;
}

// A MIME type's name allows letters, digits and "+-._" after "x-quirvane-".
std::string OwnTypeName(const std::string& ext) {
  std::string name = "application/x-quirvane-";
  // Any other character becomes '_', so "c#" gives "application/x-quirvane-c_".
  for (char c : ext) name += (std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.') ? c : '_';
  return name;
}

// mimeapps.list as sections of "key=value" lines, kept in their order.
struct MimeApps {
  std::vector<std::pair<std::string, std::vector<std::string>>> sections;

  // Lines before any header go to an unnamed section, which text() writes back without a header.
  // Blank lines are dropped, and other lines, comments included, are kept in order.
  static MimeApps Parse(const std::string& text) {
    MimeApps m;
    for (const std::string& line : Lines(text)) {
      if (line.size() > 1 && line.front() == '[' && line.back() == ']') m.sections.push_back({line, {}});
      else if (!line.empty()) {
        if (m.sections.empty()) m.sections.push_back({"", {}});
        m.sections.back().second.push_back(line);
      }
    }
    return m;
  }
  // A missing section is appended at the end, so looking it up can grow the file.
  std::vector<std::string>& section(const std::string& name) {
    for (auto& [n, lines] : sections)
      if (n == name) return lines;
    sections.push_back({name, {}});
    return sections.back().second;
  }
  std::string text() const {
    std::string out;
    for (const auto& [name, lines] : sections) {
      if (!name.empty()) out += name + "\n";
      for (const std::string& l : lines) out += l + "\n";
      out += "\n";
    }
    return out;
  }
};

// Empty items are skipped: "a;;b;" gives {"a", "b"}.
std::vector<std::string> SplitList(std::string_view value) {
  std::vector<std::string> out;
  while (!value.empty()) {
    const auto end = value.find(';');
    if (end != 0) out.emplace_back(value.substr(0, end));
    if (end == std::string_view::npos) break;
    value.remove_prefix(end + 1);
  }
  return out;
}

// Runs a program and waits; false when it could not be started or failed.
bool Run(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  // posix_spawnp takes non-const char pointers; the strings in argv outlive the call.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp searches PATH. A nonzero exit status or death by a signal counts as failure.
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

DesktopFolders DesktopFolders::FromEnvironment() {
  const std::string home = EnvOr("HOME", "/tmp");
  DesktopFolders f;
  f.dataHome = EnvOr("XDG_DATA_HOME", home + "/.local/share");
  f.configHome = EnvOr("XDG_CONFIG_HOME", home + "/.config");
  std::string dirs = EnvOr("XDG_DATA_DIRS", "/usr/local/share/:/usr/share/");
  // Colons become ';' so that SplitList can split the list, which also drops empty entries.
  std::replace(dirs.begin(), dirs.end(), ':', ';');
  for (const std::string& d : SplitList(dirs)) f.dataDirs.emplace_back(d);
  return f;
}

std::string NormalizeExtension(std::string_view extension) {
  // Only the text after the last dot is kept, lowercased: "File.TXT" gives ".txt", "md" gives
  // ".md", and "" or "x." gives "".
  const auto dot = extension.rfind('.');
  if (dot != std::string_view::npos) extension.remove_prefix(dot + 1);
  return extension.empty() ? std::string() : "." + Lower(extension);
}

DesktopAssociations::DesktopAssociations(DesktopFolders folders, std::string executable, std::string desktopId)
    : folders_(std::move(folders)), executable_(std::move(executable)), desktopId_(std::move(desktopId)) {}

fs::path DesktopAssociations::desktopEntryFile() const { return folders_.dataHome / "applications" / desktopId_; }
fs::path DesktopAssociations::mimeAppsFile() const { return folders_.configHome / "mimeapps.list"; }

Status DesktopAssociations::RegisterDocumentType() {
  std::error_code ec;
  fs::create_directories(desktopEntryFile().parent_path(), ec);
  // The Exec key quotes its program when the path holds a blank.
  std::string exec = executable_;
  if (exec.find_first_of(" \t\"") != std::string::npos) {
    std::string quoted = "\"";
    for (char c : exec) {
      if (c == '"' || c == '\\' || c == '`' || c == '$') quoted += '\\';
      quoted += c;
    }
    exec = quoted + "\"";
  }
  const std::string text = "[Desktop Entry]\nType=Application\nName=Quirvane\nGenericName=Text Editor\n"
                           "Comment=Edit " + std::string(kDocumentTypeName) + "s and other text files\n"
                           "Exec=" + exec + " %F\nIcon=quirvane\nTerminal=false\n"
                           "Categories=Utility;TextEditor;Development;\n";
  // No MimeType key: the user's defaults alone say what opens with the program, so taking an
  // extension away really takes it away.
  if (Status s = WriteFileAtomically(desktopEntryFile(), text); !s)
    return Status::Failure("The desktop entry " + desktopEntryFile().string() + " could not be written: " + s.error);
  return {};
}

std::vector<DesktopAssociations::Glob> DesktopAssociations::readGlobs() const {
  std::vector<Glob> out;
  std::vector<fs::path> files = {folders_.dataHome / "mime" / "globs2"};
  for (const fs::path& d : folders_.dataDirs) files.push_back(d / "mime" / "globs2");
  for (const fs::path& file : files) {
    for (const std::string& line : Lines(ReadText(file))) {
      if (line.empty() || line[0] == '#') continue;
      // weight:type:glob[:flags]
      const auto a = line.find(':'), b = a == std::string::npos ? a : line.find(':', a + 1);
      if (b == std::string::npos) continue;
      const auto c = line.find(':', b + 1);
      const std::string glob = line.substr(b + 1, c == std::string::npos ? std::string::npos : c - b - 1);
      // Only plain "*.ext" globs are used; patterns with wildcards after the "*." are skipped.
      if (glob.size() < 3 || glob.compare(0, 2, "*.") != 0) continue;
      const std::string ext = glob.substr(2);
      if (ext.find_first_of("*?[") != std::string::npos) continue;
      out.push_back({std::atoi(line.substr(0, a).c_str()), line.substr(a + 1, b - a - 1), Lower(ext)});
    }
  }
  // Types made for extensions no other type knew.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folders_.dataHome / "mime" / "packages", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("quirvane-", 0) != 0) continue;
    // Strips "quirvane-" (9 characters) and ".xml" (4): "quirvane-abc.xml" gives "abc". Weight 1
    // ranks these below any higher-weighted glob for the same extension.
    const std::string ext = name.substr(9, name.size() - 9 - 4);
    out.push_back({1, OwnTypeName(ext), ext});
  }
  return out;
}

std::string DesktopAssociations::MimeTypeOf(std::string_view extension) const {
  const std::string ext = NormalizeExtension(extension);
  if (ext.empty()) return {};
  const std::string bare = ext.substr(1);
  const Glob* best = nullptr;
  const std::vector<Glob> globs = readGlobs();
  for (const Glob& g : globs)
    if (g.extension == bare && (!best || g.weight > best->weight)) best = &g;
  return best ? best->type : std::string();
}

Status DesktopAssociations::setDefault(const std::string& type, bool on) {
  std::error_code ec;
  fs::create_directories(mimeAppsFile().parent_path(), ec);
  MimeApps apps = MimeApps::Parse(ReadText(mimeAppsFile()));
  // Both sections are edited. Turning on moves this program to the front of each entry for the
  // type, or adds an entry. Turning off removes it and drops entries left empty.
  for (const char* name : {"[Default Applications]", "[Added Associations]"}) {
    std::vector<std::string>& lines = apps.section(name);
    bool found = false;
    for (auto it = lines.begin(); it != lines.end();) {
      const auto eq = it->find('=');
      if (eq == std::string::npos || it->substr(0, eq) != type) {
        ++it;
        continue;
      }
      found = true;
      // Turning on with id X makes "text/plain=a.desktop;X;" into "text/plain=X;a.desktop;".
      std::vector<std::string> apps = SplitList(std::string_view(*it).substr(eq + 1));
      apps.erase(std::remove(apps.begin(), apps.end(), desktopId_), apps.end());
      if (on) apps.insert(apps.begin(), desktopId_);
      if (apps.empty()) {
        it = lines.erase(it);
        continue;
      }
      std::string value;
      for (const std::string& a : apps) value += a + ";";
      *it = type + "=" + value;
      ++it;
    }
    if (on && !found) lines.push_back(type + "=" + desktopId_ + ";");
  }
  if (Status s = WriteFileAtomically(mimeAppsFile(), apps.text()); !s)
    return Status::Failure("The file associations in " + mimeAppsFile().string() + " could not be written: " + s.error);
  return {};
}

Status DesktopAssociations::AssociateExtension(std::string_view extension) {
  const std::string ext = NormalizeExtension(extension);
  if (ext.empty()) return Status::Failure("No file extension was given.");
  std::string type = MimeTypeOf(ext);
  if (type.empty()) {
    // A type of our own for an extension no installed type knows.
    const std::string bare = ext.substr(1);
    type = OwnTypeName(bare);
    const fs::path packages = folders_.dataHome / "mime" / "packages";
    std::error_code ec;
    fs::create_directories(packages, ec);
    std::string pattern;
    for (char c : bare) {
      // Escapes the characters that would break the double-quoted pattern attribute.
      if (c == '&') pattern += "&amp;";
      else if (c == '<') pattern += "&lt;";
      else if (c == '"') pattern += "&quot;";
      else pattern += c;
    }
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                            "  <mime-type type=\"" + type + "\">\n    <comment>" + std::string(kDocumentTypeName) +
                            "</comment>\n    <sub-class-of type=\"text/plain\"/>\n    <glob pattern=\"*." + pattern +
                            "\"/>\n  </mime-type>\n</mime-info>\n";
    if (Status s = WriteFileAtomically(packages / ("quirvane-" + bare + ".xml"), xml); !s)
      return Status::Failure("The file type for '" + ext + "' could not be written: " + s.error);
    // The result of update-mime-database is not checked; the default is set even if it failed.
    Run({"update-mime-database", (folders_.dataHome / "mime").string()});
  }
  return setDefault(type, true);
}

Status DesktopAssociations::RemoveAssociation(std::string_view extension) {
  const std::string ext = NormalizeExtension(extension);
  const std::string type = MimeTypeOf(ext);
  // An extension with no known type has no association to remove, so this counts as success.
  if (type.empty()) return {};
  return setDefault(type, false);
}

std::vector<std::string> DesktopAssociations::ListAssociations() const {
  MimeApps apps = MimeApps::Parse(ReadText(mimeAppsFile()));
  std::set<std::string> ours;
  // section() may add an empty section to this local copy, which is never written back.
  for (const std::string& line : apps.section("[Default Applications]")) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::vector<std::string> list = SplitList(std::string_view(line).substr(eq + 1));
    // A type counts only when this program is the first choice in its list.
    if (!list.empty() && list.front() == desktopId_) ours.insert(line.substr(0, eq));
  }
  // Each extension counts for the type it really opens as: its best-weighted glob.
  std::map<std::string, const Glob*> best;
  const std::vector<Glob> globs = readGlobs();
  for (const Glob& g : globs) {
    auto& b = best[g.extension];
    if (!b || g.weight > b->weight) b = &g;
  }
  std::vector<std::string> out;
  // An extension is listed when the type of its best glob is one of ours. The map keeps extensions
  // sorted, so the result is in alphabetical order.
  for (const auto& [ext, g] : best)
    if (ours.count(g->type)) out.push_back("." + ext);
  return out;
}

}  // namespace qv
