// The render thread's state: its thread, the command it is given and the
// job that goes with it, and the power-inhibit handler it calls around a
// preview. The exports write the command and job (under jobMutex) and wake
// the thread; the thread alone runs the render.
#pragma once

#include <atomic>
#include <mutex>

#include "engine/api/velmora.h"
#include "engine/platform/event.h"
#include "engine/platform/thread.h"
#include "engine/playback/render_thread.h"

namespace vl {

struct RenderThreadState {
  StoppableThread thread;
  bool started = false;
  Event command{Event::Reset::Auto};
  Event idle{Event::Reset::Manual};
  std::atomic<int> code{kCommandNone};
  std::atomic<bool> playing{false};
  std::mutex jobMutex;
  RenderJob job;
};

// Called with 1 when a preview starts and 0 when it ends, always in pairs;
// guarded by mutex.
struct PowerInhibit {
  std::mutex mutex;
  VlPowerInhibitHandler handler = nullptr;
  void* ctx = nullptr;
  bool inhibited = false;
};

}  // namespace vl
