// The module's stand-in for a system-wide low-level mouse hook: a thread
// with its own X connection holds the pointer (crosshair cursor, events to
// the root window only) and the keyboard until the first left press, Esc,
// a time-out, or removal, whichever comes first. Holding both keeps the
// press and every key from the other programs' windows.
//
// At a left press the grabs are released first (the server has let go
// before anything else happens), then the procedure is called with the
// press. Every ending but removal is then reported.
#pragma once

#include <bitset>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "hook/vl_hook.h"

namespace vl::hook {

class XConnection;

class PointerGrabHook {
 public:
  enum class Ending { kPressed, kEscape, kTimeOut, kConnectionLost, kRemoved };
  using Keycodes = std::bitset<256>;
  struct Settings {
    VlHookProc proc = nullptr;        // called on the hook's thread
    void (*ended)(Ending) = nullptr;  // on the hook's thread, after the proc
    std::chrono::milliseconds timeout{VL_EYEDROPPER_DEFAULT_TIMEOUT_MS};
  };

  // Starts the thread and returns once it holds both grabs; null, with the
  // reason, when it could not take them (nothing is then held).
  static std::unique_ptr<PointerGrabHook> Install(const Settings& settings, std::string* reason);

  // Removal: wakes the thread, which releases what it still holds, and
  // joins it. The procedure must not remove its own hook.
  ~PointerGrabHook();
  PointerGrabHook(const PointerGrabHook&) = delete;
  PointerGrabHook& operator=(const PointerGrabHook&) = delete;

 private:
  explicit PointerGrabHook(const Settings& settings) : settings_(settings) {}
  void run();
  void reportStart(bool holding, const std::string& reason);
  Ending waitForPress(const XConnection& x, const Keycodes& escape, VlMouseEvent* press);

  const Settings settings_;
  int wakeRead_ = -1, wakeWrite_ = -1;  // a byte here asks the thread to end
  std::thread thread_;

  // The thread's start, handed to Install.
  enum class Start { kPending, kHolding, kFailed };
  std::mutex startMutex_;
  std::condition_variable started_;
  Start start_ = Start::kPending;
  std::string startFailure_;
};

}  // namespace vl::hook
