// The order of one FTP upload.
#include "output/ftp_upload.h"

namespace qv {

std::string FtpRemotePath(const std::string& subdir, const std::string& remoteName) {
  if (subdir.empty()) return remoteName;
  return subdir.back() == '/' ? subdir + remoteName : subdir + "/" + remoteName;
}

FtpUploadResult RunFtpUpload(FtpClient& client, const FtpUploadRequest& r,
                             const std::function<bool(int percent)>& percent, std::string* reason) {
  const FtpConnection& c = r.connection;
  // The fields are checked before the client is touched, so a blank host, port, user or local file
  // makes no connection and needs no logout.
  if (c.host.empty() || c.port.empty() || c.user.empty() || r.localFile.empty())
    return FtpUploadResult::MissingField;
  client.setTarget(c.host, c.port, c.user, c.password);
  client.setTimeoutMs(10000);
  client.setPassive(true);
  client.setBinary(r.binary);
  client.setFirewall(c.fwMode, c.fwHost, c.fwPort, c.fwUsername, c.fwPassword);
  // A failed login still calls logout before returning, and reason gets the client's own text,
  // which may be empty.
  if (!client.login()) {
    if (reason) *reason = client.lastError();
    client.logout();
    return FtpUploadResult::LoginFailed;
  }
  bool cancelled = false;
  // Declining the 10 % report skips the transfer but still logs out and returns Cancelled.
  if (percent && !percent(10)) cancelled = true;
  bool stored = false;
  if (!cancelled) {
    stored = client.storeFile(r.localFile, FtpRemotePath(r.subdir, r.remoteName),
                              [&](long long sent, long long total) {
                                // Maps the transfer to 10-99: with total 1000 and sent 500 it
                                // gives 10 + 44500/1000 = 54; a total of 0 keeps reporting 10.
                                const int p = total > 0 ? static_cast<int>(10 + sent * 89 / total) : 10;
                                if (percent && !percent(p)) cancelled = true;
                                return !cancelled;
                              });
  }
  if (!stored && reason) *reason = client.lastError();
  client.logout();
  if (cancelled) return FtpUploadResult::Cancelled;
  if (!stored) return FtpUploadResult::StoreFailed;
  // 100 is reported only after the store succeeded and the session was closed.
  if (percent) percent(100);
  return FtpUploadResult::Done;
}

const char* FtpUploadMessage(FtpUploadResult result) {
  switch (result) {
    case FtpUploadResult::MissingField: return kFtpFieldBlank;
    case FtpUploadResult::LoginFailed: return kFtpLoginFailed;
    case FtpUploadResult::StoreFailed: return kFtpStoreFailed;
    default: return "";
  }
}

}  // namespace qv
