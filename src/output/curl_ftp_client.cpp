// The FTP client on libcurl. One easy handle serves login and store, so the store reuses the
// logged-in control connection.
#include "output/lazy_curl.h"

#include <cctype>
#include <cstdio>
#include <mutex>

#include "output/ftp_upload.h"

namespace qv {

namespace {

// curl_global_init has to run once per process before any handle is used; call_once runs it a
// single time even when clients are built from several threads.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Encodes what a URL path may not hold as it is ("%20" for a blank).
std::string EncodePath(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Every byte other than letters, digits and / - _ . ~ becomes %XX in uppercase hex, and '/' is
  // kept so remote folders stay separated. Example: "a b" becomes "a%20b", and each byte of a
  // multi-byte character is encoded on its own.
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

class CurlFtpClient final : public FtpClient {
 public:
  // curl_ stays null when curl_easy_init fails; login and storeFile then report that instead of
  // using the handle.
  CurlFtpClient() {
    InitCurlOnce();
    curl_ = curl_easy_init();
  }
  ~CurlFtpClient() override {
    if (curl_) curl_easy_cleanup(curl_);
  }

  void setTarget(const std::string& host, const std::string& port, const std::string& user,
                 const std::string& password) override {
    host_ = host;
    port_ = port;
    user_ = user;
    password_ = password;
  }
  void setTimeoutMs(int ms) override { timeoutMs_ = ms; }
  void setPassive(bool on) override { passive_ = on; }
  void setBinary(bool on) override { binary_ = on; }
  // Firewall modes: 0 none, 1 an HTTP proxy tunnelled with CONNECT, 2 SOCKS4, 3 SOCKS5 (others
  // count as 1).
  void setFirewall(int mode, const std::string& host, const std::string& port, const std::string& user,
                   const std::string& password) override {
    fwMode_ = mode;
    fwHost_ = host;
    fwPort_ = port;
    fwUser_ = user;
    fwPassword_ = password;
  }

  // Requests the server root with NOBODY set, so perform connects and logs in without transferring
  // a file; failures are left in lastError().
  bool login() override {
    if (!curl_) return fail("libcurl could not be started");
    setCommon(baseUrl() + "/");
    curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
    return perform();
  }

  bool storeFile(const std::string& localFile, const std::string& remotePath,
                 const std::function<bool(long long, long long)>& progress) override {
    if (!curl_) return fail("libcurl could not be started");
    FILE* file = std::fopen(localFile.c_str(), "rb");
    if (!file) return fail("cannot read " + localFile);
    // The size is found by seeking to the end so libcurl knows the upload length, then the
    // position goes back to the start for reading.
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    // Options set by login persist in the handle, so NOBODY is cleared for this request to
    // transfer data.
    setCommon(baseUrl() + "/" + EncodePath(remotePath));
    curl_easy_setopt(curl_, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(curl_, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl_, CURLOPT_READDATA, file);
    curl_easy_setopt(curl_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    // progress_ points at the caller's function only while perform runs and is reset before
    // returning.
    progress_ = &progress;
    curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, &CurlFtpClient::onProgress);
    curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, this);
    const bool ok = perform();
    // Upload and progress reporting are switched off again, so a later login on the same handle
    // does not upload.
    curl_easy_setopt(curl_, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 1L);
    progress_ = nullptr;
    std::fclose(file);
    return ok;
  }

  void logout() override {
    // Cleaning the handle sends QUIT on the open control connection.
    if (curl_) curl_easy_reset(curl_);
  }

  std::string lastError() const override { return error_; }

 private:
  // No path part; callers append "/" or the encoded remote path.
  std::string baseUrl() const { return "ftp://" + host_ + ":" + port_; }

  void setCommon(const std::string& url) {
    curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl_, CURLOPT_USERNAME, user_.c_str());
    curl_easy_setopt(curl_, CURLOPT_PASSWORD, password_.c_str());
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs_));
    // Options measured in seconds get the millisecond time-out rounded up: 10000 ms gives 10 s,
    // and 1500 ms gives 2 s.
    curl_easy_setopt(curl_, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>((timeoutMs_ + 999) / 1000));
    // A transfer that moves nothing for the time-out is dropped.
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, static_cast<long>((timeoutMs_ + 999) / 1000));
    // Passive mode keeps libcurl's default. Active mode passes "-", which lets libcurl choose the
    // local address it sends with PORT.
    curl_easy_setopt(curl_, CURLOPT_FTPPORT, passive_ ? nullptr : "-");
    // ASCII transfer mode unless binary is set.
    curl_easy_setopt(curl_, CURLOPT_TRANSFERTEXT, binary_ ? 0L : 1L);
    // Stops libcurl from using signals for its time-outs.
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, errorBuffer_);
    // A proxy is used only with a nonzero mode and a host; an empty port leaves out the ":port"
    // part.
    if (fwMode_ != 0 && !fwHost_.empty()) {
      const std::string proxy = fwHost_ + (fwPort_.empty() ? "" : ":" + fwPort_);
      curl_easy_setopt(curl_, CURLOPT_PROXY, proxy.c_str());
      long type = CURLPROXY_HTTP;
      if (fwMode_ == 2) type = CURLPROXY_SOCKS4;
      if (fwMode_ == 3) type = CURLPROXY_SOCKS5;
      curl_easy_setopt(curl_, CURLOPT_PROXYTYPE, type);
      curl_easy_setopt(curl_, CURLOPT_HTTPPROXYTUNNEL, type == CURLPROXY_HTTP ? 1L : 0L);
      curl_easy_setopt(curl_, CURLOPT_PROXYUSERNAME, fwUser_.c_str());
      curl_easy_setopt(curl_, CURLOPT_PROXYPASSWORD, fwPassword_.c_str());
    } else {
      // An empty proxy string turns off any proxy, including one libcurl would take from
      // environment variables.
      curl_easy_setopt(curl_, CURLOPT_PROXY, "");
    }
  }

  bool perform() {
    // Cleared before each transfer. After a failure an empty buffer means libcurl gave no details,
    // and curl_easy_strerror supplies the text.
    errorBuffer_[0] = 0;
    const CURLcode rc = curl_easy_perform(curl_);
    if (rc == CURLE_OK) return true;
    return fail(errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(rc));
  }

  bool fail(const std::string& why) {
    error_ = why;
    return false;
  }

  // Only the upload counters are passed on. A nonzero return makes libcurl abort the transfer with
  // an error, so a progress function returning false cancels storeFile.
  static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow) {
    auto* me = static_cast<CurlFtpClient*>(self);
    if (me->progress_ && *me->progress_ && !(*me->progress_)(ulnow, ultotal)) return 1;  // aborts
    return 0;
  }

  CURL* curl_ = nullptr;
  std::string host_, port_, user_, password_;
  int timeoutMs_ = 10000;
  bool passive_ = true;
  bool binary_ = false;
  int fwMode_ = 0;
  std::string fwHost_, fwPort_, fwUser_, fwPassword_;
  std::string error_;
  // Handed to libcurl on every request through CURLOPT_ERRORBUFFER; libcurl writes its message
  // there.
  char errorBuffer_[CURL_ERROR_SIZE] = {};
  const std::function<bool(long long, long long)>* progress_ = nullptr;
};

}  // namespace

std::unique_ptr<FtpClient> MakeCurlFtpClient() { return std::make_unique<CurlFtpClient>(); }

}  // namespace qv
