// Code templates in the window: Insert Code From Template with its pick list, and the Code
// Template dialog (Options > Code Templates...).
#pragma once

namespace qv {

class CommandHost;

void RegisterTemplateCommands(CommandHost& host);

}  // namespace qv
