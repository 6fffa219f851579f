// An X server of the test's own, and a client that plays the user and the
// other programs: it makes windows of known colours, moves the pointer,
// clicks and types through XTEST, and tries grabs of its own.
//
// CI has no display: every test starts Xvfb itself (any free display
// number), so these tests always run; when Xvfb cannot start, the test
// fails with the reason instead of skipping.
//
// Xlib's headers stay out of this one: their macros (Status, None, Bool)
// would clash with the engine's names in the tests that include both.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct _XDisplay;  // Xlib's Display

namespace eyetest {

// Xvfb on a free display, with DISPLAY pointing at it while it lives.
class XServer {
 public:
  // depth: bits per pixel of the screen; extraArgs: more of Xvfb's options
  // (such as "-extension", "XTEST" to leave an extension out).
  explicit XServer(int depth = 24, const std::vector<std::string>& extraArgs = {});
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // Ends the server, as a crash or a logout would; its clients' connections
  // break.
  void stop();

  // Empty when the server runs, else why it does not.
  const std::string& failure() const { return failure_; }
  const std::string& display() const { return display_; }

  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string failure_;
  std::string previousDisplay_;
  bool hadDisplay_ = false;
};

using XWindow = unsigned long;  // Xlib's Window

// A button press or release a test window received.
struct ButtonEvent {
  bool press = false;
  unsigned button = 0;
  int x = 0, y = 0;          // in the window
  unsigned long timeMs = 0;  // the server's time
};

// R | G << 8 | B << 16, as the eyedropper reports colours.
constexpr int Rgb(int r, int g, int b) { return r | g << 8 | b << 16; }

class XClient {
 public:
  // Connects to $DISPLAY; usable() is false when that failed.
  XClient();
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  bool usable() const { return display_ != nullptr; }

  // A mapped window of one colour that reports button presses and
  // releases. The colour is the nearest the screen has, as
  // R | G << 8 | B << 16, in *shown (the requested one on a 24-bit screen).
  XWindow solidWindow(int x, int y, int width, int height, int rgb, int* shown = nullptr);

  void movePointer(int x, int y);
  void click(unsigned button = 1);  // down and up; 1 is the left button
  void pressKey(unsigned long keysym);

  // Whether this client could take the pointer (or keyboard) now; gives
  // it back at once.
  bool canGrabPointer();
  bool canGrabKeyboard();
  // Takes and keeps it, as another program would; false when refused.
  bool holdPointer();
  bool holdKeyboard();

  // The button events a window received so far (handled by the server
  // before this call).
  std::vector<ButtonEvent> buttonEvents(XWindow window);

 private:
  _XDisplay* display_ = nullptr;
};

// Calls probe until it returns true or timeout passes; its last answer.
bool WaitUntil(const std::function<bool()>& probe,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Whether the module at path is loaded in this process.
bool Loaded(const std::string& path);

// Sets an environment variable, or unsets it (value null), for a scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::string previous_;
  bool had_;
};

}  // namespace eyetest
