#include "platform/ui/help_page.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>
#include <filesystem>

#include "platform/folders.h"

namespace qv {

void OpenHelpPage(std::string_view page) {
  const std::filesystem::path file = std::filesystem::path(ApplicationDirectory()) / "help" / page;
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
}

}  // namespace qv
