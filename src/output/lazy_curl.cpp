/*
 * Opens libcurl on the first call to LoadedCurl and resolves the needed functions into one static
 * table; the table or null is kept in a function-local static, so later calls neither reload nor
 * retry.
 */
#include "output/lazy_curl.h"

#include <dlfcn.h>

namespace qv {

namespace {

template <class Fn>
bool Resolve(void* lib, const char* name, Fn& out) {
  out = reinterpret_cast<Fn>(::dlsym(lib, name));
  return out != nullptr;
}

// Null when the library or any function is missing; the library stays loaded to the end.
const CurlFunctions* Load() {
  void* lib = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return nullptr;
  static CurlFunctions f;
  // The && chain stops at the first missing name, and then the whole table is refused.
  const bool all = Resolve(lib, "curl_global_init", f.global_init) && Resolve(lib, "curl_easy_init", f.easy_init) &&
                   Resolve(lib, "curl_easy_cleanup", f.easy_cleanup) && Resolve(lib, "curl_easy_reset", f.easy_reset) &&
                   Resolve(lib, "curl_easy_setopt", f.easy_setopt) &&
                   Resolve(lib, "curl_easy_perform", f.easy_perform) &&
                   Resolve(lib, "curl_easy_strerror", f.easy_strerror);
  return all ? &f : nullptr;
}

}  // namespace

const CurlFunctions* LoadedCurl() {
  static const CurlFunctions* const loaded = Load();
  return loaded;
}

}  // namespace qv
