#include "engine/playback/preview_area.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "engine/core/runlog.h"
#include "engine/playback/playback_context.h"
#include "engine/platform/log_module.h"
#include "engine/platform/cpu.h"
#include "engine/platform/event.h"
#include "engine/platform/thread.h"
#include "engine/render/compose/copy_job.h"
#include "engine/render/compose/copy_workers.h"
#include "engine/render/compose/frame_ops.h"

namespace vl {
namespace {

constexpr int kThreadJoinMs = 1000;


PreviewArea& Area() { return PlaybackCtx().previewArea; }

// Copies or scales the render buffer into the bitmap, then presents it.
void ShowRenderBuffer(PreviewArea& a) {
  std::lock_guard lock(a.bitmapMutex);
  if (!a.renderBuffer) return;
  if (!a.scale) {
    std::memcpy(a.bitmap.data(), a.renderBuffer, a.bitmap.size());
  } else {
    ClearFrameBitmap(a.bitmap.size(), a.bitmap.data(), 4);
    a.scaling.SrcBits = a.renderBuffer;
    CopyVideoFrameMP(&a.scaling, 1, 0, 0);
    CopyVideoFrameFinishMP();
  }
}

int PresentLocked(PreviewArea& a) {
  if (!a.sink.present) return 0;
  return a.sink.present(a.sink.user, a.bitmap.data(), a.width, a.height, a.width * 4) == 0 ? 0 : -1;
}

int Present(PreviewArea& a) {
  std::lock_guard lock(a.bitmapMutex);
  return PresentLocked(a);
}

// The thread starts idle (PreviewStart sets the event before starting it):
// setting it again here could undo the reset of a frame already submitted,
// letting the render loop clear or detach the buffer before it is shown.
void PreviewThreadBody(StoppableThread::Context& ctx) {
  SetLogModule("preview");
  PreviewArea& a = Area();
  while (!ctx.stopRequested()) {
    if (!ctx.waitForWake(-1) || ctx.stopRequested()) break;
    ShowRenderBuffer(a);
    // Presented before idle, so a render that has ended has been shown.
    Present(a);
    a.idle.set();
  }
  a.idle.set();
}

}  // namespace

int PreviewStart(const VlFrameSink* sink, int width, int height) {
  PreviewEnd();
  PreviewArea& a = Area();
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    LogMessage(VL_LOG_ERROR, "Unable to create preview area!  Size: %dx%d", width, height);
    return -1;
  }
  {
    std::lock_guard lock(a.bitmapMutex);
    try {
      a.bitmap.assign(size_t(width) * size_t(height) * 4, 0);
    } catch (const std::bad_alloc&) {
      LogMessage(VL_LOG_ERROR, "Unable to create preview area!  Size: %dx%d", width, height);
      return -1;
    }
    a.sink = sink ? *sink : VlFrameSink{};
    a.width = width;
    a.height = height;
    ClearFrameBitmap(a.bitmap.size(), a.bitmap.data(), 4);
    a.exists = true;
  }
  Present(a);
  a.idle.set();
  if (ProcessorCount() > 1) {
    a.threadRunning = a.thread.start(PreviewThreadBody);
    if (!a.threadRunning)
      LogMessage(VL_LOG_FILE,
                 "Unable to start preview thread! Performance may be less than optimal.");
  }
  return 0;
}

void PreviewEnd() {
  PreviewArea& a = Area();
  if (a.threadRunning) {
    a.thread.stopAndJoin(kThreadJoinMs, [] {
      LogMessage(VL_LOG_TRACE, "Timeout in PreviewEnd() - terminating preview thread");
    });
    a.threadRunning = false;
  }
  a.idle.set();
  std::lock_guard lock(a.bitmapMutex);
  a.exists = false;
  a.sink = VlFrameSink{};
  a.width = a.height = 0;
  std::vector<uint8_t>().swap(a.bitmap);
}

bool PreviewAreaExists() {
  PreviewArea& a = Area();
  std::lock_guard lock(a.bitmapMutex);
  return a.exists;
}

int DrawPreview() {
  PreviewArea& a = Area();
  std::lock_guard lock(a.bitmapMutex);
  if (!a.exists) return -2;
  return PresentLocked(a);
}

bool CopyPreviewPicture(std::vector<uint8_t>* pixels, int* width, int* height) {
  PreviewArea& a = Area();
  std::lock_guard lock(a.bitmapMutex);
  if (!a.exists) return false;
  *pixels = a.bitmap;
  *width = a.width;
  *height = a.height;
  return true;
}

void PreviewAttachRender(const uint8_t* renderBuffer, int width, int height) {
  PreviewArea& a = Area();
  PreviewWaitIdle(5000);
  std::lock_guard lock(a.bitmapMutex);
  a.renderBuffer = a.exists ? renderBuffer : nullptr;
  a.renderWidth = width;
  a.renderHeight = height;
  a.scale = a.exists && (a.width != width || a.height != height);
  if (a.scale) {
    // Nearest-pixel scaling, centred with the aspect ratio kept.
    a.scaling = WholePictureJob(renderBuffer, width, height, 4, a.bitmap.data(), a.width,
                                a.height, 4);
    a.scaling.State = kJobRecomputeOnce;
    a.scaling.KeepRatio = 1;
  }
}

void PreviewDetachRender() {
  PreviewArea& a = Area();
  PreviewWaitIdle(5000);
  std::lock_guard lock(a.bitmapMutex);
  a.renderBuffer = nullptr;
  a.scale = false;
}

bool PreviewWaitIdle(int timeoutMs) { return Area().idle.wait(timeoutMs); }

void PreviewSubmitFrame() {
  PreviewArea& a = Area();
  if (!a.exists) return;
  if (a.threadRunning) {
    a.idle.reset();
    a.thread.wake();
    return;
  }
  ShowRenderBuffer(a);
  Present(a);
}

void PreviewShowBlack() {
  PreviewArea& a = Area();
  PreviewWaitIdle(5000);
  std::lock_guard lock(a.bitmapMutex);
  if (!a.exists) return;
  ClearFrameBitmap(a.bitmap.size(), a.bitmap.data(), 4);
  PresentLocked(a);
}

}  // namespace vl
