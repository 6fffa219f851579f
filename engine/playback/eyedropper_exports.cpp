// The colour eyedropper's exports: the engine's result codes for the named
// results of eyedropper.h.
#include "engine/api/velmora.h"
#include "engine/core/engine_info.h"
#include "engine/playback/eyedropper.h"

using namespace vl;

extern "C" {

VL_API int StartEyedropper(void) {
  if (!EngineInitialised()) return -99;
  switch (StartColourPick()) {
    case EyedropperStart::kArmed: return 0;
    case EyedropperStart::kModuleNotLoaded: return -1;
    case EyedropperStart::kEntryPointMissing: return -2;
    case EyedropperStart::kHookRefused: return -3;
  }
  return -3;
}

VL_API int CheckEyedropper(void) {
  // Before InitVL, and after EndVL (which ends a pick), none is active:
  // -99 as for any other time without one.
  const EyedropperPoll poll = PollColourPick();
  switch (poll.kind) {
    case EyedropperPoll::kInactive: return -99;
    case EyedropperPoll::kPicking: return -1;
    case EyedropperPoll::kPicked: return poll.colour;
    case EyedropperPoll::kCancelled: return -2;
  }
  return -99;
}

VL_API void ClickCurPos(void) {
  if (EngineInitialised()) ClickAtPointer();
}

}  // extern "C"
