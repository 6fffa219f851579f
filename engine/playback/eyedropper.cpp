#include "engine/playback/eyedropper.h"

#include <string>

#include "engine/core/runlog.h"
#include "engine/playback/playback_context.h"

namespace vl {
namespace {

constexpr const char* kHookModule = "VLHook.so";
constexpr int kReasonBytes = 256;

// The functions a pick binds; all or none.
struct HookEntryPoints {
  VlInitEyedropperFn init = nullptr;
  VlGetEyedropperColorFn getColor = nullptr;
  VlHookProc proc = nullptr;
  VlHookInstallFn install = nullptr;
  VlHookRemoveFn remove = nullptr;

  bool complete() const { return init && getColor && proc && install && remove; }
};

HookEntryPoints Bind(const DynamicLibrary& module) {
  HookEntryPoints e;
  e.init = module.function<VlInitEyedropperFn>("InitEyedropper");
  e.getColor = module.function<VlGetEyedropperColorFn>("GetEyedropperColor");
  e.proc = module.function<VlHookProc>("EyedropperProc");
  e.install = module.function<VlHookInstallFn>("VlHookInstall");
  e.remove = module.function<VlHookRemoveFn>("VlHookRemove");
  return e;
}

// Removes the hook (its thread has ended when this returns), then unloads
// the module: no code of it runs once it is gone.
void EndPick(EyedropperState& state) {
  state.removeHook();
  state.removeHook = nullptr;
  state.getColor = nullptr;
  state.module.close();
}

}  // namespace

EyedropperStart StartColourPick() {
  EyedropperState& state = PlaybackCtx().eyedropper;
  std::lock_guard lock(state.mutex);
  if (state.module.isOpen()) {
    // A second hook would hold the pointer against the first; the first is
    // kept while it picks. One that has ended but was not collected would
    // only hand its old colour to the next poll: it makes way for a new one.
    if (state.getColor() == VL_EYEDROPPER_PICKING) return EyedropperStart::kArmed;
    EndPick(state);
  }

  DynamicLibrary module;
  std::string why;
  if (!module.openFromPluginDirectory(kHookModule, &why)) {
    LogMessage(VL_LOG_FILE, "Failed to load VLHook.so in DoEyedropper()");
    LogMessage(VL_LOG_FILE, "Loading %s failed: %s", kHookModule, why.c_str());
    return EyedropperStart::kModuleNotLoaded;
  }
  const HookEntryPoints hook = Bind(module);
  if (!hook.complete()) {
    LogMessage(VL_LOG_FILE, "Failed to locate VLHook.so procs in DoEyedropper()");
    return EyedropperStart::kEntryPointMissing;
  }
  hook.init();
  char reason[kReasonBytes] = "";
  if (hook.install(hook.proc, reason, kReasonBytes) != 0) {
    // The first line is the one log readers know the failure by.
    LogMessage(VL_LOG_FILE, "SetWindowsHookEx(WH_MOUSE_LL) failed in DoEyedropper()");
    LogMessage(VL_LOG_FILE, "%s: %s", kHookModule, reason);
    return EyedropperStart::kHookRefused;
  }
  state.module = std::move(module);
  state.getColor = hook.getColor;
  state.removeHook = hook.remove;
  return EyedropperStart::kArmed;
}

EyedropperPoll PollColourPick() {
  EyedropperState& state = PlaybackCtx().eyedropper;
  std::lock_guard lock(state.mutex);
  if (!state.module.isOpen()) return {EyedropperPoll::kInactive, 0};
  const int answer = state.getColor();
  if (answer == VL_EYEDROPPER_PICKING) return {EyedropperPoll::kPicking, 0};
  EndPick(state);
  if (answer >= 0) return {EyedropperPoll::kPicked, answer};
  return {EyedropperPoll::kCancelled, 0};
}

void ClickAtPointer() {
  EyedropperState& state = PlaybackCtx().eyedropper;
  std::lock_guard lock(state.mutex);
  if (state.module.isOpen()) {
    if (auto click = state.module.function<VlClickCurPosFn>("VlClickCurPos")) click();
    return;
  }
  DynamicLibrary module;
  std::string why;
  if (!module.openFromPluginDirectory(kHookModule, &why)) {
    LogMessage(VL_LOG_FILE, "ClickCurPos(): loading %s failed: %s", kHookModule, why.c_str());
    return;
  }
  if (auto click = module.function<VlClickCurPosFn>("VlClickCurPos")) click();
}

int EyedropperStageStart() { return 0; }

void EyedropperStageEnd() {
  EyedropperState& state = PlaybackCtx().eyedropper;
  std::lock_guard lock(state.mutex);
  if (state.module.isOpen()) EndPick(state);
}

}  // namespace vl
