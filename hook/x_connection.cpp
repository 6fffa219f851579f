#include "hook/x_connection.h"

#include <utility>

namespace vl::hook {

const char* ConnectionErrorName(int code) {
  switch (code) {
    case XCB_CONN_ERROR: return "the connection failed or was broken";
    case XCB_CONN_CLOSED_EXT_NOTSUPPORTED: return "an extension is not supported";
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT: return "out of memory";
    case XCB_CONN_CLOSED_REQ_LEN_EXCEED: return "a request was too long";
    case XCB_CONN_CLOSED_PARSE_ERR: return "the display name could not be read";
    case XCB_CONN_CLOSED_INVALID_SCREEN: return "the display has no such screen";
    case XCB_CONN_CLOSED_FDPASSING_FAILED: return "passing a descriptor failed";
    default: return "unknown connection error";
  }
}

XConnection XConnection::Open(std::string* reason) {
  XConnection x;
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    if (reason) *reason = "no X display (DISPLAY is not set)";
    return x;
  }
  int screenNumber = 0;
  x.connection_ = xcb_connect(display, &screenNumber);
  if (int code = xcb_connection_has_error(x.connection_)) {
    if (reason)
      *reason = "cannot open the X display \"" + std::string(display) + "\": " +
                ConnectionErrorName(code);
    return x;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(x.connection_));
  for (int i = 0; it.rem && i < screenNumber; ++i) xcb_screen_next(&it);
  if (!it.rem) {
    if (reason) *reason = "the X display \"" + std::string(display) + "\" has no such screen";
    return x;
  }
  x.screen_ = it.data;
  return x;
}

XConnection::XConnection(XConnection&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)),
      screen_(std::exchange(other.screen_, nullptr)) {}

XConnection::~XConnection() {
  // A failed xcb_connect still returns an object that must be given back.
  if (connection_) xcb_disconnect(connection_);
}

bool XConnection::sync() const {
  if (!connection_) return false;
  XReply<xcb_get_input_focus_reply_t> reply(
      xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  return reply != nullptr;
}

}  // namespace vl::hook
