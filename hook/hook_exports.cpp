// The eyedropper module's exports (see vl_hook.h).
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "hook/fake_click.h"
#include "hook/hook_module.h"
#include "hook/screen_pixel.h"
#include "hook/vl_hook.h"

namespace vl::hook {

HookModule& TheHook() {
  static HookModule module;
  return module;
}

namespace {

// VL_EYEDROPPER_TIMEOUT_MS when it is a positive number, else the default.
std::chrono::milliseconds PickTimeout() {
  const char* text = std::getenv("VL_EYEDROPPER_TIMEOUT_MS");
  int ms = 0;
  if (text && *text) {
    const char* end = text + std::strlen(text);
    auto [stop, error] = std::from_chars(text, end, ms);
    if (error != std::errc() || stop != end) ms = 0;
  }
  return std::chrono::milliseconds(ms > 0 ? ms : VL_EYEDROPPER_DEFAULT_TIMEOUT_MS);
}

// Every ending leaves a pick that has no colour cancelled, a press whose
// pixel could not be read included: otherwise the engine would poll an
// ended hook for ever.
void HookEnded(PointerGrabHook::Ending) {
  int picking = VL_EYEDROPPER_PICKING;
  TheHook().outcome.compare_exchange_strong(picking, VL_EYEDROPPER_CANCELLED);
}

void CopyReason(const std::string& reason, char* out, int size) {
  if (!out || size <= 0) return;
  const size_t n = std::min(reason.size(), size_t(size - 1));
  std::memcpy(out, reason.data(), n);
  out[n] = '\0';
}

}  // namespace
}  // namespace vl::hook

using namespace vl::hook;

extern "C" {

VL_HOOK_API int InitEyedropper(void) {
  TheHook().outcome = VL_EYEDROPPER_PICKING;
  TheHook().armed = true;
  return 0;
}

VL_HOOK_API void EndEyedropper(void) { TheHook().armed = false; }

VL_HOOK_API int GetEyedropperColor(void) { return TheHook().outcome.load(); }

VL_HOOK_API int EyedropperProc(int code, int message, const VlMouseEvent* event) {
  HookModule& module = TheHook();
  if (code < 0 || message != VL_HOOK_MSG_LEFT_PRESS || !event || !module.armed) return 0;
  if (std::optional<int> colour = ReadScreenColour(event->x, event->y)) module.outcome = *colour;
  return 1;
}

VL_HOOK_API int EyedropperProc2(int code, int message, const VlMouseEvent*) {
  return code >= 0 && message == VL_HOOK_MSG_MOUSE_MOVE && TheHook().armed ? 1 : 0;
}

VL_HOOK_API int VlHookInstall(VlHookProc proc, char* reason, int reasonSize) {
  HookModule& module = TheHook();
  std::lock_guard lock(module.hookMutex);
  std::string why;
  try {
    if (!proc) {
      why = "no hook procedure was given";
    } else if (module.hook) {
      why = "a hook is already installed";
    } else {
      module.hook = PointerGrabHook::Install({proc, &HookEnded, PickTimeout()}, &why);
      if (module.hook) return 0;
    }
  } catch (const std::exception& e) {  // nothing may cross into a C caller
    why = e.what();
  }
  CopyReason(why, reason, reasonSize);
  return -1;
}

VL_HOOK_API void VlHookRemove(void) {
  HookModule& module = TheHook();
  std::lock_guard lock(module.hookMutex);
  module.hook.reset();
}

VL_HOOK_API void VlClickCurPos(void) { FakeLeftClick(TheHook().xtest); }

}  // extern "C"
