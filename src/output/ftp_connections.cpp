// ftp.ini and lastftp.ini.
#include "output/ftp_connections.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>

#include "output/ftp_password.h"
#include "platform/ini_file.h"

namespace qv {

namespace {

constexpr std::string_view kLastSection = "Last Ftp";

// A load error is dropped and an empty file returned, so reading a missing or unreadable file
// gives empty results.
IniFile Read(const std::filesystem::path& file) { return IniFile::Load(file).file; }

// Makes the file (empty, owner only) before its first write, so it is never readable by others;
// an existing file is narrowed to the owner too.
Status PrepareSecret(const std::filesystem::path& folder, const std::filesystem::path& file) {
  std::error_code ec;
  // Only a folder created here is narrowed to 0700; an existing folder keeps its mode.
  // create_directories may also create parents, and those are not narrowed.
  if (!std::filesystem::exists(folder, ec)) {
    std::filesystem::create_directories(folder, ec);
    if (ec) return Status::Failure("Cannot create the folder \"" + folder.string() + "\": " + ec.message() + ".");
    ::chmod(folder.c_str(), 0700);
  }
  // No O_TRUNC, so existing contents stay. The 0600 mode applies only when the file is created, so
  // fchmod narrows an existing file.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return Status::Failure("Cannot write \"" + file.string() + "\".");
  ::fchmod(fd, 0600);
  ::close(fd);
  return {};
}

Status Write(IniFile& ini, const std::filesystem::path& folder, const std::filesystem::path& file) {
  // The file is made and narrowed before UpdateFile writes the passwords into it.
  if (Status s = PrepareSecret(folder, file); !s) return s;
  return ini.UpdateFile();
}

}  // namespace

FtpConnections::FtpConnections(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::vector<std::string> FtpConnections::descriptions() const {
  std::vector<std::string> out;
  // Sections with an empty name are skipped.
  for (std::string& s : Read(connectionsFile()).ReadSections())
    if (!s.empty()) out.push_back(std::move(s));
  return out;
}

FtpConnection FtpConnections::load(const std::string& description) const {
  const IniFile ini = Read(connectionsFile());
  FtpConnection c;
  c.description = description;
  c.host = ini.ReadString(description, "host", "");
  // A missing key gives "" here, not the "21" that FtpConnection starts with.
  c.port = ini.ReadString(description, "port", "");
  c.user = ini.ReadString(description, "user", "");
  c.password = UnscramblePassword(ini.ReadString(description, "pw", ""));
  const std::string mode = ini.ReadString(description, "FWMode", "");
  int value = 0;
  // The whole value must parse: "2" gives 2, while "2a" or "" gives 0.
  const auto [end, err] = std::from_chars(mode.data(), mode.data() + mode.size(), value);
  c.fwMode = err == std::errc() && end == mode.data() + mode.size() ? value : 0;
  c.fwHost = ini.ReadString(description, "FWHost", "");
  c.fwPort = ini.ReadString(description, "FWPort", "");
  c.fwUsername = ini.ReadString(description, "FWUsername", "");
  c.fwPassword = UnscramblePassword(ini.ReadString(description, "FWPassword", ""));
  return c;
}

Status FtpConnections::save(const FtpConnection& c) {
  IniFile::LoadResult loaded = IniFile::Load(connectionsFile());
  // A load error stops before any write, so an unreadable file is not replaced by this one
  // section.
  if (!loaded.error.empty()) return Status::Failure(loaded.error);
  IniFile& ini = loaded.file;
  const std::string& s = c.description;
  ini.WriteString(s, "host", c.host);
  ini.WriteString(s, "port", c.port);
  ini.WriteString(s, "user", c.user);
  ini.WriteString(s, "pw", ScramblePassword(c.password));
  ini.WriteString(s, "FWMode", std::to_string(c.fwMode));
  ini.WriteString(s, "FWHost", c.fwHost);
  ini.WriteString(s, "FWPort", c.fwPort);
  ini.WriteString(s, "FWUsername", c.fwUsername);
  ini.WriteString(s, "FWPassword", ScramblePassword(c.fwPassword));
  return Write(ini, folder_, connectionsFile());
}

Status FtpConnections::remove(const std::string& description) {
  IniFile::LoadResult loaded = IniFile::Load(connectionsFile());
  if (!loaded.error.empty()) return Status::Failure(loaded.error);
  // A missing section counts as success and nothing is written.
  if (!loaded.file.SectionExists(description)) return {};
  loaded.file.EraseSection(description);
  return Write(loaded.file, folder_, connectionsFile());
}

LastFtp FtpConnections::last() const {
  const IniFile ini = Read(lastFile());
  // A missing file gives an empty description and subdir.
  return {ini.ReadString(kLastSection, "description", ""), ini.ReadString(kLastSection, "subdir", "")};
}

Status FtpConnections::saveLast(const LastFtp& last) {
  IniFile::LoadResult loaded = IniFile::Load(lastFile());
  if (!loaded.error.empty()) return Status::Failure(loaded.error);
  loaded.file.WriteString(kLastSection, "description", last.description);
  loaded.file.WriteString(kLastSection, "subdir", last.subdir);
  return Write(loaded.file, folder_, lastFile());
}

}  // namespace qv
