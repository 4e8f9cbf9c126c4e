/*
 * Builds the program's icon from the bundled PNG for each listed size, preferring the desktop
 * theme's "quirvane" icon when the theme has one.
 */
#include "platform/ui/desktop_icon.h"

namespace qv {

QIcon ProgramIcon() {
  QIcon bundled;
  for (int size : kProgramIconSizes) bundled.addFile(QString(":/quirvane/icons/quirvane-%1.png").arg(size), QSize(size, size));
  return QIcon::fromTheme("quirvane", bundled);
}

}  // namespace qv
