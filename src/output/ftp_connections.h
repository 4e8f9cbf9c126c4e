// Saved FTP connections ("ftp.ini", one section per description) and the last one used
// ("lastftp.ini"). Both hold passwords, so both are kept readable by the user alone.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/settings_tree.h"

namespace qv {

struct FtpConnection {
  std::string description;
  std::string host;
  std::string port = "21";
  std::string user;
  std::string password;
  // Firewall: the client's firewall mode (0: none) and the proxy it goes through.
  int fwMode = 0;
  std::string fwHost;
  std::string fwPort;
  std::string fwUsername;
  std::string fwPassword;
  bool operator==(const FtpConnection&) const = default;
};

struct LastFtp {
  std::string description;
  std::string subdir;
};

class FtpConnections {
 public:
  // The folder holding the two files; made (mode 0700) when something is written.
  explicit FtpConnections(std::filesystem::path folder);

  // Section names of "ftp.ini" in file order; empty when the file is missing or unreadable.
  std::vector<std::string> descriptions() const;
  // Missing keys give empty values, a mode that is not a number gives 0.
  FtpConnection load(const std::string& description) const;
  // Writes all nine keys into the section named with the description (passwords scrambled).
  Status save(const FtpConnection& connection);
  Status remove(const std::string& description);

  LastFtp last() const;
  Status saveLast(const LastFtp& last);

  std::filesystem::path connectionsFile() const { return folder_ / "ftp.ini"; }
  std::filesystem::path lastFile() const { return folder_ / "lastftp.ini"; }

 private:
  std::filesystem::path folder_;
};

// "A required field was left blank. Cannot upload." and the other fixed texts of the window.
inline constexpr const char* kFtpFieldBlank = "A required field was left blank. Cannot upload.";
inline constexpr const char* kFtpLoginFailed = "could not log in with login details provided";
inline constexpr const char* kFtpStoreFailed = "problem uploading, check file path";
inline constexpr const char* kFtpDescriptionBlank = "Description field cannot be blank";
inline constexpr const char* kFtpModeNotNumber = "Mode entered must be a number";

}  // namespace qv
