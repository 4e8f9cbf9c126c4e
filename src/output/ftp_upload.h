// One upload of a local file to an FTP server, through a client interface (libcurl in the
// program, a recording fake in tests).
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "output/ftp_connections.h"

namespace qv {

class FtpClient {
 public:
  virtual ~FtpClient() = default;
  virtual void setTarget(const std::string& host, const std::string& port, const std::string& user,
                         const std::string& password) = 0;
  virtual void setTimeoutMs(int ms) = 0;
  virtual void setPassive(bool on) = 0;
  virtual void setBinary(bool on) = 0;  // ASCII otherwise
  virtual void setFirewall(int mode, const std::string& host, const std::string& port, const std::string& user,
                           const std::string& password) = 0;
  virtual bool login() = 0;
  // Stores the file read directly from disk; `progress(sent, total)` returning false aborts.
  virtual bool storeFile(const std::string& localFile, const std::string& remotePath,
                         const std::function<bool(long long, long long)>& progress) = 0;
  virtual void logout() = 0;
  // The client's own reason for the last failure (may be empty).
  virtual std::string lastError() const = 0;
};

// The platform's client: libcurl, passive mode, proxy settings from the firewall values.
std::unique_ptr<FtpClient> MakeCurlFtpClient();

struct FtpUploadRequest {
  FtpConnection connection;
  bool binary = false;
  std::string localFile;
  std::string remoteName;
  std::string subdir;
};

// "pub" and "a.txt" give "pub/a.txt"; "pub/" the same; "" gives "a.txt".
std::string FtpRemotePath(const std::string& subdir, const std::string& remoteName);

enum class FtpUploadResult { MissingField, LoginFailed, StoreFailed, Cancelled, Done };

// Checks the required fields, sets the client up, logs in, stores, logs out. `percent` hears
// 10 before the transfer, more while it runs and 100 after it; returning false cancels.
FtpUploadResult RunFtpUpload(FtpClient& client, const FtpUploadRequest& request,
                             const std::function<bool(int percent)>& percent, std::string* reason = nullptr);

// The fixed message of each result (empty for Done and Cancelled).
const char* FtpUploadMessage(FtpUploadResult result);

}  // namespace qv
