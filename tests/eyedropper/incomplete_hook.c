/* A stand-in eyedropper module that lacks one entry point (the one named
 * by the VL_OMIT_ definition it is built with). The others claim success,
 * so an engine that used the module without its missing function would
 * report the eyedropper armed, or crash. */
#include "hook/vl_hook.h"

#ifndef VL_OMIT_InitEyedropper
VL_HOOK_API int InitEyedropper(void) { return 0; }
#endif
#ifndef VL_OMIT_GetEyedropperColor
VL_HOOK_API int GetEyedropperColor(void) { return VL_EYEDROPPER_PICKING; }
#endif
#ifndef VL_OMIT_EyedropperProc
VL_HOOK_API int EyedropperProc(int code, int message, const VlMouseEvent* event) {
  (void)code;
  (void)message;
  (void)event;
  return 0;
}
#endif
#ifndef VL_OMIT_VlHookInstall
VL_HOOK_API int VlHookInstall(VlHookProc proc, char* reason, int reasonSize) {
  (void)proc;
  (void)reason;
  (void)reasonSize;
  return 0;
}
#endif
#ifndef VL_OMIT_VlHookRemove
VL_HOOK_API void VlHookRemove(void) {}
#endif
