#include "tests/eyedropper/x_test_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "tests/support/test_env.h"

namespace eyetest {
namespace {

constexpr auto kServerStartLimit = std::chrono::seconds(10);
constexpr auto kServerStopLimit = std::chrono::seconds(5);

// Reads the display number Xvfb writes to fd once it accepts clients.
std::string ReadDisplayNumber(int fd) {
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + kServerStartLimit;
  while (text.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return {};
    pollfd watch{fd, POLLIN, 0};
    if (poll(&watch, 1, int(left.count())) <= 0) continue;
    char buffer[32];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return {};  // Xvfb ended
    text.append(buffer, size_t(n));
  }
  return text.substr(0, text.find('\n'));
}

// A test's Xlib client must not end the process on an X error: the test
// would only stop without saying which.
int ReportXError(Display*, XErrorEvent* error) {
  std::fprintf(stderr, "X error %d on request %d\n", error->error_code, error->request_code);
  return 0;
}

}  // namespace

XServer::XServer(int depth, const std::vector<std::string>& extraArgs) {
  const std::string log = vltest::TestDir() + "/xvfb-" + std::to_string(getpid()) + ".log";
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) {
    failure_ = std::string("no pipe for Xvfb: ") + std::strerror(errno);
    return;
  }
  const std::string screen =
      std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x" + std::to_string(depth);
  std::vector<std::string> args = {"Xvfb",    "-displayfd", "3",    "-nolisten", "tcp",
                                   "-screen", "0",          screen, "-noreset"};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // Only calls that are safe between fork and exec. The server ends with
    // the test process, even one that crashed.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    dup2(ready[1], 3);  // without close-on-exec
    execvp("Xvfb", argv.data());
    _exit(127);
  }
  close(ready[1]);
  if (pid_ < 0) {
    close(ready[0]);
    failure_ = std::string("Xvfb could not be started: ") + std::strerror(errno);
    return;
  }
  const std::string number = ReadDisplayNumber(ready[0]);
  close(ready[0]);
  if (number.empty()) {
    failure_ = "Xvfb did not report a display within 10 s; its output: " + vltest::ReadFile(log);
    stop();
    return;
  }
  display_ = ":" + number;
  if (const char* previous = std::getenv("DISPLAY")) {
    hadDisplay_ = true;
    previousDisplay_ = previous;
  }
  setenv("DISPLAY", display_.c_str(), 1);
}

XServer::~XServer() {
  if (!display_.empty()) {
    if (hadDisplay_)
      setenv("DISPLAY", previousDisplay_.c_str(), 1);
    else
      unsetenv("DISPLAY");
  }
  stop();
}

void XServer::stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + kServerStopLimit;
  while (waitpid(pid_, nullptr, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  pid_ = -1;
}

XClient::XClient() {
  XSetErrorHandler(&ReportXError);
  display_ = XOpenDisplay(nullptr);
}

XClient::~XClient() {
  if (display_) XCloseDisplay(display_);
}

XWindow XClient::solidWindow(int x, int y, int width, int height, int rgb, int* shown) {
  const int screen = DefaultScreen(display_);
  XColor colour{};
  colour.red = uint16_t((rgb & 0xff) * 257);
  colour.green = uint16_t((rgb >> 8 & 0xff) * 257);
  colour.blue = uint16_t((rgb >> 16 & 0xff) * 257);
  colour.flags = DoRed | DoGreen | DoBlue;
  XAllocColor(display_, DefaultColormap(display_, screen), &colour);
  if (shown) *shown = Rgb(colour.red >> 8, colour.green >> 8, colour.blue >> 8);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = colour.pixel;
  attributes.override_redirect = True;
  attributes.event_mask = ButtonPressMask | ButtonReleaseMask;
  Window window = XCreateWindow(display_, RootWindow(display_, screen), x, y, unsigned(width),
                                unsigned(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                CWBackPixel | CWOverrideRedirect | CWEventMask, &attributes);
  XMapRaised(display_, window);
  XSync(display_, False);
  return window;
}

void XClient::movePointer(int x, int y) {
  XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, x, y);
  XSync(display_, False);
}

void XClient::click(unsigned button) {
  XTestFakeButtonEvent(display_, button, True, CurrentTime);
  XTestFakeButtonEvent(display_, button, False, CurrentTime);
  XSync(display_, False);
}

void XClient::pressKey(unsigned long keysym) {
  const KeyCode key = XKeysymToKeycode(display_, keysym);
  XTestFakeKeyEvent(display_, key, True, CurrentTime);
  XTestFakeKeyEvent(display_, key, False, CurrentTime);
  XSync(display_, False);
}

bool XClient::holdPointer() {
  const int status = XGrabPointer(display_, DefaultRootWindow(display_), False, ButtonPressMask,
                                  GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  XSync(display_, False);
  return status == GrabSuccess;
}

bool XClient::holdKeyboard() {
  const int status = XGrabKeyboard(display_, DefaultRootWindow(display_), False, GrabModeAsync,
                                   GrabModeAsync, CurrentTime);
  XSync(display_, False);
  return status == GrabSuccess;
}

bool XClient::canGrabPointer() {
  const bool held = holdPointer();
  XUngrabPointer(display_, CurrentTime);
  XSync(display_, False);
  return held;
}

bool XClient::canGrabKeyboard() {
  const bool held = holdKeyboard();
  XUngrabKeyboard(display_, CurrentTime);
  XSync(display_, False);
  return held;
}

std::vector<ButtonEvent> XClient::buttonEvents(XWindow window) {
  XSync(display_, False);
  std::vector<ButtonEvent> events;
  XEvent event;
  while (XCheckWindowEvent(display_, window, ButtonPressMask | ButtonReleaseMask, &event)) {
    const XButtonEvent& b = event.xbutton;
    events.push_back({b.type == ButtonPress, b.button, b.x, b.y, b.time});
  }
  return events;
}

bool WaitUntil(const std::function<bool()>& probe, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (probe()) return true;
    if (std::chrono::steady_clock::now() > deadline) return probe();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

bool Loaded(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return false;
  dlclose(handle);
  return true;
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  const char* previous = std::getenv(name);
  had_ = previous != nullptr;
  if (had_) previous_ = previous;
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (had_)
    setenv(name_.c_str(), previous_.c_str(), 1);
  else
    unsetenv(name_.c_str());
}

}  // namespace eyetest
