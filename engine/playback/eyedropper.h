// The engine's side of the colour eyedropper. A pick loads the hook module
// VLHook.so from the plugin folder, arms it and installs its hook; polls
// ask it for the colour, and the poll that sees the pick end removes the
// hook and unloads the module. At most one pick is active at a time.
#pragma once

namespace vl {

enum class EyedropperStart {
  kArmed,              // also when a pick was active already: that one is kept
  kModuleNotLoaded,    // VLHook.so could not be loaded
  kEntryPointMissing,  // it lacks a function the engine binds
  kHookRefused,        // the hook could not take the pointer (the log says why)
};
EyedropperStart StartColourPick();

struct EyedropperPoll {
  enum Kind {
    kInactive,   // no pick active
    kPicking,    // nothing picked yet
    kPicked,     // colour holds R | G << 8 | B << 16; the pick has ended
    kCancelled,  // Esc, time-out, or an unreadable pixel; the pick has ended
  };
  Kind kind = kInactive;
  int colour = 0;
};
EyedropperPoll PollColourPick();

// Presses and releases the left mouse button where the pointer is, through
// the hook module (loaded for the call when no pick holds it). Nothing
// happens without the module or a display.
void ClickAtPointer();

// EndVL's stage: an active pick is removed and its module unloaded. Its
// start has nothing to do: the module is loaded only when a pick starts.
int EyedropperStageStart();
void EyedropperStageEnd();

}  // namespace vl
