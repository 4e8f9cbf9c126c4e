// dlopen and friends.
#include "plugins/shared_library.h"

#include <dlfcn.h>

namespace qv {

LibraryOpen OpenSharedLibrary(const std::string& path) {
  dlerror();
  // RTLD_NOW: a library naming a host function the program lacks fails here, not mid-call.
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (h) return {h, {}};
  const char* e = dlerror();
  return {nullptr, e ? e : "unknown error"};
}

void* LibrarySymbol(void* handle, const char* name) {
  if (!handle || !name) return nullptr;
  dlerror();
  return dlsym(handle, name);
}

LibraryClose CloseSharedLibrary(void* handle) {
  if (!handle) return {false, 0, "no library"};
  dlerror();
  if (dlclose(handle) == 0) return {};
  const char* e = dlerror();
  return {false, 1, e ? e : "unknown error"};
}

}  // namespace qv
