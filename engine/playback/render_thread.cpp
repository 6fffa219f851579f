#include "engine/playback/render_thread.h"

#include <atomic>
#include <mutex>

#include "engine/api/velmora.h"
#include "engine/core/runlog.h"
#include "engine/playback/playback_context.h"
#include "engine/platform/log_module.h"
#include "engine/platform/event.h"
#include "engine/platform/thread.h"
#include "engine/script/script_files.h"

namespace vl {
namespace {

constexpr int kJoinMs = 1000;


RenderThreadState& State() { return PlaybackCtx().renderThread; }


PowerInhibit& Power() { return PlaybackCtx().powerInhibit; }

void RenderThreadBody(StoppableThread::Context& ctx) {
  SetLogModule("render");
  RenderThreadState& st = State();
  st.playing = false;
  for (;;) {
    st.playing = false;
    st.idle.set();
    // The command event wakes the thread; a stop request ends it too.
    while (!st.command.wait(100))
      if (ctx.stopRequested()) break;
    if (ctx.stopRequested() || st.code.load() == kCommandQuit) break;
    RenderJob job;
    {
      std::lock_guard lock(st.jobMutex);
      job = st.job;
    }
    const int command = st.code.load();
    st.playing = true;
    SetRenderRunning(true);
    if (command == kCommandPreview) {
      RenderLoop(nullptr, 0, job.previewStart, job.previewEnd, 0, 0, job.conserveCpu);
      PowerInhibitEnd();  // a preview that ran to its end lets the screen rest again
    } else if (command == kCommandCreateVideo) {
      RenderLoop(job.outputPath.c_str(), job.outputFormat, job.rangeStart, job.rangeEnd,
                 job.videoKbps, job.audioKbps, false);
    }
    SetRenderRunning(false);
  }
  st.playing = false;
  st.idle.set();
}

}  // namespace

int StartRenderThread() {
  RenderThreadState& st = State();
  if (st.started) return 0;
  st.code = kCommandNone;
  st.idle.reset();
  if (!st.thread.start(RenderThreadBody)) {
    LogMessage(VL_LOG_ERROR, "Unable to create render thread!");
    return -2;
  }
  st.started = true;
  return 0;
}

void EndRenderThread() {
  RenderThreadState& st = State();
  if (!st.started) return;
  RequestRenderStop();
  st.code = kCommandQuit;
  st.command.set();
  // A render that is writing a file is never cut off: keep waiting.
  st.thread.stopAndJoin(kJoinMs, [] {
    LogMessage(VL_LOG_TRACE, "Timeout in EndRenderThread() - waiting for the render thread");
  });
  st.started = false;
  st.idle.set();
  PowerInhibitEnd();
}

bool RenderThreadWaitIdle(int timeoutMs) { return State().idle.wait(timeoutMs); }
bool RenderThreadPlaying() { return State().playing.load(); }

void RenderThreadStart(int command, const RenderSettings& settings, const RenderJob& job) {
  RenderThreadState& st = State();
  SetRenderSettings(settings);
  {
    std::lock_guard lock(st.jobMutex);
    st.job = job;
  }
  ClearRenderStop();
  st.code = command;
  st.idle.reset();
  st.playing = true;  // busy from now on, before the thread has woken
  st.command.set();
}

void PowerInhibitBegin() {
  PowerInhibit& p = Power();
  std::lock_guard lock(p.mutex);
  if (p.inhibited) return;
  p.inhibited = true;
  if (p.handler) p.handler(p.ctx, 1);
}

void PowerInhibitEnd() {
  PowerInhibit& p = Power();
  std::lock_guard lock(p.mutex);
  if (!p.inhibited) return;
  p.inhibited = false;
  if (p.handler) p.handler(p.ctx, 0);
}

}  // namespace vl

extern "C" VL_API void SetPowerInhibitHandler(VlPowerInhibitHandler fn, void* ctx) {
  vl::PowerInhibit& p = vl::Power();
  std::lock_guard lock(p.mutex);
  p.handler = fn;
  p.ctx = ctx;
}
