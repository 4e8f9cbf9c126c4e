// Shared libraries opened, looked into by name and closed (dlopen on Linux).
#pragma once
#include <string>

namespace qv {

struct LibraryOpen {
  void* handle = nullptr;  // nullptr when it failed
  std::string error;
};
LibraryOpen OpenSharedLibrary(const std::string& path);

// The address of the exported name, or nullptr.
void* LibrarySymbol(void* handle, const char* name);

struct LibraryClose {
  bool ok = true;
  int code = 0;       // the system's error code when it failed
  std::string error;  // the system's text for it
};
LibraryClose CloseSharedLibrary(void* handle);

}  // namespace qv
