// Opens one of the program's own help pages (help/<page> in the program folder) in the
// desktop's browser.
#pragma once
#include <string_view>

namespace qv {

void OpenHelpPage(std::string_view page);

}  // namespace qv
