// A connection of the hook module's own to the X server, through XCB.
//
// Xlib is never used here: its default handlers end the process on a
// protocol error or a lost connection, and replacing them is process-wide,
// which would disturb a front end's own use of Xlib. XCB reports both as
// values instead: a failed request gives no reply, a lost connection makes
// every later call fail at once.
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace vl::hook {

// A reply or an error from XCB, freed with free() as XCB asks.
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XReply = std::unique_ptr<T, FreeDeleter>;

class XConnection {
 public:
  // Connects to $DISPLAY. On failure the connection is not usable and
  // *reason says why (no DISPLAY, no server there, ...).
  static XConnection Open(std::string* reason);

  XConnection(XConnection&& other) noexcept;
  XConnection& operator=(XConnection&&) = delete;
  XConnection(const XConnection&) = delete;
  ~XConnection();

  bool usable() const { return connection_ && screen_ && !xcb_connection_has_error(connection_); }
  xcb_connection_t* get() const { return connection_; }
  const xcb_screen_t& screen() const { return *screen_; }
  xcb_window_t root() const { return screen_->root; }
  int fd() const { return xcb_get_file_descriptor(connection_); }

  // Sends what is queued and waits until the server has handled it (one
  // round trip). False when the connection is lost.
  bool sync() const;

 private:
  XConnection() = default;
  xcb_connection_t* connection_ = nullptr;
  const xcb_screen_t* screen_ = nullptr;
};

// XCB's connection error code as words.
const char* ConnectionErrorName(int code);

}  // namespace vl::hook
