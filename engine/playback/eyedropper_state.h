// The colour eyedropper's state: the hook module, loaded only while a pick
// is under way, and the entry points a poll and the end of a pick need.
#pragma once

#include <mutex>

#include "engine/platform/dynlib.h"
#include "hook/vl_hook.h"

namespace vl {

struct EyedropperState {
  // Guards the fields below: the exports may come from any thread, and
  // EndVL's stage from yet another.
  std::mutex mutex;
  // Open while an eyedropper is active (armed, or ended but not yet
  // collected by a poll).
  DynamicLibrary module;
  VlGetEyedropperColorFn getColor = nullptr;
  VlHookRemoveFn removeHook = nullptr;
};

}  // namespace vl
