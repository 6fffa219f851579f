// What the eyedropper module keeps for the whole process. The procedures
// run on the hook's thread and GetEyedropperColor on the engine's, so the
// pick's state is atomic; the hook itself is guarded by a lock.
#pragma once

#include <xcb/xcbext.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "hook/pointer_grab.h"
#include "hook/vl_hook.h"

namespace vl::hook {

struct HookModule {
  std::atomic<bool> armed{false};
  // A colour (0 or more) once picked, else VL_EYEDROPPER_PICKING or
  // VL_EYEDROPPER_CANCELLED: one value, so a reader never sees a colour
  // without its pick.
  std::atomic<int> outcome{VL_EYEDROPPER_PICKING};
  // XCB keeps the extension's number here; one record for the process.
  xcb_extension_t xtest{"XTEST", 0};

  std::mutex hookMutex;
  std::unique_ptr<PointerGrabHook> hook;  // guarded by hookMutex
};

// The module's state; destroyed (the hook removed) when the module is
// unloaded.
HookModule& TheHook();

}  // namespace vl::hook
