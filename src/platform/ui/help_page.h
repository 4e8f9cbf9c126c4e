// Opens one of the program's own help pages (help/<page> in the program folder) in the
// desktop's browser.
#pragma once
#include <filesystem>
#include <functional>
#include <string_view>

namespace qv {

void OpenHelpPage(std::string_view page);

// Runs before a help page opens, with the help folder: pages the program writes itself (the
// page of keys) are written only when help is used. An empty function removes it.
void SetHelpPagePreparer(std::function<void(const std::filesystem::path& helpFolder)> prepare);

}  // namespace qv
