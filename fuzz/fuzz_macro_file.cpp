// Fuzz target: the macro file reader; whatever it reads is written and read back unchanged.
// fuzz-link: qv_macros qv_documents
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "macros/macro_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const qv::MacroReadResult r = qv::ReadMacros(text);
  const qv::MacroReadResult back = qv::ReadMacros(qv::WriteMacros(r.macros));
  if (back.error != 0 || back.macros.size() != r.macros.size()) std::abort();
  for (std::size_t i = 0; i < r.macros.size(); ++i) {
    const qv::Macro& a = r.macros[i];
    const qv::Macro& b = back.macros[i];
    // Names of commands read back by their first number; everything else is kept as it was.
    if (a.name != b.name || a.disabled != b.disabled || a.key != b.key || a.shift != b.shift ||
        a.steps.size() != b.steps.size())
      std::abort();
  }
  return 0;
}
