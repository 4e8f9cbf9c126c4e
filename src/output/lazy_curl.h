// libcurl is loaded on the first FTP upload, not at start: it brings two dozen libraries (TLS,
// Kerberos, LDAP, ...) that cost every start about 5 MB of memory. Included after <curl/curl.h>,
// this sends the curl_ calls the FTP client makes through the loaded library; when it cannot be
// loaded, curl_easy_init gives no handle and the client reports that.
#pragma once
#include <curl/curl.h>

namespace qv {

struct CurlFunctions {
  CURLcode (*global_init)(long flags) = nullptr;
  CURL* (*easy_init)() = nullptr;
  void (*easy_cleanup)(CURL* handle) = nullptr;
  void (*easy_reset)(CURL* handle) = nullptr;
  CURLcode (*easy_setopt)(CURL* handle, CURLoption option, ...) = nullptr;
  CURLcode (*easy_perform)(CURL* handle) = nullptr;
  const char* (*easy_strerror)(CURLcode code) = nullptr;
};

// Loads the library once; null when it or one of the functions is missing.
const CurlFunctions* LoadedCurl();

namespace lazy_curl {

inline CURLcode GlobalInit(long flags) {
  const CurlFunctions* f = LoadedCurl();
  return f ? f->global_init(flags) : CURLE_FAILED_INIT;
}
inline CURL* EasyInit() {
  const CurlFunctions* f = LoadedCurl();
  return f ? f->easy_init() : nullptr;
}
inline void EasyCleanup(CURL* handle) {
  if (const CurlFunctions* f = LoadedCurl()) f->easy_cleanup(handle);
}
inline void EasyReset(CURL* handle) {
  if (const CurlFunctions* f = LoadedCurl()) f->easy_reset(handle);
}
template <class Arg>
CURLcode EasySetopt(CURL* handle, CURLoption option, Arg arg) {
  const CurlFunctions* f = LoadedCurl();
  return f ? f->easy_setopt(handle, option, arg) : CURLE_FAILED_INIT;
}
inline CURLcode EasyPerform(CURL* handle) {
  const CurlFunctions* f = LoadedCurl();
  return f ? f->easy_perform(handle) : CURLE_FAILED_INIT;
}
inline const char* EasyStrerror(CURLcode code) {
  const CurlFunctions* f = LoadedCurl();
  return f ? f->easy_strerror(code) : "libcurl could not be loaded";
}

}  // namespace lazy_curl
}  // namespace qv

// <curl/curl.h> defines curl_easy_setopt as a type-checking macro under GCC; the calls go to the
// loaded library instead.
#undef curl_easy_setopt
#define curl_global_init qv::lazy_curl::GlobalInit
#define curl_easy_init qv::lazy_curl::EasyInit
#define curl_easy_cleanup qv::lazy_curl::EasyCleanup
#define curl_easy_reset qv::lazy_curl::EasyReset
#define curl_easy_setopt qv::lazy_curl::EasySetopt
#define curl_easy_perform qv::lazy_curl::EasyPerform
#define curl_easy_strerror qv::lazy_curl::EasyStrerror
