// Bringing the main window to the front when a second start of the program asks for it.
#pragma once
#include "shell/handover.h"

class QWidget;

namespace qv {

// Restores the window from minimised, raises it and gives it the focus. On X11 the request goes
// to the window manager with the time of the start's own launch (from its startup id, else the
// X server's present time, as the user has just started the program) and the launch feedback
// is ended; on Wayland the activation token is handed to the platform.
void BringToFront(QWidget* window, const ActivationTokens& tokens);

}  // namespace qv
