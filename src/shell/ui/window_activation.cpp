// Window activation for a second start: Qt's raise and activate, and the X11 requests that let
// the window manager give the focus although the request comes from another process.
#include "shell/ui/window_activation.h"

#include <QGuiApplication>
#include <QWidget>

#include <algorithm>

#ifdef QV_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#endif

namespace qv {
namespace {

#ifdef QV_HAVE_XCB

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The X server's present time: the time stamp of a property change on our own helper window.
xcb_timestamp_t ServerTime(xcb_connection_t* c, xcb_window_t helper) {
  xcb_change_property(c, XCB_PROP_MODE_APPEND, helper, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
  xcb_flush(c);
  for (;;) {
    std::unique_ptr<xcb_generic_event_t, FreeDeleter> event(xcb_wait_for_event(c));
    if (!event) return XCB_CURRENT_TIME;
    if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY)
      return reinterpret_cast<xcb_property_notify_event_t*>(event.get())->time;
  }
}

// "remove: ID=<id>" ends the launch feedback (busy cursor, taskbar entry) of the second start.
void EndLaunchFeedback(xcb_connection_t* c, xcb_window_t root, xcb_window_t helper, const std::string& startupId) {
  std::string message = "remove: ID=";
  for (const char ch : startupId) {
    if (ch == ' ' || ch == '"' || ch == '\\') message += '\\';
    message += ch;
  }
  message += '\0';
  const xcb_atom_t begin = Atom(c, "_NET_STARTUP_INFO_BEGIN");
  const xcb_atom_t more = Atom(c, "_NET_STARTUP_INFO");
  for (std::size_t at = 0; at < message.size(); at += 20) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 8;
    event.window = helper;
    event.type = at == 0 ? begin : more;
    std::memcpy(event.data.data8, message.data() + at, std::min<std::size_t>(20, message.size() - at));
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&event));
  }
}

// A separate connection: events read here never reach Qt's own, and Qt's never reach here.
void ActivateOnX11(xcb_window_t window, const ActivationTokens& tokens) {
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber && it.rem > 0; ++i) xcb_screen_next(&it);
  const xcb_window_t root = it.data->root;
  const xcb_window_t helper = xcb_generate_id(c);
  const std::uint32_t mask[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, helper, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, mask);

  const std::optional<std::uint32_t> launched = StartupIdTime(tokens.startupId);
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = Atom(c, "_NET_ACTIVE_WINDOW");
  event.data.data32[0] = 1;  // the request comes from an application
  event.data.data32[1] = launched ? *launched : ServerTime(c, helper);
  xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&event));
  if (!tokens.startupId.empty()) EndLaunchFeedback(c, root, helper, tokens.startupId);
  xcb_destroy_window(c, helper);
  xcb_flush(c);
  xcb_disconnect(c);
}

#endif

}  // namespace

void BringToFront(QWidget* window, const ActivationTokens& tokens) {
  if (!window) return;
  if (window->isMinimized() || !window->isVisible()) {
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
  }
  window->raise();
  // Qt's Wayland platform takes the token from the environment when it asks for activation.
  if (QGuiApplication::platformName() == QLatin1String("wayland") && !tokens.xdgToken.empty())
    qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(tokens.xdgToken));
  window->activateWindow();
#ifdef QV_HAVE_XCB
  if (QGuiApplication::platformName() == QLatin1String("xcb"))
    ActivateOnX11(static_cast<xcb_window_t>(window->winId()), tokens);
#endif
}

}  // namespace qv
