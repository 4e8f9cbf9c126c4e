// A plug-in for the Plug Panel tests: its window is a QLabel put into a tab when shown, and
// freed by plgWinFree. Calls and counts go to the file named by $QV_TAB_LOG.
#include <QLabel>

#include <cstdio>
#include <cstdlib>

#include "plugins/quirvane_api.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

int32_t id = 0;
QLabel* window = nullptr;

void note(const char* what, long value) {
  const char* file = std::getenv("QV_TAB_LOG");
  if (!file) return;
  if (FILE* out = std::fopen(file, "a")) {
    std::fprintf(out, "%s %ld\n", what, value);
    std::fclose(out);
  }
}

}  // namespace

EXPORT void plgSetId(int32_t value) {
  id = value;
  note("plgSetId", value);
}

EXPORT void plgShow() {
  if (!window) {
    window = new QLabel("tab fixture");
    window->setObjectName("tabFixtureWindow");
    note("qvCreatePluginTab", qvCreatePluginTab(id, window));
  }
  note("plgShow", 0);
}

EXPORT void* plgGetWinHandle() { return window; }

EXPORT void plgWinFree() {
  note("plgWinFree", 0);
  delete window;
  window = nullptr;
}
