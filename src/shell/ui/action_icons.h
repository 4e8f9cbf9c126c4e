// Icons of the commands on the toolbar and in the menus: the desktop theme's icon when it has
// one, else a small picture drawn by the program, so a button never shows bare text.
#pragma once
#include <QIcon>
#include <QString>

namespace qv {

class CommandHost;

// The icon for a command by its name ("acNew"); a null icon for a command without a picture.
QIcon ActionIcon(const QString& commandName);
// Gives every command with a picture its icon.
void SetActionIcons(CommandHost& host);

}  // namespace qv
