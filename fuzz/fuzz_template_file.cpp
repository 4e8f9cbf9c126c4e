// Fuzz target: both readings of a code template file, the writer, and expansion in an editor.
// fuzz-link: qv_templates qv_editor
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "editor/editor.h"
#include "templates/code_templates.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto dialog = qv::ReadTemplatesForDialog(text);
  const auto again = qv::ReadTemplatesForDialog(qv::WriteTemplates(dialog));
  if (again.size() != dialog.size()) std::abort();
  const auto templates = qv::ReadTemplatesForExpansion(text);
  if (templates.empty()) return 0;
  // Expand each template's name typed at the start of a line and after an indentation.
  for (const auto& t : templates) {
    for (const char* indent : {"", "   "}) {
      qv::Editor e;
      e.setText(std::string(indent) + t.name);
      e.setCaretXY({static_cast<int>(std::string_view(indent).size() + t.name.size()) + 1, 1});
      (void)qv::TemplatePickListNeeded(e, templates);
      (void)qv::ExpandTemplate(e, templates);
      (void)qv::SelectPickListWord(e, templates);
    }
  }
  return 0;
}
