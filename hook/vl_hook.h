/*
 * The calling contract between the engine library and its eyedropper
 * module, VLHook.so.
 *
 * The module picks a colour from anywhere on the screen: while it is armed,
 * the next press of the left mouse button is kept from every window and the
 * colour of the screen pixel under the pointer is recorded. The engine
 * loads the module only while a pick is under way, binds these functions by
 * name and polls for the colour. It includes this header for the types and
 * never links the X libraries itself: only the module talks to the X
 * server, on connections of its own, and no X error or lost connection
 * ever ends the process.
 *
 * The hook procedures keep the shape of a low-level mouse hook: a code
 * (negative: pass the call on untouched), a message id and the event. With
 * no next hook to pass a call on to, they return 0 where they would.
 *
 * VlHookInstall and VlHookRemove stand in for installing and removing a
 * system-wide mouse hook. Installing grabs the pointer (crosshair cursor)
 * and the keyboard on the root window from a thread of the module's own.
 * The first left press calls the procedure on that thread with the press's
 * root-window coordinates, after both grabs have been released. Esc, or
 * VL_EYEDROPPER_TIMEOUT_MS milliseconds without a press (30,000 when the
 * environment variable is unset), cancel the pick and release the grabs;
 * GetEyedropperColor then answers VL_EYEDROPPER_CANCELLED.
 *
 * Colours are R | G << 8 | B << 16, red in the low byte, 8 bits each.
 */
#ifndef VELMORA_HOOK_CONTRACT_H
#define VELMORA_HOOK_CONTRACT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VL_HOOK_API __attribute__((visibility("default")))

/* Message ids of the hook procedures. */
enum {
  VL_HOOK_MSG_MOUSE_MOVE = 512,
  VL_HOOK_MSG_LEFT_PRESS = 513,
};

/* What GetEyedropperColor answers besides a colour (which is 0 or more). */
enum {
  VL_EYEDROPPER_PICKING = -1,   /* nothing picked yet */
  VL_EYEDROPPER_CANCELLED = -2, /* Esc, time-out, or the press could not be read */
};

/* The time-out of an armed pick when VL_EYEDROPPER_TIMEOUT_MS is unset. */
#define VL_EYEDROPPER_DEFAULT_TIMEOUT_MS 30000

/* A pointer event in root-window coordinates. 16 bytes. */
typedef struct VlMouseEvent {
  int32_t x;
  int32_t y;
  uint32_t time;  /* the X server's time of the event, in milliseconds */
  uint32_t flags; /* none defined yet: 0 */
} VlMouseEvent;

#ifdef __cplusplus
static_assert(sizeof(VlMouseEvent) == 16, "VlMouseEvent is 16 bytes");
static_assert(offsetof(VlMouseEvent, time) == 8, "VlMouseEvent layout");
#else
_Static_assert(sizeof(VlMouseEvent) == 16, "VlMouseEvent is 16 bytes");
_Static_assert(offsetof(VlMouseEvent, time) == 8, "VlMouseEvent layout");
#endif

typedef int (*VlHookProc)(int code, int message, const VlMouseEvent* event);

/* Arms the eyedropper and forgets any colour: 0. */
VL_HOOK_API int InitEyedropper(void);
/* Disarms it: the procedures then pass every call on. */
VL_HOOK_API void EndEyedropper(void);
/* The colour once picked; VL_EYEDROPPER_PICKING before;
 * VL_EYEDROPPER_CANCELLED after a cancel. Any thread. */
VL_HOOK_API int GetEyedropperColor(void);
/* Armed, a left press and a code of 0 or more: reads the screen pixel at
 * the event's root coordinates and records its colour (a later press
 * overwrites it), and returns 1 (the press is kept from its window).
 * Otherwise nothing is picked and the result is 0. */
VL_HOOK_API int EyedropperProc(int code, int message, const VlMouseEvent* event);
/* Armed, a move and a code of 0 or more: 1 (the move is kept from its
 * window); otherwise 0. Exported for completeness; the engine does not
 * install it. */
VL_HOOK_API int EyedropperProc2(int code, int message, const VlMouseEvent* event);

/* Installs proc as the hook (see above) and returns once the pointer and
 * the keyboard are held: 0. -1 when it could not: no display, a grab
 * refused (AlreadyGrabbed, GrabFrozen, ...), a hook already installed; the
 * reason is copied, NUL-ended and cut to fit, into reason (reasonSize
 * bytes; may be null). */
VL_HOOK_API int VlHookInstall(VlHookProc proc, char* reason, int reasonSize);
/* Removes the hook: releases the grabs if it still holds them and returns
 * once its thread has ended. Does nothing when none is installed. */
VL_HOOK_API void VlHookRemove(void);

/* Presses the left mouse button where the pointer is, waits 10 ms, releases
 * it and waits 5 ms, through the XTEST extension. Does nothing without a
 * display or without XTEST. */
VL_HOOK_API void VlClickCurPos(void);

/* The types the engine binds the functions with. */
typedef int (*VlInitEyedropperFn)(void);
typedef void (*VlEndEyedropperFn)(void);
typedef int (*VlGetEyedropperColorFn)(void);
typedef int (*VlHookInstallFn)(VlHookProc proc, char* reason, int reasonSize);
typedef void (*VlHookRemoveFn)(void);
typedef void (*VlClickCurPosFn)(void);

#ifdef __cplusplus
}
#endif

#endif /* VELMORA_HOOK_CONTRACT_H */
