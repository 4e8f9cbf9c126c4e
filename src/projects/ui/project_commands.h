// The Project menu, View's File Panel and File List, and the recent projects.
#pragma once

namespace qv {

class CommandHost;

void RegisterProjectCommands(CommandHost& host);

}  // namespace qv
