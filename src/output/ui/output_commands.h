// The File menu's printing, export and FTP commands.
#pragma once

namespace qv {

class CommandHost;

void RegisterOutputCommands(CommandHost& host);

}  // namespace qv
