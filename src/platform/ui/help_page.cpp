/*
 * Opens a help page as a local file URL under the program folder's "help" directory, first running
 * an optional preparer that callers install so generated pages can be written right before they
 * are shown.
 */
#include "platform/ui/help_page.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include "platform/folders.h"

namespace qv {

namespace {

std::function<void(const std::filesystem::path&)>& Preparer() {
  // A function-local static, so it is created on first use and is empty until SetHelpPagePreparer
  // stores a function.
  static std::function<void(const std::filesystem::path&)> prepare;
  return prepare;
}

}  // namespace

void SetHelpPagePreparer(std::function<void(const std::filesystem::path& helpFolder)> prepare) {
  Preparer() = std::move(prepare);
}

void OpenHelpPage(std::string_view page) {
  const std::filesystem::path folder = std::filesystem::path(ApplicationDirectory()) / "help";
  // The preparer runs on every open, not only the first, so it sees the same folder that the page
  // path is then built from.
  if (Preparer()) Preparer()(folder);
  const std::filesystem::path file = folder / page;
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
}

}  // namespace qv
