#include "hook/pointer_grab.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "hook/x_connection.h"

namespace vl::hook {
namespace {

constexpr uint32_t kEscapeKeysym = 0xff1b;
constexpr uint16_t kCrosshairGlyph = 34;  // in the server's "cursor" font; its mask is glyph + 1
constexpr uint8_t kLeftButton = 1;

const char* GrabStatusName(uint8_t status) {
  switch (status) {
    case XCB_GRAB_STATUS_ALREADY_GRABBED: return "AlreadyGrabbed";
    case XCB_GRAB_STATUS_INVALID_TIME: return "GrabInvalidTime";
    case XCB_GRAB_STATUS_NOT_VIEWABLE: return "GrabNotViewable";
    case XCB_GRAB_STATUS_FROZEN: return "GrabFrozen";
    default: return "unknown grab status";
  }
}

// The keys that give Esc in the server's keyboard mapping.
PointerGrabHook::Keycodes EscapeKeycodes(const XConnection& x) {
  PointerGrabHook::Keycodes escape;
  const xcb_setup_t* setup = xcb_get_setup(x.get());
  const int first = setup->min_keycode;
  const int count = setup->max_keycode - first + 1;
  XReply<xcb_get_keyboard_mapping_reply_t> map(xcb_get_keyboard_mapping_reply(
      x.get(), xcb_get_keyboard_mapping(x.get(), xcb_keycode_t(first), uint8_t(count)), nullptr));
  if (!map || map->keysyms_per_keycode == 0) return escape;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
  const int length = xcb_get_keyboard_mapping_keysyms_length(map.get());
  for (int i = 0; i < length; ++i)
    if (syms[i] == kEscapeKeysym) escape.set(size_t(first + i / map->keysyms_per_keycode) % 256);
  return escape;
}

// The crosshair from the server's cursor font; none (the default arrow)
// when the server has no such font.
xcb_cursor_t CrosshairCursor(const XConnection& x) {
  xcb_connection_t* c = x.get();
  static constexpr char kFontName[] = "cursor";
  const xcb_font_t font = xcb_generate_id(c);
  XReply<xcb_generic_error_t> fontError(
      xcb_request_check(c, xcb_open_font_checked(c, font, sizeof kFontName - 1, kFontName)));
  if (fontError) return XCB_NONE;
  const xcb_cursor_t cursor = xcb_generate_id(c);
  XReply<xcb_generic_error_t> cursorError(xcb_request_check(
      c, xcb_create_glyph_cursor_checked(c, cursor, font, font, kCrosshairGlyph,
                                         kCrosshairGlyph + 1, 0, 0, 0, 0xffff, 0xffff, 0xffff)));
  xcb_close_font(c, font);
  return cursorError ? XCB_NONE : cursor;
}

// Grabs the pointer, then the keyboard; on failure nothing stays held.
bool GrabPointerAndKeyboard(const XConnection& x, xcb_cursor_t cursor, std::string* reason) {
  xcb_connection_t* c = x.get();
  XReply<xcb_grab_pointer_reply_t> pointer(xcb_grab_pointer_reply(
      c,
      xcb_grab_pointer(c, 0, x.root(), XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE,
                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, cursor,
                       XCB_CURRENT_TIME),
      nullptr));
  if (!pointer) {
    *reason = "the pointer grab failed (the X connection was lost)";
    return false;
  }
  if (pointer->status != XCB_GRAB_STATUS_SUCCESS) {
    *reason = std::string("the pointer grab was refused (") + GrabStatusName(pointer->status) + ")";
    return false;
  }
  XReply<xcb_grab_keyboard_reply_t> keyboard(xcb_grab_keyboard_reply(
      c,
      xcb_grab_keyboard(c, 0, x.root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
      nullptr));
  if (keyboard && keyboard->status == XCB_GRAB_STATUS_SUCCESS) return true;
  *reason = keyboard ? std::string("the keyboard grab was refused (") +
                           GrabStatusName(keyboard->status) + ")"
                     : std::string("the keyboard grab failed (the X connection was lost)");
  xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
  x.sync();
  return false;
}

// Lets go of both and waits until the server has, so that whoever learns
// of the ending can grab at once.
void ReleaseGrabs(const XConnection& x) {
  xcb_ungrab_pointer(x.get(), XCB_CURRENT_TIME);
  xcb_ungrab_keyboard(x.get(), XCB_CURRENT_TIME);
  x.sync();
}

}  // namespace

std::unique_ptr<PointerGrabHook> PointerGrabHook::Install(const Settings& settings,
                                                          std::string* reason) {
  std::unique_ptr<PointerGrabHook> hook(new PointerGrabHook(settings));
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    *reason = std::string("no pipe for the hook's thread: ") + std::strerror(errno);
    return nullptr;
  }
  hook->wakeRead_ = wake[0];
  hook->wakeWrite_ = wake[1];
  try {
    hook->thread_ = std::thread([raw = hook.get()] { raw->run(); });
  } catch (const std::system_error& e) {
    *reason = std::string("the hook's thread could not start: ") + e.what();
    return nullptr;
  }
  std::unique_lock lock(hook->startMutex_);
  hook->started_.wait(lock, [&] { return hook->start_ != Start::kPending; });
  if (hook->start_ == Start::kHolding) return hook;
  *reason = hook->startFailure_;
  return nullptr;  // the thread has ended or is ending; the destructor joins it
}

PointerGrabHook::~PointerGrabHook() {
  if (wakeWrite_ >= 0) {
    const char wake = 1;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] ssize_t written = write(wakeWrite_, &wake, 1);
  }
  if (thread_.joinable()) thread_.join();
  if (wakeRead_ >= 0) close(wakeRead_);
  if (wakeWrite_ >= 0) close(wakeWrite_);
}

void PointerGrabHook::reportStart(bool holding, const std::string& reason) {
  std::lock_guard lock(startMutex_);
  start_ = holding ? Start::kHolding : Start::kFailed;
  startFailure_ = reason;
  started_.notify_all();
}

void PointerGrabHook::run() {
  std::string reason;
  XConnection x = XConnection::Open(&reason);
  if (!x.usable()) return reportStart(false, reason);
  const Keycodes escape = EscapeKeycodes(x);
  const xcb_cursor_t cursor = CrosshairCursor(x);
  if (!GrabPointerAndKeyboard(x, cursor, &reason)) return reportStart(false, reason);
  reportStart(true, "");

  VlMouseEvent press{};
  const Ending how = waitForPress(x, escape, &press);
  ReleaseGrabs(x);
  if (how == Ending::kPressed) settings_.proc(0, VL_HOOK_MSG_LEFT_PRESS, &press);
  if (how != Ending::kRemoved && settings_.ended) settings_.ended(how);
}

PointerGrabHook::Ending PointerGrabHook::waitForPress(const XConnection& x, const Keycodes& escape,
                                                      VlMouseEvent* press) {
  const auto deadline = std::chrono::steady_clock::now() + settings_.timeout;
  for (;;) {
    // Events XCB has read already are handled before waiting on the socket.
    while (xcb_generic_event_t* raw = xcb_poll_for_event(x.get())) {
      XReply<xcb_generic_event_t> event(raw);
      const uint8_t type = event->response_type & 0x7f;
      if (type == XCB_BUTTON_PRESS) {
        auto* button = reinterpret_cast<xcb_button_press_event_t*>(event.get());
        if (button->detail != kLeftButton) continue;
        *press = VlMouseEvent{button->root_x, button->root_y, button->time, 0};
        return Ending::kPressed;
      }
      if (type == XCB_KEY_PRESS &&
          escape.test(reinterpret_cast<xcb_key_press_event_t*>(event.get())->detail))
        return Ending::kEscape;
    }
    if (xcb_connection_has_error(x.get())) return Ending::kConnectionLost;
    // Rounded up: a remainder below a millisecond is still waited for, so
    // the time-out never ends before the time allowed.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Ending::kTimeOut;
    pollfd watch[2] = {{x.fd(), POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    // The time-out is an int of milliseconds, so what is left fits poll's.
    const int ready = poll(watch, 2, int(left.count()));
    if (ready < 0 && errno != EINTR) return Ending::kConnectionLost;  // nothing to wait on
    if (watch[1].revents) return Ending::kRemoved;
    // POLLHUP or POLLERR on the socket shows as a connection error once
    // XCB tries to read.
  }
}

}  // namespace vl::hook
